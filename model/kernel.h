// Inside the model: the kernel variants behind the public operations of ring.h. Each
// variant (scalar, SSE2, AVX2) is the same source, kernel_body.h, compiled for one width of
// lanes; every variant gives the same bits. The public operations pick one per call.
#ifndef RINGMECH_MODEL_KERNEL_H
#define RINGMECH_MODEL_KERNEL_H

#include "ring.h"

namespace ringkernel {

// The exponential's table: 2^(j/64), j = 0..63, as a rounded value and its rounding error.
extern const double EXP_TABLE[64][2];

// The operations every variant provides. measured may be null (evaluateRing).
#define RING_KERNEL_OPERATIONS                                                                \
    void evaluate(const RingState &state, const RingParameters &parameters,                   \
                  const RingForces &forces, const RingMeasures *measured);                    \
    void project(const RingState &state, const RingParameters &parameters);                   \
    void relax(const RingState &state, const RingParameters &parameters, double stepLength,   \
               double stepCount, double *energy, const RingForces &forces, double *accepted,   \
               double *acceptedSteps);                                                         \
    void measure(const RingState &state, const RingMeasures &measures);                       \
    void exponentials(const double *x, double *y, int count);

namespace scalar {
RING_KERNEL_OPERATIONS
double exponential(double x);
}  // namespace scalar

#if defined(__x86_64__)
#define RING_KERNEL_X86 1
namespace sse2 {
RING_KERNEL_OPERATIONS
}
namespace avx2 {
RING_KERNEL_OPERATIONS
}
#endif

#undef RING_KERNEL_OPERATIONS

}  // namespace ringkernel

#endif
