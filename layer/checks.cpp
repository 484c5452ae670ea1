// The checks of rings and coefficient sets (checks.h).
#include "checks.h"

#include <string.h>

#include <algorithm>
#include <string>

#include "arrays.h"
#include "layer_tables.h"

namespace layer {

// ---- Rings -----------------------------------------------------------------------------------

namespace {

// The order fixes what index 0..3 means in Ring's field and data, in ringData's output and in
// ringStateOf.
const char *const RING_FIELDS[4] = {"ax", "ay", "bx", "by"};

// Callers rely on this not returning: checkRing goes on to read the array it has just tested.
[[noreturn]] void notARing(const char *caller, const mxArray *ring)
{
    refuse("badRing", caller,
           "the ring must be a struct with fields ax, ay, bx and by, 80 elements each; "
           "received %s.",
           received(ring).c_str());
}

// Tests that the names exist, not what they hold; further fields are allowed. The values are
// checked per element in checkRingAt, or per matrix in ringsOf.
bool hasRingFields(const mxArray *s)
{
    for (const char *name : RING_FIELDS)
        if (mxGetFieldNumber(s, name) < 0) return false;
    return true;
}

// A 1x1 struct whose ax is a matrix of 80 rows and two or more columns: a ring set.
bool isRingSet(const mxArray *s)
{
    const mxArray *ax = mxGetField(s, 0, "ax");
    // Looks at ax alone; ringsOf then holds the other three fields to its size. An ax of 80 x 1 is
    // a single ring, not a set of one.
    return ax && mxGetNumberOfDimensions(ax) == 2 && mxGetM(ax) == RING_NODES && mxGetN(ax) > 1;
}

}  // namespace

Ring checkRing(const char *caller, const mxArray *ring)
{
    // These tests come first because checkRingAt takes for granted that it is given a struct.
    if (!ring || !mxIsStruct(ring) || mxGetNumberOfElements(ring) != 1) notARing(caller, ring);
    return checkRingAt(caller, ring, 0);
}

// Expects a struct and an element within it. The Ring returned points into the MATLAB arrays, so
// it is usable only as long as they exist.
Ring checkRingAt(const char *caller, const mxArray *rings, size_t element)
{
    if (!hasRingFields(rings)) notARing(caller, rings);
    Ring r;
    for (int k = 0; k < 4; ++k) {
        const mxArray *v = mxGetField(rings, element, RING_FIELDS[k]);
        // Tested for each element, since in a struct array the same field may hold a different
        // class or size from one element to the next, or nothing.
        if (!v || !isRealDouble(v) || mxGetNumberOfElements(v) != RING_NODES || !isVector(v))
            refuse("badRing", caller, "ring.%s must be a real double vector of 80 elements; received %s.",
                   RING_FIELDS[k], received(v).c_str());
        r.field[k] = v;
        r.data[k] = mxGetPr(v);
    }
    return r;
}

// Copies no coordinates: whatever is written through the state lands in the four arrays given.
RingState ringStateOf(double *const data[4]) { return {data[0], data[1], data[2], data[3]}; }

// Sorts the argument into one of three forms. Only a ring set is checked in full here; the rings
// of the other two forms are checked one at a time, when ringData asks for them.
Rings ringsOf(const char *caller, const mxArray *rings, bool batch)
{
    // An empty struct array also comes this way and gives a count of 0 rather than a refusal; a 1
    // x 5 one gives 5.
    if (rings && mxIsStruct(rings) && mxGetNumberOfElements(rings) != 1)
        return {RINGS_ARRAY, mxGetNumberOfElements(rings), rings};
    if (!rings || !mxIsStruct(rings)) {
        // batch changes the wording of the refusal, not what is accepted.
        if (batch)
            refuse("badRing", caller,
                   "the rings must be a struct array with fields ax, ay, bx and by, 80 elements "
                   "each; received %s.",
                   received(rings).c_str());
        notARing(caller, rings);
    }
    // A struct that lacks a field is passed on as one ring, so that checkRingAt refuses it with
    // the message for a single ring.
    if (!hasRingFields(rings) || !isRingSet(rings)) return {RINGS_ONE, 1, rings};
    // The column count of ax is the number of rings. The others must match it, because ringData
    // steps through all four matrices with the same offset and no further check.
    const size_t n = mxGetN(mxGetField(rings, 0, "ax"));
    for (const char *name : RING_FIELDS) {
        const mxArray *v = mxGetField(rings, 0, name);
        if (!v || !isRealDouble(v) || mxGetNumberOfDimensions(v) != 2 || mxGetM(v) != RING_NODES ||
            mxGetN(v) != n)
            refuse("badRing", caller,
                   "in a ring set, ring.%s must be a real double matrix of 80 rows and one column "
                   "per ring, %zu as ring.ax; received %s.",
                   name, n, received(v).c_str());
    }
    return {RINGS_SET, n, rings};
}

// k must be below the count that ringsOf returned; it is not tested here. The pointers set in data
// lead into the MATLAB arrays.
void ringData(const char *caller, const Rings &rings, size_t k, const double *data[4])
{
    // MATLAB stores matrices by column, so ring k is 80 consecutive doubles from k * 80: ring 2
    // starts at element 160.
    if (rings.form == RINGS_SET) {
        for (int c = 0; c < 4; ++c)
            data[c] = mxGetPr(mxGetField(rings.given, 0, RING_FIELDS[c])) + k * RING_NODES;
        return;
    }
    const Ring r = checkRingAt(caller, rings.given, rings.form == RINGS_ONE ? 0 : k);
    for (int c = 0; c < 4; ++c) data[c] = r.data[c];
}

// ---- Coefficients ----------------------------------------------------------------------------

#define LAYER_COEFFICIENT_NAME(name, elements) #name,
// Names and sizes are expanded from the same table, so index c means the same coefficient in both,
// and in the values, counts and columns of a Coefficients.
const char *const COEFFICIENT_NAMES[COEFFICIENTS] = {RING_COEFFICIENTS(LAYER_COEFFICIENT_NAME)};
#undef LAYER_COEFFICIENT_NAME
#define LAYER_COEFFICIENT_ELEMENTS(name, elements) elements,
const size_t COEFFICIENT_ELEMENTS[COEFFICIENTS] = {RING_COEFFICIENTS(LAYER_COEFFICIENT_ELEMENTS)};
#undef LAYER_COEFFICIENT_ELEMENTS

// The place of coefficient c in a packed column. With c = COEFFICIENTS it is the length of the
// whole column.
size_t coefficientOffset(int c)
{
    size_t offset = 0;
    for (int k = 0; k < c; ++k) offset += COEFFICIENT_ELEMENTS[k];
    return offset;
}

namespace {

std::string joined(const std::vector<std::string> &list)
{
    std::string text;
    for (size_t k = 0; k < list.size(); ++k) text += (k ? ", " : "") + list[k];
    return text;
}

// Every unknown, repeated and missing name in one refusal; else values[k] is the value given
// for coefficient k.
void matchNames(const char *caller, const std::vector<std::string> &given,
                const std::vector<const mxArray *> &givenValues, const mxArray **values)
{
    std::vector<std::string> unknown, repeated, missing;
    for (const std::string &name : given)
        if (std::find(COEFFICIENT_NAMES, COEFFICIENT_NAMES + COEFFICIENTS, name) ==
            COEFFICIENT_NAMES + COEFFICIENTS)
            unknown.push_back(name);
    // Sorting a copy brings equal names together; comparing with the last one reported lists a
    // name given three times once.
    std::vector<std::string> sorted = given;
    std::sort(sorted.begin(), sorted.end());
    for (size_t k = 1; k < sorted.size(); ++k)
        if (sorted[k] == sorted[k - 1] && (repeated.empty() || repeated.back() != sorted[k]))
            repeated.push_back(sorted[k]);
    for (int c = 0; c < COEFFICIENTS; ++c) {
        values[c] = nullptr;
        for (size_t k = 0; k < given.size() && !values[c]; ++k)
            if (given[k] == COEFFICIENT_NAMES[c]) values[c] = givenValues[k];
        // A name that was given with a null value is not missing. Its values[c] stays null, and
        // takeValues refuses it as a bad value instead.
        if (!values[c] && std::find(given.begin(), given.end(), COEFFICIENT_NAMES[c]) == given.end())
            missing.push_back(COEFFICIENT_NAMES[c]);
    }
    if (unknown.empty() && repeated.empty() && missing.empty() && given.size() == COEFFICIENTS) return;
    std::string parts;
    if (!unknown.empty()) parts += "unknown " + joined(unknown);
    if (!repeated.empty()) parts += (parts.empty() ? "" : "; ") + std::string("given more than once ") + joined(repeated);
    if (!missing.empty()) parts += (parts.empty() ? "" : "; ") + std::string("missing ") + joined(missing);
    refuse("coefficientNames", caller,
           "the 18 coefficients must each be given once by name; %s (ringmech.coefficients() "
           "lists them).",
           parts.c_str());
}

// Coefficient c's value, of one set, or (rings > 1) with one column per ring.
bool takes(const mxArray *v, size_t want, size_t rings)
{
    if (!v || !isRealDouble(v)) return false;
    const size_t n = mxGetNumberOfElements(v);
    // A lone scalar also stands for 80 equal elements, but not for a pair: a coefficient of 2
    // elements needs both.
    if ((n == want || (n == 1 && want == RING_NODES)) && (n == 1 || isVector(v))) return true;
    // Such a matrix has want * rings elements, more than want, so it cannot be mistaken for one
    // set. For 5 rings a scalar coefficient comes as 1 x 5 and a nodal one as 80 x 5.
    return rings > 1 && mxGetNumberOfDimensions(v) == 2 && mxGetM(v) == want && mxGetN(v) == rings;
}

// Whether coefficient c is a radius limit (RING_COEFFICIENT_LIMITS), found once by name.
bool isLimit(int c)
{
    struct Limits {
        bool is[COEFFICIENTS];
        Limits()
        {
            for (int k = 0; k < COEFFICIENTS; ++k) {
#define LAYER_IS_LIMIT(name) || strcmp(COEFFICIENT_NAMES[k], #name) == 0
                // Expands to false || strcmp(...) == 0 || ..., one comparison for each name in the
                // list of limits.
                is[k] = false RING_COEFFICIENT_LIMITS(LAYER_IS_LIMIT);
#undef LAYER_IS_LIMIT
            }
        }
    };
    static const Limits limits;
    return limits.is[c];
}

// A radius limit's values, each positive or Inf, or refused (naming a bad element of many).
void checkLimit(const char *caller, int c, const mxArray *v)
{
    const size_t n = mxGetNumberOfElements(v);
    const double *p = mxGetPr(v);
    // The negated comparison refuses NaN along with zero and negative values, while Inf passes.
    // The message counts elements from 1, as MATLAB does.
    for (size_t k = 0; k < n; ++k)
        if (!(p[k] > 0.0))
            refuse("badCoefficient", caller,
                   "coefficient %s must be a positive radius, or Inf for no limit; received %s%s.",
                   COEFFICIENT_NAMES[c], received(v).c_str(),
                   n == 1 ? "" : (", whose element " + std::to_string(k + 1) + " is " + number(p[k])).c_str());
}

// Checks each value's class and size, in the order of the table, and takes its elements.
void takeValues(const char *caller, const mxArray *const *values, size_t rings, Coefficients &out)
{
    for (int c = 0; c < COEFFICIENTS; ++c) {
        const mxArray *v = values[c];
        const size_t want = COEFFICIENT_ELEMENTS[c];
        if (!takes(v, want, rings)) {
            const char *shape = want == RING_NODES ? "a scalar or a vector of 80 elements"
                                : want == 2        ? "a vector of 2 elements"
                                                   : "a scalar";
            if (rings > 1)
                refuse("badCoefficient", caller,
                       "coefficient %s must be a real double, %s, or a matrix of %zu row%s and one "
                       "column per ring (%zu); received %s.",
                       COEFFICIENT_NAMES[c], shape, want, want == 1 ? "" : "s", rings, received(v).c_str());
            refuse("badCoefficient", caller, "coefficient %s must be a real double, %s; received %s.",
                   COEFFICIENT_NAMES[c], shape, received(v).c_str());
        }
        // Comes after takes, which has made sure that the value is a real double whose elements
        // can be read.
        if (isLimit(c)) checkLimit(caller, c, v);
        const double *p = mxGetPr(v);
        const size_t n = mxGetNumberOfElements(v);
        // One column means that the rings share the value. With 5 rings, an 80 x 5 matrix has 400
        // elements and gets columns 5 and counts 80; a vector of 80 gets 1 and 80, a scalar 1 and
        // 1.
        out.columns[c] = n == want || n == 1 ? 1 : rings;
        out.counts[c] = n == 1 ? 1 : want;
        // Spread out so that readers can index 80 elements whatever was given. values[c] then
        // points into out itself and lasts no longer than out; otherwise it points into the MATLAB
        // array.
        if (n == 1 && want == RING_NODES) {
            for (int k = 0; k < RING_NODES; ++k) out.expanded[c][k] = p[0];
            out.values[c] = out.expanded[c];
        } else {
            out.values[c] = p;
        }
    }
}

// The values of element `element` of a struct (array) of coefficients, by name.
void structValues(const char *caller, const mxArray *s, size_t element, const mxArray **values)
{
    const int fields = mxGetNumberOfFields(s);
    // Field names in a struct are unique, so 18 fields among which each of the 18 names is found
    // leave no room for an unknown one.
    bool exact = fields == COEFFICIENTS;
    for (int c = 0; c < COEFFICIENTS && exact; ++c) {
        exact = mxGetFieldNumber(s, COEFFICIENT_NAMES[c]) >= 0;
        if (exact) values[c] = mxGetField(s, element, COEFFICIENT_NAMES[c]);
    }
    // Reached only when a name is missing or there is one too many, so matchNames is sure to
    // refuse; the lists are built for its message.
    if (!exact) {
        std::vector<std::string> given;
        std::vector<const mxArray *> givenValues;
        for (int k = 0; k < fields; ++k) {
            given.push_back(mxGetFieldNameByNumber(s, k));
            givenValues.push_back(mxGetField(s, element, given.back().c_str()));
        }
        matchNames(caller, given, givenValues, values);
    }
}

}  // namespace

// before is the number of arguments ahead of the coefficients in the caller's list, used to number
// a bad one: with before = 1, k = 2 is reported as argument 4.
void checkCoefficients(const char *caller, const mxArray *const *arguments, int count, int before,
                       Coefficients &out)
{
    const mxArray *values[COEFFICIENTS];
    if (count == 1 && mxIsStruct(arguments[0]) && mxGetNumberOfElements(arguments[0]) == 1) {
        structValues(caller, arguments[0], 0, values);
    } else if (count == 1) {
        refuse("badCoefficients", caller,
               "the coefficients must be a struct or name-value pairs (see ringmech.coefficients); "
               "received %s.",
               received(arguments[0]).c_str());
    } else {
        // A count of 0 passes this test and is refused by matchNames, with the 18 names listed as
        // missing.
        if (count % 2 != 0)
            refuse("badCoefficients", caller,
                   "the coefficients come as one struct or as name-value pairs; received %s.",
                   counted(count, "argument").c_str());
        std::vector<std::string> given;
        std::vector<const mxArray *> givenValues;
        for (int k = 0; k < count; k += 2) {
            if (!isTextRow(arguments[k]))
                refuse("badCoefficients", caller,
                       "argument %d must be a coefficient name such as 'aTension'; received %s.",
                       before + k + 1, received(arguments[k]).c_str());
            given.push_back(textOf(arguments[k]));
            givenValues.push_back(arguments[k + 1]);
        }
        matchNames(caller, given, givenValues, values);
    }
    // With rings = 1 a matrix of one column per ring is refused here; checkCoefficientStruct is
    // the way in for those.
    takeValues(caller, values, 1, out);
}

void checkCoefficientStruct(const char *caller, const mxArray *coefficients, Coefficients &out,
                            size_t rings)
{
    if (!coefficients || !mxIsStruct(coefficients) || mxGetNumberOfElements(coefficients) != 1)
        refuse("badCoefficients", caller,
               "the coefficients must be a struct of the 18 names (see ringmech.coefficients); "
               "received %s.",
               received(coefficients).c_str());
    const mxArray *values[COEFFICIENTS];
    structValues(caller, coefficients, 0, values);
    takeValues(caller, values, rings, out);
}

// The elements of a struct array share their fields, so the names are looked up once here and
// checkCoefficientStructAt can read each element by field number.
SetFields setFieldsOf(const char *caller, const mxArray *sets)
{
    SetFields f;
    bool exact = mxGetNumberOfFields(sets) == COEFFICIENTS;
    for (int c = 0; c < COEFFICIENTS && exact; ++c) {
        f.number[c] = mxGetFieldNumber(sets, COEFFICIENT_NAMES[c]);
        exact = f.number[c] >= 0;
    }
    // structValues applies the same test to the names and therefore refuses, so a partly filled f
    // is not returned.
    if (!exact) {  // the names of element 0 refused, as for one set
        const mxArray *values[COEFFICIENTS];
        structValues(caller, sets, 0, values);
    }
    return f;
}

// fields must come from setFieldsOf on the same struct array; the numbers are not checked again.
// The values of each element still are, as two elements may hold different ones.
void checkCoefficientStructAt(const char *caller, const mxArray *sets, size_t element,
                              const SetFields &fields, Coefficients &out)
{
    const mxArray *values[COEFFICIENTS];
    for (int c = 0; c < COEFFICIENTS; ++c) values[c] = mxGetFieldByNumber(sets, element, fields.number[c]);
    takeValues(caller, values, 1, out);
}

RingParameters parametersOf(const Coefficients &c) { return ringParametersFrom(c.values); }

// A non-null expanded[k] takes precedence over the checked value, whatever the ring. Otherwise a
// coefficient with columns moves on by whole columns: ring 3 of an 80 x 5 matrix starts at element
// 240. A shared one stays at its start.
RingParameters parametersFor(const Coefficients &c, size_t ring, const double *const expanded[COEFFICIENTS])
{
    const double *values[COEFFICIENTS];
    for (int k = 0; k < COEFFICIENTS; ++k)
        values[k] = expanded && expanded[k] ? expanded[k]
                                            : c.values[k] + (c.columns[k] > 1 ? ring * COEFFICIENT_ELEMENTS[k] : 0);
    return ringParametersFrom(values);
}

// column must have room for coefficientOffset(COEFFICIENTS) doubles. The offset advances past a
// null coefficient too, whose place is filled with zeros, so the layout stays the one
// unpackedCoefficients reads.
void packParameters(const RingParameters &p, double *column)
{
    size_t offset = 0;
#define LAYER_PACK(name, elements)                                                             \
    if (p.name)                                                                                \
        memcpy(column + offset, p.name, (elements) * sizeof(double));                          \
    else                                                                                       \
        memset(column + offset, 0, (elements) * sizeof(double));                               \
    offset += (elements);
    RING_COEFFICIENTS(LAYER_PACK)
#undef LAYER_PACK
}

// The result points into column, which has to outlive it. A coefficient that was null when packed
// comes back as a pointer to zeros, not as null.
RingParameters unpackedCoefficients(const double *column)
{
    const double *values[COEFFICIENTS];
    for (int k = 0; k < COEFFICIENTS; ++k) values[k] = column + coefficientOffset(k);
    return ringParametersFrom(values);
}

// When this is false, parametersFor without expanded values gives the same parameters for each
// ring.
bool perRing(const Coefficients &c)
{
    for (int k = 0; k < COEFFICIENTS; ++k)
        if (c.columns[k] > 1) return true;
    return false;
}

}  // namespace layer
