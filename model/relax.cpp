// Bounded descent in place on the caller's arrays, through the chosen kernel variant.
#include "ring.h"

void relaxRing(const RingState &state, const RingParameters &parameters, double stepLength,
               double stepCount, double *energy, const RingForces &forces, double *accepted,
               double *acceptedSteps)
{
    relaxRingWith(ringKernelChosen(), state, parameters, stepLength, stepCount, energy, forces,
                  accepted, acceptedSteps);
}
