// Projection of a ring onto the radius limits and the half-plane rule of contour A.
#include "ring.h"

void projectRing(const RingState &state, const RingParameters &parameters)
{
    projectRingWith(ringKernelChosen(), state, parameters);
}
