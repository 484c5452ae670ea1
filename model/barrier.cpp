// The crossing barrier pair by pair: each pair's s and the size of its force, and the forces of
// minus the gradient of its energy: on B[i] (what the evaluation gives) and on the lateral
// edge's own nodes A[k] and B[k] (the reaction the evaluation leaves out). Scalar code with
// the model's exponential, so the same bits on every variant and platform.
#include <cmath>

#include "variants.h"

using ringkernel::BARRIER_AMPLITUDE;
using ringkernel::BARRIER_SLOPE;

namespace {

double length(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

// One pair, as the evaluation forms it: d, s, and g = 500 amp x / (x + 1)^2 (0 past the
// exponential's range, as the evaluation saturates).
struct Pair {
    double lx, ly, len, qx, qy, d, s, g, energy;
};

Pair pairOf(const RingState &r, int i, int k, bool behind, double amp)
{
    Pair p;
    p.lx = r.bx[k] - r.ax[k];
    p.ly = r.by[k] - r.ay[k];
    p.len = length(p.lx, p.ly);
    p.qx = r.bx[i] - r.ax[k];
    p.qy = r.by[i] - r.ay[k];
    p.d = (p.lx * p.qy - p.ly * p.qx) / p.len;
    p.s = behind ? p.d * BARRIER_SLOPE : (-p.d) * BARRIER_SLOPE;
    const double x = ringExp(p.s);
    p.energy = (x * amp) / (x + 1.0);
    p.g = (((BARRIER_SLOPE * amp) * x) / (1.0 + x)) / (x + 1.0);
    if (std::isfinite(p.s) && std::isfinite(amp)) {
        if (!std::isfinite(p.energy)) p.energy = amp;
        if (!std::isfinite(p.g)) p.g = 0.0;
    }
    return p;
}

// The pairs in the evaluation's order: window 1's nodes with edges i-1, i-2, i-3, then window
// 2's with edges i+1, i+2, i+3; visit(index, i, k, behind).
template <class Visit>
void eachPair(Visit visit)
{
    int p = 0;
    for (int i = RING_WINDOW1_FIRST; i <= RING_WINDOW1_LAST; ++i)
        for (int o = 1; o <= RING_WINDOW_EDGES; ++o) visit(p++, i, i - o, true);
    for (int i = RING_WINDOW2_FIRST; i <= RING_WINDOW2_LAST; ++i)
        for (int o = 1; o <= RING_WINDOW_EDGES; ++o) visit(p++, i, i + o, false);
}

}  // namespace

void ringBarrierPairs(const RingState &state, const RingParameters &parameters, double *s,
                      double *force, double *energy)
{
    const double amp = BARRIER_AMPLITUDE * parameters.cellStiff[0];
    eachPair([&](int p, int i, int k, bool behind) {
        const Pair pair = pairOf(state, i, k, behind, amp);
        s[p] = pair.s;
        force[p] = pair.g;
        energy[p] = pair.energy;
    });
}

// With G = +-g (dE/dd = +g behind, -g ahead), a = G/|L| and u = L/|L|:
//   f(B[i]) = (G Ly, -G Lx)/|L|, formed as the evaluation forms it
//   f(B[k]) = -dE/dd dd/dB[k] = a (d ux - qy, qx + d uy)
//   f(A[k]) = -dE/dd dd/dA[k] = -a (Ly - qy + d ux, qx - Lx + d uy)
// (q = B[i] - A[k]); the three add up to 0.
void ringBarrierForces(const RingState &state, const RingParameters &parameters, int parts,
                       const RingForces &forces)
{
    const double amp = BARRIER_AMPLITUDE * parameters.cellStiff[0];
    eachPair([&](int, int i, int k, bool behind) {
        const Pair p = pairOf(state, i, k, behind, amp);
        const double G = behind ? p.g : -p.g, a = G / p.len;
        if (parts & RING_BARRIER_ON_NODE) {
            forces.fbx[i] = (G * p.ly) / p.len + forces.fbx[i];
            forces.fby[i] = ((-G) * p.lx) / p.len + forces.fby[i];
        }
        if (parts & RING_BARRIER_ON_EDGE) {
            const double ux = p.lx / p.len, uy = p.ly / p.len;
            forces.fbx[k] = forces.fbx[k] + a * (p.d * ux - p.qy);
            forces.fby[k] = forces.fby[k] + a * (p.qx + p.d * uy);
            forces.fax[k] = forces.fax[k] - a * ((p.ly - p.qy) + p.d * ux);
            forces.fay[k] = forces.fay[k] - a * ((p.qx - p.lx) + p.d * uy);
        }
    });
}
