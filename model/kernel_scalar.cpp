// The kernel one double at a time: the fallback on any CPU, and the model's exponential.
#include "kernel.h"

namespace ringkernel {
namespace scalar {
#define RING_LANES 1
#include "lanes.h"
#include "kernel_body.h"
#undef RING_LANES

double exponential(double x) { return expLanes(x); }
}  // namespace scalar
}  // namespace ringkernel
