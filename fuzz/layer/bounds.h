// Keeping a run short: an accepted first call of a relaxation makes at most MAX_STEPS
// accepted steps and MAX_HALVINGS halvings per ring (larger values are lowered before the
// call), and 'Steps', Inf stays only for rings with a NaN coordinate, whose every step is
// rejected; a balance makes at most MAX_BALANCE_STEPS method steps per ring (each costs a
// few dozen evaluations), and a balance without 'Steps' (1000 by default) gets that many.
// And deterministic: a 'TimeLimit' below LONG_TIME seconds is lowered to 0, so that the run
// ends before its first slice, 'time'; a run this short never reaches a longer one.
#ifndef RINGMECH_FUZZ_LAYER_BOUNDS_H
#define RINGMECH_FUZZ_LAYER_BOUNDS_H

#include <vector>

#include "values.h"

namespace fuzz {

const double MAX_STEPS = 100.0;
const double MAX_HALVINGS = 8.0;
const double MAX_BALANCE_STEPS = 8.0;
const double LONG_TIME = 60.0;

// Lowers the steps, halvings and time limits of a valid run's options in place, and gives a
// balance its steps.
void bound(std::vector<Array> &args);

}  // namespace fuzz

#endif
