// Runs handed back: a slice's run of a run made at the start (made.h), as returned or
// changed, or the other run entry's; and what a call handing one back must give.
#ifndef RINGMECH_FUZZ_LAYER_RUNS_H
#define RINGMECH_FUZZ_LAYER_RUNS_H

#include <cstddef>
#include <vector>

#include "made.h"
#include "values.h"

namespace fuzz {

// A run to hand back: for a run entry's target one that a made run's slice returned (or the
// other run entry's first slice's), with up to three changes (an element edited, a field
// reshaped, of another class, renamed, left out, added or taken from another slice, a
// refusal of a failed ring edited, the fields in another order); elsewhere a struct of the
// run's fields, zeros.
Array makeRunArgument(Input &in);
// The rings to go on with after that run (one byte): mostly its own first call's, else
// another made run's, or a ring, a struct array of rings or a ring set made from seed d.
Array ringsAfterRun(Input &in, const std::vector<Values> &d);

// A call (run, rings) and its results: accepted exactly when the run is as a slice returned
// it (its fields in any order, and of this entry) and the rings are of its first call's form
// and count, and then ending as that run ends (built like the rings given); else refused as
// badRun.
void checkResumed(const std::vector<Array> &args, const std::vector<Array> &results);

}  // namespace fuzz

#endif
