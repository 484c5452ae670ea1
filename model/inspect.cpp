// What state a ring is in: its forces and measures, one step of the descent along the forces
// with the projection rule each node meets, and the barrier's pairs. The forces and measures
// come from the variant asked for; the step, its projection and the pairs are written here
// once, node by node, with the projection's and the barrier's own formulas, so that they agree
// bit for bit with what a descent step and an evaluation compute.
#include <cmath>

#include "rules.h"
#include "variants.h"

using ringkernel::BARRIER_SLOPE;
using ringkernel::SHORT_EDGE;

namespace {

double length(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

// s of the pair of window node i with lateral edge k: 500 times the signed distance of B[i]
// from the line of lateral edge k, negated in window 2.
double pairS(const RingState &r, int i, int k, bool behind)
{
    const double Lx = r.bx[k] - r.ax[k], Ly = r.by[k] - r.ay[k];
    const double Lk = length(Lx, Ly);
    const double c = Lx * (r.by[i] - r.ay[k]) - Ly * (r.bx[i] - r.ax[k]);
    const double d = c / Lk;
    return behind ? d * BARRIER_SLOPE : (-d) * BARRIER_SLOPE;
}

}  // namespace

void inspectRingWith(RingKernel kernel, const RingState &state, const RingParameters &parameters,
                     double stepLength, const RingInspection &out)
{
    evaluateRingWith(kernel, state, parameters, out.forces, nullptr);
    measureRingWith(kernel, state, out.measures);

    for (int i = 0; i < RING_NODES; ++i) out.aThreshold[i] = SHORT_EDGE * parameters.aRest2[i];

    // One step along the forces: x + F h, then the projection's three rules per node.
    const RingForces &f = out.forces;
    const RingState &s = out.stepped;
    const double aMax = parameters.aRadiusMax[0], bMax = parameters.bRadiusMax[0];
    for (int j = 0; j < RING_NODES; ++j) {
        s.ax[j] = state.ax[j] + f.fax[j] * stepLength;
        s.ay[j] = state.ay[j] + f.fay[j] * stepLength;
        s.bx[j] = state.bx[j] + f.fbx[j] * stepLength;
        s.by[j] = state.by[j] + f.fby[j] * stepLength;
    }
    for (int j = 0; j < RING_NODES; ++j) {
        out.aLimit[j] = ringRadiusLimit(s.ax[j], s.ay[j], aMax) ? 1.0 : 0.0;
        out.bLimit[j] = ringRadiusLimit(s.bx[j], s.by[j], bMax) ? 1.0 : 0.0;
        out.halfPlane[j] = ringHalfPlane(j, s.ax[j]) ? 1.0 : 0.0;
    }

    // The residual, max |P(x + F h) - x| / h (NaN when any move is NaN), the largest force
    // component and the net force.
    double moved = 0.0;
    bool nanMove = false;
    const double *const from[4] = {state.ax, state.ay, state.bx, state.by};
    const double *const to[4] = {s.ax, s.ay, s.bx, s.by};
    for (int c = 0; c < 4; ++c)
        for (int j = 0; j < RING_NODES; ++j) {
            const double m = std::fabs(to[c][j] - from[c][j]);
            nanMove = nanMove || m != m;
            if (m > moved) moved = m;
        }
    *out.maxForce = ringLargestForce(f);
    *out.residual = nanMove ? NAN : moved / stepLength;
    ringNetForce(f, &out.netForce[0], &out.netForce[1]);

    // The barrier's pairs, in the evaluation's order: window 1's nodes with the lateral edges
    // behind them, nearest first, then window 2's with those ahead.
    int p = 0;
    for (int i = RING_WINDOW1_FIRST; i <= RING_WINDOW1_LAST; ++i)
        for (int o = 1; o <= RING_WINDOW_EDGES; ++o) out.pairS[p++] = pairS(state, i, i - o, true);
    for (int i = RING_WINDOW2_FIRST; i <= RING_WINDOW2_LAST; ++i)
        for (int o = 1; o <= RING_WINDOW_EDGES; ++o) out.pairS[p++] = pairS(state, i, i + o, false);
}

void inspectRing(const RingState &state, const RingParameters &parameters, double stepLength,
                 const RingInspection &out)
{
    inspectRingWith(ringKernelChosen(), state, parameters, stepLength, out);
}
