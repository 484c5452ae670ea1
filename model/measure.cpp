// Edge lengths, cell areas and enclosed area of a ring.
#include "ring.h"

void measureRing(const RingState &state, const RingMeasures &measures)
{
    const double *ax = state.ax, *ay = state.ay, *bx = state.bx, *by = state.by;
    for (int k = 0; k < RING_NODES; ++k) measures.cellArea[k] = 0.0;
    *measures.enclosedArea = 0.0;
    for (int i = 0; i < RING_NODES; ++i) {
        const int n = (i + 1) % RING_NODES;
        const double dax = ax[n] - ax[i], day = ay[n] - ay[i];
        const double dbx = bx[n] - bx[i], dby = by[n] - by[i];
        const double dlx = bx[n] - ax[n], dly = by[n] - ay[n];
        measures.aLength[i] = edgeLength(dax, day);
        measures.bLength[i] = edgeLength(dbx, dby);
        measures.latLength[i] = edgeLength(dlx, dly);
        ringAreaStep(i, quarterTerm(ax[i], ay[i], ax[n], ay[n], dax, day),
                     quarterTerm(bx[i], by[i], bx[n], by[n], dbx, dby),
                     quarterTerm(ax[n], ay[n], bx[n], by[n], dlx, dly), measures.cellArea,
                     measures.enclosedArea);
    }
}
