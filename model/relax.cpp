// Bounded descent in place on the caller's arrays.
#include "ring.h"

namespace {
bool finiteForces(const RingForces &forces)
{
    for (int i = 0; i < RING_NODES; ++i)
        if (!std::isfinite(forces.fax[i]) || !std::isfinite(forces.fay[i]) ||
            !std::isfinite(forces.fbx[i]) || !std::isfinite(forces.fby[i]))
            return false;
    return true;
}
}  // namespace

void relaxRing(const RingState &state, const RingParameters &parameters, double stepLength,
               double stepCount, double *energy, const RingForces &forces, double *accepted)
{
    const RingForces stepForces = {forces.fax, forces.fay, forces.fbx, forces.fby, energy};
    *accepted = 1.0;
    double threshold = *energy;
    double counter = 0.0;
    while (stepCount > counter) {  // NaN ends the loop too
        counter = counter + 1.0;
        evaluateRing(state, parameters, stepForces);
        // An equal energy passes, and so does a NaN threshold; a NaN energy or a non-finite
        // force fails, so that a broken step never moves NaN into the caller's ring.
        if (*energy > threshold || std::isnan(*energy) || !finiteForces(forces)) {
            *accepted = 0.0;
            return;
        }
        for (int i = 0; i < RING_NODES; ++i) {
            state.ax[i] = state.ax[i] + forces.fax[i] * stepLength;
            state.ay[i] = state.ay[i] + forces.fay[i] * stepLength;
            state.bx[i] = state.bx[i] + forces.fbx[i] * stepLength;
            state.by[i] = state.by[i] + forces.fby[i] * stepLength;
        }
        projectRing(state, parameters);
        threshold = *energy;
    }
}
