// Inside the model: the kernel variants behind the public operations of ring.h. The
// reference variant (kernel_reference.cpp) is the model in its written order; the lane
// variants (scalar, SSE2, AVX2, NEON) are one source, kernel_body.h, compiled for one set of
// lanes each. Every variant gives the same bits. kernels.cpp lists them and picks one.
#ifndef RINGMECH_MODEL_KERNEL_H
#define RINGMECH_MODEL_KERNEL_H

#include <cmath>
#include <cstring>

#include "platform.h"
#include "ring.h"

namespace ringkernel {

// The model's constants, shared by every variant.
const double SHORT_EDGE = 0.06;           // an A-edge shorter than SHORT_EDGE * aRest2 has a quadratic tension
const double BARRIER_AMPLITUDE = 5000.0;  // times cellStiff[0]: the barrier's amplitude
const double BARRIER_SLOPE = 500.0;       // of the barrier's logistic, per unit of distance

// The exponential's table: 2^(j/64), j = 0..63, as a rounded value and its rounding error.
extern const double EXP_TABLE[64][2];

// The setup's node directions: row i holds cos and sin of the node angle theta_i (setup.cpp),
// from a table rather than a C library, so that every platform gives the same bits.
extern const double SETUP_COS_SIN[RING_NODES][2];

// The operations every variant provides. measured may be null (evaluateRing), and so may
// acceptedSteps.
#define RING_KERNEL_OPERATIONS                                                                \
    void evaluate(const RingState &state, const RingParameters &parameters,                   \
                  const RingForces &forces, const RingMeasures *measured);                    \
    void project(const RingState &state, const RingParameters &parameters);                   \
    void relax(const RingState &state, const RingParameters &parameters, double stepLength,   \
               double stepCount, double *energy, const RingForces &forces, double *accepted,   \
               double *acceptedSteps);                                                         \
    void measure(const RingState &state, const RingMeasures &measures);                       \
    void exponentials(const double *x, double *y, int count);

namespace reference {
RING_KERNEL_OPERATIONS
}

namespace scalar {
RING_KERNEL_OPERATIONS
double exponential(double x);
}  // namespace scalar

#if RING_TARGET_X86_64
namespace sse2 {
RING_KERNEL_OPERATIONS
}
namespace avx2 {
RING_KERNEL_OPERATIONS
}
#endif

#if RING_TARGET_AARCH64
namespace neon {
RING_KERNEL_OPERATIONS
}
#endif

#undef RING_KERNEL_OPERATIONS

}  // namespace ringkernel

#endif
