// Projection of a ring onto the radius limits and the half-plane rule of contour A.
#include "ring.h"

void projectRing(const RingState &state, const RingParameters &parameters)
{
    const double aMax = parameters.aRadiusMax[0], bMax = parameters.bRadiusMax[0];
    double *ax = state.ax, *ay = state.ay, *bx = state.bx, *by = state.by;
    for (int j = 0; j < RING_NODES; ++j) {
        const double rA = edgeLength(ax[j], ay[j]);
        if (rA > aMax) {  // a NaN radius or limit compares false: the node stays
            ax[j] = (aMax / rA) * ax[j];
            ay[j] = (aMax / rA) * ay[j];
        }
        const double rB = edgeLength(bx[j], by[j]);
        if (rB > bMax) {
            bx[j] = (bMax / rB) * bx[j];
            by[j] = (bMax / rB) * by[j];
        }
        // Nodes 0..39 keep x >= 0, nodes 40..79 x <= 0; -0 is on both sides and stays.
        if (j < RING_NODES / 2) {
            if (ax[j] < 0.0) ax[j] = 0.0;
        } else {
            if (ax[j] > 0.0) ax[j] = 0.0;
        }
    }
}
