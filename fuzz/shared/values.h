// What both fuzzers make their doubles from: arrays that repeat a pattern, the special
// values that break checks, and edits of a few elements read from the input.
#ifndef RINGMECH_FUZZ_SHARED_VALUES_H
#define RINGMECH_FUZZ_SHARED_VALUES_H

#include <cstddef>

#include "host_calls.h"
#include "input.h"

namespace fuzz {

using ringtest::Array;
using ringtest::ArrayClass;
using ringtest::Values;

extern const double INF, QNAN;

// A double array of rows x columns (complex or sparse on request) holding whole copies of
// `pattern`, then a part of one; zeros for an empty pattern.
Array repeated(std::size_t rows, std::size_t columns, const Values &pattern, bool complex = false,
               bool sparse = false);

// A double of the kinds that break checks: signed zeros, NaN, infinities, huge, tiny, whole
// and not, raw bit patterns (one byte, and what the kind reads).
double special(Input &in);
// A replacement for `old`: itself, NaN, +-inf, a signed zero, raw bits, huge, or `old`
// slightly perturbed (one byte, and what the kind reads).
double replacement(Input &in, double old);

// Up to three elements of a double array changed: a count (byte % 4), then per edit an
// element (byte) and its new value from `value`; the bytes are read whatever the array.
void edit(Input &in, Array &a, double (*value)(Input &, double));
// The same with special values.
void editSpecial(Input &in, Array &a);

}  // namespace fuzz

#endif
