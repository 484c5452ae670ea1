// The scalar variant: the lane kernel one double at a time, on any CPU. Its exponential is
// also the model's ringExp.
#include <cmath>
#include <cstring>

#include "variants.h"

namespace ringkernel {
namespace scalar {
#include "lanes_scalar.h"
#include "lane_kernel.inc"
}  // namespace scalar
}  // namespace ringkernel

double ringExp(double x) { return ringkernel::scalar::expLanes(x); }
