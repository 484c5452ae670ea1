// Bit-for-bit comparison of doubles and of whole call outcomes: equal bit patterns, with any
// two NaNs counting as equal (a NaN's payload is not part of any result).
#ifndef RINGMECH_TESTS_SUPPORT_BITS_H
#define RINGMECH_TESTS_SUPPORT_BITS_H

#include <cstdint>
#include <string>
#include <vector>

namespace ringtest {

using Values = std::vector<double>;

std::uint64_t bitsOf(double v);

// Equal bit patterns, or both NaN.
bool sameBits(double a, double b);
// The same length and sameBits element by element.
bool sameBits(const Values &a, const Values &b);

// The value and its bit pattern: "0.25 (0x3fd0000000000000)".
std::string describe(double v);

// The first place where two lists of arrays differ ("array 3, element 17: ... vs ..."), or ""
// when they agree bit for bit.
std::string firstDifference(const std::vector<Values> &a, const std::vector<Values> &b);

}  // namespace ringtest

#endif
