// Host arrays as the layer's entries make and read them: real double matrices, scalars,
// structs, and the tests of what a value is.
#ifndef RINGMECH_LAYER_ARRAYS_H
#define RINGMECH_LAYER_ARRAYS_H

#include <stddef.h>

#include <string>

#include "mex.h"

namespace layer {

mxArray *newMatrix(size_t rows, size_t columns);
mxArray *newScalar(double value);
mxArray *newEmpty();
// A 1x1 struct with these fields, unset.
mxArray *newStruct(const char *const *names, int count);
// A struct array of rows x columns elements with the fields of `like`, unset.
mxArray *newStructMatrix(const mxArray *like, size_t rows, size_t columns);
void setField(mxArray *s, const char *name, mxArray *value);
// A rows x columns matrix holding `data`, column by column.
mxArray *matrixOf(const double *data, size_t rows, size_t columns);

// Real, full double (of any size); and of exactly one element.
bool isRealDouble(const mxArray *value);
bool isRealScalar(const mxArray *value);
// Two dimensions, one of them 1.
bool isVector(const mxArray *value);
// A char row: what the layer takes as a name.
bool isTextRow(const mxArray *value);
// The characters of a char array, as text.
std::string textOf(const mxArray *value);

}  // namespace layer

#endif
