// Energy of a ring and the force on each of its nodes, through the chosen kernel variant.
#include "ring.h"

void evaluateRingMeasured(const RingState &state, const RingParameters &parameters,
                          const RingForces &forces, const RingMeasures &measured)
{
    evaluateRingWith(ringKernelChosen(), state, parameters, forces, &measured);
}

void evaluateRing(const RingState &state, const RingParameters &parameters,
                  const RingForces &forces)
{
    evaluateRingWith(ringKernelChosen(), state, parameters, forces, nullptr);
}
