// The runs made at the start, to hand back: long runs of this entry, each checked whole as it
// is made, and a run of the other run entry (a relaxation's for ringmech_layer_balance, a
// balance's for ringmech_layer_relax), which this one must refuse.
//   relax: one ring over two slices; a struct array of rings with a failed element; a ring
//   set under a set with a column per ring, traced, with progress, over several slices; one
//   ring under a struct array of sets, traced; one ring, traced, whose time limit passes
//   after its first slice.
//   balance: one ring over two slices, one step in the second; a struct
//   array of 17 rings with a failed element, with progress, one ring ending on the last
//   step of the first slice and one going on; a ring set of 16 under a set with a column per
//   ring, on two threads, conservative, the same; one ring under 17 sets with a failed one,
//   one going on.
#ifndef RINGMECH_FUZZ_LAYER_MADE_H
#define RINGMECH_FUZZ_LAYER_MADE_H

#include <cstddef>
#include <vector>

#include "values.h"

namespace fuzz {

struct MadeRun {
    std::vector<Array> args;     // the first call's
    std::vector<Array> runs;     // the run each unfinished slice returned
    std::vector<Array> end;      // the last slice's results (none for the other entry's)
    std::size_t rings;           // 1 for one ring
};
// Made on the first call (by the run entries' targets only).
const std::vector<MadeRun> &madeRuns();
// The other run entry's run after its first slice.
const MadeRun &otherEntrysRun();

}  // namespace fuzz

#endif
