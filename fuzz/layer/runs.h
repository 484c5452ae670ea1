// Runs to hand back: long relaxations made once at the start (one ring over two slices; a
// struct array of rings with a failed element; a ring set under a set with a column per
// ring, traced, with progress, over several slices; one ring under a struct array of sets,
// traced; one ring, traced, whose time limit passes after its first slice), each checked
// whole as it is made; a slice's run from them, as returned or changed; and what a call
// handing one back must give.
#ifndef RINGMECH_FUZZ_LAYER_RUNS_H
#define RINGMECH_FUZZ_LAYER_RUNS_H

#include <cstddef>
#include <vector>

#include "values.h"

namespace fuzz {

struct MadeRun {
    std::vector<Array> args;     // the first call's
    std::vector<Array> runs;     // the run each unfinished slice returned
    std::vector<Array> end;      // the last slice's results
    std::size_t rings;           // 1 for one ring
};
// Made on the first call (by the relax target only).
const std::vector<MadeRun> &madeRuns();

// A run to hand back: for the relax target one that a made run's slice returned, with up to
// three changes (an element edited, a field reshaped, of another class, renamed, left out,
// added or taken from another slice, a refusal of a failed ring edited, the fields in
// another order); elsewhere a struct of the run's fields, zeros.
Array makeRunArgument(Input &in);
// The rings to go on with after that run (one byte): mostly its own first call's, else
// another made run's, or a ring, a struct array of rings or a ring set made from seed d.
Array ringsAfterRun(Input &in, const std::vector<Values> &d);

// A call (run, rings) and its results: accepted exactly when the run is as a slice returned
// it (its fields in any order) and the rings are of its first call's form and count, and
// then ending as that run ends (built like the rings given); else refused as badRun.
void checkResumed(const std::vector<Array> &args, const std::vector<Array> &results);

}  // namespace fuzz

#endif
