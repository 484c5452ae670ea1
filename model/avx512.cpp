// The AVX-512 variant: the lane kernel eight doubles at a time, where the CPU has AVX-512F
// and the operating system saves its registers. Its functions are the only ones built for
// AVX-512: the AVX-512 region of platform.h.
#include <cmath>

#include "variants.h"

#if RING_TARGET_X86_64
#include <immintrin.h>

RING_AVX512_BEGIN
namespace ringkernel {
namespace avx512 {
#include "lanes_avx512.h"
#include "lane_kernel.inc"
}  // namespace avx512
}  // namespace ringkernel
RING_AVX512_END
#endif
