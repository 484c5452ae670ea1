// A relaxation or a balance of many rings (a ring set, a struct array of rings or of sets, or
// a set with a column per ring), followed through its slices: its report, one column per
// ring, and its rings must give each ring what the entry gives that ring, set and options
// alone (a relaxation's trace included), or fail that ring with the refusal it gets alone.
#ifndef RINGMECH_FUZZ_LAYER_BATCH_H
#define RINGMECH_FUZZ_LAYER_BATCH_H

#include <vector>

#include "slices.h"

namespace fuzz {

// An accepted first call of a batch (its results), followed to its end and checked.
Followed checkBatch(const std::vector<Array> &args, const std::vector<Array> &results);
// A batch's report.rows (but for a ring set): 4 per element of the rings given, 1 where that
// coordinate is a row, 0 where it is not or is left out.
void expectRows(const mxArray *report, const mxArray *given);

}  // namespace fuzz

#endif
