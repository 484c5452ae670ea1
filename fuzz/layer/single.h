// A relaxation of one ring under one set: its ring and report, 1.1.0's, followed through
// its slices; it must hold together and be, bit for bit, the run the model makes step by
// step by the rules of ringmech.relax's help.
#ifndef RINGMECH_FUZZ_LAYER_SINGLE_H
#define RINGMECH_FUZZ_LAYER_SINGLE_H

#include <vector>

#include "slices.h"

namespace fuzz {

// The report's fields: the table's but trace and error, and trace with RecordEvery.
std::vector<std::string> singleReportFields(bool traced);

// An accepted first call of one ring (its results), followed to its end and checked.
Followed checkSingle(const std::vector<Array> &args, const std::vector<Array> &results);
// The same for either run entry: checkSingle, or for a balance checkBalance (balance.h).
Followed checkOne(const std::vector<Array> &args, const std::vector<Array> &results);

}  // namespace fuzz

#endif
