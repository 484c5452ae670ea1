// Fuzzes one compiled entry of the +ringmech layer (RINGMECH_FUZZ_ENTRY) through the stand-in
// host's loader. The input chooses the argument count, every argument and the result count:
// rings and coefficient sets whose fields have any class, shape, length and value, missing,
// unset and extra fields, struct arrays; option names in any case and unknown ones, odd
// counts; doubles that are NaN, infinite, -0, huge, whole or not; logical, int32, single,
// char, cell, complex, sparse and empty arrays; the same array in two positions; for
// ringmech_layer_relax a run to go on with, as a slice handed it back or altered; and for
// ringmech_layer_relax_batch struct arrays of rings and of coefficient sets of any count and
// shape with broken elements, per-ring option vectors, and a batch's run, as handed back or
// altered.
//
// Besides crashes and sanitizer reports, every call is checked against what it must do:
//   - with a wrong result count the host raises "Incorrect number of output arguments." and
//     the call creates nothing;
//   - otherwise the call succeeds, and it refuses exactly when an argument is bad (judged
//     here on its own, from what each function's help says it takes; a run handed back is
//     not judged beforehand): the refusal is its last result, a 1x1 struct of a message
//     "ringmech.<function>: ..." and one of the function's identifiers, every other
//     result empty;
//   - an accepted call returns results of the documented classes and shapes and, where
//     cheap, what the model gives when called directly on copies, bit for bit: setup,
//     coefficients, forces and projection, measures, parts of an inspection, and a
//     relaxation against the run made step by step by the rules of ringmech.relax's help
//     (a run handed back as its slice left it against the whole run of that slice);
//     a relaxation's report must hold together (how it stopped, its step counts, halvings,
//     step length and trace) even for a run whose state was altered;
//   - a batch, followed through its slices to the end, gives each element what
//     ringmech_layer_relax gives its ring, set and options alone (followed the same way), or
//     fails that element with the refusal it gives there, the ring returned as given; a
//     batch's run is refused exactly when its frame (counts, state, positions, threads) is
//     not as a slice leaves it or the run of one of its rings is refused alone, and otherwise
//     each ring ends as that run ends alone;
//   - no argument changes, byte for byte, struct fields included.
// A relaxation is kept short: an accepted call makes at most MAX_STEPS accepted steps and
// MAX_HALVINGS halvings (larger values are lowered before the call, a run's remaining budget
// too), and 'Steps', Inf stays only on a ring with a NaN coordinate, whose every step is
// rejected. The run a slice hands back comes from one run of 4136 steps made at the start; a
// batch's, from two batches of 64 rings made at the start.
//
// Input, read front to back; a missing byte reads as 0, so the empty input is the entry's
// plain valid call:
//   header  low nibble n: n < 8 adds n arguments to the plain call's, n >= 8 reads the
//           argument count (byte % 40); high nibble 15: a result count (byte % (results
//           + 3)) follows
//   seed    which generated ring and coefficient set the default values come from
//   then per argument a kind (byte % 20) and the bytes that kind reads:
//     0, 18, 19  the plain call's argument at this position (a ring, a coefficient set, a
//                radius, an option name, a valid value for the option named before it; in a
//                batch struct arrays of rings and sets, per-ring values)
//     1   a ring struct      2   a coefficient struct     3   a name (text)
//         (in a batch: struct arrays of them)
//     4   a double scalar    5   a double matrix          6   logical
//     7   int32              8   single                   9   cell
//     10  complex double     11  sparse double            12  an empty double
//     13  another struct (struct arrays, no fields, a refusal's fields)
//     14  the very array of an earlier argument           15  a run to go on with
//     16  a valid value of any option                     17  a char matrix or column
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "descent.h"
#include "fuzz_input.h"
#include "host_calls.h"

using namespace ringtest;

#define RINGMECH_STRINGIFY2(x) #x
#define RINGMECH_STRINGIFY(x) RINGMECH_STRINGIFY2(x)

namespace {

const char *const ENTRY = RINGMECH_STRINGIFY(RINGMECH_FUZZ_ENTRY);
const double INF = HUGE_VAL;
const double QNAN = std::nan("");
const double MAX_STEPS = 100.0;
const double MAX_HALVINGS = 8.0;
const int MAX_ARGUMENTS = 40;
const unsigned SEEDS = 4;

// ---- The entries ------------------------------------------------------------------------------

enum EntryId { SETUP, COEFFICIENTS, FORCES, RELAX, BATCH, MEASURE, INSPECT };

struct EntryInfo {
    EntryId id;
    const char *name, *function;
    int results;  // from interfaces.h
    int plain;  // arguments of the plain valid call
    std::vector<const char *> options;
    std::vector<const char *> refusals;  // the identifiers' mnemonics
};

const std::vector<EntryInfo> &entries()
{
    static const std::vector<EntryInfo> all = {
        {SETUP, "ringmech_layer_setup", "ringmech.setup",
         ringmech_layer_setup_INTERFACE.resultCount, 2,
         {"ProfileAmp", "ProfileWidth", "Uniform", "Pair"},
         {"argumentCount", "badRadius", "badOptions", "unknownOption", "badOption"}},
        {COEFFICIENTS, "ringmech_layer_coefficients", "ringmech.coefficients",
         ringmech_layer_coefficients_INTERFACE.resultCount, 36, {},
         {"badCoefficients", "coefficientNames", "badCoefficient"}},
        {FORCES, "ringmech_layer_forces", "ringmech.forces",
         ringmech_layer_forces_INTERFACE.resultCount, 2, {},
         {"argumentCount", "badRing", "badCoefficients", "coefficientNames", "badCoefficient"}},
        {RELAX, "ringmech_layer_relax", "ringmech.relax",
         ringmech_layer_relax_INTERFACE.resultCount, 6,
         {"StepLength", "Steps", "Energy", "Halvings", "ForceTolerance", "CheckEvery",
          "RecordEvery", "RecordRings"},
         {"argumentCount", "badRing", "badCoefficients", "coefficientNames", "badCoefficient",
          "badOptions", "unknownOption", "missingOption", "badOption", "badRun"}},
        {BATCH, "ringmech_layer_relax_batch", "ringmech.relax",
         ringmech_layer_relax_batch_INTERFACE.resultCount, 6,
         {"StepLength", "Steps", "Energy", "Halvings", "ForceTolerance", "CheckEvery",
          "RecordEvery", "RecordRings", "Threads"},
         {"argumentCount", "badRing", "badCoefficients", "badBatch", "coefficientNames",
          "badCoefficient", "badOptions", "unknownOption", "missingOption", "badOption", "badRun"}},
        {MEASURE, "ringmech_layer_measure", "ringmech.measure",
         ringmech_layer_measure_INTERFACE.resultCount, 1, {},
         {"argumentCount", "badRing"}},
        {INSPECT, "ringmech_layer_inspect", "ringmech.inspect",
         ringmech_layer_inspect_INTERFACE.resultCount, 2, {"StepLength"},
         {"argumentCount", "badRing", "badCoefficients", "coefficientNames", "badCoefficient",
          "badOptions", "unknownOption", "badOption"}},
    };
    return all;
}

const EntryInfo &entry()
{
    static const EntryInfo &found = [&]() -> const EntryInfo & {
        for (const EntryInfo &e : entries())
            if (std::string(e.name) == ENTRY) return e;
        std::fprintf(stderr, "unknown entry %s\n", ENTRY);
        std::abort();
    }();
    return found;
}

const char *const RING_FIELDS[4] = {"ax", "ay", "bx", "by"};
// The coefficients' names and element counts, in argument order (RING_COEFFICIENTS).
#define FUZZ_COEFFICIENT_NAME(name, elements) #name,
const char *const COEFFICIENT_NAMES[RING_COEFFICIENT_COUNT] = {RING_COEFFICIENTS(FUZZ_COEFFICIENT_NAME)};
#undef FUZZ_COEFFICIENT_NAME
#define FUZZ_COEFFICIENT_ELEMENTS(name, elements) elements,
const std::size_t COEFFICIENT_ELEMENTS[RING_COEFFICIENT_COUNT] = {
    RING_COEFFICIENTS(FUZZ_COEFFICIENT_ELEMENTS)};
#undef FUZZ_COEFFICIENT_ELEMENTS
enum { R_STEP_LENGTH, R_STEPS, R_ENERGY, R_HALVINGS, R_TOLERANCE, R_CHECK_EVERY, R_RECORD_EVERY,
       R_RECORD_RINGS, R_THREADS };
// The options ringmech_layer_relax and the batch take: the batch's list. The single-ring entry
// takes 'Threads' too and has no use for it; its inputs name it rarely (its list above, which
// its seeds were made with, leaves it out).
const std::vector<const char *> &relaxOptionNames()
{
    static const std::vector<const char *> &names = entries()[BATCH].options;
    return names;
}

[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "%s: %s\n", ENTRY, what.c_str());
    std::abort();
}

void expect(bool condition, const std::string &what)
{
    if (!condition) fail(what);
}

// ---- Reading the input ------------------------------------------------------------------------

// A double of the kinds that break checks: signed zeros, NaN, infinities, huge, tiny, whole
// and non-whole, raw bit patterns.
double special(Input &in)
{
    switch (in.byte() % 24) {
    case 0: return 0.0;
    case 1: return -0.0;
    case 2: return 1.0;
    case 3: return -1.0;
    case 4: return 0.5;
    case 5: return 2.5;
    case 6: return 1e-3;
    case 7: return 5e-3;
    case 8: return QNAN;
    case 9: return INF;
    case 10: return -INF;
    case 11: return 1e308;
    case 12: return -1e308;
    case 13: return 0x1p53;
    case 14: return 0x1p53 + 2.0;
    case 15: return 4.9406564584124654e-324;
    case 16: return 3.0;
    case 17: return static_cast<double>(in.byte());
    case 18: return in.raw();
    case 19: return 1e300;
    case 20: return 0.1;
    case 21: return 100.0;
    case 22: return 101.0;
    default: return 7.0;
    }
}

// ---- Host arrays ------------------------------------------------------------------------------

Array doubles(std::size_t rows, std::size_t columns, const Values &v, bool complex = false,
              bool sparse = false)
{
    Array a = Array::make(ArrayClass::Double, rows, columns, complex, sparse);
    double *p = a.data();
    const std::size_t n = rows * columns * (complex ? 2 : 1);
    if (v.empty()) return a;
    for (std::size_t k = 0; k < n; k += v.size())  // whole copies of v, then a part of one
        std::memcpy(p + k, v.data(), std::min(v.size(), n - k) * sizeof(double));
    return a;
}

// Changes up to three elements of a double array to special values (the bytes are read for
// any other value too).
void edit(Input &in, Array &a)
{
    const unsigned count = in.byte() % 4;
    for (unsigned e = 0; e < count; ++e) {
        const unsigned at = in.byte();
        const double v = special(in);
        if (a && a.arrayClass() == ArrayClass::Double && a.size() > 0) a.data()[at % a.size()] = v;
    }
}

// An array of another class, 1 x n, with values of its own.
Array otherClass(unsigned which, std::size_t n)
{
    switch (which % 6) {
    case 0: {
        Array a = Array::make(ArrayClass::Single, 1, n);
        auto *p = reinterpret_cast<float *>(a.data());
        for (std::size_t k = 0; k < n; ++k) p[k] = 0.5f + static_cast<float>(k);
        return a;
    }
    case 1: {
        Array a = Array::make(ArrayClass::Int32, 1, n);
        auto *p = reinterpret_cast<std::int32_t *>(a.data());
        for (std::size_t k = 0; k < n; ++k) p[k] = static_cast<std::int32_t>(k) - 3;
        return a;
    }
    case 2: {
        Array a = Array::make(ArrayClass::Logical, 1, n);
        auto *p = reinterpret_cast<unsigned char *>(a.data());
        for (std::size_t k = 0; k < n; ++k) p[k] = k % 2;
        return a;
    }
    case 3: return Array::text(std::string(n, 'x'));
    case 4: return Array::make(ArrayClass::Cell, 1, n);
    default: return Array::make(ArrayClass::Struct, 1, n);
    }
}

// A value shaped from `v` (a coordinate or a coefficient): mostly right, else one value
// throughout, or of another shape, length or class.
Array shaped(Input &in, const Values &v)
{
    const std::size_t n = v.size();
    Array a;
    switch (in.byte() % 16) {
    case 5: a = doubles(1, n, {special(in)}); break;  // every element the same: degenerate
    case 6: a = doubles(n, 1, v); break;
    case 7: a = doubles(1, n - 1, v); break;
    case 8: a = doubles(1, n + 1, v); break;
    case 9: a = doubles(2, (n + 1) / 2, v); break;
    case 10: a = doubles(1, 1, v); break;
    case 11: return doubles(0, 0, v);
    case 12: return otherClass(in.byte(), n);
    case 13: a = doubles(1, n, v, true); break;
    case 14: a = doubles(1, n, v, false, true); break;
    case 15: return Array::structure({{"value", doubles(1, n, v)}});
    default: a = doubles(1, n, v); break;
    }
    edit(in, a);
    return a;
}

// The default values: the rings and coefficients of the generated argument sets (22 arrays:
// ax, ay, bx, by, then the 18 coefficients).
const std::vector<Values> &defaults(unsigned seed)
{
    static const std::vector<std::vector<Values>> all = [] {
        std::vector<std::vector<Values>> sets;
        for (unsigned s = 0; s < SEEDS; ++s) sets.push_back(ringArgumentValues(s + 1));
        return sets;
    }();
    return all[seed % SEEDS];
}

using Fields = std::vector<std::pair<std::string, Array>>;

const char *const EXTRA_NAMES[] = {"label", "coef", "AX", "ax2", "state", "ring", "aTension", "t"};

