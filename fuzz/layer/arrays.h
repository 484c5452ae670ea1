// Making host arrays from the input: values of another shape or class, char matrices, names
// in another case, and structs with extra, missing, unset or reordered fields.
#ifndef RINGMECH_FUZZ_LAYER_ARRAYS_H
#define RINGMECH_FUZZ_LAYER_ARRAYS_H

#include <string>
#include <utility>
#include <vector>

#include "values.h"

namespace fuzz {

using Fields = std::vector<std::pair<std::string, Array>>;

// An array of another class, 1 x n, with values of its own (which % 6: single, int32,
// logical, char, cell, struct).
Array otherClass(unsigned which, std::size_t n);
// A value shaped from `v` (a coordinate or a coefficient): mostly right, else one value
// throughout, or of another shape, length or class (one byte, then what the shape reads).
Array shaped(Input &in, const Values &v);
Array charMatrix(std::size_t rows, std::size_t columns, const std::string &text);
// A fresh double array of the same shape and values (so that an edit leaves `a` as it was).
Array copyOf(const Array &a);

// `name` with the case of the letters whose bit of `mask` is set (bit k % 8) swapped.
std::string toggled(std::string name, unsigned mask);

// Adds `count` extra fields (a byte each for the name, then the value's), none with a name
// another field has.
void addExtras(Input &in, Fields &fields, unsigned count);
// The first field of each name (a host's struct has distinct field names).
Fields distinctFields(const Fields &fields);
// The fields rotated by a byte (read always) when `on`.
void rotate(Input &in, Fields &fields, bool on);
// A struct array of these fields, their values unset: 1x2, 0x0, 2x1 or 1x1 (one byte).
Array oddStruct(Input &in, const std::vector<std::string> &names);
// Sets field `name` of element k to a copy of `value` (left unset for an unset value).
void setElement(const Array &s, std::size_t k, const std::string &name, const Array &value);
// Element k of a struct array as a 1x1 struct of copies of its fields, all but `skip`.
Array elementOf(const mxArray *s, std::size_t k, const char *skip = nullptr);

}  // namespace fuzz

#endif
