// The stand-in host: the host functions the plug-ins call, over the records of records.h.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "records.h"

namespace standin {
namespace detail {

thread_local std::vector<mxArray *> *callArrays = nullptr;

std::size_t elementBytes(ArrayClass cls)
{
    switch (cls) {
    case ArrayClass::Double: return 8;
    case ArrayClass::Single: return 4;
    case ArrayClass::Int32: return 4;
    case ArrayClass::Logical: return 1;
    case ArrayClass::Char: return 2;
    case ArrayClass::Cell:
    case ArrayClass::Struct: return sizeof(void *);
    }
    return 8;
}

mxArray *newArray(ArrayClass cls, std::size_t rows, std::size_t columns, bool complex, bool sparse)
{
    if (columns != 0 && rows > std::numeric_limits<std::size_t>::max() / columns)
        throw std::bad_alloc();
    const std::size_t count = rows * columns;
    if (count > (std::size_t{1} << 40) / elementBytes(cls)) throw std::bad_alloc();
    const std::size_t bytes = count * elementBytes(cls) * (complex ? 2 : 1);
    auto *array = new mxArray_tag;
    array->cls = cls;
    array->complex = complex;
    array->sparse = sparse;
    array->rows = rows;
    array->columns = columns;
    try {
        // One spare double keeps the data pointer of an empty array valid.
        array->storage = std::make_shared<std::vector<double>>((bytes + 7) / 8 + 1, 0.0);
        array->storageBytes = bytes;
    } catch (...) {
        delete array;
        throw;
    }
    return array;
}

// A deep copy: new storage, and new copies of a struct's values.
mxArray *copyOf(const mxArray *from)
{
    auto *to = new mxArray_tag;
    to->cls = from->cls;
    to->complex = from->complex;
    to->sparse = from->sparse;
    to->rows = from->rows;
    to->columns = from->columns;
    to->storageBytes = from->storageBytes;
    to->fieldNames = from->fieldNames;
    const char *data = reinterpret_cast<const char *>(from->storage->data() + from->offset);
    to->storage = std::make_shared<std::vector<double>>((from->storageBytes + 7) / 8 + 1, 0.0);
    std::memcpy(to->storage->data(), data, from->storageBytes);
    for (const mxArray *value : from->fieldValues) {
        mxArray *copy = value ? copyOf(value) : nullptr;
        if (copy) copy->owned = true;
        to->fieldValues.push_back(copy);
    }
    return to;
}

}  // namespace detail
}  // namespace standin

using namespace standin::detail;

namespace {

// Registers an array created by the plug-in, so that the call frees it unless it is returned.
mxArray *created(mxArray *array)
{
    if (callArrays) callArrays->push_back(array);
    return array;
}

int fieldIndex(const mxArray *pa, const char *name)
{
    if (pa->cls != ArrayClass::Struct || !name) return -1;
    for (std::size_t k = 0; k < pa->fieldNames.size(); ++k)
        if (pa->fieldNames[k] == name) return static_cast<int>(k);
    return -1;
}

}  // namespace

// ---- Host functions called by the plug-ins --------------------------------------------------

extern "C" {

mxArray *mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity flag)
{
    mxArray *array = nullptr;
    try {
        array = newArray(ArrayClass::Double, m, n, flag == mxCOMPLEX, false);
    } catch (const std::bad_alloc &) {
        throw HostError{"standin:outOfMemory", "Out of memory creating a result."};
    }
    return created(array);
}

double *mxGetPr(const mxArray *pa) { return pa->storage->data() + pa->offset; }
size_t mxGetM(const mxArray *pa) { return pa->rows; }
size_t mxGetN(const mxArray *pa) { return pa->columns; }
size_t mxGetNumberOfElements(const mxArray *pa) { return pa->rows * pa->columns; }
bool mxIsDouble(const mxArray *pa) { return pa->cls == ArrayClass::Double; }
bool mxIsComplex(const mxArray *pa) { return pa->complex; }
bool mxIsSparse(const mxArray *pa) { return pa->sparse; }

bool mxIsStruct(const mxArray *pa) { return pa->cls == ArrayClass::Struct; }
bool mxIsChar(const mxArray *pa) { return pa->cls == ArrayClass::Char; }
bool mxIsNumeric(const mxArray *pa)
{
    return pa->cls == ArrayClass::Double || pa->cls == ArrayClass::Single || pa->cls == ArrayClass::Int32;
}
bool mxIsLogical(const mxArray *pa) { return pa->cls == ArrayClass::Logical; }
bool mxIsCell(const mxArray *pa) { return pa->cls == ArrayClass::Cell; }

bool mxIsLogicalScalarTrue(const mxArray *pa)
{
    return pa->cls == ArrayClass::Logical && pa->rows * pa->columns == 1 &&
           *reinterpret_cast<const unsigned char *>(mxGetPr(pa)) != 0;
}

const char *mxGetClassName(const mxArray *pa)
{
    switch (pa->cls) {
    case ArrayClass::Double: return "double";
    case ArrayClass::Single: return "single";
    case ArrayClass::Int32: return "int32";
    case ArrayClass::Logical: return "logical";
    case ArrayClass::Char: return "char";
    case ArrayClass::Cell: return "cell";
    case ArrayClass::Struct: return "struct";
    }
    return "unknown";
}

mwSize mxGetNumberOfDimensions(const mxArray *) { return 2; }

