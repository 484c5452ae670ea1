// The kernel two doubles at a time (SSE2, part of every x86-64 CPU).
#include "kernel.h"

#if RING_TARGET_X86_64
#include <immintrin.h>

namespace ringkernel {
namespace sse2 {
#define RING_LANES 2
#include "lanes.h"
#include "kernel_body.h"
#undef RING_LANES
}  // namespace sse2
}  // namespace ringkernel
#endif
