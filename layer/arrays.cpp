// Host arrays as the layer's entries make and read them (arrays.h).
#include "arrays.h"

#include <string.h>

#include <vector>

namespace layer {

mxArray *newMatrix(size_t rows, size_t columns)
{
    return mxCreateDoubleMatrix(static_cast<mwSize>(rows), static_cast<mwSize>(columns), mxREAL);
}

mxArray *newScalar(double value)
{
    mxArray *a = newMatrix(1, 1);
    mxGetPr(a)[0] = value;
    return a;
}

mxArray *newEmpty() { return newMatrix(0, 0); }

mxArray *newStruct(const char *const *names, int count)
{
    return mxCreateStructMatrix(1, 1, count, const_cast<const char **>(names));
}

mxArray *newStructMatrix(const mxArray *like, size_t rows, size_t columns)
{
    const int count = mxGetNumberOfFields(like);
    std::vector<const char *> names(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) names[k] = mxGetFieldNameByNumber(like, k);
    return mxCreateStructMatrix(static_cast<mwSize>(rows), static_cast<mwSize>(columns), count,
                                names.data());
}

void setField(mxArray *s, const char *name, mxArray *value) { mxSetField(s, 0, name, value); }

mxArray *matrixOf(const double *data, size_t rows, size_t columns)
{
    mxArray *a = newMatrix(rows, columns);
    if (rows * columns > 0) memcpy(mxGetPr(a), data, rows * columns * sizeof(double));
    return a;
}

bool isRealDouble(const mxArray *value)
{
    return mxIsDouble(value) && !mxIsComplex(value) && !mxIsSparse(value);
}

bool isRealScalar(const mxArray *value)
{
    return isRealDouble(value) && mxGetNumberOfElements(value) == 1;
}

// A column needs no count of dimensions (its columns are the product of all but the first),
// and a host may build the dimensions of each value afresh when asked (Octave does, in
// memory of the call's own), which costs a struct array of many values more than all its
// other checks: so they are asked of rows only.
bool isVector(const mxArray *value)
{
    if (mxGetN(value) == 1) return true;
    return mxGetM(value) == 1 && mxGetNumberOfDimensions(value) == 2;
}

bool isTextRow(const mxArray *value)
{
    return mxIsChar(value) && mxGetNumberOfDimensions(value) == 2 && mxGetM(value) == 1;
}

std::string textOf(const mxArray *value)
{
    char *chars = mxArrayToString(value);
    std::string text = chars ? chars : "";
    mxFree(chars);
    return text;
}

}  // namespace layer
