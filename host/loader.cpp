// The stand-in host's loader: opening a plug-in, checking its exports, and calling it.
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <stdexcept>

#include "records.h"

using namespace standin::detail;

namespace standin {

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
    // frees the values it holds, so which to free is settled before any is).
    std::vector<mxArray *> unreturned;
    for (mxArray *array : created) {
        result.created.push_back({array->rows, array->columns});
        bool returned = false;
        for (int k = 0; result.ok && k < nlhs; ++k) returned = returned || plhs[k] == array;
        if (!returned && !array->owned) unreturned.push_back(array);
    }
    for (mxArray *array : unreturned) delete array;
    if (result.ok)
        for (int k = 0; k < nlhs; ++k) result.results.push_back(plhs[k] ? Array::adopt(plhs[k]) : Array());
    return result;
}

}  // namespace standin