Array extraValue(Input &in)
{
    switch (in.byte() % 6) {
    case 0: return Array::text("mine");
    case 1: return Array::scalar(special(in));
    case 2: return doubles(0, 0, {});
    case 3: return Array::row({1.0, 2.0, 3.0});
    case 4: return Array::logical(true);
    default: return Array::structure({{"ax", Array::row({1.0, 2.0})}});
    }
}

// Adds `count` extra fields, with names no other field has.
void addExtras(Input &in, Fields &fields, unsigned count)
{
    for (unsigned e = 0; e < count; ++e) {
        const std::string name = EXTRA_NAMES[in.byte() % 8];
        const Array value = extraValue(in);
        bool taken = false;
        for (const auto &f : fields) taken = taken || f.first == name;
        if (!taken) fields.push_back({name, value});
    }
}

// The first field of each name (a host's struct has distinct field names).
Fields distinctFields(const Fields &fields)
{
    Fields distinct;
    for (const auto &f : fields) {
        bool taken = false;
        for (const auto &g : distinct) taken = taken || g.first == f.first;
        if (!taken) distinct.push_back(f);
    }
    return distinct;
}

void rotate(Input &in, Fields &fields, bool on)
{
    const unsigned by = in.byte();
    if (on && !fields.empty()) std::rotate(fields.begin(), fields.begin() + by % fields.size(), fields.end());
}

// An odd struct: struct arrays of a ring's or the coefficients' fields (their values unset),
// or a 1x1 struct of them with none set.
Array oddStruct(Input &in, const std::vector<std::string> &names)
{
    switch (in.byte() % 4) {
    case 0: return Array::structArray(1, 2, names);
    case 1: return Array::structArray(0, 0, names);
    case 2: return Array::structArray(2, 1, names);
    default: return Array::structArray(1, 1, names);
    }
}

// A ring struct: form byte (15: an odd struct; else bit 3 rotates the field order, bits 4-5
// count extra fields), a byte whose bits 0-3 leave a coordinate out and bits 4-7 leave it
// unset, then each coordinate's value (shaped) and the extra fields.
Array makeRing(Input &in, const std::vector<Values> &d)
{
    const unsigned form = in.byte();
    if (form % 16 == 15) return oddStruct(in, {"ax", "ay", "bx", "by"});
    const unsigned mask = in.byte();
    Fields fields;
    for (int c = 0; c < 4; ++c) {
        if (mask & (1u << c)) continue;
        if (mask & (16u << c)) {
            fields.push_back({RING_FIELDS[c], Array()});
            continue;
        }
        fields.push_back({RING_FIELDS[c], shaped(in, d[c])});
    }
    addExtras(in, fields, (form >> 4) & 3);
    rotate(in, fields, (form & 8) != 0);
    return Array::structure(fields);
}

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

// A coefficient struct: form byte (15: an odd struct; else bit 3 rotates the field order,
// bits 4-5 count extra fields), then up to seven changes of one coefficient each: its value
// reshaped, left out, unset, renamed in another case or to an unknown name, a scalar, or
// some elements edited.
Array makeCoefficients(Input &in, const std::vector<Values> &d)
{
    const unsigned form = in.byte();
    std::vector<std::string> names(COEFFICIENT_NAMES, COEFFICIENT_NAMES + RING_COEFFICIENT_COUNT);
    if (form % 16 == 15) return oddStruct(in, names);
    Fields fields;
    std::vector<bool> present(RING_COEFFICIENT_COUNT, true);
    for (int c = 0; c < RING_COEFFICIENT_COUNT; ++c)
        fields.push_back({names[c], doubles(1, d[4 + c].size(), d[4 + c])});
    const unsigned changes = in.byte() % 8;
    for (unsigned k = 0; k < changes; ++k) {
        const unsigned c = in.byte() % RING_COEFFICIENT_COUNT;
        switch (in.byte() % 8) {
        case 0: fields[c].second = shaped(in, d[4 + c]); break;
        case 1: present[c] = false; break;
        case 2: fields[c].second = Array(); break;
        case 3: fields[c].first = toggled(names[c], in.byte() | 1); break;
        case 4: fields[c].first = names[c] + "s"; break;
        case 5: fields[c].second = Array::scalar(special(in)); break;
        default: edit(in, fields[c].second); break;
        }
    }
    Fields kept;
    for (int c = 0; c < RING_COEFFICIENT_COUNT; ++c)
        if (present[c]) kept.push_back(fields[c]);
    // A renamed field may now share its name with another: keep the first.
    Fields distinct = distinctFields(kept);
    addExtras(in, distinct, (form >> 4) & 3);
    rotate(in, distinct, (form & 8) != 0);
    return Array::structure(distinct);
}

// ---- Struct arrays of rings and of coefficient sets ------------------------------------------

// A batch's shape: 1x1 mostly, else 1xN, Nx1, 2xN (N from 2 to 7), 0x0 or 1x0.
void batchShape(Input &in, std::size_t &rows, std::size_t &columns)
{
    const unsigned form = in.byte() % 10, n = 2 + in.byte() % 6;
    rows = columns = 1;
    switch (form) {
    case 4: columns = n; break;
    case 5: case 6: columns = n; break;
    case 7: rows = n; break;
    case 8: rows = 2; columns = n / 2 + 1; break;
    case 9: rows = n % 2; columns = 0; break;
    default: break;
    }
}

// Sets field `name` of element k to a copy of `value` (left unset for an unset value).
void setElement(const Array &s, std::size_t k, const std::string &name, const Array &value)
{
    if (value) mxSetField(s.get(), k, name.c_str(), mxDuplicateArray(value.get()));
}

// A struct array of rings: its shape, then a first ring as makeRing makes one (its fields,
// their order and its extra fields are every element's; an odd struct is returned as it is),
// then for each further element a byte: the first ring's values, another seed's ring, or a
// coordinate of another seed's ring reshaped, unset or holding a NaN.
Array makeRings(Input &in, const std::vector<Values> &d)
{
    std::size_t rows, columns;
    batchShape(in, rows, columns);
    const Array first = makeRing(in, d);
    if (first.size() != 1) return first;
    const std::vector<std::string> names = first.fieldNames();
    const Array a = Array::structArray(rows, columns, names);
    for (std::size_t k = 0; k < rows * columns; ++k) {
        const unsigned form = k == 0 ? 0 : in.byte() % 8;
        const std::vector<Values> &other = defaults(in.byte());
        const unsigned broken = in.byte() % 4;
        for (const std::string &name : names) {
            int c = -1;
            for (int j = 0; j < 4; ++j)
                if (name == RING_FIELDS[j]) c = j;
            Array value = first.field(name);
            if (c >= 0 && form >= 2) value = Array::row(other[c]);
            if (c == static_cast<int>(broken) && form == 5) value = shaped(in, other[c]);
            if (c == static_cast<int>(broken) && form == 6) value = Array();
            if (c == static_cast<int>(broken) && form == 7) value.data()[in.byte() % RING_NODES] = QNAN;
            setElement(a, k, name, value);
        }
    }
    return a;
}

// A struct array of coefficient sets, made as makeRings makes rings: its shape, a first set
// as makeCoefficients makes one, then per further element the first set's values, another
// seed's, or one coefficient reshaped, unset or a special scalar.
Array makeSets(Input &in, const std::vector<Values> &d)
{
    std::size_t rows, columns;
    batchShape(in, rows, columns);
    const Array first = makeCoefficients(in, d);
    if (first.size() != 1) return first;
    const std::vector<std::string> names = first.fieldNames();
    const Array a = Array::structArray(rows, columns, names);
    for (std::size_t k = 0; k < rows * columns; ++k) {
        const unsigned form = k == 0 ? 0 : in.byte() % 8;
        const std::vector<Values> &other = defaults(in.byte());
        const std::size_t broken = in.byte() % names.size();
        for (std::size_t f = 0; f < names.size(); ++f) {
            int c = -1;
            for (int j = 0; j < RING_COEFFICIENT_COUNT; ++j)
                if (names[f] == COEFFICIENT_NAMES[j]) c = j;
            Array value = first.field(names[f]);
            if (c >= 0 && form >= 3) value = Array::row(other[4 + c]);
            if (f == broken && form == 5) value = c >= 0 ? shaped(in, other[4 + c]) : Array::scalar(special(in));
            if (f == broken && form == 6) value = Array();
            if (f == broken && form == 7) value = Array::scalar(special(in));
            setElement(a, k, names[f], value);
        }
    }
    return a;
}

// How many rings a batch of these arguments has: the elements of either, or of the other
// when one has one (1 for anything else).
std::size_t batchSize(const mxArray *rings, const mxArray *sets)
{
    if (!rings || !sets || !mxIsStruct(rings) || !mxIsStruct(sets)) return 1;
    return mxGetNumberOfElements(rings) == 1 ? mxGetNumberOfElements(sets) : mxGetNumberOfElements(rings);
}

const char *const UNKNOWN_NAMES[] = {"Stepz", "Step", "StepLengths", "ring", "coef", "state",
                                     "aRadius", "Profile", "Record", "X", " Steps", "Steps "};

// All option names of every entry: those of another entry are unknown here.
std::vector<const char *> anyOptions()
{
    std::vector<const char *> all;
    for (const EntryInfo &e : entries())
        for (const char *o : e.options) all.push_back(o);
    return all;
}

Array charMatrix(std::size_t rows, std::size_t columns, const std::string &text)
{
    Array a = Array::make(ArrayClass::Char, rows, columns);
    auto *p = reinterpret_cast<std::uint16_t *>(a.data());
    for (std::size_t k = 0; k < rows * columns; ++k)
        p[k] = static_cast<unsigned char>(text.empty() ? 'x' : text[k % text.size()]);
    return a;
}

// A name: an option name of this entry (or of any, for those without options) in any case,
// a coefficient name in any case, an unknown name, a 1x0 char, a char column or matrix, or
// raw bytes.
Array makeName(Input &in)
{
    const std::vector<const char *> options = entry().options.empty() ? anyOptions() : entry().options;
    const unsigned which = in.byte() % 8;
    switch (which) {
    case 3: {
        const unsigned c = in.byte() % RING_COEFFICIENT_COUNT;
        return Array::text(toggled(COEFFICIENT_NAMES[c], in.byte()));
    }
    case 4: return Array::text(UNKNOWN_NAMES[in.byte() % 12]);
    case 5: return Array::make(ArrayClass::Char, 1, 0);
    case 6: {
        const std::string name = options[in.byte() % options.size()];
        return in.byte() % 2 ? charMatrix(name.size(), 1, name) : charMatrix(2, name.size(), name);
    }
    case 7: {
        std::string text(in.byte() % 12, ' ');
        for (char &c : text) c = static_cast<char>(in.byte());
        return Array::text(text);
    }
    default: {
        const std::string name = options[in.byte() % options.size()];
        return Array::text(toggled(name, in.byte()));
    }
    }
}

bool sameName(const std::string &a, const char *b)
{
    if (a.size() != std::strlen(b)) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        if (fold(static_cast<unsigned char>(a[k])) != fold(static_cast<unsigned char>(b[k]))) return false;
    }
    return true;
}

// A char row's text as the host hands it to a plug-in (C text, up to a NUL character).
bool textRow(const mxArray *a, std::string *text = nullptr)
{
    if (!a || !mxIsChar(a) || mxGetM(a) != 1) return false;
    if (text) {
        char *chars = mxArrayToString(a);
        *text = chars ? chars : "";
        mxFree(chars);
    }
    return true;
}

// Valid values of each option, the first the plain call's.
Array validValue(Input &in, const char *option)
{
    const unsigned b = in.byte();
    const std::string o = option;
    const auto pick = [&](const std::vector<double> &v) { return Array::scalar(v[b % v.size()]); };
    const auto rows = [&](const std::vector<Values> &v) { return Array::row(v[b % v.size()]); };
    if (entry().id == INSPECT && o == "StepLength") return pick({0.005, 1e-3, 1.0, 1e-300});
    if (o == "StepLength") return pick({2e-4, 1e-3, 5e-3, 0.05, 1.0, 1e-300, 4.9406564584124654e-324});
    if (o == "Steps") return pick({20, 0, 1, 2, 5, 100, INF});
    if (o == "Energy") return pick({INF, 1e3, 0.0, -INF, QNAN, -0.0});
    if (o == "Halvings") return pick({2, 0, 1, 5});
    if (o == "ForceTolerance") return pick({1e-3, 0, 1.0, INF, 1e300});
    if (o == "CheckEvery") return pick({7, 1, 3, 100});
    if (o == "RecordEvery") return pick({3, 1, 10, 100});
    if (o == "Threads") return pick({1, 2, 3, 4});
    if (o == "RecordRings") {
        if (b % 4 < 2) return Array::logical(b % 4 == 0);
        return Array::scalar(b % 4 == 2 ? 1.0 : 0.0);
    }
    if (o == "ProfileAmp") return rows({{1.5, 0, 0}, {1.5, -0.75, 2.0}, {0, 0, 0}});
    if (o == "ProfileWidth") return rows({{0.9, 1.7, 0.6}, {1, 1, 1}, {0, -1, 1e-300}});
    if (o == "Uniform") return rows({{0.25, -3.0, 1e-3, 42.0}, {0, 0, 0, 0}});
    if (o == "Pair") return rows({{0.125, -6.5}, {0, 0}});
    return Array::scalar(1.0);
}

// The run a batch's slice hands back (the coefficient sets, coordinates and states of the
// rings that go on, the element of the rings each came from, their positions, the threads),
// the rings it goes on with, and the bytes of the rings and reports of every element at the
// end of going on with them; made once, by the batch target only.
struct BatchRun {
    Array run, rings;
    std::vector<unsigned char> end;
};
const std::vector<BatchRun> *batchRuns = nullptr;
const char *const BATCH_RUN_FIELDS[] = {"coef", "positions", "state", "from", "index", "threads"};

