// The kernel four doubles at a time (AVX2). Only this file's functions use AVX2, through the
// AVX2 region of platform.h, so it builds with the same flags as every other file and runs
// only where the CPU has AVX2. The region enables AVX2 alone, not fused multiply-add.
#include "kernel.h"

#if RING_TARGET_X86_64
#include <immintrin.h>

RING_AVX2_BEGIN
namespace ringkernel {
namespace avx2 {
#define RING_LANES 4
#include "lanes.h"
#include "kernel_body.h"
#undef RING_LANES
}  // namespace avx2
}  // namespace ringkernel
RING_AVX2_END
#endif
