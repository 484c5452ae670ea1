// Which calls an entry must accept, judged here on its own from what each function's help
// says it takes (only the names come from the entry tables): rings and ring sets, coefficient
// sets, options, batches and the runs handed back.
#ifndef RINGMECH_FUZZ_LAYER_ORACLE_H
#define RINGMECH_FUZZ_LAYER_ORACLE_H

#include <cstddef>
#include <string>
#include <vector>

#include "values.h"

namespace fuzz {

// A 1x1 struct whose ax, ay, bx, by are real double vectors of 80 elements.
bool validRing(const mxArray *s);
// A struct of exactly the 18 coefficients, each a real double of its size (a scalar for an
// 80-element one), the radius limits' every value positive (Inf: no limit); with `rings` > 1,
// a value may instead be a matrix of its size's rows and one column per ring.
bool validCoefficientStruct(const mxArray *s, std::size_t rings = 1);
// Whether coefficient c's value holds a column per ring (of `rings`) rather than one value.
bool holdsColumnPerRing(const mxArray *v, int c, std::size_t rings);

// How a relaxation or a measurement takes its rings: BAD, refused whatever else is given
// (not a struct, or a ring set whose coordinates are not all real double 80 x N); ONE, a
// 1x1 struct taken as one ring; SET, a 1x1 struct whose ax, ay, bx, by are 80 x N, N >= 2;
// ARRAY, a struct array (any number of elements but one).
enum RingForm { FORM_BAD, FORM_ONE, FORM_SET, FORM_ARRAY };
RingForm ringForm(const mxArray *rings, std::size_t &count);

// A relaxation's or a balance's rings and sets: whether the pair is accepted as a call's (a batch whose
// elements may fail alone, or one ring under one valid set), and the batch's ring count
// (0 for one ring under one set, and for an empty batch).
bool relaxPair(const mxArray *rings, const mxArray *coef, std::size_t &batchRings, bool &batch);

// Whether `name` (in any case) is an option of this entry that a batch may give one value
// per ring.
bool perRingOption(const std::string &name);

// A run to go on with: a 1x1 struct with fields state and check; ringmech_layer_relax(run,
// rings) and ringmech_layer_balance(run, rings) take two arguments, the first of them one.
bool runLike(const mxArray *a);
bool runCall(const std::vector<Array> &args);
// Whether the call with these arguments must be accepted (a run handed back aside).
bool validCall(const std::vector<Array> &args);

}  // namespace fuzz

#endif
