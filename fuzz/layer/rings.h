// Rings and coefficient sets from the input: one ring or set with fields of any class, shape
// and value, missing, unset or extra; struct arrays of them with broken elements; ring sets
// (a struct of 80 x N coordinates) and sets with a column per ring.
#ifndef RINGMECH_FUZZ_LAYER_RINGS_H
#define RINGMECH_FUZZ_LAYER_RINGS_H

#include <cstddef>
#include <string>
#include <vector>

#include "values.h"

namespace fuzz {

// The coefficients' names and element counts, in argument order (RING_COEFFICIENTS).
extern const std::vector<std::string> COEFFICIENT_NAMES;
extern const std::size_t COEFFICIENT_ELEMENTS[RING_COEFFICIENT_COUNT];
// The elements of one set, every coefficient's after the other's.
std::size_t packedCount();
// Whether coefficient c is a radius limit (RING_COEFFICIENT_LIMITS): its values radii.
bool radiusLimit(int c);

// The default values of generated argument set `seed` (of four): ax, ay, bx, by, then the 18
// coefficients.
const std::vector<Values> &defaults(unsigned seed);
// Its ring and its coefficient set, as rows.
Array ringStruct(const std::vector<Values> &d);
Array coefficientStruct(const std::vector<Values> &d);

// A ring struct: a form byte (15: an odd struct; else bit 3 rotates the field order, bits
// 4-5 count extra fields), a byte whose bits 0-3 leave a coordinate out and bits 4-7 leave
// it unset, then each coordinate's value (shaped) and the extra fields.
Array makeRing(Input &in, const std::vector<Values> &d);
// A coefficient struct: a form byte as makeRing's, then up to seven changes of one
// coefficient each: its value reshaped, left out, unset, renamed in another case or to an
// unknown name, a scalar, or some elements edited.
Array makeCoefficients(Input &in, const std::vector<Values> &d);
// A struct array of rings: its shape, a first ring as makeRing makes one (its fields are
// every element's; an odd struct comes back as it is), then per further element the first
// ring's values, another seed's, or a coordinate of another seed's reshaped, unset or NaN.
Array makeRings(Input &in, const std::vector<Values> &d);
// A struct array of coefficient sets, made as makeRings makes rings.
Array makeSets(Input &in, const std::vector<Values> &d);
// A ring set of 2 to 7 rings (a form byte as makeRing's, then a seed byte per ring), with at
// most one coordinate given a NaN, other columns or rows, or special values.
Array makeRingSet(Input &in);
// The set of seed d with up to four coefficients holding a column per ring, for `rings`
// rings: right, some of them with elements edited, or one column too many, or the matrix
// turned.
Array makePerRingSet(Input &in, const std::vector<Values> &d, std::size_t rings);

}  // namespace fuzz

#endif
