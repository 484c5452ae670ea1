// Cell areas and enclosed area of a ring in one pass, and the model's exponential.
#include "kernel.h"

double ringExp(double x) { return ringkernel::scalar::exponential(x); }

void ringAreas(const RingState &state, double *cellArea, double *enclosedArea)
{
    double aLength[RING_NODES], bLength[RING_NODES], latLength[RING_NODES];
    measureRing(state, {aLength, bLength, latLength, cellArea, enclosedArea});
}
