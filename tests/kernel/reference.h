// The straightforward scalar model, kept as the oracle for the shipped kernels: every
// formula in the written order, node by node, with the model's own exponential (ringExp).
#ifndef RINGMECH_TESTS_KERNEL_REFERENCE_H
#define RINGMECH_TESTS_KERNEL_REFERENCE_H

#include "ring.h"

namespace reference {

void evaluateRingMeasured(const RingState &state, const RingParameters &parameters,
                          const RingForces &forces, const RingMeasures &measured);
void evaluateRing(const RingState &state, const RingParameters &parameters,
                  const RingForces &forces);
void projectRing(const RingState &state, const RingParameters &parameters);
void relaxRing(const RingState &state, const RingParameters &parameters, double stepLength,
               double stepCount, double *energy, const RingForces &forces, double *accepted,
               double *acceptedSteps);
void measureRing(const RingState &state, const RingMeasures &measures);

}  // namespace reference

#endif
