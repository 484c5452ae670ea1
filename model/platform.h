// What differs between compilers and targets, in one place: which target this is, forced
// inlining, the AVX2 region of avx2.cpp, the AVX-512 region of avx512.cpp, and asking the CPU
// for AVX2 and AVX-512. Every other source uses
// these names, never a compiler's own constructs or target macros, so that GCC, Clang and
// MSVC build the same code.
//
// The rounding rule, for every file of the model: each operation is rounded on its own, in
// the order the code writes it. No fused multiply-add and no reassociation: every file is
// compiled with -ffp-contract=off and without fast-math (MSVC: /fp:strict); the lanes use
// IEEE add, subtract, multiply, divide and square root; the AVX2 region enables AVX2 alone,
// not FMA, and the AVX-512 region AVX-512F, whose fused multiply-adds contraction never
// forms (a test disassembles the built code). So every variant, plug-in and platform gives the same bits.
#ifndef RINGMECH_MODEL_PLATFORM_H
#define RINGMECH_MODEL_PLATFORM_H

// ---- Target ---------------------------------------------------------------------------------
// RING_TARGET_X86_64: x86-64 (GCC and Clang say __x86_64__, MSVC _M_X64): the SSE2, AVX2 and
// AVX-512 variants. RING_TARGET_AARCH64: 64-bit Arm (__aarch64__, MSVC _M_ARM64): the NEON variant.
// Neither: the scalar variant alone.
#if defined(__x86_64__) || defined(_M_X64)
#define RING_TARGET_X86_64 1
#elif defined(__aarch64__) || defined(_M_ARM64)
#define RING_TARGET_AARCH64 1
#endif

// RING_IF_ANY(...), RING_IF_X86_64(...), RING_IF_AARCH64(...): the arguments where this target
// builds the variants of that column of the list of variants (ring.h), nothing elsewhere.
#define RING_IF_ANY(...) __VA_ARGS__
#if RING_TARGET_X86_64
#define RING_IF_X86_64(...) __VA_ARGS__
#else
#define RING_IF_X86_64(...)
#endif
#if RING_TARGET_AARCH64
#define RING_IF_AARCH64(...) __VA_ARGS__
#else
#define RING_IF_AARCH64(...)
#endif

// ---- Forced inlining ------------------------------------------------------------------------
// For the few kernel functions whose call would otherwise stay a call inside a hot loop.
#if defined(_MSC_VER)
#define RING_FORCE_INLINE __forceinline
#else
#define RING_FORCE_INLINE __attribute__((always_inline)) inline
#endif

#if RING_TARGET_X86_64
// ---- The AVX2 and AVX-512 regions ------------------------------------------------------------
// GCC and Clang compile AVX2 intrinsics only in functions built for AVX2, and AVX-512
// intrinsics only in functions built for AVX-512F. The functions between RING_AVX2_BEGIN and
// RING_AVX2_END are built for AVX2, those between RING_AVX512_BEGIN and RING_AVX512_END for
// AVX-512F (which includes AVX2), and nothing else is, so every file keeps the same flags and
// the program runs on any x86-64 CPU. MSVC compiles the intrinsics in any function.
#if defined(__clang__)
#define RING_AVX2_BEGIN \
    _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define RING_AVX2_END _Pragma("clang attribute pop")
#define RING_AVX512_BEGIN \
    _Pragma("clang attribute push(__attribute__((target(\"avx512f\"))), apply_to = function)")
#define RING_AVX512_END _Pragma("clang attribute pop")
#elif defined(__GNUC__)
#define RING_AVX2_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define RING_AVX2_END _Pragma("GCC pop_options")
// GCC 12's AVX-512 intrinsics start their results from a deliberately undefined register
// (_mm512_undefined_pd), which its uninitialised-value warnings mistake for a fault.
#define RING_AVX512_BEGIN                                                                     \
    _Pragma("GCC push_options") _Pragma("GCC target(\"avx512f\")") _Pragma("GCC diagnostic push") \
        _Pragma("GCC diagnostic ignored \"-Wuninitialized\"")                                  \
            _Pragma("GCC diagnostic ignored \"-Wmaybe-uninitialized\"")
