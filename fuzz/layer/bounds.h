// Keeping a relaxation short: an accepted first call makes at most MAX_STEPS accepted steps
// and MAX_HALVINGS halvings per ring (larger values are lowered before the call), and
// 'Steps', Inf stays only for rings with a NaN coordinate, whose every step is rejected.
#ifndef RINGMECH_FUZZ_LAYER_BOUNDS_H
#define RINGMECH_FUZZ_LAYER_BOUNDS_H

#include <vector>

#include "values.h"

namespace fuzz {

const double MAX_STEPS = 100.0;
const double MAX_HALVINGS = 8.0;

// Lowers the steps and halvings of a valid relaxation's options in place.
void bound(const std::vector<Array> &args);

}  // namespace fuzz

#endif
