// Making host arrays (arrays.h).
#include "arrays.h"

#include <algorithm>
#include <cstdint>

#include "query.h"

namespace fuzz {

Array otherClass(unsigned which, std::size_t n)
{
    static const ArrayClass classes[] = {ArrayClass::Single, ArrayClass::Int32, ArrayClass::Logical};
    if (which % 6 == 3) return Array::text(std::string(n, 'x'));
    if (which % 6 == 4) return Array::make(ArrayClass::Cell, 1, n);
    if (which % 6 == 5) return Array::make(ArrayClass::Struct, 1, n);
    Array a = Array::make(classes[which % 6], 1, n);
    for (std::size_t k = 0; k < n; ++k) {
        if (which % 6 == 0) reinterpret_cast<float *>(a.data())[k] = 0.5f + static_cast<float>(k);
        if (which % 6 == 1) reinterpret_cast<std::int32_t *>(a.data())[k] = static_cast<std::int32_t>(k) - 3;
        if (which % 6 == 2) reinterpret_cast<unsigned char *>(a.data())[k] = k % 2;
    }
    return a;
}

Array shaped(Input &in, const Values &v)
{
    const std::size_t n = v.size();
    Array a;
    switch (in.byte() % 16) {
    case 5: a = repeated(1, n, {special(in)}); break;  // every element the same: degenerate
    case 6: a = repeated(n, 1, v); break;
    case 7: a = repeated(1, n - 1, v); break;
    case 8: a = repeated(1, n + 1, v); break;
    case 9: a = repeated(2, (n + 1) / 2, v); break;
    case 10: a = repeated(1, 1, v); break;
    case 11: return repeated(0, 0, v);
    case 12: return otherClass(in.byte(), n);
    case 13: a = repeated(1, n, v, true); break;
    case 14: a = repeated(1, n, v, false, true); break;
    case 15: return Array::structure({{"value", repeated(1, n, v)}});
    default: a = repeated(1, n, v); break;
    }
    editSpecial(in, a);
    return a;
}

Array charMatrix(std::size_t rows, std::size_t columns, const std::string &text)
{
    Array a = Array::make(ArrayClass::Char, rows, columns);
    auto *p = reinterpret_cast<std::uint16_t *>(a.data());
    for (std::size_t k = 0; k < rows * columns; ++k)
        p[k] = static_cast<unsigned char>(text.empty() ? 'x' : text[k % text.size()]);
    return a;
}

Array copyOf(const Array &a) { return Array::matrix(a.rows(), a.columns(), a.values()); }

std::string toggled(std::string name, unsigned mask)
{
    for (std::size_t k = 0; k < name.size(); ++k) {
        if (!(mask & (1u << (k % 8)))) continue;
        char &c = name[k];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    }
    return name;
}

namespace {

const char *const EXTRA_NAMES[] = {"label", "coef", "AX", "ax2", "state", "ring", "aTension", "t"};

Array extraValue(Input &in)
{
    switch (in.byte() % 6) {
    case 0: return Array::text("mine");
    case 1: return Array::scalar(special(in));
    case 2: return repeated(0, 0, {});
    case 3: return Array::row({1.0, 2.0, 3.0});
    case 4: return Array::logical(true);
    default: return Array::structure({{"ax", Array::row({1.0, 2.0})}});
    }
}

bool taken(const Fields &fields, const std::string &name)
{
    for (const auto &f : fields)
        if (f.first == name) return true;
    return false;
}

}  // namespace

void addExtras(Input &in, Fields &fields, unsigned count)
{
    for (unsigned e = 0; e < count; ++e) {
        const std::string name = EXTRA_NAMES[in.byte() % 8];
        const Array value = extraValue(in);
        if (!taken(fields, name)) fields.push_back({name, value});
    }
}

Fields distinctFields(const Fields &fields)
{
    Fields distinct;
    for (const auto &f : fields)
        if (!taken(distinct, f.first)) distinct.push_back(f);
    return distinct;
}

void rotate(Input &in, Fields &fields, bool on)
{
    const unsigned by = in.byte();
    if (on && !fields.empty()) std::rotate(fields.begin(), fields.begin() + by % fields.size(), fields.end());
}

Array oddStruct(Input &in, const std::vector<std::string> &names)
{
    switch (in.byte() % 4) {
    case 0: return Array::structArray(1, 2, names);
    case 1: return Array::structArray(0, 0, names);
    case 2: return Array::structArray(2, 1, names);
    default: return Array::structArray(1, 1, names);
    }
}

void setElement(const Array &s, std::size_t k, const std::string &name, const Array &value)
{
    if (value) mxSetField(s.get(), k, name.c_str(), mxDuplicateArray(value.get()));
}

Array elementOf(const mxArray *s, std::size_t k, const char *skip)
{
    std::vector<std::string> names;
    for (const std::string &name : fieldNames(s))
        if (!skip || name != skip) names.push_back(name);
    const Array e = Array::structArray(1, 1, names);
    for (const std::string &name : names)
        if (const mxArray *v = mxGetField(s, k, name.c_str())) mxSetField(e.get(), 0, name.c_str(), mxDuplicateArray(v));
    return e;
}

}  // namespace fuzz
