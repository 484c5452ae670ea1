// The stand-in host's own records, shared by its parts: a host array, the error the error
// calls raise, the arrays of the current call, and making and copying arrays.
#ifndef RINGMECH_HOST_RECORDS_H
#define RINGMECH_HOST_RECORDS_H

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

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

namespace standin {
namespace detail {

// Raised by the error calls; carries copies of the identifier and the message.
struct HostError {
    std::string identifier, message;
};

// Arrays created during the current plug-in call on this thread, freed unless returned.
extern thread_local std::vector<mxArray *> *callArrays;

// The bytes of one element of a class; a new array of zeros (std::bad_alloc beyond 2^40
// bytes); a deep copy: new storage, and new copies of a struct's values.
std::size_t elementBytes(ArrayClass cls);
mxArray *newArray(ArrayClass cls, std::size_t rows, std::size_t columns, bool complex, bool sparse);
mxArray *copyOf(const mxArray *from);

}  // namespace detail
}  // namespace standin

#endif
