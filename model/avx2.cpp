// The AVX2 variant: the lane kernel four doubles at a time, where the CPU has AVX2. Its
// functions are the only ones built for AVX2: the AVX2 region of platform.h.
#include <cmath>

#include "variants.h"

#if RING_TARGET_X86_64
#include <immintrin.h>

RING_AVX2_BEGIN
namespace ringkernel {
namespace avx2 {
#include "lanes_avx2.h"
#include "lane_kernel.inc"
}  // namespace avx2
}  // namespace ringkernel
RING_AVX2_END
#endif
