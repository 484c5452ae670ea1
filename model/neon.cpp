// The NEON variant: the lane kernel two doubles at a time, on every aarch64 CPU.
#include <cmath>

#include "variants.h"

#if RING_TARGET_AARCH64
#include <arm_neon.h>

namespace ringkernel {
namespace neon {
#include "lanes_neon.h"
#include "lane_kernel.inc"
}  // namespace neon
}  // namespace ringkernel
#endif
