// Edge lengths, cell areas and enclosed area of a ring, with the evaluation's geometry.
#include "ring.h"

void measureRing(const RingState &state, const RingMeasures &measures)
{
    measureRingWith(ringKernelChosen(), state, measures);
}
