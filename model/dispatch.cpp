// The dispatch: one table with a row per kernel variant, the variant this CPU runs, and the
// public operations of ring.h, each through a row of the table.
#include "variants.h"

namespace {

namespace rk = ringkernel;

// One variant: its name and its operations (null where this target does not build it).
// Indexed by RingKernel, from the list of variants in ring.h.
struct Variant {
    const char *name;
    rk::Operations operations;
};

const Variant VARIANTS[RING_KERNEL_COUNT] = {
#define RING_VARIANT_ROW(ENUMERATOR, name, TARGET)                                         \
    {#name, {RING_IF_##TARGET(rk::name::evaluate, rk::name::project, rk::name::relax,       \
                              rk::name::measure, rk::name::exponentials, rk::name::relaxRings)}},
    RING_KERNEL_VARIANTS(RING_VARIANT_ROW)
#undef RING_VARIANT_ROW
};

bool known(RingKernel kernel) { return static_cast<int>(kernel) >= 0 && kernel < RING_KERNEL_COUNT; }

bool built(RingKernel kernel) { return known(kernel) && VARIANTS[kernel].operations.evaluate != nullptr; }

// The operations of `kernel`, or the scalar variant's for a variant this target does not build.
const rk::Operations &rowOf(RingKernel kernel) { return VARIANTS[built(kernel) ? kernel : RING_KERNEL_SCALAR].operations; }

// The widest lane variant this CPU runs, asked of the CPU (CPUID and XGETBV).
RingKernel askTheCpu()
{
#if RING_TARGET_X86_64
    const RingCpuFacts cpu = ringCpuFacts();
    if (ringCpuRunsAvx512(cpu)) return RING_KERNEL_AVX512;
    return ringCpuRunsAvx2(cpu) ? RING_KERNEL_AVX2 : RING_KERNEL_SSE2;
#elif RING_TARGET_AARCH64
    return RING_KERNEL_NEON;  // part of every aarch64 CPU
#else
    return RING_KERNEL_SCALAR;
#endif
}

}  // namespace

const char *ringKernelName(RingKernel kernel)
{
    return known(kernel) ? VARIANTS[kernel].name : "unknown";
}

// The CPU is asked once per process and the answer kept, because asking is costly: CPUID
// traps into the hypervisor on a virtual machine. The answer is a fact about the CPU, not
// about any ring: with the choice below, the one thing the model keeps between calls. A
// function-local static is initialised once, safely across threads.
RingKernel ringKernelWidest()
{
    static const RingKernel widest = askTheCpu();
    return widest;
}

// The widest, unless RINGMECH_KERNEL names a narrower one; never the reference. Read once.
RingKernel ringKernelChosen()
{
    static const RingKernel chosen = rk::chosenByEnvironment(ringKernelWidest());
    return chosen;
}

// SSE2 is part of every x86-64 CPU; AVX2 and AVX-512 run where the CPU query found them.
bool ringKernelAvailable(RingKernel kernel)
{
    if (!built(kernel)) return false;
    const RingKernel widest = ringKernelWidest();
    if (kernel == RING_KERNEL_AVX512) return widest == RING_KERNEL_AVX512;
    if (kernel == RING_KERNEL_AVX2) return widest == RING_KERNEL_AVX2 || widest == RING_KERNEL_AVX512;
    return true;
}

bool ringKernelBatchFaster(RingKernel kernel) { return kernel == RING_KERNEL_AVX512; }

// ---- The operations through one variant -----------------------------------------------------

void evaluateRingWith(RingKernel kernel, const RingState &state, const RingParameters &parameters,
                      const RingForces &forces, const RingMeasures *measured)
{
    rowOf(kernel).evaluate(state, parameters, forces, measured);
}

void projectRingWith(RingKernel kernel, const RingState &state, const RingParameters &parameters)
{
    rowOf(kernel).project(state, parameters);
}

void relaxRingWith(RingKernel kernel, const RingState &state, const RingParameters &parameters,
                   double stepLength, double stepCount, double *energy, const RingForces &forces,
                   double *accepted, double *acceptedSteps)
{
    rowOf(kernel).relax(state, parameters, stepLength, stepCount, energy, forces, accepted, acceptedSteps);
}

void relaxRingsWith(RingKernel kernel, const RingRelaxation *rings, int count)
{
    const rk::Operations &row = rowOf(kernel);
    row.relaxRings(rings, count, row.relax);
}

void measureRingWith(RingKernel kernel, const RingState &state, const RingMeasures &measures)
{
    rowOf(kernel).measure(state, measures);
}

void ringExpWith(RingKernel kernel, const double *x, double *y, int count)
{
    rowOf(kernel).exponentials(x, y, count);
}

// ---- The operations through the chosen variant ----------------------------------------------

void evaluateRing(const RingState &state, const RingParameters &parameters, const RingForces &forces)
{
    evaluateRingWith(ringKernelChosen(), state, parameters, forces, nullptr);
}

void evaluateRingMeasured(const RingState &state, const RingParameters &parameters,
                          const RingForces &forces, const RingMeasures &measured)
{
    evaluateRingWith(ringKernelChosen(), state, parameters, forces, &measured);
}

void projectRing(const RingState &state, const RingParameters &parameters)
{
    projectRingWith(ringKernelChosen(), state, parameters);
}

void relaxRing(const RingState &state, const RingParameters &parameters, double stepLength,
               double stepCount, double *energy, const RingForces &forces, double *accepted,
               double *acceptedSteps)
{
    relaxRingWith(ringKernelChosen(), state, parameters, stepLength, stepCount, energy, forces,
                  accepted, acceptedSteps);
}

void relaxRings(const RingRelaxation *rings, int count)
{
    relaxRingsWith(ringKernelChosen(), rings, count);
}

void measureRing(const RingState &state, const RingMeasures &measures)
{
    measureRingWith(ringKernelChosen(), state, measures);
}

void ringAreas(const RingState &state, double *cellArea, double *enclosedArea)
{
    double aLength[RING_NODES], bLength[RING_NODES], latLength[RING_NODES];
    measureRing(state, {aLength, bLength, latLength, cellArea, enclosedArea});
}
