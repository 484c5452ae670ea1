// Cell areas and enclosed area of a ring in one pass, and the model's exponential.
#include "ring.h"

double ringExp(double x) { return std::exp(x); }

void ringAreas(const RingState &state, double *cellArea, double *enclosedArea)
{
    const double *ax = state.ax, *ay = state.ay, *bx = state.bx, *by = state.by;
    for (int k = 0; k < RING_NODES; ++k) cellArea[k] = 0.0;
    *enclosedArea = 0.0;
    for (int i = 0; i < RING_NODES; ++i) {
        const int n = (i + 1) % RING_NODES;
        const double tA = quarterTerm(ax[i], ay[i], ax[n], ay[n], ax[n] - ax[i], ay[n] - ay[i]);
        const double tB = quarterTerm(bx[i], by[i], bx[n], by[n], bx[n] - bx[i], by[n] - by[i]);
        const double tL = quarterTerm(ax[n], ay[n], bx[n], by[n], bx[n] - ax[n], by[n] - ay[n]);
        ringAreaStep(i, tA, tB, tL, cellArea, enclosedArea);
    }
}