const mwSize *mxGetDimensions(const mxArray *pa)
{
    auto *a = const_cast<mxArray *>(pa);
    a->dims[0] = a->rows;
    a->dims[1] = a->columns;
    return a->dims;
}

double mxGetScalar(const mxArray *pa)
{
    if (pa->rows * pa->columns == 0) return 0.0;
    const void *p = mxGetPr(pa);
    switch (pa->cls) {
    case ArrayClass::Double: return *static_cast<const double *>(p);
    case ArrayClass::Single: return *static_cast<const float *>(p);
    case ArrayClass::Int32: return *static_cast<const std::int32_t *>(p);
    case ArrayClass::Logical: return *static_cast<const unsigned char *>(p);
    case ArrayClass::Char: return *static_cast<const std::uint16_t *>(p);
    default: return 0.0;
    }
}

int mxGetNumberOfFields(const mxArray *pa)
{
    return pa->cls == ArrayClass::Struct ? static_cast<int>(pa->fieldNames.size()) : 0;
}

const char *mxGetFieldNameByNumber(const mxArray *pa, int n)
{
    if (pa->cls != ArrayClass::Struct || n < 0 || n >= static_cast<int>(pa->fieldNames.size()))
        return nullptr;
    return pa->fieldNames[n].c_str();
}

int mxGetFieldNumber(const mxArray *pa, const char *name) { return fieldIndex(pa, name); }

mxArray *mxGetField(const mxArray *pa, mwIndex i, const char *name)
{
    const int k = fieldIndex(pa, name);
    if (k < 0 || i >= pa->rows * pa->columns) return nullptr;
    return pa->fieldValues[i * pa->fieldNames.size() + k];
}

mxArray *mxGetFieldByNumber(const mxArray *pa, mwIndex i, int n)
{
    if (pa->cls != ArrayClass::Struct || n < 0 || n >= static_cast<int>(pa->fieldNames.size()) ||
        i >= pa->rows * pa->columns)
        return nullptr;
    return pa->fieldValues[i * pa->fieldNames.size() + n];
}

void mxSetField(mxArray *pa, mwIndex i, const char *name, mxArray *value)
{
    const int k = fieldIndex(pa, name);
    if (k < 0 || i >= pa->rows * pa->columns) return;
    // As in other hosts, a value it held before is not freed here: the call frees what it
    // created and did not return.
    mxArray *&slot = pa->fieldValues[i * pa->fieldNames.size() + k];
    if (slot) slot->owned = false;
    slot = value;
    if (value) value->owned = true;
}

mxArray *mxCreateStructMatrix(mwSize m, mwSize n, int nfields, const char **names)
{
    mxArray *array = nullptr;
    try {
        array = newArray(ArrayClass::Struct, m, n, false, false);
        for (int k = 0; k < nfields; ++k) array->fieldNames.push_back(names[k]);
        array->fieldValues.assign(m * n * static_cast<std::size_t>(nfields > 0 ? nfields : 0), nullptr);
    } catch (const std::bad_alloc &) {
        delete array;
        throw HostError{"standin:outOfMemory", "Out of memory creating a result."};
    }
    return created(array);
}

mxArray *mxCreateString(const char *text)
{
    const std::size_t n = text ? std::strlen(text) : 0;
    mxArray *array = nullptr;
    try {
        array = newArray(ArrayClass::Char, n == 0 ? 0 : 1, n, false, false);
    } catch (const std::bad_alloc &) {
        throw HostError{"standin:outOfMemory", "Out of memory creating a result."};
    }
    auto *chars = reinterpret_cast<std::uint16_t *>(mxGetPr(array));
    for (std::size_t k = 0; k < n; ++k) chars[k] = static_cast<unsigned char>(text[k]);
    return created(array);
}

mxArray *mxCreateLogicalScalar(mxLogical value)
{
    mxArray *array = nullptr;
    try {
        array = newArray(ArrayClass::Logical, 1, 1, false, false);
    } catch (const std::bad_alloc &) {
        throw HostError{"standin:outOfMemory", "Out of memory creating a result."};
    }
    *reinterpret_cast<unsigned char *>(mxGetPr(array)) = value ? 1 : 0;
    return created(array);
}

mxArray *mxDuplicateArray(const mxArray *pa)
{
    mxArray *array = nullptr;
    try {
        array = copyOf(pa);
    } catch (const std::bad_alloc &) {
        throw HostError{"standin:outOfMemory", "Out of memory creating a result."};
    }
    return created(array);
}

char *mxArrayToString(const mxArray *pa)
{
    if (pa->cls != ArrayClass::Char) return nullptr;
    const std::size_t n = pa->rows * pa->columns;
    char *text = static_cast<char *>(std::malloc(n + 1));
    if (!text) return nullptr;
    const auto *chars = reinterpret_cast<const std::uint16_t *>(mxGetPr(pa));
    for (std::size_t k = 0; k < n; ++k) text[k] = static_cast<char>(chars[k]);
    text[n] = '\0';
    return text;
}

void mxFree(void *p) { std::free(p); }

void mexErrMsgTxt(const char *message) { throw HostError{"", message ? message : ""}; }

void mexErrMsgIdAndTxt(const char *identifier, const char *format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format ? format : "", args);
    va_end(args);
    throw HostError{identifier ? identifier : "", buffer};
}

}  // extern "C"
