// The kernel variants: their names, which ones this build and CPU can run, the one the
// public operations choose, and the dispatch of each operation to a variant. A new variant
// is a namespace in kernel.h, a value of RingKernel in ring.h and a case in each switch here.
#include "kernel.h"

const char *ringKernelName(RingKernel kernel)
{
    switch (kernel) {
    case RING_KERNEL_REFERENCE: return "reference";
    case RING_KERNEL_SCALAR: return "scalar";
    case RING_KERNEL_SSE2: return "sse2";
    case RING_KERNEL_AVX2: return "avx2";
    case RING_KERNEL_NEON: return "neon";
    default: return "unknown";
    }
}

// The widest lane variant this CPU runs; never the reference. Chosen once per process and
// kept: a fact about the CPU, not model state (asking the CPU costs a trap into the
// hypervisor on a virtual machine). A function-local static is initialised once, safely
// across threads.
RingKernel ringKernelChosen()
{
#if RING_TARGET_X86_64
    static const RingKernel chosen = ringCpuHasAvx2() ? RING_KERNEL_AVX2 : RING_KERNEL_SSE2;
    return chosen;
#elif RING_TARGET_AARCH64
    return RING_KERNEL_NEON;  // part of every aarch64 CPU
#else
    return RING_KERNEL_SCALAR;
#endif
}

bool ringKernelAvailable(RingKernel kernel)
{
    switch (kernel) {
    case RING_KERNEL_REFERENCE:
    case RING_KERNEL_SCALAR: return true;
#if RING_TARGET_X86_64
    case RING_KERNEL_SSE2: return true;  // part of every x86-64 CPU
    case RING_KERNEL_AVX2: return ringKernelChosen() == RING_KERNEL_AVX2;
#endif
#if RING_TARGET_AARCH64
    case RING_KERNEL_NEON: return true;
#endif
    default: return false;
    }
}

// Runs operation OP of the variant `kernel` with the arguments that follow.
#if RING_TARGET_X86_64
#define RING_DISPATCH(kernel, OP, ...)                                   \
    switch (kernel) {                                                    \
    case RING_KERNEL_AVX2: ringkernel::avx2::OP(__VA_ARGS__); break;     \
    case RING_KERNEL_SSE2: ringkernel::sse2::OP(__VA_ARGS__); break;     \
    case RING_KERNEL_REFERENCE: ringkernel::reference::OP(__VA_ARGS__); break; \
    default: ringkernel::scalar::OP(__VA_ARGS__); break;                 \
    }
#elif RING_TARGET_AARCH64
#define RING_DISPATCH(kernel, OP, ...)                                   \
    switch (kernel) {                                                    \
    case RING_KERNEL_NEON: ringkernel::neon::OP(__VA_ARGS__); break;     \
    case RING_KERNEL_REFERENCE: ringkernel::reference::OP(__VA_ARGS__); break; \
    default: ringkernel::scalar::OP(__VA_ARGS__); break;                 \
    }
#else
#define RING_DISPATCH(kernel, OP, ...)                                   \
    switch (kernel) {                                                    \
    case RING_KERNEL_REFERENCE: ringkernel::reference::OP(__VA_ARGS__); break; \
    default: ringkernel::scalar::OP(__VA_ARGS__); break;                 \
    }
#endif

void evaluateRingWith(RingKernel kernel, const RingState &state, const RingParameters &parameters,
                      const RingForces &forces, const RingMeasures *measured)
{
    RING_DISPATCH(kernel, evaluate, state, parameters, forces, measured)
}

void projectRingWith(RingKernel kernel, const RingState &state, const RingParameters &parameters)
{
    RING_DISPATCH(kernel, project, state, parameters)
}

void relaxRingWith(RingKernel kernel, const RingState &state, const RingParameters &parameters,
                   double stepLength, double stepCount, double *energy, const RingForces &forces,
                   double *accepted, double *acceptedSteps)
{
    RING_DISPATCH(kernel, relax, state, parameters, stepLength, stepCount, energy, forces, accepted,
                  acceptedSteps)
}

void measureRingWith(RingKernel kernel, const RingState &state, const RingMeasures &measures)
{
    RING_DISPATCH(kernel, measure, state, measures)
}

void ringExpWith(RingKernel kernel, const double *x, double *y, int count)
{
    RING_DISPATCH(kernel, exponentials, x, y, count)
}
