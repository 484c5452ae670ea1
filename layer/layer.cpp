// What the layer's compiled entries share: refusals, descriptions of received values, the
// checks of rings, coefficient sets and options, and the results they build.
#include "layer.h"

#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <vector>

namespace layer {

// ---- Refusals and descriptions -----------------------------------------------------------

void refuse(const char *mnemonic, const char *caller, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string sentence(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) vsnprintf(&sentence[0], sentence.size() + 1, format, again);
    va_end(again);
    throw Refusal{std::string("ringmech:") + mnemonic, std::string(caller) + ": " + sentence};
}

mxArray *refusalStruct(const Refusal &refusal)
{
    static const char *const names[] = {"message", "identifier"};
    mxArray *s = newStruct(names, 2);
    setField(s, "message", mxCreateString(refusal.message.c_str()));
    setField(s, "identifier", mxCreateString(refusal.identifier.c_str()));
    return s;
}

std::string counted(int n, const char *noun)
{
    char text[64];
    snprintf(text, sizeof text, "%d %s%s", n, noun, n == 1 ? "" : "s");
    return text;
}

namespace {

// The characters of a char array, as text.
std::string textOf(const mxArray *value)
{
    char *chars = mxArrayToString(value);
    std::string text = chars ? chars : "";
    mxFree(chars);
    return text;
}

// A char row: what the layer takes as a name.
bool isTextRow(const mxArray *value)
{
    return mxIsChar(value) && mxGetNumberOfDimensions(value) == 2 && mxGetDimensions(value)[0] == 1;
}

// A number as the layer's messages print it: up to 15 significant digits, and Inf, -Inf,
// NaN spelled as the hosts spell them.
std::string number(double x)
{
    if (x != x) return "NaN";
    if (x == HUGE_VAL) return "Inf";
    if (x == -HUGE_VAL) return "-Inf";
    char text[40];
    snprintf(text, sizeof text, "%.15g", x);
    return text;
}

bool isVector(const mxArray *value)
{
    const mwSize *d = mxGetDimensions(value);
    return mxGetNumberOfDimensions(value) == 2 && (d[0] == 1 || d[1] == 1);
}

bool isRealDouble(const mxArray *value)
{
    return mxIsDouble(value) && !mxIsComplex(value) && !mxIsSparse(value);
}

}  // namespace

std::string received(const mxArray *value)
{
    if (!value) return "an unset value";
    if (isTextRow(value)) return "the text '" + textOf(value) + "'";
    const bool numeric = mxIsNumeric(value), logical = mxIsLogical(value);
    const std::string kind = mxGetClassName(value);
    if ((numeric || logical) && mxGetNumberOfElements(value) == 1 && !mxIsComplex(value) &&
        !mxIsSparse(value))
        return "the " + kind + " " + number(mxGetScalar(value));
    std::string dims;
    const mwSize *d = mxGetDimensions(value);
    for (mwSize k = 0; k < mxGetNumberOfDimensions(value); ++k) {
        if (k > 0) dims += "x";
        dims += std::to_string(static_cast<unsigned long long>(d[k]));
    }
    std::string described = kind;
    if (numeric && mxIsComplex(value)) described = "complex " + described;
    if (mxIsSparse(value)) described = "sparse " + described;
    if (mxIsStruct(value)) {
        std::string text = "a " + dims + " struct";
        const int fields = mxGetNumberOfFields(value);
        for (int k = 0; k < fields; ++k)
            text += (k == 0 ? " with fields " : ", ") + std::string(mxGetFieldNameByNumber(value, k));
        return text;
    }
    if (numeric || logical || mxIsChar(value)) return "a " + dims + " " + described + " array";
    return "a " + dims + " " + described;
}

bool isRealScalar(const mxArray *value)
{
    return isRealDouble(value) && mxGetNumberOfElements(value) == 1;
}

// ---- Rings -----------------------------------------------------------------------------------

namespace {
const char *const RING_FIELDS[4] = {"ax", "ay", "bx", "by"};
}

Ring checkRing(const char *caller, const mxArray *ring)
{
    if (!ring || !mxIsStruct(ring) || mxGetNumberOfElements(ring) != 1)
        refuse("badRing", caller,
               "the ring must be a struct with fields ax, ay, bx and by, 80 elements each; "
               "received %s.",
               received(ring).c_str());
    return checkRingAt(caller, ring, 0);
}

Ring checkRingAt(const char *caller, const mxArray *rings, size_t element)
{
    if (mxGetFieldNumber(rings, "ax") < 0 || mxGetFieldNumber(rings, "ay") < 0 ||
        mxGetFieldNumber(rings, "bx") < 0 || mxGetFieldNumber(rings, "by") < 0)
        refuse("badRing", caller,
               "the ring must be a struct with fields ax, ay, bx and by, 80 elements each; "
               "received %s.",
               received(rings).c_str());
    Ring r;
    for (int k = 0; k < 4; ++k) {
        const mxArray *v = mxGetField(rings, element, RING_FIELDS[k]);
        if (!v || !isRealDouble(v) || mxGetNumberOfElements(v) != RING_NODES || !isVector(v))
            refuse("badRing", caller, "ring.%s must be a real double vector of 80 elements; received %s.",
                   RING_FIELDS[k], received(v).c_str());
        r.field[k] = v;
        r.data[k] = mxGetPr(v);
    }
    return r;
}

RingState ringStateOf(double *const data[4]) { return {data[0], data[1], data[2], data[3]}; }

mxArray *ringLike(const mxArray *ring, mxArray *const coordinates[4])
{
    mxArray *out = newStructMatrix(ring, 1, 1);
    fillRing(out, 0, ring, 0, coordinates);
    return out;
}

void fillRing(mxArray *out, size_t element, const mxArray *rings, size_t from,
              mxArray *const coordinates[4])
{
    const int count = mxGetNumberOfFields(rings);
    for (int k = 0; k < count; ++k) {
        const char *name = mxGetFieldNameByNumber(rings, k);
        int which = -1;
        for (int c = 0; c < 4; ++c)
            if (coordinates && strcmp(name, RING_FIELDS[c]) == 0) which = c;
        if (which >= 0) {
            mxSetField(out, element, name, coordinates[which]);
        } else {
            const mxArray *v = mxGetField(rings, from, name);
            if (v) mxSetField(out, element, name, mxDuplicateArray(v));
        }
    }
}

mxArray *newStructMatrix(const mxArray *like, size_t rows, size_t columns)
{
    const int count = mxGetNumberOfFields(like);
    std::vector<const char *> names(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) names[k] = mxGetFieldNameByNumber(like, k);
    return mxCreateStructMatrix(static_cast<mwSize>(rows), static_cast<mwSize>(columns), count,
                                names.data());
}

// ---- Coefficients ----------------------------------------------------------------------------

#define LAYER_COEFFICIENT_NAME(name, elements) #name,
const char *const COEFFICIENT_NAMES[COEFFICIENTS] = {RING_COEFFICIENTS(LAYER_COEFFICIENT_NAME)};
#undef LAYER_COEFFICIENT_NAME
#define LAYER_COEFFICIENT_ELEMENTS(name, elements) elements,
const size_t COEFFICIENT_ELEMENTS[COEFFICIENTS] = {RING_COEFFICIENTS(LAYER_COEFFICIENT_ELEMENTS)};
#undef LAYER_COEFFICIENT_ELEMENTS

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
    for (const std::string &name : given) {
        bool known = false;
        for (const char *n : COEFFICIENT_NAMES) known = known || name == n;
        if (!known) unknown.push_back(name);
    }
    std::vector<std::string> sorted = given;
    std::sort(sorted.begin(), sorted.end());
    for (size_t k = 1; k < sorted.size(); ++k)
        if (sorted[k] == sorted[k - 1] && (repeated.empty() || repeated.back() != sorted[k]))
            repeated.push_back(sorted[k]);
    for (int c = 0; c < COEFFICIENTS; ++c) {
        values[c] = nullptr;
        for (size_t k = 0; k < given.size() && !values[c]; ++k)
            if (given[k] == COEFFICIENT_NAMES[c]) values[c] = givenValues[k];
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

// Checks each value's class and size, in the order of the table, and takes its elements.
void takeValues(const char *caller, const mxArray *const *values, Coefficients &out)
{
    for (int c = 0; c < COEFFICIENTS; ++c) {
        const mxArray *v = values[c];
        const size_t want = COEFFICIENT_ELEMENTS[c];
        const size_t n = v ? mxGetNumberOfElements(v) : 0;
        if (!v || !isRealDouble(v) || !(n == want || (n == 1 && want == RING_NODES)) ||
            !(n == 1 || isVector(v))) {
            const char *shape = want == RING_NODES ? "a scalar or a vector of 80 elements"
                                : want == 2        ? "a vector of 2 elements"
                                                   : "a scalar";
            refuse("badCoefficient", caller, "coefficient %s must be a real double, %s; received %s.",
                   COEFFICIENT_NAMES[c], shape, received(v).c_str());
        }
        const double *p = mxGetPr(v);
        out.counts[c] = n;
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
    bool exact = fields == COEFFICIENTS;
    for (int c = 0; c < COEFFICIENTS && exact; ++c) {
        exact = mxGetFieldNumber(s, COEFFICIENT_NAMES[c]) >= 0;
        if (exact) values[c] = mxGetField(s, element, COEFFICIENT_NAMES[c]);
    }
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
    takeValues(caller, values, out);
}

void checkCoefficientStruct(const char *caller, const mxArray *coefficients, Coefficients &out)
{
    if (!coefficients || !mxIsStruct(coefficients) || mxGetNumberOfElements(coefficients) != 1)
        refuse("badCoefficients", caller,
               "the coefficients must be a struct of the 18 names (see ringmech.coefficients); "
               "received %s.",
               received(coefficients).c_str());
    checkCoefficients(caller, &coefficients, 1, 1, out);
}

void checkCoefficientStructAt(const char *caller, const mxArray *sets, size_t element, Coefficients &out)
{
    const mxArray *values[COEFFICIENTS];
    structValues(caller, sets, element, values);
    takeValues(caller, values, out);
}

RingParameters parametersOf(const Coefficients &c)
{
    return ringParametersFrom(c.values);
}

mxArray *coefficientStruct(const Coefficients &c)
{
    mxArray *s = newStruct(COEFFICIENT_NAMES, COEFFICIENTS);
    fillCoefficients(s, 0, c);
    return s;
}

void fillCoefficients(mxArray *sets, size_t element, const Coefficients &c)
{
    for (int k = 0; k < COEFFICIENTS; ++k) {
        const size_t n = c.counts[k] == 1 ? COEFFICIENT_ELEMENTS[k] : c.counts[k];
        mxArray *row = newMatrix(1, n);
        memcpy(mxGetPr(row), c.values[k], n * sizeof(double));
        mxSetField(sets, element, COEFFICIENT_NAMES[k], row);
    }
}

// ---- Options -----------------------------------------------------------------------------------

void readOptions(const char *caller, const char *const *names, int count,
                 const mxArray *const *arguments, int nargs, int before, const mxArray **values)
{
    for (int k = 0; k < count; ++k) values[k] = nullptr;
    if (nargs % 2 != 0)
        refuse("badOptions", caller, "options come in name-value pairs; received %s after the first %d.",
               counted(nargs, "argument").c_str(), before);
    for (int k = 0; k < nargs; k += 2) {
        if (!isTextRow(arguments[k]))
            refuse("badOptions", caller, "argument %d must be an option name such as '%s'; received %s.",
                   before + k + 1, names[0], received(arguments[k]).c_str());
        const std::string name = textOf(arguments[k]);
        int match = -1;
        for (int o = 0; o < count && match < 0; ++o) {
            const char *n = names[o];
            bool same = strlen(n) == name.size();
            for (size_t i = 0; same && i < name.size(); ++i) {
                const unsigned char a = static_cast<unsigned char>(name[i]);
                const unsigned char b = static_cast<unsigned char>(n[i]);
                same = (a >= 'A' && a <= 'Z' ? a + 32 : a) == (b >= 'A' && b <= 'Z' ? b + 32 : b);
            }
            if (same) match = o;
        }
        if (match < 0) {
            std::vector<std::string> list(names, names + count);
            refuse("unknownOption", caller, "unknown option '%s' (argument %d); the options are %s.",
                   name.c_str(), before + k + 1, joined(list).c_str());
        }
        values[match] = arguments[k + 1];
    }
}

// ---- ringmech.relax's options ---------------------------------------------------------------

namespace {

const char *const RELAX_OPTIONS[] = {"StepLength",     "Steps",      "Energy",      "Halvings",
                                     "ForceTolerance", "CheckEvery", "RecordEvery", "RecordRings",
                                     "Threads"};
enum {
    O_STEP_LENGTH,
    O_STEPS,
    O_ENERGY,
    O_HALVINGS,
    O_TOLERANCE,
    O_CHECK_EVERY,
    O_RECORD_EVERY,
    O_RECORD_RINGS,
    O_THREADS,
    O_COUNT
};

bool whole(double x) { return x < HUGE_VAL && floor(x) == x; }

// One option's values: one for every ring, or one per ring in a batch.
struct Values {
    const double *p;
    size_t n;
    double operator[](size_t ring) const { return p[n == 1 ? 0 : ring]; }
};

}  // namespace

std::vector<Descent> readRelaxOptions(const char *caller, const mxArray *const *arguments, int count,
                                      size_t rings, double *threads)
{
    const bool batch = threads != nullptr;
    if (!batch) rings = 1;
    const mxArray *v[O_COUNT];
    readOptions(caller, RELAX_OPTIONS, O_COUNT, arguments, count, 2, v);
    const auto bad = [&](int option, const char *what) {
        refuse("badOption", caller, "'%s' must be %s; received %s.", RELAX_OPTIONS[option], what,
               received(v[option]).c_str());
    };
    if (!v[O_STEP_LENGTH] || !v[O_STEPS]) {
        std::string given;
        for (int o = 0; o < O_COUNT; ++o)
            if (v[o]) given += (given.empty() ? "only '" : ", '") + std::string(RELAX_OPTIONS[o]) + "'";
        refuse("missingOption", caller, "the options 'StepLength' and 'Steps' are required; received %s.",
               given.empty() ? "no options" : given.c_str());
    }
    // An option of one value for every ring: `fallback` when not given, else its value, which
    // must pass `ok`.
    const auto one = [&](int o, double fallback, const char *what, bool (*ok)(double)) {
        if (!v[o]) return fallback;
        if (!(isRealScalar(v[o]) && ok(mxGetPr(v[o])[0]))) bad(o, what);
        return mxGetPr(v[o])[0];
    };
    // An option that a batch may give per ring: its values, each passing `ok`.
    std::string perRing;
    const auto values = [&](int o, const char *what, bool (*ok)(double)) {
        const mxArray *a = v[o];
        const size_t n = a && isRealDouble(a) ? mxGetNumberOfElements(a) : 0;
        bool fine = n == 1 || (batch && n == rings && n > 0 && isVector(a));
        for (size_t k = 0; fine && k < n; ++k) fine = ok(mxGetPr(a)[k]);
        if (!fine) {
            perRing = std::string(what) +
                      (batch ? ", or a vector of one such value per ring (" + std::to_string(rings) + ")" : "");
            bad(o, perRing.c_str());
        }
        return Values{mxGetPr(a), n};
    };
    const Values h = values(O_STEP_LENGTH, "a positive finite real double scalar",
                            [](double x) { return x > 0.0 && x < HUGE_VAL; });
    const Values steps = values(O_STEPS, "a whole number >= 0 or Inf",
                                [](double x) { return x >= 0.0 && (whole(x) || x == HUGE_VAL); });
    const double inf = HUGE_VAL;
    Values energy = {&inf, 1};
    if (v[O_ENERGY]) energy = values(O_ENERGY, "a real double scalar", [](double) { return true; });
    const double halvings = one(O_HALVINGS, 0.0, "a whole number >= 0", [](double x) { return x >= 0.0 && whole(x); });
    const double tolerance = one(O_TOLERANCE, NAN, "a real double scalar >= 0", [](double x) { return x >= 0.0; });
    if (v[O_CHECK_EVERY] && !v[O_TOLERANCE])
        refuse("badOption", caller, "'CheckEvery' applies only together with 'ForceTolerance', which was not given.");
    const double every = one(O_CHECK_EVERY, 100.0, "a whole number > 0", [](double x) { return x > 0.0 && whole(x); });
    if (batch && (v[O_RECORD_EVERY] || v[O_RECORD_RINGS]))
        refuse("badOption", caller,
               "'%s' records the run of one ring, not of a batch; relax the ring to record on its own.",
               RELAX_OPTIONS[v[O_RECORD_EVERY] ? O_RECORD_EVERY : O_RECORD_RINGS]);
    const double recordEvery =
        one(O_RECORD_EVERY, 0.0, "a whole number >= 1", [](double x) { return x >= 1.0 && whole(x); });
    bool recordRings = false;
    if (v[O_RECORD_RINGS]) {
        const mxArray *r = v[O_RECORD_RINGS];
        const bool flag = mxGetNumberOfElements(r) == 1 && !mxIsSparse(r) &&
                          (mxIsLogical(r) || (isRealScalar(r) && (mxGetPr(r)[0] == 0.0 || mxGetPr(r)[0] == 1.0)));
        if (!flag) bad(O_RECORD_RINGS, "true or false");
        recordRings = mxGetScalar(r) != 0.0;
        if (!v[O_RECORD_EVERY])
            refuse("badOption", caller,
                   "'RecordRings' applies only together with 'RecordEvery', which was not given.");
        if (recordRings && steps[0] == HUGE_VAL)
            refuse("badOption", caller,
                   "'RecordRings' needs a finite 'Steps': the rings of a run without end would "
                   "fill the memory.");
    }
    const double t = one(O_THREADS, 1.0, "a whole number >= 1", [](double x) { return x >= 1.0 && whole(x); });
    if (threads) *threads = t;
    std::vector<Descent> runs;
    runs.reserve(rings);
    for (size_t k = 0; k < rings; ++k)
        runs.push_back(descentStart(h[k], steps[k], energy[k], halvings, tolerance, every, recordEvery, recordRings));
    return runs;
}

// ---- Results -----------------------------------------------------------------------------------

void fillReport(mxArray *info, size_t k, const Descent &d, mxArray *const forces[4])
{
    static const char *const names[] = {"fax", "fay", "fbx", "fby"};
    mxArray *f = newStruct(names, 4);
    for (int c = 0; c < 4; ++c) setField(f, names[c], forces[c]);
    const RingForces view = {mxGetPr(forces[0]), mxGetPr(forces[1]), mxGetPr(forces[2]), mxGetPr(forces[3]), nullptr};
    mxSetField(info, k, "steps", newScalar(d.done));
    mxSetField(info, k, "accepted", newScalar(d.accepted));
    mxSetField(info, k, "energy", newScalar(d.energy));
    mxSetField(info, k, "forces", f);
    mxSetField(info, k, "maxForce", newScalar(largestForce(view)));
    mxSetField(info, k, "stepLength", newScalar(d.stepLength));
    mxSetField(info, k, "halvings", newScalar(d.halved));
    mxSetField(info, k, "converged", mxCreateLogicalScalar(d.converged != 0.0));
    mxSetField(info, k, "stop", mxCreateString(descentStopName(static_cast<DescentStop>(d.stop))));
}

mxArray *newMatrix(size_t rows, size_t columns)
{
    return mxCreateDoubleMatrix(static_cast<mwSize>(rows), static_cast<mwSize>(columns), mxREAL);
}

mxArray *newScalar(double value)
{
    mxArray *a = newMatrix(1, 1);
    mxGetPr(a)[0] = value;
    return a;
}

mxArray *newEmpty() { return newMatrix(0, 0); }

mxArray *newStruct(const char *const *names, int count)
{
    return mxCreateStructMatrix(1, 1, count, const_cast<const char **>(names));
}

void setField(mxArray *s, const char *name, mxArray *value) { mxSetField(s, 0, name, value); }

}  // namespace layer
