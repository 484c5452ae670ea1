// The checks every entry's results share: structs of given fields, values bit for bit,
// refusals, rings returned like the rings given, forces shaped like a ring.
#ifndef RINGMECH_FUZZ_LAYER_EXPECT_H
#define RINGMECH_FUZZ_LAYER_EXPECT_H

#include <cstddef>
#include <string>
#include <vector>

#include "values.h"

namespace fuzz {

// A 1x1 struct of exactly these fields, in this order.
void expectStruct(const mxArray *s, const std::vector<std::string> &names, const std::string &what);
// Field `name` of struct s (called `what`), a real double scalar.
double scalarOf(const mxArray *s, const char *name, const std::string &what);
// A real double of this shape holding these values, bit for bit.
void expectValues(const mxArray *a, std::size_t rows, std::size_t columns, const Values &want,
                  const std::string &what);
// A refusal: a 1x1 struct of a message "<function>: ..." and one of the entry's identifiers.
void expectRefusal(const mxArray *f);
// The refusal among a call's results, or null: the last result unless it is [], but for
// ringmech_layer_relax and _balance, whose last result `run` is a refusal only when it holds
// an identifier.
const mxArray *refusalOf(const std::vector<Array> &results);
// A ring as the entries return one: the input ring's fields in their order, the coordinates
// shaped as given and holding `coordinates` (when given), every other field as it was.
void expectRingLike(const mxArray *got, const mxArray *input, const Values *coordinates, const std::string &what);
// A struct of fax, fay, fbx, fby shaped like `input`'s ax, holding `want` (when given).
void expectForces(const mxArray *forces, const mxArray *input, const Values *want, const std::string &what);

// The largest absolute force component, NaN when any is NaN.
double largest(const Values f[4]);
Values coordinatesOf(const mxArray *ring, int c);

}  // namespace fuzz

#endif
