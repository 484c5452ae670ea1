// The kernel two doubles at a time (NEON, part of every aarch64 CPU): the lanes of lanes.h
// on float64x2_t, with IEEE add, subtract, multiply, divide and square root, and no fused
// multiply-add (tests/CMakeLists.txt checks the built code for one).
#include "kernel.h"

#if RING_TARGET_AARCH64
#include <arm_neon.h>

namespace ringkernel {
namespace neon {
#define RING_LANES 2
#include "lanes.h"
#include "kernel_body.h"
#undef RING_LANES
}  // namespace neon
}  // namespace ringkernel
#endif
