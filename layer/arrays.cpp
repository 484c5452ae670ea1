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

bool isVector(const mxArray *value)
{
    const mwSize *d = mxGetDimensions(value);
    return mxGetNumberOfDimensions(value) == 2 && (d[0] == 1 || d[1] == 1);
}

bool isTextRow(const mxArray *value)
{
    return mxIsChar(value) && mxGetNumberOfDimensions(value) == 2 && mxGetDimensions(value)[0] == 1;
}

std::string textOf(const mxArray *value)
{
    char *chars = mxArrayToString(value);
    std::string text = chars ? chars : "";
    mxFree(chars);
    return text;
}

}  // namespace layer
