// The stand-in host's arrays as the tests hold them (standin::Array).
#include <cstring>
#include <stdexcept>

#include "records.h"

using namespace standin::detail;

namespace standin {

// Takes over a bare record: the last Array sharing the handle deletes it, so the record must come
// from new and have no other owner.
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

// Fills in storage order. Surplus values are ignored and missing ones stay 0: three values for a 2
// x 2 matrix leave its fourth element 0.
Array Array::matrix(std::size_t rows, std::size_t columns, const std::vector<double> &values)
{
    Array a = make(ArrayClass::Double, rows, columns);
    double *p = a.data();
    for (std::size_t k = 0; k < values.size() && k < rows * columns; ++k) p[k] = values[k];
    return a;
}

// The copied record points at the same storage, so a write through either array shows in the
// other. The offset counts doubles from this array's own start.
Array Array::sharing(std::size_t offset, std::size_t rows, std::size_t columns) const
{
    auto *alias = new mxArray_tag(*handle_);
    alias->fieldValues.clear();  // an alias shares data storage, never a struct's values
    alias->owned = false;
    alias->offset += offset;
    alias->rows = rows;
    alias->columns = columns;
    // On a 2 x 3 Double array (48 bytes), a 2 x 2 alias at offset 2 needs 16 + 32 = 48 and fits;
    // at offset 3 it needs 56 and is refused.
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
    // Going through unsigned char stops sign extension: byte 0xE9 is stored as 0x00E9, not 0xFFE9.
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
    // One slot per field per element, all fields of element 0 first, which is the layout
    // mxGetField indexes; null means not set.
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
        // The struct gets its own deep copy, marked as owned, so the caller's Array keeps its
        // record and nothing is deleted twice.
        mxArray *copy = copyOf(fields[k].second.get());
        copy->owned = true;
        a.handle_->fieldValues[k] = copy;
    }
    return a;
}

std::vector<std::string> Array::fieldNames() const { return handle_->fieldNames; }

// An unknown name, an index past the end and an unset field all give a default Array.
Array Array::field(const std::string &name, std::size_t index) const
{
    mxArray *value = mxGetField(handle_.get(), index, name.c_str());
    Array a;
    if (value) a.handle_ = std::shared_ptr<mxArray>(handle_, value);  // keeps the struct alive
    return a;
}

// Expects a Char array; each 16-bit unit is cut to its low byte, the reverse of text().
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

// Reads size() doubles from the start of the data, so the array must be of class Double.
std::vector<double> Array::values() const
{
    const double *p = data();
    return std::vector<double>(p, p + size());
}

}  // namespace standin