// Whether a is a batch's run: a 1x1 struct of exactly its six fields.
bool batchRunLike(const mxArray *a)
{
    if (!a || !mxIsStruct(a) || mxGetNumberOfElements(a) != 1 || mxGetNumberOfFields(a) != 6) return false;
    for (const char *name : BATCH_RUN_FIELDS)
        if (mxGetFieldNumber(a, name) < 0) return false;
    return true;
}

// A value of 'StepLength', 'Steps' or 'Energy' in a batch of n rings: mostly one value for
// all, else a row or column of one valid value per ring, one value too many or too few, or
// two rows of them.
Array perRingValue(Input &in, const char *option, std::size_t n)
{
    const unsigned form = in.byte() % 8;
    std::size_t rows = 1, columns = n;
    switch (form) {
    case 3: case 4: break;
    case 5: rows = n; columns = 1; break;
    case 6: columns = in.byte() % 2 ? n + 1 : (n > 0 ? n - 1 : 0); break;
    case 7: rows = 2; break;
    default: return validValue(in, option);
    }
    Values v;
    for (std::size_t k = 0; k < rows * columns; ++k) v.push_back(validValue(in, option).data()[0]);
    return doubles(rows, columns, v);
}

// The argument the plain call has at position k, or one like it past its end.
Array plainArgument(Input &in, int k, const std::vector<Array> &earlier, const std::vector<Values> &d)
{
    const EntryInfo &e = entry();
    if (e.id == COEFFICIENTS) {
        if (k % 2 == 0) {
            const unsigned b = in.byte();
            const int N = RING_COEFFICIENT_COUNT;
            return Array::text(COEFFICIENT_NAMES[b == 0 ? (k / 2) % N : b % N]);
        }
        std::string name;
        textRow(earlier[k - 1].get(), &name);
        for (int c = 0; c < RING_COEFFICIENT_COUNT; ++c)
            if (name == COEFFICIENT_NAMES[c]) {
                const Values &v = d[4 + c];
                switch (in.byte() % 4) {
                case 1: return Array::scalar(v[0]);
                case 2: return doubles(v.size(), 1, v);
                case 3: return shaped(in, v);
                default: return doubles(1, v.size(), v);
                }
            }
        return Array::scalar(1.0);
    }
    if (e.id == SETUP && k < 2) {
        static const double radii[2][8] = {{1.0, 0.8, 2.0, 1e-3, 0.0, -1.0, 1e300, QNAN},
                                           {0.8, 1.0, 0.5, 1e-3, -0.0, -1.0, 1e-300, INF}};
        return Array::scalar(radii[k][in.byte() % 8]);
    }
    if (e.id == BATCH && k == 0) return makeRings(in, d);
    if (e.id == BATCH && k == 1 && batchRunLike(earlier[0].get())) {  // the rings to go on with
        const unsigned b = in.byte();
        return b % 8 == 7 ? makeRings(in, d) : (*batchRuns)[b % batchRuns->size()].rings;
    }
    if (e.id == BATCH && k == 1) return makeSets(in, d);
    if (e.id != SETUP && k == 0) return makeRing(in, d);
    if (e.id != SETUP && k == 1) return makeCoefficients(in, d);
    if (e.options.empty()) return Array::scalar(1.0);  // a third argument of forces or measure
    if (k % 2 == 0) {
        if ((e.id == RELAX || e.id == BATCH) && k == 2) return Array::text("StepLength");
        if ((e.id == RELAX || e.id == BATCH) && k == 4) return Array::text("Steps");
        return Array::text(e.options[in.byte() % e.options.size()]);
    }
    std::string name;
    if (textRow(earlier[k - 1].get(), &name))
        for (const char *o : e.options)
            if (sameName(name, o)) {
                const bool perRing = sameName(name, "StepLength") || sameName(name, "Steps") || sameName(name, "Energy");
                if (e.id == BATCH && perRing) return perRingValue(in, o, batchSize(earlier[0].get(), earlier[1].get()));
                return validValue(in, o);
            }
    return Array::scalar(1.0);
}

// ---- Runs to go on with ---------------------------------------------------------------------

// A run as a slice of ringmech_layer_relax handed it back (its ring, coefficients and state),
// and what going on with it returns; made once, by the relax target only.
struct SliceRun {
    Array run;                    // the struct of ring, coef and state
    std::vector<unsigned char> end;  // the bytes of both results of going on with it
};
const SliceRun *sliceRun = nullptr;

// A run: the one a slice handed back (for the relax target; elsewhere a run of zeros), with
// up to three changes: another ring or coefficient set, a state with edited elements or of
// another class or size, a field left out, unset or added, the fields in another order.
// `unchanged` tells whether it is the slice's run as it was.
Array makeRun(Input &in, const std::vector<Values> &d, bool &unchanged)
{
    Array ring, coef, state;
    if (sliceRun) {
        ring = sliceRun->run.field("ring");
        coef = sliceRun->run.field("coef");
        state = sliceRun->run.field("state");
    } else {
        ring = makeRing(in, d);
        coef = makeCoefficients(in, d);
        state = Array::row(Values(layer::DESCENT_DOUBLES, 0.0));
    }
    Fields fields = {{"ring", ring}, {"coef", coef}, {"state", state}};
    unchanged = sliceRun != nullptr;
    const unsigned changes = in.byte() % 4;
    bool order = false;
    for (unsigned k = 0; k < changes; ++k) {
        const unsigned op = in.byte() % 10;
        unchanged = unchanged && op == 0;
        Fields::value_type &f = fields[in.byte() % 3];
        switch (op) {
        case 0: break;
        case 1: fields[0].second = makeRing(in, d); break;
        case 2: fields[1].second = makeCoefficients(in, d); break;
        case 3: {  // edit the state (a copy: the slice's run stays as it was)
            Array s = doubles(1, state.size(), state.values());
            edit(in, s);
            fields[2].second = s;
            break;
        }
        case 4: fields[2].second = shaped(in, state.values()); break;
        case 5: f.first = "gone"; break;
        case 6: f.second = Array(); break;
        case 7: fields.push_back({"slice", Array::scalar(1.0)}); break;
        case 8: f.first = toggled(f.first, 1); break;
        default: order = true; break;
        }
    }
    Fields distinct = distinctFields(fields);
    rotate(in, distinct, order);
    return Array::structure(distinct);
}

// A batch's run: the one a slice handed back, with up to three changes: a field with edited
// elements, a state of another shape, size or class, threads of another value, a field left
// out, unset, renamed or added, the fields in another order. The rings to go on with come as
// the next argument (the plain call's: the slice's own rings, or others).
Array makeBatchRun(Input &in, bool &unchanged)
{
    const BatchRun &b = (*batchRuns)[in.byte() % batchRuns->size()];
    Fields fields;
    for (const char *name : BATCH_RUN_FIELDS) fields.push_back({name, b.run.field(name)});
    unchanged = true;
    const unsigned changes = in.byte() % 4;
    bool order = false;
    for (unsigned k = 0; k < changes; ++k) {
        const unsigned op = in.byte() % 10;
        unchanged = unchanged && op == 0;
        Fields::value_type &f = fields[in.byte() % fields.size()];
        switch (op) {
        case 0: break;
        case 1: {  // a copy: the slice's run stays as it was
            Array copy = f.second && mxIsDouble(f.second.get()) ? doubles(f.second.rows(), f.second.columns(), f.second.values())
                                                                : Array::scalar(1.0);
            edit(in, copy);
            f.second = copy;
            break;
        }
        case 2: fields[2].second = shaped(in, b.run.field("state").values()); break;
        case 3: fields[5].second = Array::scalar(special(in)); break;
        case 4: f.first = "gone"; break;
        case 5: f.second = Array(); break;
        case 6: fields.push_back({"slice", Array::scalar(1.0)}); break;
        case 7: f.first = toggled(f.first, 1); break;
        default: order = true; break;
        }
    }
    Fields distinct = distinctFields(fields);
    rotate(in, distinct, order);
    return Array::structure(distinct);
}

// ---- One argument -----------------------------------------------------------------------------

Array makeArgument(Input &in, int k, const std::vector<Array> &earlier, const std::vector<Values> &d,
                   bool &unchangedRun)
{
    const unsigned kind = in.byte() % 20;
    switch (kind) {
    case 1: return entry().id == BATCH ? makeRings(in, d) : makeRing(in, d);
    case 2: return entry().id == BATCH ? makeSets(in, d) : makeCoefficients(in, d);
    case 3: return makeName(in);
    case 4: return Array::scalar(special(in));
    case 5: {
        const std::size_t rows = in.byte() % 4, b = in.byte();
        const std::size_t columns = b < 200 ? b % 8 : RING_NODES;
        Array a = doubles(rows, columns, {special(in)});
        edit(in, a);
        return a;
    }
    case 6: {
        const unsigned b = in.byte() % 4;
        if (b < 2) return Array::logical(b == 0);
        return otherClass(2, b == 2 ? 2 : 0);
    }
    case 7: {
        Array a = otherClass(1, in.byte() % 2 ? 1 : 3);
        reinterpret_cast<std::int32_t *>(a.data())[0] = static_cast<std::int32_t>(in.byte());
        return a;
    }
    case 8: {
        Array a = otherClass(0, in.byte() % 2 ? 1 : RING_NODES);
        reinterpret_cast<float *>(a.data())[0] = static_cast<float>(special(in));
        return a;
    }
    case 9: return Array::make(ArrayClass::Cell, 1, in.byte() % 3);
    case 10: return doubles(1, in.byte() % 2 ? 1 : RING_NODES, {special(in), 0.0}, true);
    case 11: return doubles(1, in.byte() % 2 ? 1 : RING_NODES, {special(in)}, false, true);
    case 12: {
        static const std::size_t shapes[4][2] = {{0, 0}, {1, 0}, {0, 1}, {0, RING_NODES}};
        const unsigned b = in.byte() % 4;
        return doubles(shapes[b][0], shapes[b][1], {});
    }
    case 13:
        switch (in.byte() % 4) {
        case 0: return Array::structArray(1, 2, {"ax", "ay", "bx", "by"});
        case 1: return Array::structArray(0, 0, {});
        case 2: return Array::make(ArrayClass::Struct, 1, 1);
        default:
            return Array::structure({{"message", Array::text("ringmech.relax: no")},
                                     {"identifier", Array::text("ringmech:badRun")}});
        }
    case 14:
        if (earlier.empty()) break;
        return earlier[in.byte() % earlier.size()];
    case 15: return entry().id == BATCH ? makeBatchRun(in, unchangedRun) : makeRun(in, d, unchangedRun);
    case 16: {
        const std::vector<const char *> all = anyOptions();
        return validValue(in, all[in.byte() % all.size()]);
    }
    case 17: {
        const std::string text = UNKNOWN_NAMES[in.byte() % 12];
        return in.byte() % 2 ? charMatrix(text.size(), 1, text) : charMatrix(2, 3, text);
    }
    default: break;
    }
    return plainArgument(in, k, earlier, d);
}

// ---- Host arrays as bytes ---------------------------------------------------------------------

ArrayClass classOf(const mxArray *a)
{
    const std::string name = mxGetClassName(a);
    if (name == "double") return ArrayClass::Double;
    if (name == "single") return ArrayClass::Single;
    if (name == "int32") return ArrayClass::Int32;
    if (name == "logical") return ArrayClass::Logical;
    if (name == "char") return ArrayClass::Char;
    if (name == "cell") return ArrayClass::Cell;
    return ArrayClass::Struct;
}

// Everything of a host array: class, flags, shape, data, and a struct's names and values.
void describe(const mxArray *a, std::vector<unsigned char> &out)
{
    const auto put = [&](const void *p, std::size_t n) {
        const auto *b = static_cast<const unsigned char *>(p);
        out.insert(out.end(), b, b + n);
    };
    const auto number = [&](std::size_t n) { put(&n, sizeof n); };
    if (!a) {
        out.push_back(0xee);
        return;
    }
    const ArrayClass cls = classOf(a);
    out.push_back(static_cast<unsigned char>(cls));
    out.push_back(mxIsComplex(a) ? 1 : 0);
    out.push_back(mxIsSparse(a) ? 1 : 0);
    number(mxGetM(a));
    number(mxGetN(a));
    if (cls != ArrayClass::Struct) {
        put(mxGetPr(a), mxGetNumberOfElements(a) * elementBytes(cls) * (mxIsComplex(a) ? 2 : 1));
        return;
    }
    const int fields = mxGetNumberOfFields(a);
    number(static_cast<std::size_t>(fields));
    for (int f = 0; f < fields; ++f) {
        const std::string name = mxGetFieldNameByNumber(a, f);
        number(name.size());
        put(name.data(), name.size());
    }
    for (std::size_t i = 0; i < mxGetNumberOfElements(a); ++i)
        for (int f = 0; f < fields; ++f) describe(mxGetField(a, i, mxGetFieldNameByNumber(a, f)), out);
}

std::vector<unsigned char> bytesOf(const mxArray *a)
{
    std::vector<unsigned char> out;
    out.reserve(16384);
    describe(a, out);
    return out;
}

// ---- What the entries take --------------------------------------------------------------------

bool realDouble(const mxArray *a) { return a && mxIsDouble(a) && !mxIsComplex(a) && !mxIsSparse(a); }
bool realScalar(const mxArray *a) { return realDouble(a) && mxGetNumberOfElements(a) == 1; }
bool vectorShape(const mxArray *a) { return mxGetM(a) == 1 || mxGetN(a) == 1; }
double valueOf(const mxArray *a) { return mxGetPr(a)[0]; }
bool whole(double x) { return x < INF && std::floor(x) == x; }

bool oneStruct(const mxArray *a) { return a && mxIsStruct(a) && mxGetNumberOfElements(a) == 1; }

const mxArray *fieldOf(const mxArray *s, const char *name) { return mxGetField(s, 0, name); }

