// The kernel four doubles at a time (AVX2). Only this file's functions use AVX2, through a
// target region in the source, so it builds with the same flags as every other file and runs
// only where the CPU has AVX2. The region enables AVX2 alone, not fused multiply-add.
#include "kernel.h"

#if RING_KERNEL_X86
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace ringkernel {
namespace avx2 {
#define RING_LANES 4
#include "lanes.h"
#include "kernel_body.h"
#undef RING_LANES
}  // namespace avx2
}  // namespace ringkernel

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
