// Option names and values from the input, and the name-value pairs of a call as the help
// texts say they are read.
#ifndef RINGMECH_FUZZ_LAYER_OPTIONS_H
#define RINGMECH_FUZZ_LAYER_OPTIONS_H

#include <cstddef>
#include <string>
#include <vector>

#include "values.h"

namespace fuzz {

// Names no entry knows.
extern const char *const UNKNOWN_NAMES[12];

// A name: an option of this entry (or of any, for those without options) in any case, a
// coefficient name in any case, an unknown name, a 1x0 char, a char column or matrix, or
// raw bytes.
Array makeName(Input &in);
// A valid value of `option` (one byte), the first the plain call's.
Array validValue(Input &in, const std::string &option);
// A value of a per-ring option in a batch of n rings: mostly one value for all, else a row
// or column of one valid value per ring, one value too many or too few, or two rows.
Array perRingValue(Input &in, const std::string &option, std::size_t n);

// The name-value pairs from position `from`: given[o] the value of options[o] (in any case,
// a later pair over an earlier one), or null; false when the count is odd or a name is not
// one of them.
bool optionsGiven(const std::vector<Array> &args, std::size_t from, const std::vector<std::string> &options,
                  std::vector<const mxArray *> &given);
// The value given for `name` among this entry's options (null when not given); the
// arguments must have passed optionsGiven.
const mxArray *optionValue(const std::vector<Array> &args, const std::string &name);
// The first element of the value given for `name`, or `fallback`.
double givenOr(const std::vector<Array> &args, const std::string &name, double fallback);

}  // namespace fuzz

#endif