#define RING_AVX512_END _Pragma("GCC diagnostic pop") _Pragma("GCC pop_options")
#else
#define RING_AVX2_BEGIN
#define RING_AVX2_END
#define RING_AVX512_BEGIN
#define RING_AVX512_END
#endif

// ---- Does this CPU run AVX2, AVX-512? ------------------------------------------------------
// Asked of the CPU itself, with CPUID and XGETBV, with every compiler. The compilers' own
// question (__builtin_cpu_supports) reads the compiler runtime's description of the CPU
// (___cpu_model), which Apple's runtime lacks: an x86-64 macOS link would fail.
// ringCpuid(leaf, subleaf, r): EAX, EBX, ECX and EDX of CPUID in r[0..3]; ringXgetbv0(): the
// operating system's XCR0, which says which register state it saves on a context switch.
// The dispatch asks once per process (ringKernelWidest).
#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>

inline void ringCpuid(unsigned leaf, unsigned subleaf, unsigned r[4])
{
    int s[4];
    __cpuidex(s, static_cast<int>(leaf), static_cast<int>(subleaf));
    for (int k = 0; k < 4; ++k) r[k] = static_cast<unsigned>(s[k]);
}
inline unsigned long long ringXgetbv0() { return _xgetbv(0); }
#else
#include <cpuid.h>  // the compiler's own header (GCC's and Clang's), no system header

inline void ringCpuid(unsigned leaf, unsigned subleaf, unsigned r[4])
{
    __cpuid_count(leaf, subleaf, r[0], r[1], r[2], r[3]);
}
inline unsigned long long ringXgetbv0()
{
    unsigned low, high;
    __asm__ __volatile__("xgetbv" : "=a"(low), "=d"(high) : "c"(0u));
    return static_cast<unsigned long long>(high) << 32 | low;
}
#endif

// What the CPU and the operating system say, as the decisions below read it: CPUID leaf 1's
// ECX, leaf 7's EBX (0 where the CPU has no leaf 7), and XCR0 (0 where the operating system
// has not enabled XGETBV: OSXSAVE clear, where XGETBV would fault).
struct RingCpuFacts {
    unsigned leaf1Ecx, leaf7Ebx;
    unsigned long long xcr0;
};

inline RingCpuFacts ringCpuFacts()
{
    unsigned r[4];
    RingCpuFacts facts = {0, 0, 0};
    ringCpuid(0, 0, r);
    const unsigned leaves = r[0];
    ringCpuid(1, 0, r);
    facts.leaf1Ecx = r[2];
    if (facts.leaf1Ecx & (1u << 27)) facts.xcr0 = ringXgetbv0();  // OSXSAVE
    if (leaves >= 7) {
        ringCpuid(7, 0, r);
        facts.leaf7Ebx = r[1];
    }
    return facts;
}

// AVX2: leaf 1 OSXSAVE (bit 27) and AVX (28), XCR0 saving the XMM and YMM state (bits 1, 2),
// leaf 7 EBX bit 5.
inline bool ringCpuRunsAvx2(const RingCpuFacts &cpu)
{
    const unsigned osxsaveAvx = 1u << 27 | 1u << 28;
    return (cpu.leaf1Ecx & osxsaveAvx) == osxsaveAvx && (cpu.xcr0 & 0x6) == 0x6 && (cpu.leaf7Ebx & (1u << 5)) != 0;
}

// AVX-512 as the avx512 variant uses it: AVX2, AVX-512F (leaf 7 EBX bit 16), and XCR0 saving
// the opmask registers (bit 5) and both ZMM halves: the upper halves of ZMM0-15 (bit 6) and
// ZMM16-31 (bit 7). The variant uses no other AVX-512 subset.
inline bool ringCpuRunsAvx512(const RingCpuFacts &cpu)
{
    return ringCpuRunsAvx2(cpu) && (cpu.xcr0 & 0xe6) == 0xe6 && (cpu.leaf7Ebx & (1u << 16)) != 0;
}

// True when the CPU has AVX2 and the operating system saves the AVX registers.
inline bool ringCpuHasAvx2() { return ringCpuRunsAvx2(ringCpuFacts()); }
// True when the CPU has AVX-512F and the operating system saves the opmask and ZMM registers.
inline bool ringCpuHasAvx512() { return ringCpuRunsAvx512(ringCpuFacts()); }
#endif  // RING_TARGET_X86_64

#endif
