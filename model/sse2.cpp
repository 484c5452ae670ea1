// The SSE2 variant: the lane kernel two doubles at a time, on every x86-64 CPU.
#include <cmath>

#include "variants.h"

#if RING_TARGET_X86_64
#include <immintrin.h>

namespace ringkernel {
namespace sse2 {
#include "lanes_sse2.h"
#include "lane_kernel.inc"
}  // namespace sse2
}  // namespace ringkernel
#endif
