// The kernel variants' interface, inside the model: the constants they share, the tables they
// read, and the six operations each variant defines in its own namespace, which the dispatch
// table (dispatch.cpp) holds a row of pointers to per variant.
#ifndef RINGMECH_MODEL_VARIANTS_H
#define RINGMECH_MODEL_VARIANTS_H

#include "platform.h"
#include "ring.h"

namespace ringkernel {

// The model's constants.
const double SHORT_EDGE = 0.06;           // an A-edge shorter than SHORT_EDGE * aRest2 has a quadratic tension
const double BARRIER_AMPLITUDE = 5000.0;  // times cellStiff[0]: the barrier's amplitude
const double BARRIER_SLOPE = 500.0;       // of the barrier's logistic, per unit of distance

// The exponential's table: 2^(j/64), j = 0..63, as a rounded value and its rounding error.
extern const double EXP_TABLE[64][2];

// The setup's node directions: row i holds cos and sin of the node angle theta_i (setup.cpp),
// from a table rather than a C library, so that every platform gives the same bits.
extern const double SETUP_COS_SIN[RING_NODES][2];

// The operations of a variant, as their *With forms in ring.h take them (measured and
// acceptedSteps may be null).
typedef void Evaluate(const RingState &state, const RingParameters &parameters,
                      const RingForces &forces, const RingMeasures *measured);
typedef void Project(const RingState &state, const RingParameters &parameters);
typedef void Relax(const RingState &state, const RingParameters &parameters, double stepLength,
                   double stepCount, double *energy, const RingForces &forces, double *accepted,
                   double *acceptedSteps);
typedef void Measure(const RingState &state, const RingMeasures &measures);
typedef void Exponentials(const double *x, double *y, int count);
// single: the same variant's relax, for the rings a batch relaxes alone.
typedef void RelaxRings(const RingRelaxation *rings, int count, Relax *single);

// Each variant's six functions, with the types above, declared from the list of variants
// (ring.h). The reference is defined in reference.cpp; the others are the lane kernel
// (lane_kernel.inc), compiled in scalar.cpp, sse2.cpp, avx2.cpp, avx512.cpp and neon.cpp,
// each of which defines nothing on a target that does not build it.
#define RING_VARIANT_DECLARE(ENUMERATOR, name, TARGET)                                          \
    namespace name {                                                                            \
    Evaluate evaluate;                                                                          \
    Project project;                                                                            \
    Relax relax;                                                                                \
    Measure measure;                                                                            \
    Exponentials exponentials;                                                                  \
    RelaxRings relaxRings;                                                                      \
    }
RING_KERNEL_VARIANTS(RING_VARIANT_DECLARE)
#undef RING_VARIANT_DECLARE

// One variant's operations: its row of the dispatch table, null where this target does not
// build it.
struct Operations {
    Evaluate *evaluate;
    Project *project;
    Relax *relax;
    Measure *measure;
    Exponentials *exponentials;
    RelaxRings *relaxRings;
};

// The variant to run where a setting asks for one (choice.cpp): ringKernelFromSetting on
// the environment variable RINGMECH_KERNEL, its warning printed on standard error.
RingKernel chosenByEnvironment(RingKernel widest);

}  // namespace ringkernel

#endif
