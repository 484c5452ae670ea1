// The stand-in host: host arrays, the host functions the plug-ins call, and the loader.
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "standin.h"

using standin::ArrayClass;

struct mxArray_tag {
    ArrayClass cls = ArrayClass::Double;
    bool complex = false;
    bool sparse = false;
    std::size_t rows = 0, columns = 0;
    std::shared_ptr<std::vector<double>> storage;  // 8-byte aligned, shared by aliases
    std::size_t offset = 0;                        // in doubles
    std::size_t storageBytes = 0;                  // usable bytes of the storage
    mwSize dims[2] = {0, 0};                       // what mxGetDimensions hands out
    // A struct's field names, and its values element by element (null where never set),
    // which it owns; `owned` marks an array that is such a value.
    std::vector<std::string> fieldNames;
    std::vector<mxArray_tag *> fieldValues;
    bool owned = false;

    mxArray_tag() = default;
    mxArray_tag(const mxArray_tag &) = default;
    ~mxArray_tag()
    {
        for (mxArray_tag *value : fieldValues) delete value;
    }
};

namespace {

// Raised by the error calls; carries copies of the identifier and the message.
struct HostError {
    std::string identifier, message;
};

// Arrays created during the current plug-in call on this thread, freed unless returned.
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

// Registers an array created by the plug-in, so that the call frees it unless it is returned.
mxArray *created(mxArray *array)
{
    if (callArrays) callArrays->push_back(array);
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

// ---- Arrays ---------------------------------------------------------------------------------

namespace standin {

Array Array::adopt(mxArray *array)
{
    Array a;
    a.handle_.reset(array, [](mxArray *p) { delete p; });
    return a;
}

Array Array::make(ArrayClass cls, std::size_t rows, std::size_t columns, bool complex, bool sparse)
{
    return adopt(newArray(cls, rows, columns, complex, sparse));
}

Array Array::matrix(std::size_t rows, std::size_t columns, const std::vector<double> &values)
{
    Array a = make(ArrayClass::Double, rows, columns);
    double *p = a.data();
    for (std::size_t k = 0; k < values.size() && k < rows * columns; ++k) p[k] = values[k];
    return a;
}

Array Array::sharing(std::size_t offset, std::size_t rows, std::size_t columns) const
{
    auto *alias = new mxArray_tag(*handle_);
    alias->fieldValues.clear();  // an alias shares data storage, never a struct's values
    alias->owned = false;
    alias->offset += offset;
    alias->rows = rows;
    alias->columns = columns;
    if (alias->offset * 8 + rows * columns * elementBytes(alias->cls) * (alias->complex ? 2 : 1) >
        alias->storageBytes) {
        delete alias;
        throw std::out_of_range("shared array runs past its storage");
    }
    return adopt(alias);
}

Array Array::text(const std::string &value)
{
    Array a = make(ArrayClass::Char, value.empty() ? 0 : 1, value.size());
    auto *chars = reinterpret_cast<std::uint16_t *>(a.data());
    for (std::size_t k = 0; k < value.size(); ++k) chars[k] = static_cast<unsigned char>(value[k]);
    return a;
}

Array Array::logical(bool value)
{
    Array a = make(ArrayClass::Logical, 1, 1);
    *reinterpret_cast<unsigned char *>(a.data()) = value ? 1 : 0;
    return a;
}

Array Array::structArray(std::size_t rows, std::size_t columns, const std::vector<std::string> &names)
{
    Array a = make(ArrayClass::Struct, rows, columns);
    a.handle_->fieldNames = names;
    a.handle_->fieldValues.assign(rows * columns * names.size(), nullptr);
    return a;
}

Array Array::structure(const std::vector<std::pair<std::string, Array>> &fields)
{
    std::vector<std::string> names;
    for (const auto &f : fields) names.push_back(f.first);
    Array a = structArray(1, 1, names);
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (!fields[k].second) continue;
        mxArray *copy = copyOf(fields[k].second.get());
        copy->owned = true;
        a.handle_->fieldValues[k] = copy;
    }
    return a;
}

std::vector<std::string> Array::fieldNames() const { return handle_->fieldNames; }

Array Array::field(const std::string &name, std::size_t index) const
{
    mxArray *value = mxGetField(handle_.get(), index, name.c_str());
    Array a;
    if (value) a.handle_ = std::shared_ptr<mxArray>(handle_, value);  // keeps the struct alive
    return a;
}

std::string Array::textValue() const
{
    const auto *chars = reinterpret_cast<const std::uint16_t *>(data());
    std::string text;
    for (std::size_t k = 0; k < size(); ++k) text.push_back(static_cast<char>(chars[k]));
    return text;
}

ArrayClass Array::arrayClass() const { return handle_->cls; }

std::size_t Array::rows() const { return handle_->rows; }
std::size_t Array::columns() const { return handle_->columns; }
std::size_t Array::size() const { return handle_->rows * handle_->columns; }
double *Array::data() const { return mxGetPr(handle_.get()); }

std::vector<double> Array::values() const
{
    const double *p = data();
    return std::vector<double>(p, p + size());
}

// ---- Loader ---------------------------------------------------------------------------------

// Opening a library file, finding its exports and closing it: LoadLibrary on Windows, dlopen
// elsewhere.
namespace {

#ifdef _WIN32
void *openLibrary(const std::string &path, std::string &error)
{
    std::string native = path;  // Windows paths take backslashes
    for (char &c : native)
        if (c == '/') c = '\\';
    HMODULE library = LoadLibraryA(native.c_str());
    if (!library) {
        char text[512] = "";
        const DWORD code = GetLastError();
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                       text, sizeof text, nullptr);
        error = "error " + std::to_string(code) + " " + text;
        while (!error.empty() && (error.back() == '\n' || error.back() == '\r')) error.pop_back();
    }
    return reinterpret_cast<void *>(library);
}

template <class F>
F libraryFunction(void *library, const char *name)
{
    return reinterpret_cast<F>(
        reinterpret_cast<void (*)()>(GetProcAddress(static_cast<HMODULE>(library), name)));
}

void closeLibrary(void *library) { FreeLibrary(static_cast<HMODULE>(library)); }
#else
void *openLibrary(const std::string &path, std::string &error)
{
    void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) error = dlerror();
    return library;
}

template <class F>
F libraryFunction(void *library, const char *name)
{
    return reinterpret_cast<F>(dlsym(library, name));
}

void closeLibrary(void *library) { dlclose(library); }
#endif

}  // namespace

