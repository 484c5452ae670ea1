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
    if (callArrays) callArrays->push_back(array);
    return array;
}

double *mxGetPr(const mxArray *pa) { return pa->storage->data() + pa->offset; }
size_t mxGetM(const mxArray *pa) { return pa->rows; }
size_t mxGetN(const mxArray *pa) { return pa->columns; }
size_t mxGetNumberOfElements(const mxArray *pa) { return pa->rows * pa->columns; }
bool mxIsDouble(const mxArray *pa) { return pa->cls == ArrayClass::Double; }
bool mxIsComplex(const mxArray *pa) { return pa->complex; }
bool mxIsSparse(const mxArray *pa) { return pa->sparse; }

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

    // Hand the filled slots to the caller; free everything else the call created.
    for (mxArray *array : created) {
        result.created.push_back({array->rows, array->columns});
        bool returned = false;
        for (int k = 0; result.ok && k < nlhs; ++k) returned = returned || plhs[k] == array;
        if (!returned) delete array;
    }
    if (result.ok)
        for (int k = 0; k < nlhs; ++k) result.results.push_back(plhs[k] ? Array::adopt(plhs[k]) : Array());
    return result;
}

}  // namespace standin
