// Rings and coefficient sets from the input (rings.h).
#include "rings.h"

#include "arrays.h"
#include "layer_tables.h"
#include "query.h"

namespace fuzz {

// Builds rings, coefficient sets and batches of both from input bytes, starting from good values
// and breaking some of them. A seed's value list holds the four ring coordinates first and the
// coefficients from place 4 on, in the order of COEFFICIENT_NAMES, which is why 4 + c recurs.
// Names and element counts are expanded from the same list, so an index c means the same
// coefficient in both. The makers gather fields, damage them as the bytes say, then add extras,
// rotate and build the struct; makeRings and makeSets pass such a struct to elementsLike to fill a
// batch.
#define FUZZ_COEFFICIENT_NAME(name, elements) #name,
const std::vector<std::string> COEFFICIENT_NAMES = {RING_COEFFICIENTS(FUZZ_COEFFICIENT_NAME)};
#undef FUZZ_COEFFICIENT_NAME
#define FUZZ_COEFFICIENT_ELEMENTS(name, elements) elements,
const std::size_t COEFFICIENT_ELEMENTS[RING_COEFFICIENT_COUNT] = {RING_COEFFICIENTS(FUZZ_COEFFICIENT_ELEMENTS)};
#undef FUZZ_COEFFICIENT_ELEMENTS

std::size_t packedCount()
{
    std::size_t n = 0;
    for (std::size_t c : COEFFICIENT_ELEMENTS) n += c;
    return n;
}

bool radiusLimit(int c)
{
#define FUZZ_IS_LIMIT(name) || COEFFICIENT_NAMES[c] == #name
    // Expands to a chain of comparisons joined by ||, with `false` as its first operand.
    return false RING_COEFFICIENT_LIMITS(FUZZ_IS_LIMIT);
#undef FUZZ_IS_LIMIT
}

const std::vector<Values> &defaults(unsigned seed)
{
    // Built once, on the first call, and kept, so references to several seeds' values can be held
    // at the same time. Seed 5 gives the set at index 1.
    static const std::vector<std::vector<Values>> all = [] {
        std::vector<std::vector<Values>> sets;
        for (unsigned s = 0; s < 4; ++s) sets.push_back(ringtest::ringArgumentValues(s + 1));
        return sets;
    }();
    return all[seed % 4];
}

Array ringStruct(const std::vector<Values> &d)
{
    Fields fields;
    for (int c = 0; c < 4; ++c) fields.push_back({RING_FIELDS[c], Array::row(d[c])});
    return Array::structure(fields);
}

Array coefficientStruct(const std::vector<Values> &d)
{
    Fields fields;
    for (int c = 0; c < RING_COEFFICIENT_COUNT; ++c) fields.push_back({COEFFICIENT_NAMES[c], Array::row(d[4 + c])});
    return Array::structure(fields);
}

Array makeRing(Input &in, const std::vector<Values> &d)
{
    // One byte serves several choices: low four bits of 15 give an odd struct, bit 3 goes to
    // rotate and bits 4 and 5 to addExtras. For 40 that means a rotation and a 2 for addExtras.
    const unsigned form = in.byte();
    if (form % 16 == 15) return oddStruct(in, {RING_FIELDS, RING_FIELDS + 4});
    const unsigned mask = in.byte();
    Fields fields;
    for (int c = 0; c < 4; ++c) {
        // The low four bits leave a coordinate out and the high four keep its field but without a
        // value; leaving out wins. Mask 33 drops ax and leaves ay unset, and mask 0 keeps all
        // four.
        if (mask & (1u << c)) continue;
        fields.push_back({RING_FIELDS[c], mask & (16u << c) ? Array() : shaped(in, d[c])});
    }
    addExtras(in, fields, (form >> 4) & 3);
    rotate(in, fields, (form & 8) != 0);
    return Array::structure(fields);
}

namespace {

// One change of coefficient c of a set's fields (one byte for the kind, then its bytes).
void changeCoefficient(Input &in, Fields &fields, std::vector<bool> &present, unsigned c, const std::vector<Values> &d)
{
    switch (in.byte() % 8) {
    case 0: fields[c].second = shaped(in, d[4 + c]); break;
    // Only marked here, since erasing the field would shift the others away from their index c
    // while more changes may follow.
    case 1: present[c] = false; break;
    case 2: fields[c].second = Array(); break;
    // The low bit is forced on, so toggled is never handed a zero pattern.
    case 3: fields[c].first = toggled(COEFFICIENT_NAMES[c], in.byte() | 1); break;
    case 4: fields[c].first = COEFFICIENT_NAMES[c] + "s"; break;
    case 5: fields[c].second = Array::scalar(special(in)); break;
    default: editSpecial(in, fields[c].second); break;
    }
}

// A batch's shape: 1x1 mostly, else 1xN, Nx1, 2xN (N from 2 to 7), 0x0 or 1x0.
void batchShape(Input &in, std::size_t &rows, std::size_t &columns)
{
    // Forms 0 to 3 keep 1x1. For form 8 an n of 7 gives 2x4, and for form 9 its parity chooses
    // between 0x0 and 1x0.
    const unsigned form = in.byte() % 10, n = 2 + in.byte() % 6;
    rows = columns = 1;
    if (form == 4 || form == 5 || form == 6) columns = n;
    if (form == 7) rows = n;
    if (form == 8) rows = 2, columns = n / 2 + 1;
    if (form == 9) rows = n % 2, columns = 0;
}

// The position of `name` among `names`, or -1.
int positionOf(const std::string &name, const std::vector<std::string> &names)
{
    for (std::size_t j = 0; j < names.size(); ++j)
        if (name == names[j]) return static_cast<int>(j);
    return -1;
}

// A copy of a double array with a NaN at an element (one byte); anything else as it is.
Array withNaN(Input &in, const Array &a)
{
    // The byte is drawn before the test, so the input advances equally whether or not the array
    // can take a NaN.
    const unsigned at = in.byte();
    if (!a || !realDouble(a.get()) || a.size() == 0) return a;
    Array copy = copyOf(a);
    copy.data()[at % copy.size()] = QNAN;
    return copy;
}

// A struct array whose first element is `first` and whose further elements change it (one
// byte for the form, one for another seed, one for the broken field, then its bytes): the
// values of `names` (the known ones, at `offset` in a seed's values) another seed's from
// form `fromOther` on; form 5 the broken field reshaped, 6 unset, 7 a special scalar (a
// ring's coordinate there: a NaN in it).
Array elementsLike(Input &in, const Array &first, const std::vector<std::string> &names, int offset,
                   unsigned fromOther, bool ring)
{
    std::size_t rows, columns;
    batchShape(in, rows, columns);
    const std::vector<std::string> fields = first.fieldNames();
    const Array a = Array::structArray(rows, columns, fields);
    for (std::size_t k = 0; k < rows * columns; ++k) {
        // Element 0 draws no form byte and keeps the values of `first` unchanged, but it still
        // draws the two bytes below.
        const unsigned form = k == 0 ? 0 : in.byte() % 8;
        const std::vector<Values> &other = defaults(in.byte());
        // A struct without fields would otherwise lead to a modulo by zero.
        const std::size_t broken = in.byte() % (fields.empty() ? 1 : fields.size());
        for (std::size_t f = 0; f < fields.size(); ++f) {
            // A field whose name was altered or added is not found and gives -1, so it keeps its
            // value from `first` unless it is the broken one.
            const int c = positionOf(fields[f], names);
            Array value = first.field(fields[f]);
            // The replacement comes before the breaking lines, which then act on or override it:
            // in form 7 a ring's NaN goes into the other seed's coordinate.
            if (c >= 0 && form >= fromOther) value = Array::row(other[offset + c]);
            if (f == broken && form == 5) value = c >= 0 ? shaped(in, other[offset + c]) : Array::scalar(special(in));
            if (f == broken && form == 6) value = Array();
            if (f == broken && form == 7) value = ring && c >= 0 ? withNaN(in, value) : Array::scalar(special(in));
            setElement(a, k, fields[f], value);
        }
    }
    return a;
}

}  // namespace

Array makeCoefficients(Input &in, const std::vector<Values> &d)
{
    const unsigned form = in.byte();
    if (form % 16 == 15) return oddStruct(in, COEFFICIENT_NAMES);
    Fields fields;
    std::vector<bool> present(RING_COEFFICIENT_COUNT, true);
    for (int c = 0; c < RING_COEFFICIENT_COUNT; ++c) fields.push_back({COEFFICIENT_NAMES[c], repeated(1, d[4 + c].size(), d[4 + c])});
    const unsigned changes = in.byte() % 8;
    // The same coefficient may be drawn repeatedly, and a later change then works on the result of
    // the earlier one.
    for (unsigned k = 0; k < changes; ++k) changeCoefficient(in, fields, present, in.byte() % RING_COEFFICIENT_COUNT, d);
    Fields kept;
    for (int c = 0; c < RING_COEFFICIENT_COUNT; ++c)
        if (present[c]) kept.push_back(fields[c]);
    Fields distinct = distinctFields(kept);  // a renamed field may share its name with another
    addExtras(in, distinct, (form >> 4) & 3);
    rotate(in, distinct, (form & 8) != 0);
    return Array::structure(distinct);
}

Array makeRings(Input &in, const std::vector<Values> &d)
{
    const Array first = makeRing(in, d);
    // oddStruct may have given something other than one element, which elementsLike could not use
    // as its pattern, so it is returned as it is.
    if (first.size() != 1) return first;
    return elementsLike(in, first, {RING_FIELDS, RING_FIELDS + 4}, 0, 2, true);
}

Array makeSets(Input &in, const std::vector<Values> &d)
{
    const Array first = makeCoefficients(in, d);
    if (first.size() != 1) return first;
    // Coefficients start at place 4 of a seed's values, and forms 3 to 7 take them from another
    // seed; for rings it is place 0 and forms 2 to 7.
    return elementsLike(in, first, COEFFICIENT_NAMES, 4, 3, false);
}

Array makeRingSet(Input &in)
{
    const unsigned form = in.byte();
    // The same byte also steers the extras and the rotation below: 40 gives 6 rings, a rotation
    // and a 2 for addExtras.
    const std::size_t n = 2 + form % 6;
    Values columns[4];
    for (std::size_t k = 0; k < n; ++k) {
        const std::vector<Values> &d = defaults(in.byte());
        // Appending ring after ring matches the host's column-major order, so each column is one
        // ring.
        for (int c = 0; c < 4; ++c) columns[c].insert(columns[c].end(), d[c].begin(), d[c].end());
    }
    Fields fields;
    for (int c = 0; c < 4; ++c) fields.push_back({RING_FIELDS[c], Array::matrix(RING_NODES, n, columns[c])});
    const unsigned broken = in.byte();
    // The low three bits choose the damage and the next two the coordinate: 13 gives kind 5 on ay,
    // one column too many. Kinds 0 to 3 leave the set whole. This must precede addExtras and
    // rotate, while the fields are still the four coordinates in order.
    Array &v = fields[broken / 8 % 4].second;
    switch (broken % 8) {
    case 4: v.data()[in.byte() % v.size()] = QNAN; break;
    case 5: v = repeated(RING_NODES, n + 1, v.values()); break;
    case 6: v = repeated(RING_NODES - 1, n, v.values()); break;
    case 7: editSpecial(in, v); break;
    default: break;
    }
    addExtras(in, fields, (form >> 4) & 3);
    rotate(in, fields, (form & 8) != 0);
    return Array::structure(fields);
}

Array makePerRingSet(Input &in, const std::vector<Values> &d, std::size_t rings)
{
    Fields fields;
    for (int c = 0; c < RING_COEFFICIENT_COUNT; ++c) fields.push_back({COEFFICIENT_NAMES[c], Array::row(d[4 + c])});
    const unsigned changes = 1 + in.byte() % 4;
    for (unsigned k = 0; k < changes; ++k) {
        const unsigned c = in.byte() % RING_COEFFICIENT_COUNT, form = in.byte() % 8;
        const std::size_t elements = COEFFICIENT_ELEMENTS[c];
        Values columns;
        // One column more than there are rings is gathered, because form 2 builds a matrix that is
        // too wide by one. Each column draws its own seed.
        for (std::size_t j = 0; j < rings + 1; ++j) {
            const Values &v = defaults(in.byte())[4 + c];
            columns.insert(columns.end(), v.begin(), v.end());
        }
        // Forms 0, 1 and 4 to 7 have the right shape, the last four with an edit afterwards. Form
        // 3 swaps the dimensions, so 80 elements for 3 rings become 3x80.
        if (form < 2 || form > 3) fields[c].second = Array::matrix(elements, rings, columns);
        if (form == 2) fields[c].second = Array::matrix(elements, rings + 1, columns);
        if (form == 3) fields[c].second = Array::matrix(rings, elements, columns);
        if (form > 3) editSpecial(in, fields[c].second);
    }
    return Array::structure(fields);
}

}  // namespace fuzz