Plugin::Plugin(const std::string &path)
{
    std::string error;
    library_ = openLibrary(path, error);
    if (!library_) throw std::runtime_error("cannot open plug-in " + path + ": " + error);
    entry_ = libraryFunction<decltype(entry_)>(library_, "mexFunction");
    auto version = libraryFunction<void (*)(std::uint32_t *, std::uint32_t *)>(
        library_, "mexfilerequiredapiversion");
    if (!entry_ || !version) {
        closeLibrary(library_);
        throw std::runtime_error("plug-in " + path +
                                 " lacks mexFunction or mexfilerequiredapiversion");
    }
    version(&release_, &api_);
}

Plugin::~Plugin() { closeLibrary(library_); }

CallResult Plugin::call(int nlhs, const std::vector<Array> &args) const
{
    std::vector<mxArray *> plhs(nlhs > 0 ? nlhs : 1, nullptr);  // a host always has slot 0
    std::vector<const mxArray *> prhs;
    for (const Array &a : args) prhs.push_back(a.get());

    std::vector<mxArray *> created;
    callArrays = &created;
    CallResult result;
    try {
        entry_(nlhs, plhs.data(), static_cast<int>(prhs.size()), prhs.data());
        result.ok = true;
    } catch (const HostError &e) {
        result.identifier = e.identifier;
        result.message = e.message;
    }
    callArrays = nullptr;

    // Hand the filled slots to the caller; free everything else the call created (a struct
    // frees the values it holds, which may come after it in `created`: what is known of each
    // array is taken before any is freed).
    std::vector<mxArray *> unused;
    for (mxArray *array : created) {
        result.created.push_back({array->rows, array->columns});
        bool returned = false;
        for (int k = 0; result.ok && k < nlhs; ++k) returned = returned || plhs[k] == array;
        if (!returned && !array->owned) unused.push_back(array);
    }
    for (mxArray *array : unused) delete array;
    if (result.ok)
        for (int k = 0; k < nlhs; ++k) result.results.push_back(plhs[k] ? Array::adopt(plhs[k]) : Array());
    return result;
}

}  // namespace standin