// A 1x1 struct whose ax, ay, bx, by are real double vectors of 80 elements.
bool validRing(const mxArray *s)
{
    if (!oneStruct(s)) return false;
    for (const char *name : RING_FIELDS) {
        const mxArray *v = fieldOf(s, name);
        if (!realDouble(v) || mxGetNumberOfElements(v) != RING_NODES || !vectorShape(v)) return false;
    }
    return true;
}

bool validCoefficient(const mxArray *v, int c)
{
    const std::size_t want = COEFFICIENT_ELEMENTS[c], n = v ? mxGetNumberOfElements(v) : 0;
    return realDouble(v) && (n == want || (n == 1 && want == RING_NODES)) && (n == 1 || vectorShape(v));
}

// A 1x1 struct of exactly the 18 coefficients, each a real double of its size (a scalar for
// an 80-element one).
bool validCoefficientStruct(const mxArray *s)
{
    if (!oneStruct(s) || mxGetNumberOfFields(s) != RING_COEFFICIENT_COUNT) return false;
    for (int c = 0; c < RING_COEFFICIENT_COUNT; ++c)
        if (mxGetFieldNumber(s, COEFFICIENT_NAMES[c]) < 0 || !validCoefficient(fieldOf(s, COEFFICIENT_NAMES[c]), c))
            return false;
    return true;
}

// The coefficient values given for each name, from one struct or 18 name-value pairs; false
// unless exactly the 18 names are given, once each, with valid values.
bool coefficientsGiven(const std::vector<Array> &args, std::size_t from, std::size_t count,
                       const mxArray *values[RING_COEFFICIENT_COUNT])
{
    if (count == 1) {
        const mxArray *s = args[from].get();
        if (!validCoefficientStruct(s)) return false;
        for (int c = 0; c < RING_COEFFICIENT_COUNT; ++c) values[c] = fieldOf(s, COEFFICIENT_NAMES[c]);
        return true;
    }
    if (count != 36) return false;
    for (int c = 0; c < RING_COEFFICIENT_COUNT; ++c) values[c] = nullptr;
    for (std::size_t k = from; k < from + count; k += 2) {
        std::string name;
        if (!textRow(args[k].get(), &name)) return false;
        int which = -1;
        for (int c = 0; c < RING_COEFFICIENT_COUNT; ++c)
            if (name == COEFFICIENT_NAMES[c]) which = c;
        if (which < 0 || values[which] || !validCoefficient(args[k + 1].get(), which)) return false;
        values[which] = args[k + 1].get();
    }
    return true;
}

// Name-value options from position `from`: names of `options` in any case, a later pair over
// an earlier one; false when the count is odd or a name is not one of them.
bool optionsGiven(const std::vector<Array> &args, std::size_t from,
                  const std::vector<const char *> &options, std::vector<const mxArray *> &given)
{
    given.assign(options.size(), nullptr);
    if (args.size() < from || (args.size() - from) % 2 != 0) return false;
    for (std::size_t k = from; k < args.size(); k += 2) {
        std::string name;
        if (!textRow(args[k].get(), &name)) return false;
        bool known = false;
        for (std::size_t o = 0; o < options.size(); ++o)
            if (sameName(name, options[o])) {
                given[o] = args[k + 1].get();
                known = true;
            }
        if (!known) return false;
    }
    return true;
}

bool positiveFinite(const mxArray *a) { return realScalar(a) && valueOf(a) > 0.0 && valueOf(a) < INF; }

// Whether the call with these arguments must be accepted (a run handed back aside).
bool validCall(const std::vector<Array> &args)
{
    const EntryInfo &e = entry();
    const std::size_t n = args.size();
    std::vector<const mxArray *> v;
    const mxArray *values[RING_COEFFICIENT_COUNT];
    switch (e.id) {
    case SETUP: {
        if (n < 2 || !realScalar(args[0].get()) || !realScalar(args[1].get())) return false;
        if (!optionsGiven(args, 2, e.options, v)) return false;
        const std::size_t elements[4] = {3, 3, 4, 2};
        for (int o = 0; o < 4; ++o)
            if (v[o] && !(realDouble(v[o]) && mxGetNumberOfElements(v[o]) == elements[o] && vectorShape(v[o])))
                return false;
        return true;
    }
    case COEFFICIENTS: return n > 0 && coefficientsGiven(args, 0, n, values);
    case FORCES: return n == 2 && validRing(args[0].get()) && validCoefficientStruct(args[1].get());
    case MEASURE: return n == 1 && validRing(args[0].get());
    case INSPECT:
        return n >= 2 && validRing(args[0].get()) && validCoefficientStruct(args[1].get()) &&
               optionsGiven(args, 2, e.options, v) && (!v[0] || positiveFinite(v[0]));
    case RELAX:
    case BATCH: {
        // A batch: struct arrays of rings and of coefficient sets, as many of each or one of
        // either, whatever their elements hold (an element that fails its checks fails alone).
        const bool batch = e.id == BATCH;
        std::size_t rings = 1;
        if (n < 2 || !optionsGiven(args, 2, relaxOptionNames(), v)) return false;
        if (batch) {
            const mxArray *r = args[0].get(), *c = args[1].get();
            if (!mxIsStruct(r) || !mxIsStruct(c)) return false;
            const std::size_t nr = mxGetNumberOfElements(r), nc = mxGetNumberOfElements(c);
            if (nr != nc && nr != 1 && nc != 1) return false;
            rings = batchSize(r, c);
        } else if (!validRing(args[0].get()) || !validCoefficientStruct(args[1].get())) {
            return false;
        }
        if (!v[R_STEP_LENGTH] || !v[R_STEPS]) return false;
        // One value, or in a batch one per ring (a vector), each passing `ok`.
        const auto each = [&](const mxArray *a, bool (*ok)(double)) {
            if (!realDouble(a)) return false;
            const std::size_t count = mxGetNumberOfElements(a);
            if (!(count == 1 || (batch && count == rings && count > 0 && vectorShape(a)))) return false;
            for (std::size_t k = 0; k < count; ++k)
                if (!ok(mxGetPr(a)[k])) return false;
            return true;
        };
        if (!each(v[R_STEP_LENGTH], [](double x) { return x > 0.0 && x < INF; })) return false;
        if (!each(v[R_STEPS], [](double x) { return x >= 0.0 && (whole(x) || x == INF); })) return false;
        if (v[R_ENERGY] && !each(v[R_ENERGY], [](double) { return true; })) return false;
        const mxArray *steps = v[R_STEPS];
        const auto wholeAtLeast = [](const mxArray *a, double least) {
            return realScalar(a) && valueOf(a) >= least && whole(valueOf(a));
        };
        if (v[R_HALVINGS] && !wholeAtLeast(v[R_HALVINGS], 0.0)) return false;
        if (v[R_TOLERANCE] && !(realScalar(v[R_TOLERANCE]) && valueOf(v[R_TOLERANCE]) >= 0.0)) return false;
        if (v[R_CHECK_EVERY] && !(v[R_TOLERANCE] && wholeAtLeast(v[R_CHECK_EVERY], 1.0))) return false;
        if (batch && (v[R_RECORD_EVERY] || v[R_RECORD_RINGS])) return false;  // a batch records nothing
        if (v[R_RECORD_EVERY] && !wholeAtLeast(v[R_RECORD_EVERY], 1.0)) return false;
        if (const mxArray *r = v[R_RECORD_RINGS]) {
            const bool flag = mxGetNumberOfElements(r) == 1 && !mxIsSparse(r) &&
                              (mxIsLogical(r) || (realScalar(r) && (valueOf(r) == 0.0 || valueOf(r) == 1.0)));
            if (!flag || !v[R_RECORD_EVERY]) return false;
            if (mxGetScalar(r) != 0.0 && valueOf(steps) == INF) return false;
        }
        if (v[R_THREADS] && !wholeAtLeast(v[R_THREADS], 1.0)) return false;
        return true;
    }
    }
    return false;
}

// ringmech_layer_relax(run): one argument, a 1x1 struct of exactly ring, coef and state; the
// batch's (run, rings): a 1x1 struct of exactly its six fields, and anything.
bool runCall(const std::vector<Array> &args)
{
    const EntryId id = entry().id;
    if (id != RELAX && id != BATCH) return false;
    if (id == BATCH) return args.size() == 2 && batchRunLike(args[0].get());
    if (args.size() != 1) return false;
    const mxArray *s = args[0].get();
    return oneStruct(s) && mxGetNumberOfFields(s) == 3 && mxGetFieldNumber(s, "ring") >= 0 &&
           mxGetFieldNumber(s, "coef") >= 0 && mxGetFieldNumber(s, "state") >= 0;
}

// ---- Keeping a relaxation short -------------------------------------------------------------

bool hasNaN(const mxArray *a)
{
    if (!realDouble(a)) return false;
    for (std::size_t k = 0; k < mxGetNumberOfElements(a); ++k)
        if (std::isnan(mxGetPr(a)[k])) return true;
    return false;
}

// Whether every coordinate field of element k of `rings` that is a real double holds a NaN
// somewhere: every step of such a ring is rejected.
bool rejectsEveryStep(const mxArray *rings, std::size_t k)
{
    bool nan = false;
    for (const char *c : RING_FIELDS) nan = nan || hasNaN(mxGetField(rings, k, c));
    return nan;
}

// Lowers a run's budget: its steps, the steps left in its call and its halvings.
void boundState(double *state)
{
    layer::Descent d;
    std::memcpy(&d, state, sizeof d);
    if (!(d.steps - d.done <= MAX_STEPS)) d.steps = d.done + MAX_STEPS;
    if (!(d.callLeft <= MAX_STEPS)) d.callLeft = MAX_STEPS;
    if (!(d.halvings - d.halved <= MAX_HALVINGS)) d.halvings = d.halved + MAX_HALVINGS;
    std::memcpy(state, &d, sizeof d);
}

// Lowers the steps and halvings an accepted relaxation would make (a run's budget too, each
// ring's of a batch's run), before the call.
void bound(const std::vector<Array> &args)
{
    const EntryId id = entry().id;
    if ((id != RELAX && id != BATCH) || args.empty()) return;
    if (runCall(args)) {
        const mxArray *state = fieldOf(args[0].get(), "state");
        if (!realDouble(state)) return;
        const std::size_t n = mxGetNumberOfElements(state);
        if (id == RELAX ? n != layer::DESCENT_DOUBLES : n % layer::DESCENT_DOUBLES != 0) return;
        for (std::size_t k = 0; k < n; k += layer::DESCENT_DOUBLES) boundState(mxGetPr(state) + k);
        return;
    }
    // A refused call runs nothing: its values stay as they are. A ring with a NaN coordinate
    // ends after its halvings, whatever 'Steps' says: 'Steps', Inf stays for it.
    if (!validCall(args)) return;
    const mxArray *rings = args[0].get();
    const std::size_t n = id == RELAX ? 1 : batchSize(rings, args[1].get());
    const bool oneRing = mxGetNumberOfElements(rings) == 1;
    std::vector<bool> rejects(n);
    bool all = true;
    for (std::size_t k = 0; k < n; ++k) {
        rejects[k] = rejectsEveryStep(rings, oneRing ? 0 : k);
        all = all && rejects[k];
    }
    for (std::size_t k = 2; k + 1 < args.size(); k += 2) {
        std::string name;
        const mxArray *value = args[k + 1].get();
        if (!textRow(args[k].get(), &name) || !realDouble(value)) continue;
        const std::size_t count = mxGetNumberOfElements(value);
        for (std::size_t j = 0; j < count; ++j) {
            double &x = mxGetPr(value)[j];
            const bool endless = x == INF && (count == 1 ? all : j < n && rejects[j]);
            if (sameName(name, "Steps") && x > MAX_STEPS && !endless) x = MAX_STEPS;
            if (sameName(name, "Halvings") && x > MAX_HALVINGS) x = MAX_HALVINGS;
        }
    }
}

// ---- Checking results -------------------------------------------------------------------------

