// Host arrays as bytes, to tell whether anything changed, and as a line of text, to show
// what a call was given.
#ifndef RINGMECH_FUZZ_LAYER_BYTES_H
#define RINGMECH_FUZZ_LAYER_BYTES_H

#include <string>
#include <vector>

#include "values.h"

namespace fuzz {

using Bytes = std::vector<unsigned char>;

// Everything of a host array: class, flags, shape, data, and a struct's names and values
// (its fields in their order).
Bytes bytesOf(const mxArray *a);
// The same of every array, one after another.
Bytes bytesOf(const std::vector<Array> &arrays);
// A struct's bytes with its fields in the order of their names (a struct whose fields are
// only reordered gives the same).
Bytes sortedBytesOf(const mxArray *a);
// The bytes of everything but the shapes (each array's element count instead).
Bytes valueBytesOf(const mxArray *a);

// "double 1x80", "char 'Steps'", "struct 1x3 {ax, ay}", ...: what a value is, briefly.
std::string summary(const mxArray *a);

}  // namespace fuzz

#endif
