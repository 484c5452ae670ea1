// Host arrays as bytes and as text (bytes.h).
#include "bytes.h"

#include <algorithm>

#include "query.h"

namespace fuzz {

namespace {

// A class name outside the table counts as Struct, which makes describe go through its fields.
ArrayClass classOf(const mxArray *a)
{
    static const std::pair<const char *, ArrayClass> classes[] = {
        {"double", ArrayClass::Double}, {"single", ArrayClass::Single}, {"int32", ArrayClass::Int32},
        {"logical", ArrayClass::Logical}, {"char", ArrayClass::Char}, {"cell", ArrayClass::Cell}};
    for (const auto &c : classes)
        if (std::string(mxGetClassName(a)) == c.first) return c.second;
    return ArrayClass::Struct;
}

// Appends n raw bytes as they lie in memory, so doubles are compared by their bits: 0 and -0
// differ, and a NaN matches one with the same bits.
void put(Bytes &out, const void *p, std::size_t n)
{
    const auto *b = static_cast<const unsigned char *>(p);
    out.insert(out.end(), b, b + n);
}

void number(Bytes &out, std::size_t n) { put(out, &n, sizeof n); }

// Writes a header (class, flags, size), then the data, or for a struct its field names and, by
// recursion, its values. Nested structs get the same sorted and shapes settings.
void describe(const mxArray *a, Bytes &out, bool sorted, bool shapes)
{
    if (!a) {
        // An unset field gets a mark of its own, so it differs from a field that holds an empty
        // array.
        out.push_back(0xee);
        return;
    }
    const ArrayClass cls = classOf(a);
    out.push_back(static_cast<unsigned char>(cls));
    out.push_back(mxIsComplex(a) ? 1 : 0);
    out.push_back(mxIsSparse(a) ? 1 : 0);
    // Without shapes a 2 x 3 and a 1 x 6 array both write 6 and 1; with them, 2 and 3 against 1
    // and 6.
    number(out, shapes ? mxGetM(a) : mxGetNumberOfElements(a));
    number(out, shapes ? mxGetN(a) : 1);
    if (cls != ArrayClass::Struct) {
        put(out, mxGetPr(a), mxGetNumberOfElements(a) * ringtest::elementBytes(cls) * (mxIsComplex(a) ? 2 : 1));
        return;
    }
    std::vector<std::string> names = fieldNames(a);
    // The names and the values below are both written in this order, so sorting here is enough to
    // make two field orders give the same bytes.
    if (sorted) std::sort(names.begin(), names.end());
    number(out, names.size());
    for (const std::string &name : names) {
        // The length goes first, so that the names ab, c and a, bc do not run together into the
        // same bytes.
        number(out, name.size());
        put(out, name.data(), name.size());
    }
    for (std::size_t i = 0; i < mxGetNumberOfElements(a); ++i)
        for (const std::string &name : names) describe(mxGetField(a, i, name.c_str()), out, sorted, shapes);
}

}  // namespace

Bytes bytesOf(const mxArray *a)
{
    Bytes out;
    out.reserve(16384);
    describe(a, out, false, true);
    return out;
}

Bytes bytesOf(const std::vector<Array> &arrays)
{
    Bytes all;
    for (const Array &a : arrays) describe(a.get(), all, false, true);
    return all;
}

Bytes sortedBytesOf(const mxArray *a)
{
    Bytes out;
    describe(a, out, true, true);
    return out;
}

// Names, field order, classes and flags still count here; only a change of shape with the same
// number of elements goes unseen.
Bytes valueBytesOf(const mxArray *a)
{
    Bytes out;
    describe(a, out, false, false);
    return out;
}

std::string summary(const mxArray *a)
{
    if (!a) return "unset";
    const std::string shape = std::to_string(mxGetM(a)) + "x" + std::to_string(mxGetN(a));
    // Text and single numbers are shown by value, so they are tried before the general class and
    // shape line.
    if (textRow(a)) return "char '" + textOf(a) + "'";
    if (realScalar(a)) return "double " + std::to_string(valueOf(a));
    if (!mxIsStruct(a)) return std::string(mxIsComplex(a) ? "complex " : "") + (mxIsSparse(a) ? "sparse " : "") +
                               mxGetClassName(a) + " " + shape;
    std::string text = "struct " + shape + " {";
    for (const std::string &name : fieldNames(a)) text += (text.back() == '{' ? "" : ", ") + name;
    return text + "}";
}

}  // namespace fuzz