// Bit for bit, NaNs included: the entry and the checks here call the same model on the same
// elements, so even a NaN's bits agree (a signalling NaN made quiet shows).
bool identical(const Values &a, const Values &b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}
bool identical(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::vector<std::string> fieldNames(const mxArray *s)
{
    std::vector<std::string> names;
    for (int f = 0; f < mxGetNumberOfFields(s); ++f) names.push_back(mxGetFieldNameByNumber(s, f));
    return names;
}

bool emptyDouble(const mxArray *a) { return realDouble(a) && mxGetM(a) == 0 && mxGetN(a) == 0; }

bool realMatrix(const mxArray *a, std::size_t rows, std::size_t columns)
{
    return realDouble(a) && mxGetM(a) == rows && mxGetN(a) == columns;
}

std::string textOf(const mxArray *a)
{
    std::string text;
    textRow(a, &text);
    return text;
}

Values valuesOf(const mxArray *a)
{
    const double *p = mxGetPr(a);
    return Values(p, p + mxGetNumberOfElements(a));
}

// A 1x1 struct of exactly these fields, in this order.
void expectStruct(const mxArray *s, const std::vector<std::string> &names, const std::string &what)
{
    expect(oneStruct(s), what + " is not a 1x1 struct");
    expect(fieldNames(s) == names, what + " has the wrong fields");
}

// A real double of this shape holding these values, bit for bit.
void expectValues(const mxArray *a, std::size_t rows, std::size_t columns, const Values &want,
                  const std::string &what)
{
    expect(realMatrix(a, rows, columns), what + " has the wrong class or shape");
    expect(identical(valuesOf(a), want), what + " differs from the model called directly");
}

void expectRefusal(const mxArray *f)
{
    const EntryInfo &e = entry();
    expectStruct(f, {"message", "identifier"}, "the refusal");
    const std::string message = textOf(fieldOf(f, "message")), id = textOf(fieldOf(f, "identifier"));
    const std::string prefix = std::string(e.function) + ": ";
    expect(textRow(fieldOf(f, "message")) && message.size() > prefix.size() &&
               message.compare(0, prefix.size(), prefix) == 0,
           "the refusal's message does not start with \"" + prefix + "\": " + message);
    bool known = false;
    for (const char *m : e.refusals) known = known || id == std::string("ringmech:") + m;
    expect(textRow(fieldOf(f, "identifier")) && known, "unknown refusal identifier " + id);
}

// A ring as the entries return one: the input ring's fields in their order, the coordinates
// shaped as given and holding `coordinates` (when given), every other field as it was.
void expectRingLike(const mxArray *got, const mxArray *input, const Values *coordinates, const std::string &what)
{
    expectStruct(got, fieldNames(input), what);
    for (const std::string &name : fieldNames(input)) {
        const mxArray *g = fieldOf(got, name.c_str()), *i = fieldOf(input, name.c_str());
        int c = -1;
        for (int k = 0; k < 4; ++k)
            if (name == RING_FIELDS[k]) c = k;
        if (c < 0) {
            expect(bytesOf(g) == bytesOf(i), what + "." + name + " changed");
        } else {
            expect(realMatrix(g, mxGetM(i), mxGetN(i)), what + "." + name + " has the wrong shape");
            if (coordinates) expect(identical(valuesOf(g), coordinates[c]), what + "." + name + " differs from the model");
        }
    }
}

Values coordinatesOf(const mxArray *ring, int c) { return valuesOf(fieldOf(ring, RING_FIELDS[c])); }

// The largest absolute force component, NaN when any is NaN (compared as NaN, whatever its
// bits).
double largest(const Values f[4])
{
    double m = 0.0;
    bool nan = false;
    for (int c = 0; c < 4; ++c)
        for (double x : f[c]) {
            nan = nan || std::isnan(x);
            if (std::fabs(x) > m) m = std::fabs(x);
        }
    return nan ? QNAN : m;
}

// ---- Each entry's accepted results ---------------------------------------------------------

void checkSetup(const std::vector<Array> &args, const mxArray *s)
{
    static const char *const names[] = {"ring", "aLength", "aLengthCopy", "profile0", "profile1", "uniform0",
                                        "bLength", "profile2", "uniform1", "latLength", "uniform2",
                                        "cellArea", "uniform3", "enclosedArea", "pairOut"};
    std::vector<const mxArray *> v;
    optionsGiven(args, 2, entry().options, v);
    Values given[4] = {{0, 0, 0}, {1, 1, 1}, {0, 0, 0, 0}, {0, 0}};
    for (int o = 0; o < 4; ++o)
        if (v[o]) given[o] = valuesOf(v[o]);
    Values r[18];
    for (int k = 0; k < 18; ++k) r[k].assign(k == 16 ? 1 : k == 17 ? 2 : RING_NODES, 0.0);
    RingSetup setup;
    setup.ring = {r[0].data(), r[1].data(), r[2].data(), r[3].data()};
    setup.measures = {r[4].data(), r[9].data(), r[12].data(), r[14].data(), r[16].data()};
    setup.aLengthCopy = r[5].data();
    setup.profile0 = r[6].data();
    setup.profile1 = r[7].data();
    setup.uniform0 = r[8].data();
    setup.profile2 = r[10].data();
    setup.uniform1 = r[11].data();
    setup.uniform2 = r[13].data();
    setup.uniform3 = r[15].data();
    setup.pairOut = r[17].data();
    setupRing(valueOf(args[0].get()), valueOf(args[1].get()), given[0].data(), given[1].data(), given[2][0],
              given[2][1], given[2][2], given[2][3], given[3].data(), setup);
    expectStruct(s, std::vector<std::string>(names, names + 15), "the setup");
    const mxArray *ring = fieldOf(s, "ring");
    expectStruct(ring, {"ax", "ay", "bx", "by"}, "s.ring");
    for (int c = 0; c < 4; ++c) expectValues(fieldOf(ring, RING_FIELDS[c]), 1, RING_NODES, r[c], "s.ring");
    for (int k = 4; k < 18; ++k)
        expectValues(fieldOf(s, names[k - 3]), 1, r[k].size(), r[k], std::string("s.") + names[k - 3]);
}

void checkCoefficients(const std::vector<Array> &args, const mxArray *coef)
{
    const mxArray *values[RING_COEFFICIENT_COUNT];
    coefficientsGiven(args, 0, args.size(), values);
    expectStruct(coef, std::vector<std::string>(COEFFICIENT_NAMES, COEFFICIENT_NAMES + RING_COEFFICIENT_COUNT), "the coefficients");
    for (int c = 0; c < RING_COEFFICIENT_COUNT; ++c) {
        Values want = valuesOf(values[c]);
        if (want.size() == 1) want.assign(COEFFICIENT_ELEMENTS[c], want[0]);
        expectValues(fieldOf(coef, COEFFICIENT_NAMES[c]), 1, COEFFICIENT_ELEMENTS[c], want,
                     std::string("coef.") + COEFFICIENT_NAMES[c]);
    }
}

// The model's view of a checked ring and coefficient set: copies of their elements.
struct ModelInput {
    Values ring[4];
    Values coef[RING_COEFFICIENT_COUNT];
    RingState state() { return {ring[0].data(), ring[1].data(), ring[2].data(), ring[3].data()}; }
    RingParameters parameters()
    {
        const double *at[RING_COEFFICIENT_COUNT];
        for (int c = 0; c < RING_COEFFICIENT_COUNT; ++c) at[c] = coef[c].data();
        return ringParametersFrom(at);
    }
};

ModelInput modelInput(const mxArray *ring, const mxArray *coef)
{
    ModelInput m;
    for (int c = 0; c < 4; ++c) m.ring[c] = coordinatesOf(ring, c);
    for (int c = 0; c < 18 && coef; ++c) {
        m.coef[c] = valuesOf(fieldOf(coef, COEFFICIENT_NAMES[c]));
        if (m.coef[c].size() == 1) m.coef[c].assign(COEFFICIENT_ELEMENTS[c], m.coef[c][0]);
    }
    return m;
}

void expectForces(const mxArray *forces, const mxArray *input, const Values *want, const std::string &what)
{
    static const char *const names[] = {"fax", "fay", "fbx", "fby"};
    expectStruct(forces, {"fax", "fay", "fbx", "fby"}, what);
    const mxArray *ax = fieldOf(input, "ax");
    for (int c = 0; c < 4; ++c) {
        const mxArray *f = fieldOf(forces, names[c]);
        expect(realMatrix(f, mxGetM(ax), mxGetN(ax)), what + "." + names[c] + " is not shaped like ring.ax");
        if (want) expect(identical(valuesOf(f), want[c]), what + "." + names[c] + " differs from the model");
    }
}

void checkForces(const std::vector<Array> &args, const std::vector<Array> &results)
{
    ModelInput m = modelInput(args[0].get(), args[1].get());
    // The entry copies the ring as x * 1 does: a signalling NaN comes back quiet.
    volatile double one = 1.0;
    for (Values &c : m.ring)
        for (double &x : c) x = x * one;
    Values f[4];
    for (Values &c : f) c.assign(RING_NODES, 0.0);
    double energy = 0.0;
    const RingParameters p = m.parameters();
    evaluateRing(m.state(), p, {f[0].data(), f[1].data(), f[2].data(), f[3].data(), &energy});
    projectRing(m.state(), p);
    expectForces(results[0].get(), args[0].get(), f, "forces");
    expectValues(results[1].get(), 1, 1, {energy}, "the energy");
    expectRingLike(results[2].get(), args[0].get(), m.ring, "the projected ring");
}

void checkMeasure(const std::vector<Array> &args, const mxArray *got)
{
    ModelInput m = modelInput(args[0].get(), nullptr);
    Values r[4];
    for (Values &v : r) v.assign(RING_NODES, 0.0);
    double enclosed = 0.0;
    measureRing(m.state(), {r[0].data(), r[1].data(), r[2].data(), r[3].data(), &enclosed});
    Values lateral(RING_NODES);
    for (int k = 0; k < RING_NODES; ++k) lateral[k] = r[2][(k + RING_NODES - 1) % RING_NODES];
    static const char *const names[] = {"aLength", "bLength", "latLength", "cellArea", "enclosedArea", "lateral"};
    expectStruct(got, std::vector<std::string>(names, names + 6), "the measures");
    for (int k = 0; k < 4; ++k) expectValues(fieldOf(got, names[k]), 1, RING_NODES, r[k], std::string("m.") + names[k]);
    expectValues(fieldOf(got, "enclosedArea"), 1, 1, {enclosed}, "m.enclosedArea");
    expectValues(fieldOf(got, "lateral"), 1, RING_NODES, lateral, "m.lateral");
}

// Node numbers: a row of increasing whole numbers from 1 to 80.
void expectNodes(const mxArray *a, const std::string &what)
{
    expect(realDouble(a) && mxGetM(a) == 1 && mxGetN(a) <= RING_NODES, what + " is not a row of node numbers");
    double last = 0.0;
    for (double x : valuesOf(a)) {
        expect(whole(x) && x > last && x <= RING_NODES, what + " holds a value that is not a node number");
        last = x;
    }
}

// The element with the smallest value, NaN left aside (the first; element 0 when all are NaN).
int smallestOf(const Values &v)
{
    int best = -1;
    for (int k = 0; k < RING_NODES; ++k)
        if (!std::isnan(v[k]) && (best < 0 || v[k] < v[best])) best = k;
    return best < 0 ? 0 : best;
}

void checkInspect(const std::vector<Array> &args, const mxArray *s)
{
    static const char *const names[] = {"maxForce",      "netForce",      "residual",    "limitNodesA",
                                        "limitNodesB",   "halfPlaneNodes", "shortestAEdge", "shortAEdges",
                                        "shortestBEdge", "smallestCell",  "negativeCells", "activePairs",
                                        "deepestPair"};
    expectStruct(s, std::vector<std::string>(names, names + 13), "the inspection");
    const auto shape = [&](const char *name, std::size_t rows, std::size_t columns) {
        expect(realMatrix(fieldOf(s, name), rows, columns), std::string("state.") + name + " has the wrong shape");
    };
    shape("maxForce", 1, 1);
    shape("netForce", 1, 2);
    shape("residual", 1, 1);
    shape("shortestAEdge", 1, 3);
    shape("shortAEdges", 1, 1);
    shape("shortestBEdge", 1, 3);
    shape("smallestCell", 1, 2);
    shape("deepestPair", 1, 3);
    for (const char *n : {"limitNodesA", "limitNodesB", "halfPlaneNodes", "negativeCells"})
        expectNodes(fieldOf(s, n), std::string("state.") + n);
    const mxArray *pairs = fieldOf(s, "activePairs");
    expect(realDouble(pairs) && mxGetN(pairs) == 3 && mxGetM(pairs) <= RING_BARRIER_PAIRS,
           "state.activePairs is not n x 3");
    const double shortA = valueOf(fieldOf(s, "shortAEdges"));
    expect(whole(shortA) && shortA >= 0.0 && shortA <= RING_NODES, "state.shortAEdges is not a count of edges");

    // The largest force, the negative and the smallest cells and the shortest B-edge against
    // the model's evaluation and measures.
    ModelInput m = modelInput(args[0].get(), args[1].get());
    Values f[4];
    for (Values &c : f) c.assign(RING_NODES, 0.0);
    double energy = 0.0;
    evaluateRing(m.state(), m.parameters(), {f[0].data(), f[1].data(), f[2].data(), f[3].data(), &energy});
    expect(sameBits(valueOf(fieldOf(s, "maxForce")), largest(f)), "state.maxForce differs from the model's forces");
    Values r[4];
    for (Values &v : r) v.assign(RING_NODES, 0.0);
    double enclosed = 0.0;
    measureRing(m.state(), {r[0].data(), r[1].data(), r[2].data(), r[3].data(), &enclosed});
    Values negative;
    for (int k = 0; k < RING_NODES; ++k)
        if (r[3][k] < 0.0) negative.push_back(k + 1);
    expect(valuesOf(fieldOf(s, "negativeCells")) == negative, "state.negativeCells differs from the model's cells");
    const int cell = smallestOf(r[3]), b = smallestOf(r[1]);
    expect(identical(valuesOf(fieldOf(s, "smallestCell")), {cell + 1.0, r[3][cell]}),
           "state.smallestCell differs from the model's cells");
    expect(identical(valuesOf(fieldOf(s, "shortestBEdge")), {b + 1.0, r[1][b], m.coef[11][b]}),
           "state.shortestBEdge differs from the model's B-edges");
}

// What a relaxation's report must say, from how the run began.
struct RunStart {
    const mxArray *ring;      // the ring it relaxes (its fields and shapes)
    double steps, halvings;   // the limits
    double stepLength;        // the step length and halvings made so far
    double halved, done;      // and the accepted steps
    bool tolerance, traced, rings;
    // A run begun here or handed back as a slice left it; a run whose state was changed may
    // hold counts that disagree (a call's steps beyond 'Steps'), and is held to less.
    bool exact;
};

const char *const STOPS[] = {"steps", "tolerance", "rejected", "stationary", "nonfinite"};

void checkInfo(const mxArray *info, const RunStart &x, bool finished, const mxArray *ring)
{
    std::vector<std::string> names = {"steps", "accepted", "energy", "forces", "maxForce", "stepLength",
                                      "halvings", "converged", "stop"};
    if (x.traced) names.push_back("trace");
    expectStruct(info, names, "info");
    for (const char *n : {"steps", "accepted", "energy", "maxForce", "stepLength", "halvings"})
        expect(realMatrix(fieldOf(info, n), 1, 1), std::string("info.") + n + " is not a real double scalar");
    const double steps = valueOf(fieldOf(info, "steps")), accepted = valueOf(fieldOf(info, "accepted"));
    const double energy = valueOf(fieldOf(info, "energy")), maxForce = valueOf(fieldOf(info, "maxForce"));
    const double halvings = valueOf(fieldOf(info, "halvings"));
    expect(whole(steps) && steps >= x.done && (steps <= x.steps || !x.exact), "info.steps is out of range");
    expect(accepted == 0.0 || accepted == 1.0, "info.accepted is not 0 or 1");
    expect(whole(halvings) && halvings >= x.halved && halvings <= x.halvings, "info.halvings is out of range");
    double h = x.stepLength;
    for (double k = x.halved; k < halvings; k += 1.0) h = h / 2.0;
    expect(identical(valueOf(fieldOf(info, "stepLength")), h), "info.stepLength is not the step length halved");
    const mxArray *forces = fieldOf(info, "forces");
    expectForces(forces, x.ring, nullptr, "info.forces");
    Values f[4];
    for (int c = 0; c < 4; ++c) f[c] = valuesOf(fieldOf(forces, c == 0 ? "fax" : c == 1 ? "fay" : c == 2 ? "fbx" : "fby"));
    expect(sameBits(maxForce, largest(f)), "info.maxForce is not the largest force component");
    const mxArray *converged = fieldOf(info, "converged");
    expect(converged && mxIsLogical(converged) && mxGetNumberOfElements(converged) == 1, "info.converged is not a logical scalar");
    const std::string stop = textOf(fieldOf(info, "stop"));
    expect(textRow(fieldOf(info, "stop")), "info.stop is not text");
    if (!finished) {
        expect(stop == "running", "a slice's stop is " + stop);
    } else {
        bool known = false;
        for (const char *s : STOPS) known = known || stop == s;
        expect(known, "info.stop is " + stop);
        expect(mxIsLogicalScalarTrue(converged) == (stop == "tolerance"), "info.converged disagrees with info.stop");
        expect(x.tolerance || stop != "tolerance", "a run without a tolerance stopped at one");
        const bool rejected = stop == "rejected" || stop == "nonfinite";
        if (rejected) {
            expect(accepted == 0.0, "a rejected end with info.accepted 1");
            const bool broken = !std::isfinite(energy) || !(maxForce < INF);
            expect(broken == (stop == "nonfinite"), "info.stop " + stop + " disagrees with the energy and forces");
        }
        if (stop == "steps")
            expect((x.exact ? steps == x.steps : steps >= x.steps) && accepted == 1.0,
                   "a run stopped at 'steps' before them");
        if (stop == "stationary") expect(accepted == 1.0 && steps > x.done, "a stationary end without a step");
    }
    if (!x.traced) return;
    std::vector<std::string> traceNames = {"step", "energy", "maxForce", "stepLength"};
    if (x.rings)
        for (const char *c : RING_FIELDS) traceNames.push_back(c);
    const mxArray *trace = fieldOf(info, "trace");
    expectStruct(trace, traceNames, "info.trace");
    const std::size_t n = mxGetM(fieldOf(trace, "step"));
    for (std::size_t k = 0; k < traceNames.size(); ++k)
        expect(realMatrix(fieldOf(trace, traceNames[k].c_str()), k < 4 ? n : RING_NODES, k < 4 ? 1 : n),
               "info.trace." + traceNames[k] + " has the wrong shape");
    const Values recorded = valuesOf(fieldOf(trace, "step"));
    for (double s : recorded)
        expect(whole(s) && s >= 1.0 && (s >= x.done || !x.exact) && s <= steps, "info.trace.step is out of range");
    for (std::size_t k = 1; k < recorded.size(); ++k)
        expect(recorded[k] > recorded[k - 1], "info.trace.step does not increase");
    if (!finished || steps == x.done) return;
    // The last accepted step is recorded, as a run ending there reports it, with the ring
    // after it (the returned ring).
    expect(n > 0 && recorded.back() == steps, "the last accepted step is not in the trace");
    if (stop == "steps" || stop == "stationary") {
        expect(identical(valuesOf(fieldOf(trace, "energy")).back(), energy) &&
                   identical(valuesOf(fieldOf(trace, "maxForce")).back(), maxForce),
               "the trace's last row is not what the run reports");
    }
    if (x.rings)
        for (int c = 0; c < 4; ++c) {
            const Values column = valuesOf(fieldOf(trace, RING_FIELDS[c]));
            const Values after(column.end() - RING_NODES, column.end());
            expect(identical(after, coordinatesOf(ring, c)), "the trace's last ring is not the returned ring");
        }
}

// A relaxation's two results: a finished run (the ring and its report) or a run that goes
// on (no ring; the run to hand back and the slice's report).
void checkRelaxResults(const std::vector<Array> &results, const mxArray *inputRing, const RunStart &x)
{
    const mxArray *ring = results[0].get(), *info = results[1].get();
    if (!emptyDouble(ring)) {
        expectRingLike(ring, inputRing, nullptr, "the relaxed ring");
        checkInfo(info, x, true, ring);
        return;
    }
    expectStruct(info, {"run", "slice"}, "an unfinished run's report");
    const mxArray *run = fieldOf(info, "run");
    expectStruct(run, {"ring", "coef", "state"}, "info.run");
    expectRingLike(fieldOf(run, "ring"), inputRing, nullptr, "info.run.ring");
    expect(validCoefficientStruct(fieldOf(run, "coef")), "info.run.coef is not a coefficient set");
    expect(realMatrix(fieldOf(run, "state"), 1, layer::DESCENT_DOUBLES), "info.run.state is not a 1x20 row");
    checkInfo(fieldOf(info, "slice"), x, false, nullptr);
}

// A relaxation's options, as ringmech.relax's help gives them.
struct RelaxOptions {
    double stepLength, steps, energy = INF, halvings = 0.0, tolerance = QNAN, checkEvery = 100.0,
                                      recordEvery = 0.0;
    bool rings = false;
};

RelaxOptions relaxOptions(const std::vector<Array> &args)
{
    std::vector<const mxArray *> v;
    optionsGiven(args, 2, entry().options, v);
    RelaxOptions o;
    o.stepLength = valueOf(v[R_STEP_LENGTH]);
    o.steps = valueOf(v[R_STEPS]);
    if (v[R_ENERGY]) o.energy = valueOf(v[R_ENERGY]);
    if (v[R_HALVINGS]) o.halvings = valueOf(v[R_HALVINGS]);
    if (v[R_TOLERANCE]) o.tolerance = valueOf(v[R_TOLERANCE]);
    if (v[R_CHECK_EVERY]) o.checkEvery = valueOf(v[R_CHECK_EVERY]);
    if (v[R_RECORD_EVERY]) o.recordEvery = valueOf(v[R_RECORD_EVERY]);
    o.rings = v[R_RECORD_RINGS] && mxGetScalar(v[R_RECORD_RINGS]) != 0.0;
    return o;
}

// One recorded step: its number, the energy and largest force of the ring it evaluated, the
// step length that moved it, and the ring after it.
struct Row {
    double step, energy, maxForce, stepLength;
    Values ring[4];
};

struct Relaxed {
    ModelInput m;  // the ring as the run leaves it
    Values forces[4];
    double energy, accepted = 1.0, steps = 0.0, halvings = 0.0, stepLength;
    std::string stop;
    std::vector<Row> trace;
};

// The run step by step, one relaxRing call per step (chained calls give the bits of one long
// call), with the rules of ringmech.relax's help: calls of at most CheckEvery steps with a
// tolerance, the tolerance checked after each call, a halving after a rejected call while
// halvings are left, the end at a step that leaves every coordinate unchanged, every k-th
// accepted step and the last one recorded.
Relaxed relaxByStep(const mxArray *ring, const mxArray *coef, const RelaxOptions &o)
{
    Relaxed r;
    r.m = modelInput(ring, coef);
    for (Values &f : r.forces) f.assign(RING_NODES, 0.0);
    r.energy = o.energy;
    r.stepLength = o.stepLength;
    const bool tolerance = !std::isnan(o.tolerance);
    const RingParameters p = r.m.parameters();
    const RingForces forces = {r.forces[0].data(), r.forces[1].data(), r.forces[2].data(), r.forces[3].data(), nullptr};
    Row last = {};
    const auto finish = [&](const char *stop) {
        r.stop = stop;
        if (o.recordEvery > 0.0 && r.steps > 0.0 && (r.trace.empty() || r.trace.back().step != last.step))
            r.trace.push_back(last);
        return r;
    };
    for (long turn = 0;; ++turn) {
        expect(turn < 100000, "a relaxation that should be short runs on");
        double size = o.steps - r.steps;
        if (tolerance && o.checkEvery < size) size = o.checkEvery;
        if (size == 0.0) return finish("steps");
        bool rejected = false;
        for (double k = 0; k < size; k += 1.0) {
            const ModelInput before = r.m;
            relaxRing(r.m.state(), p, r.stepLength, 1.0, &r.energy, forces, &r.accepted);
            if (r.accepted == 0.0) {
                rejected = true;
                break;
            }
            r.steps += 1.0;
            last = {r.steps, r.energy, largest(r.forces), r.stepLength, {}};
            for (int c = 0; c < 4; ++c) last.ring[c] = r.m.ring[c];
            if (o.recordEvery > 0.0 && std::fmod(r.steps, o.recordEvery) == 0.0) r.trace.push_back(last);
            bool moved = false;
            for (int c = 0; c < 4; ++c) moved = moved || !identical(before.ring[c], r.m.ring[c]);
            if (!moved) return finish(tolerance && last.maxForce <= o.tolerance ? "tolerance" : "stationary");
        }
        const double f = largest(r.forces);
        if (tolerance && f <= o.tolerance) return finish("tolerance");
        if (rejected && r.halvings < o.halvings) {
            r.stepLength = r.stepLength / 2.0;
            r.halvings += 1.0;
        } else if (rejected) {
            return finish(std::isfinite(r.energy) && f < INF ? "rejected" : "nonfinite");
        } else if (r.steps >= o.steps) {
            return finish("steps");
        }
    }
}

// The rows of a report's trace against the step-by-step run's, from row `first` of it on.
void expectTrace(const mxArray *info, const Relaxed &r, std::size_t first, const std::string &what)
{
    const mxArray *trace = fieldOf(info, "trace");
    const std::size_t n = mxGetM(fieldOf(trace, "step"));
    expect(first + n <= r.trace.size(), what + ": the trace has more rows than the model's run");
    for (std::size_t k = 0; k < n; ++k) {
        const Row &row = r.trace[first + k];
        const double got[4] = {mxGetPr(fieldOf(trace, "step"))[k], mxGetPr(fieldOf(trace, "energy"))[k],
                               mxGetPr(fieldOf(trace, "maxForce"))[k], mxGetPr(fieldOf(trace, "stepLength"))[k]};
        expect(identical(got[0], row.step) && identical(got[1], row.energy) && sameBits(got[2], row.maxForce) &&
                   identical(got[3], row.stepLength),
               what + ": trace row " + std::to_string(k + 1) + " differs from the model's run");
        if (mxGetFieldNumber(trace, "ax") < 0) continue;
        for (int c = 0; c < 4; ++c) {
            const double *column = mxGetPr(fieldOf(trace, RING_FIELDS[c])) + k * RING_NODES;
            expect(identical(Values(column, column + RING_NODES), row.ring[c]),
                   what + ": the ring of trace row " + std::to_string(k + 1) + " differs from the model's run");
        }
    }
}

// A finished run's results against the step-by-step run: every value, and the trace's rows
// from row `first` of the model's on to its last.
void expectRelaxed(const std::vector<Array> &results, const mxArray *inputRing, const Relaxed &r,
                   std::size_t first, const std::string &what)
{
    const mxArray *info = results[1].get();
    expectRingLike(results[0].get(), inputRing, r.m.ring, what + ": the relaxed ring");
    expectForces(fieldOf(info, "forces"), inputRing, r.forces, what + ": info.forces");
    const auto scalar = [&](const char *name, double want) {
        expect(identical(valueOf(fieldOf(info, name)), want), what + ": info." + name + " differs from the model");
    };
    scalar("energy", r.energy);
    scalar("accepted", r.accepted);
    scalar("steps", r.steps);
    scalar("halvings", r.halvings);
    scalar("stepLength", r.stepLength);
    expect(textOf(fieldOf(info, "stop")) == r.stop,
           what + ": info.stop is " + textOf(fieldOf(info, "stop")) + ", the model's run " + r.stop);
    if (!fieldOf(info, "trace")) return;
    expect(first + mxGetM(fieldOf(fieldOf(info, "trace"), "step")) == r.trace.size(),
           what + ": the trace has other rows than the model's run");
    expectTrace(info, r, first, what);
}

void checkRelax(const std::vector<Array> &args, const std::vector<Array> &results)
{
    const RelaxOptions o = relaxOptions(args);
    RunStart x;
    x.ring = args[0].get();
    x.steps = o.steps;
    x.halvings = o.halvings;
    x.stepLength = o.stepLength;
    x.halved = x.done = 0.0;
    x.tolerance = !std::isnan(o.tolerance);
    x.traced = o.recordEvery > 0.0;
    x.rings = o.rings;
    x.exact = true;
    checkRelaxResults(results, args[0].get(), x);
    if (emptyDouble(results[0].get())) return;  // a run that goes on in further slices
    expectRelaxed(results, args[0].get(), relaxByStep(args[0].get(), args[1].get(), o), 0, "the relaxation");
}

// ---- The run a slice hands back ---------------------------------------------------------------

std::vector<Array> withOptions(std::vector<Array> args, const std::vector<std::pair<const char *, Array>> &options)
{
    for (const auto &o : options) {
        args.push_back(Array::text(o.first));
        args.push_back(o.second);
    }
    return args;
}

Array ringStruct(const std::vector<Values> &d)
{
    return Array::structure({{"ax", Array::row(d[0])}, {"ay", Array::row(d[1])}, {"bx", Array::row(d[2])},
                             {"by", Array::row(d[3])}});
}

Array coefficientStruct(const std::vector<Values> &d)
{
    Fields fields;
    for (int c = 0; c < 18; ++c) fields.push_back({COEFFICIENT_NAMES[c], Array::row(d[4 + c])});
    return Array::structure(fields);
}

// A run longer than a slice can hold in its trace (4096 rings), 40 steps beyond it: its first
// call hands back the run, going on with it ends the run, and the two give the step-by-step
// run's bits, every row of the trace included.
const SliceRun &makeSliceRun(const standin::Plugin &plugin)
{
    static SliceRun s;
    const std::vector<Values> &d = defaults(0);
    const double steps = 4096 + 40, h = 2e-4;
    const std::vector<Array> args =
        withOptions({ringStruct(d), coefficientStruct(d)},
                    {{"StepLength", Array::scalar(h)}, {"Steps", Array::scalar(steps)},
                     {"Halvings", Array::scalar(2)}, {"ForceTolerance", Array::scalar(0)},
                     {"CheckEvery", Array::scalar(7)}, {"RecordEvery", Array::scalar(1)},
                     {"RecordRings", Array::logical(true)}});
    const Relaxed r = relaxByStep(args[0].get(), args[1].get(), relaxOptions(args));
    const CallResult first = plugin.call(2, args);
    expect(first.ok && first.results.size() == 2, "the long run was refused");
    RunStart x = {args[0].get(), steps, 2, h, 0, 0, true, true, true, true};
    checkRelaxResults(first.results, args[0].get(), x);
    expect(emptyDouble(first.results[0].get()), "the long run ended in its first slice");
    const mxArray *slice = first.results[1].field("slice").get();
    const std::size_t rows = mxGetM(fieldOf(fieldOf(slice, "trace"), "step"));
    expect(rows == 4096, "the long run's first slice holds other than 4096 rows");
    expectTrace(slice, r, 0, "the long run's first slice");

    s.run = first.results[1].field("run");
    const CallResult end = plugin.call(2, {s.run});
    expect(end.ok, "going on with the long run failed");
    x.done = valueOf(fieldOf(slice, "steps"));
    x.halved = valueOf(fieldOf(slice, "halvings"));
    x.stepLength = valueOf(fieldOf(slice, "stepLength"));
    checkRelaxResults(end.results, args[0].get(), x);
    expectRelaxed(end.results, args[0].get(), r, rows, "the long run");
    for (const Array &a : end.results) {
        const std::vector<unsigned char> b = bytesOf(a.get());
        s.end.insert(s.end.end(), b.begin(), b.end());
    }
    return s;
}

// ---- The batch ---------------------------------------------------------------------------------

// ringmech_layer_relax, the oracle of each ring of a batch.
const standin::Plugin &relaxAlonePlugin()
{
    static const standin::Plugin plugin(standinPath("ringmech_layer_relax"));
    return plugin;
}

// Element k of a struct array as a 1x1 struct of copies of its fields, all but `skip`.
Array elementOf(const mxArray *s, std::size_t k, const char *skip = nullptr)
{
    std::vector<std::string> names;
    for (const std::string &name : fieldNames(s))
        if (!skip || name != skip) names.push_back(name);
    const Array e = Array::structArray(1, 1, names);
    for (const std::string &name : names)
        if (const mxArray *v = mxGetField(s, k, name.c_str())) mxSetField(e.get(), 0, name.c_str(), mxDuplicateArray(v));
    return e;
}

const std::vector<std::string> BATCH_INFO = {"steps",      "accepted", "energy",    "forces", "maxForce",
                                             "stepLength", "halvings", "converged", "stop",   "error"};

// How ringmech_layer_relax ends a run alone: its refusal, or the ring and report at the end
// of its slices (the report without a trace).
struct Alone {
    bool refused = false;
    std::string identifier, message;
    Array ring, info;
};

Alone relaxAlone(const std::vector<Array> &args)
{
    const standin::Plugin &plugin = relaxAlonePlugin();
    const auto refusal = [](const CallResult &c) {
        return emptyDouble(c.results[0].get()) && mxGetFieldNumber(c.results[1].get(), "identifier") >= 0;
    };
    CallResult r = plugin.call(2, args);
    expect(r.ok, "ringmech_layer_relax raised a host error: " + r.message);
    Alone a;
    if (refusal(r)) {
        a.refused = true;
        a.identifier = textOf(fieldOf(r.results[1].get(), "identifier"));
        a.message = textOf(fieldOf(r.results[1].get(), "message"));
        return a;
    }
    for (int turn = 0; emptyDouble(r.results[0].get()); ++turn) {
        expect(turn < 1000, "ringmech_layer_relax runs on");
        const Array run = r.results[1].field("run");
        r = plugin.call(2, {run});
        expect(r.ok && !refusal(r), "ringmech_layer_relax refused or failed the run its slice handed back");
    }
    a.ring = r.results[0];
    a.info = elementOf(r.results[1].get(), 0, "trace");
    return a;
}

// A batch's rings and reports at the end of its slices, by position.
struct BatchEnd {
    std::vector<double> at;  // the positions
    std::vector<Array> ring, info;

    std::vector<unsigned char> bytes() const
    {
        std::vector<unsigned char> all;
        for (std::size_t k = 0; k < at.size(); ++k)
            for (const Array &a : {ring[k], info[k]}) {
                const std::vector<unsigned char> b = bytesOf(a.get());
                all.insert(all.end(), b.begin(), b.end());
            }
        return all;
    }
};

// Follows a batch from the results of one call on the rings at positions `at` (`rings`, on
// `threads` threads) through its slices to the end. Each slice: the rings that ended in it
// (with the fields of `rings`), their reports and their positions, increasing, among those
// that went on; a run of exactly the others, their positions increasing, the call's threads;
// failure empty. A slice that ends no ring must leave the run as it was or fewer rings.
BatchEnd followBatch(const standin::Plugin &plugin, std::vector<Array> results, const std::vector<double> &at,
                     const Array &rings, double threads)
{
    BatchEnd end;
    end.at = at;
    end.ring.resize(at.size());
    end.info.resize(at.size());
    std::vector<double> going = at;
    for (int turn = 0;; ++turn) {
        expect(turn < 1000, "a batch runs on");
        const mxArray *ring = results[0].get(), *info = results[1].get(), *ended = results[2].get();
        const mxArray *run = results[3].get();
        expect(emptyDouble(results[4].get()), "an accepted batch's failure is not empty");
        expect(realDouble(ended) && mxGetM(ended) == 1, "a batch's positions of the rings that ended are not a row");
        const std::size_t e = mxGetN(ended);
        expect(mxIsStruct(ring) && fieldNames(ring) == fieldNames(rings.get()) && mxGetM(ring) == 1 && mxGetN(ring) == e,
               "a batch's rings are not a row of the rings that ended, with the fields of the rings given");
        expect(mxIsStruct(info) && fieldNames(info) == BATCH_INFO && mxGetM(info) == 1 && mxGetN(info) == e,
               "a batch's reports are not a row, one per ring that ended");
        std::vector<double> left;
        std::size_t j = 0;
        for (double position : going) {
            if (j < e && mxGetPr(ended)[j] == position) {
                const std::size_t k = static_cast<std::size_t>(std::find(at.begin(), at.end(), position) - at.begin());
                end.ring[k] = elementOf(ring, j);
                end.info[k] = elementOf(info, j);
                expect(textOf(mxGetField(info, j, "stop")) != "running", "a ring that ended says 'running'");
                ++j;
            } else {
                left.push_back(position);
            }
        }
        expect(j == e, "a batch's positions of the rings that ended are not among those that went on, in order");
        if (emptyDouble(run)) {
            expect(left.empty(), "a batch handed back no run, yet not every ring ended");
            return end;
        }
        expectStruct(run, std::vector<std::string>(BATCH_RUN_FIELDS, BATCH_RUN_FIELDS + 6), "a batch's run");
        const std::size_t m = left.size();
        expect(m > 0 && realMatrix(fieldOf(run, "index"), 1, m) && valuesOf(fieldOf(run, "index")) == left,
               "run.index is not the positions of the rings that go on");
        const mxArray *from = fieldOf(run, "from");
        expect(realMatrix(from, 1, m), "run.from is not a row, one per ring that goes on");
        for (double r : valuesOf(from))
            expect(whole(r) && r >= 1.0 && r <= mxGetNumberOfElements(rings.get()), "run.from is not an element of the rings");
        std::size_t packed = 0;
        for (std::size_t c : COEFFICIENT_ELEMENTS) packed += c;
        const mxArray *sets = fieldOf(run, "coef");
        expect(realDouble(sets) && mxGetM(sets) == packed && (mxGetN(sets) == 1 || mxGetN(sets) == m),
               "run.coef is not one packed set or one per ring");
        expect(realMatrix(fieldOf(run, "positions"), 4 * RING_NODES, m), "run.positions is not 320 x rings");
        expect(realMatrix(fieldOf(run, "state"), layer::DESCENT_DOUBLES, m), "run.state is not 20 x rings");
        expect(realMatrix(fieldOf(run, "threads"), 1, 1) && identical(valueOf(fieldOf(run, "threads")), threads),
               "run.threads is not the batch's threads");
        const CallResult next = plugin.call(5, {results[3], rings});
        expect(next.ok && next.results.size() == 5, "going on with a batch raised a host error: " + next.message);
        expect(emptyDouble(next.results[4].get()),
               "the run a batch's slice handed back was refused: " + textOf(fieldOf(next.results[4].get(), "message")));
        results = next.results;
        going = left;
    }
}

bool perRingOption(const std::string &name)
{
    return sameName(name, "StepLength") || sameName(name, "Steps") || sameName(name, "Energy");
}

// The options of ring k of a batch of n on its own: a value per ring replaced by ring k's (a
// pair that a later one overrides may hold anything).
std::vector<Array> aloneOptions(const std::vector<Array> &args, std::size_t k, std::size_t n)
{
    std::vector<Array> options;
    for (std::size_t j = 2; j + 1 < args.size(); j += 2) {
        std::string name;
        textRow(args[j].get(), &name);
        const Array &value = args[j + 1];
        options.push_back(args[j]);
        const bool perRing = perRingOption(name) && realDouble(value.get()) && n > 1 && value.size() == n;
        options.push_back(perRing ? Array::scalar(value.data()[k]) : value);
    }
    return options;
}

// Element k of a batch's end against ringmech_layer_relax alone on its ring, set and
// options: refused there, the element failed with that refusal, its ring the one given, its
// report empty; else the same ring and report, bit for bit.
void expectAsAlone(const BatchEnd &end, std::size_t k, const Alone &alone, const mxArray *givenRing,
                   bool sameMessage, const std::string &what)
{
    const mxArray *info = end.info[k].get();
    const std::string stop = textOf(fieldOf(info, "stop"));
    if (!alone.refused) {
        expect(stop != "error", what + " failed, with " +
                                    textOf(fieldOf(fieldOf(info, "error"), "message")) + "; alone it runs");
        expect(emptyDouble(fieldOf(info, "error")), what + ": info.error is not empty");
        expect(bytesOf(elementOf(info, 0, "error").get()) == bytesOf(alone.info.get()),
               what + ": the report differs from its ring's run alone");
        expect(bytesOf(end.ring[k].get()) == bytesOf(alone.ring.get()), what + ": the ring differs from its run alone");
        return;
    }
    expect(stop == "error", what + " ran (" + stop + "); alone it is refused: " + alone.message);
    const mxArray *error = fieldOf(info, "error");
    expectStruct(error, {"message", "identifier"}, what + ": info.error");
    expect(textOf(fieldOf(error, "identifier")) == alone.identifier,
           what + " failed with " + textOf(fieldOf(error, "identifier")) + ", alone with " + alone.identifier);
    expect(!sameMessage || textOf(fieldOf(error, "message")) == alone.message,
           what + " failed with \"" + textOf(fieldOf(error, "message")) + "\", alone with \"" + alone.message + "\"");
    const auto is = [&](const char *name, double want) { return identical(valueOf(fieldOf(info, name)), want); };
    expect(is("steps", 0.0) && is("accepted", 0.0) && is("halvings", 0.0) && std::isnan(valueOf(fieldOf(info, "energy"))) &&
               std::isnan(valueOf(fieldOf(info, "maxForce"))) && std::isnan(valueOf(fieldOf(info, "stepLength"))) &&
               emptyDouble(fieldOf(info, "forces")) && !mxIsLogicalScalarTrue(fieldOf(info, "converged")),
           what + " failed with a report of a run");
    expect(bytesOf(end.ring[k].get()) == bytesOf(givenRing), what + " failed, and its ring is not the one given");
}

const standin::Plugin &batchPlugin()
{
    static const standin::Plugin plugin(standinPath("ringmech_layer_relax_batch"));
    return plugin;
}

void checkBatch(const std::vector<Array> &args, const std::vector<Array> &results)
{
    const mxArray *rings = args[0].get(), *sets = args[1].get();
    const std::size_t n = batchSize(rings, sets);
    const bool oneRing = mxGetNumberOfElements(rings) == 1, oneSet = mxGetNumberOfElements(sets) == 1;
    std::vector<const mxArray *> v;
    optionsGiven(args, 2, relaxOptionNames(), v);
    std::vector<double> at;
    for (std::size_t k = 0; k < n; ++k) at.push_back(k + 1.0);
    const BatchEnd end = followBatch(batchPlugin(), results, at, args[0], v[R_THREADS] ? valueOf(v[R_THREADS]) : 1.0);
    // A ring without one of the four coordinates fails in every element, and the refusal
    // describes the whole array it received.
    bool fieldless = false;
    for (const char *c : RING_FIELDS) fieldless = fieldless || mxGetFieldNumber(rings, c) < 0;
    for (std::size_t k = 0; k < n; ++k) {
        const Array ring = elementOf(rings, oneRing ? 0 : k);
        std::vector<Array> alone = {ring, elementOf(sets, oneSet ? 0 : k)};
        for (const Array &o : aloneOptions(args, k, n)) alone.push_back(o);
        const Alone a = relaxAlone(alone);
        expectAsAlone(end, k, a, ring.get(), !(fieldless && a.identifier == "ringmech:badRing"),
                      "ring " + std::to_string(k + 1) + " of the batch");
    }
}

// Whether the frame of a batch's run (`run`, with `rings`) is as a slice leaves it: rings a
// struct array; one or more positions, whole numbers from 1 on, increasing; per ring an
// element of the rings it came from, a whole number, 320 coordinates and a state of 20
// doubles; one packed coefficient set per ring, or one for all; threads a whole number >= 1.
// Sets m to the rings that go on.
bool batchRunFrame(const mxArray *run, const mxArray *rings, std::size_t &m)
{
    if (!mxIsStruct(rings)) return false;
    const mxArray *index = fieldOf(run, "index"), *from = fieldOf(run, "from"), *threads = fieldOf(run, "threads");
    if (!realDouble(index) || mxGetNumberOfElements(index) == 0) return false;
    m = mxGetNumberOfElements(index);
    std::size_t packed = 0;
    for (std::size_t c : COEFFICIENT_ELEMENTS) packed += c;
    const auto sized = [&](const char *name, std::size_t count) {
        const mxArray *a = fieldOf(run, name);
        return realDouble(a) && mxGetNumberOfElements(a) == count;
    };
    if (!sized("state", m * layer::DESCENT_DOUBLES) || !sized("from", m) || !sized("positions", m * 4 * RING_NODES))
        return false;
    if (!sized("coef", m * packed) && !(sized("coef", packed) && m != 1)) return false;
    if (!realScalar(threads) || !(valueOf(threads) >= 1.0 && whole(valueOf(threads)))) return false;
    double last = 0.0;
    for (std::size_t j = 0; j < m; ++j) {
        const double x = mxGetPr(index)[j], r = mxGetPr(from)[j];
        if (!(x > last && whole(x)) || !(r >= 1.0 && whole(r) && r <= mxGetNumberOfElements(rings))) return false;
        last = x;
    }
    return true;
}

// Ring j of a batch's run as the run of ringmech_layer_relax: the element of the rings it came
// from with its coordinates (those that are 80-element real doubles, in their shapes), its set
// unpacked into rows, its state.
Array aloneRun(const mxArray *run, const mxArray *rings, std::size_t j)
{
    const std::size_t from = static_cast<std::size_t>(mxGetPr(fieldOf(run, "from"))[j]) - 1;
    const double *p = mxGetPr(fieldOf(run, "positions")) + j * 4 * RING_NODES;
    const std::vector<std::string> names = fieldNames(rings);
    const Array ring = Array::structArray(1, 1, names), source = elementOf(rings, from);
    for (const std::string &name : names) {
        Array value = source.field(name);
        for (int c = 0; c < 4; ++c)
            if (name == RING_FIELDS[c] && value && realDouble(value.get()) && value.size() == RING_NODES)
                value = doubles(value.rows(), value.columns(), Values(p + c * RING_NODES, p + (c + 1) * RING_NODES));
        setElement(ring, 0, name, value);
    }
    const mxArray *sets = fieldOf(run, "coef");
    std::size_t packed = 0;
    for (std::size_t c : COEFFICIENT_ELEMENTS) packed += c;
    const double *set = mxGetPr(sets) + (mxGetNumberOfElements(sets) == packed ? 0 : j * packed);
    Fields coef;
    for (int c = 0; c < RING_COEFFICIENT_COUNT; ++c) {
        coef.push_back({COEFFICIENT_NAMES[c], Array::row(Values(set, set + COEFFICIENT_ELEMENTS[c]))});
        set += COEFFICIENT_ELEMENTS[c];
    }
    const double *state = mxGetPr(fieldOf(run, "state")) + j * layer::DESCENT_DOUBLES;
    return Array::structure({{"ring", ring},
                             {"coef", Array::structure(coef)},
                             {"state", Array::row(Values(state, state + layer::DESCENT_DOUBLES))}});
}

// A batch's run handed back with rings: refused exactly when its frame is not as a slice
// leaves it or ringmech_layer_relax refuses the run of one of its rings alone; else each ring
// ends as that run ends alone. Returns the end.
BatchEnd checkBatchRun(const std::vector<Array> &args, const std::vector<Array> &results, bool refused)
{
    const mxArray *run = args[0].get(), *rings = args[1].get();
    std::size_t m = 0;
    const bool frame = batchRunFrame(run, rings, m);
    std::vector<Alone> alone;
    bool aloneRefused = false;
    for (std::size_t j = 0; frame && j < m; ++j) {
        alone.push_back(relaxAlone({aloneRun(run, rings, j)}));
        aloneRefused = aloneRefused || alone.back().refused;
    }
    expect(refused == (!frame || aloneRefused),
           refused ? "a batch's run was refused, though its frame is sound and each ring's run goes on alone: " +
                         textOf(fieldOf(results[4].get(), "message"))
                   : std::string(frame ? "a batch's run was accepted, though the run of a ring is refused alone"
                                       : "a batch's run was accepted, though its frame is not as a slice leaves it"));
    if (refused) return {};
    const BatchEnd end = followBatch(batchPlugin(), results, valuesOf(fieldOf(run, "index")), args[1],
                                     valueOf(fieldOf(run, "threads")));
    for (std::size_t j = 0; j < m; ++j)
        expectAsAlone(end, j, alone[j], nullptr, true, "ring " + std::to_string(j + 1) + " of the batch's run");
    return end;
}

// The runs a batch's first slice hands back, made once: 64 rings of the generated sets, a
// label each, with a step length and a step limit per ring. A slice gives each ring 65536
// steps times the threads over the rings: the two rings with 40 steps more go on in a second
// slice, the others end in the first. One run holds one coefficient set, a tolerance checked
// every 7 steps and one thread; the other a set per ring and three threads.
const std::vector<BatchRun> &makeBatchRuns()
{
    static std::vector<BatchRun> runs;
    const std::size_t n = 64;
    std::vector<std::string> ringNames = {"label", "ax", "ay", "bx", "by"};
    for (int form = 0; form < 2; ++form) {
        const double threads = form == 0 ? 1.0 : 3.0, budget = std::floor(65536.0 * threads / n);
        const Array rings = Array::structArray(1, n, ringNames);
        const Array sets = Array::structArray(1, form == 0 ? 1 : n, std::vector<std::string>(COEFFICIENT_NAMES, COEFFICIENT_NAMES + RING_COEFFICIENT_COUNT));
        Values h(n), steps(n);
        for (std::size_t k = 0; k < n; ++k) {
            const std::vector<Values> &d = defaults(k % SEEDS);
            setElement(rings, k, "label", Array::scalar(static_cast<double>(k)));
            for (int c = 0; c < 4; ++c) setElement(rings, k, RING_FIELDS[c], Array::row(d[c]));
            for (int c = 0; c < RING_COEFFICIENT_COUNT && (form == 1 || k == 0); ++c)
                setElement(sets, k, COEFFICIENT_NAMES[c], Array::row(defaults(form == 0 ? 0 : k % SEEDS)[4 + c]));
            h[k] = k % 3 == 0 ? 2e-4 : 1e-3;
            steps[k] = k % 30 == 12 ? budget + 40.0 : static_cast<double>(k % 9);
        }
        std::vector<Array> args = {rings, sets, Array::text("StepLength"), Array::row(h), Array::text("Steps"),
                                   Array::row(steps), Array::text("Halvings"), Array::scalar(2),
                                   Array::text("Threads"), Array::scalar(threads)};
        if (form == 0)
            args = withOptions(args, {{"ForceTolerance", Array::scalar(0)}, {"CheckEvery", Array::scalar(7)}});
        const CallResult first = batchPlugin().call(5, args);
        expect(first.ok && emptyDouble(first.results[4].get()), "the long batch was refused");
        expect(!emptyDouble(first.results[3].get()), "the long batch ended in its first slice");
        checkBatch(args, first.results);
        BatchRun b;
        b.run = first.results[3];
        b.rings = rings;
        const CallResult next = batchPlugin().call(5, {b.run, b.rings});
        expect(next.ok, "going on with the long batch raised a host error");
        b.end = checkBatchRun({b.run, b.rings}, next.results, false).bytes();
        runs.push_back(b);
    }
    return runs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const EntryInfo &e = entry();
    static const standin::Plugin plugin(standinPath(e.name));
    if (e.id == RELAX && !sliceRun) sliceRun = &makeSliceRun(plugin);
    if (e.id == BATCH && !batchRuns) batchRuns = &makeBatchRuns();
    Input in(data, size);

    const unsigned header = in.byte();
    const int nargs = (header & 15) < 8 ? e.plain + static_cast<int>(header & 15)
                                        : static_cast<int>(in.byte() % MAX_ARGUMENTS);
    const int nlhs = (header >> 4) == 15 ? static_cast<int>(in.byte() % (e.results + 3)) : e.results;
    const std::vector<Values> &d = defaults(in.byte());

    std::vector<Array> args;
    bool unchangedRun = false;
    for (int k = 0; k < nargs; ++k) args.push_back(makeArgument(in, k, args, d, unchangedRun));
    bound(args);

    const bool resumed = runCall(args);
    const bool valid = !resumed && validCall(args);
    if (e.id == BATCH && resumed) {  // the run as a slice handed it back, with its own rings
        bool same = false;
        for (const BatchRun &b : *batchRuns)
            same = same || (bytesOf(b.run.get()) == bytesOf(args[0].get()) && bytesOf(b.rings.get()) == bytesOf(args[1].get()));
        unchangedRun = same;
    }
    std::vector<std::vector<unsigned char>> before;
    for (const Array &a : args) before.push_back(bytesOf(a.get()));

    const CallResult r = plugin.call(nlhs, args);

    for (std::size_t k = 0; k < args.size(); ++k)
        expect(bytesOf(args[k].get()) == before[k], "argument " + std::to_string(k + 1) + " changed");
    if (nlhs != e.results) {
        expect(!r.ok && r.message == "Incorrect number of output arguments.",
               "a wrong result count gave: " + (r.ok ? std::string("success") : r.message));
        expect(r.created.empty(), "a wrong result count created arrays");
        return 0;
    }
    expect(r.ok, "the call raised a host error: [" + r.identifier + "] " + r.message);
    expect(r.results.size() == static_cast<std::size_t>(e.results), "wrong number of results");
    for (const Array &a : r.results) expect(static_cast<bool>(a), "a result was left unset");

    // A refusal: the last result, every other one empty.
    const mxArray *last = r.results.back().get();
    // A struct array of rings or of sets: the single-ring entry hands the call on to the batch
    // entry (a struct with the one field batch), before it checks anything else.
    if (e.id == RELAX && !resumed) {
        const auto many = [](const Array &a) { return mxIsStruct(a.get()) && mxGetNumberOfElements(a.get()) != 1; };
        const bool batch = args.size() >= 2 && (many(args[0]) || many(args[1]));
        const bool marked = mxIsStruct(last) && mxGetNumberOfFields(last) == 1 && mxGetFieldNumber(last, "batch") >= 0;
        expect(batch == marked, batch ? "a batch was not handed on" : "a single ring's call was handed on as a batch");
        if (marked) {
            expect(emptyDouble(r.results[0].get()), "a batch was handed on with a ring");
            return 0;
        }
    }
    const bool refused = mxIsStruct(last) && mxGetFieldNumber(last, "identifier") >= 0 &&
                         (e.id != RELAX || emptyDouble(r.results[0].get()));
    if (refused) {
        expectRefusal(last);
        for (int k = 0; k + 1 < e.results; ++k)
            expect(emptyDouble(r.results[k].get()), "a refusal with result " + std::to_string(k + 1) + " not empty");
        expect(!valid, "a valid call was refused: " + textOf(fieldOf(last, "message")));
        expect(!(resumed && unchangedRun), "the run a slice handed back was refused: " + textOf(fieldOf(last, "message")));
        if (e.id == BATCH && resumed) checkBatchRun(args, r.results, true);
        return 0;
    }
    expect(valid || resumed, "an invalid call was accepted");
    if (e.id != RELAX) expect(emptyDouble(last), "an accepted call's last result is not empty");

    switch (e.id) {
    case SETUP: checkSetup(args, r.results[0].get()); break;
    case COEFFICIENTS: checkCoefficients(args, r.results[0].get()); break;
    case FORCES: checkForces(args, r.results); break;
    case MEASURE: checkMeasure(args, r.results[0].get()); break;
    case INSPECT: checkInspect(args, r.results[0].get()); break;
    case BATCH:
        if (!resumed) {
            checkBatch(args, r.results);
        } else {
            const std::vector<unsigned char> end = checkBatchRun(args, r.results, false).bytes();
            for (const BatchRun &b : *batchRuns)
                if (unchangedRun && bytesOf(b.run.get()) == bytesOf(args[0].get()))
                    expect(end == b.end, "going on with the batch's run gave other results");
        }
        break;
    case RELAX:
        if (!resumed) {
            checkRelax(args, r.results);
            break;
        }
        {
            const mxArray *run = args[0].get(), *state = fieldOf(run, "state");
            layer::Descent s;
            std::memcpy(&s, mxGetPr(state), sizeof s);
            const RunStart x = {fieldOf(run, "ring"), s.steps, s.halvings, s.stepLength, s.halved, s.done,
                                s.tolerance == s.tolerance, s.recordEvery > 0.0, s.recordRings != 0.0,
                                unchangedRun};
            checkRelaxResults(r.results, x.ring, x);
            if (unchangedRun) {
                std::vector<unsigned char> end;
                for (const Array &a : r.results) {
                    const std::vector<unsigned char> b = bytesOf(a.get());
                    end.insert(end.end(), b.begin(), b.end());
                }
                expect(end == sliceRun->end, "going on with the slice's run gave other results");
            }
        }
        break;
    }
    return 0;
}
