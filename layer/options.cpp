// Name-value options, read from the entries' tables (options.h).
#include "options.h"

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "arrays.h"
#include "refusals.h"

namespace layer {

namespace {

std::string joined(const char *const *names, int count)
{
    std::string text;
    for (int k = 0; k < count; ++k) text += (k ? ", " : "") + std::string(names[k]);
    return text;
}

// Only the ASCII letters A to Z are folded, whatever the locale; every other byte must match
// exactly. The lengths are compared first, so the loop never indexes a past its end.
bool sameName(const char *a, const std::string &b)
{
    if (strlen(a) != b.size()) return false;
    for (size_t i = 0; i < b.size(); ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if ((x >= 'A' && x <= 'Z' ? x + 32 : x) != (y >= 'A' && y <= 'Z' ? y + 32 : y)) return false;
    }
    return true;
}

// NaN and +Inf fail the first comparison, but -Inf passes both, so callers that must shut it out
// pair this test with a lower bound.
bool whole(double x) { return x < HUGE_VAL && floor(x) == x; }

// Whether x is a value of `kind`, and the words a refusal uses for one.
bool admits(OptionKind kind, double x)
{
    // Comparisons with NaN are false, so NaN is turned down by every kind except OPTION_REAL,
    // which takes any double. +Inf passes only OPTION_STEPS, OPTION_REAL and OPTION_NONNEGATIVE.
    switch (kind) {
    case OPTION_POSITIVE: return x > 0.0 && x < HUGE_VAL;
    case OPTION_STEPS: return x >= 0.0 && (whole(x) || x == HUGE_VAL);
    case OPTION_REAL: return true;
    case OPTION_COUNT: return x >= 0.0 && whole(x);
    case OPTION_NONNEGATIVE: return x >= 0.0;
    case OPTION_POSITIVE_COUNT:
    case OPTION_WHOLE_POSITIVE: return x >= 1.0 && whole(x);
    case OPTION_FINITE_NONNEGATIVE: return x >= 0.0 && x < HUGE_VAL;
    default: return x == 0.0 || x == 1.0;  // a flag given as a double
    }
}

// The names a choice takes, in order: "'a' or 'b'", "'a', 'b' or 'c'".
std::string choicesOf(const OptionRow &row, const ChoiceRow *choices)
{
    std::vector<const char *> names;
    for (const ChoiceRow *c = choices; c && c->option; ++c)
        if (strcmp(c->option, row.name) == 0) names.push_back(c->name);
    std::string text;
    for (size_t k = 0; k < names.size(); ++k)
        text += (k == 0 ? "'" : k + 1 == names.size() ? " or '" : ", '") + std::string(names[k]) + "'";
    return text;
}

std::string wordsFor(const OptionRow &row, const ChoiceRow *choices)
{
    switch (row.kind) {
    case OPTION_POSITIVE: return "a positive finite real double scalar";
    case OPTION_STEPS: return "a whole number >= 0 or Inf";
    case OPTION_REAL: return "a real double scalar";
    case OPTION_COUNT: return "a whole number >= 0";
    case OPTION_NONNEGATIVE: return "a real double scalar >= 0";
    case OPTION_POSITIVE_COUNT: return "a whole number >= 1";
    case OPTION_WHOLE_POSITIVE: return "a whole number > 0";
    case OPTION_FLAG: return "true or false";
    case OPTION_FINITE_NONNEGATIVE: return "a finite real double scalar >= 0";
    case OPTION_CHOICE: return choicesOf(row, choices);
    default: return "a real double vector of " + std::to_string(row.elements) + " elements";
    }
}

// A flag: true, false, or the double 0 or 1.
bool readFlag(const mxArray *v, double *value)
{
    if (mxGetNumberOfElements(v) != 1 || mxIsSparse(v)) return false;
    if (mxIsLogical(v)) {
        *value = mxIsLogicalScalarTrue(v) ? 1.0 : 0.0;
        return true;
    }
    // The type is settled before mxGetPr is read, so the order of the two tests matters.
    if (!isRealScalar(v) || !admits(OPTION_FLAG, mxGetPr(v)[0])) return false;
    *value = mxGetPr(v)[0];
    return true;
}

// The number of the choice v names (matched without regard to case), or -1.
double choiceOf(const OptionRow &row, const ChoiceRow *choices, const mxArray *v)
{
    if (!isTextRow(v)) return -1.0;
    const std::string text = textOf(v);
    // The number counts from 0 among this option's own rows; rows of other options are passed over
    // without advancing it. Reordering an option's rows in the table therefore changes the numbers
    // its readers get.
    double number = 0.0;
    for (const ChoiceRow *c = choices; c && c->option; ++c) {
        if (strcmp(c->option, row.name) != 0) continue;
        if (sameName(c->name, text)) return number;
        number += 1.0;
    }
    return -1.0;
}

// Refuses row's value v: what it must be (with `rings` of a batch, one value per ring of a
// PER_RING option), what was received, and `more`.
[[noreturn]] void badValue(const char *caller, const OptionRow &row, const ChoiceRow *choices,
                           const mxArray *v, size_t rings, const std::string &more)
{
    std::string what = wordsFor(row, choices);
    if (rings > 0 && row.scope == OPTION_PER_RING)
        what += ", or a vector of one such value per ring (" + std::to_string(rings) + ")";
    refuse("badOption", caller, "'%s' must be %s; received %s%s.", row.name, what.c_str(),
           received(v).c_str(), more.c_str());
}

// Reads row's value v into out, or refuses it. A PER_RING option of a batch may give one
// value per ring; a bad element of those is named.
void readValue(const char *caller, const OptionRow &row, const ChoiceRow *choices, const mxArray *v,
               size_t rings, OptionValue &out)
{
    // Flags and choices are stored in out.own and out.values points there, so a copied OptionValue
    // would still point into the one it was copied from.
    if (row.kind == OPTION_FLAG || row.kind == OPTION_CHOICE) {
        if (row.kind == OPTION_CHOICE) out.own[0] = choiceOf(row, choices, v);
        if (row.kind == OPTION_FLAG ? !readFlag(v, out.own) : out.own[0] < 0.0)
            badValue(caller, row, choices, v, rings, "");
        out.values = out.own;
        out.count = 1;
        return;
    }
    // Anything but a real double array counts as 0 elements, which fits neither form below as long
    // as the row asks for at least one element.
    const size_t n = isRealDouble(v) ? mxGetNumberOfElements(v) : 0;
    const size_t want = static_cast<size_t>(row.elements);
    const bool one = n == want && (n == 1 || isVector(v));
    const bool many = rings > 0 && row.scope == OPTION_PER_RING && n == rings && isVector(v);
    if (!one && !many) badValue(caller, row, choices, v, rings, "");
    const double *p = mxGetPr(v);
    if (row.kind != OPTION_VECTOR)
        for (size_t k = 0; k < n; ++k)
            if (!admits(row.kind, p[k]))
                badValue(caller, row, choices, v, rings,
                         n == 1 ? "" : ", whose element " + std::to_string(k + 1) + " is " + number(p[k]));
    // This points into the caller's array instead of copying it, so the values last only as long
    // as that array does.
    out.values = p;
    // A single value keeps count 1, and operator[] then returns it for each ring; in a batch of 3
    // rings, a vector of 3 given for a PER_RING option of one element has count 3. An option of
    // several elements also has count 1, so its elements must be read through values: operator[]
    // would give only the first.
    out.count = one ? 1 : n;
}

}  // namespace

void readOptions(const char *caller, const char *const *names, int count,
                 const mxArray *const *arguments, int nargs, int before, const mxArray **values)
{
    for (int k = 0; k < count; ++k) values[k] = nullptr;
    if (nargs % 2 != 0)
        refuse("badOptions", caller, "options come in name-value pairs; received %s after the first %d.",
               counted(nargs, "argument").c_str(), before);
    // Positions in the messages count from 1 over all the caller's arguments: with before = 2, the
    // name of the second pair (k = 2) is argument 5.
    for (int k = 0; k < nargs; k += 2) {
        if (!isTextRow(arguments[k]))
            refuse("badOptions", caller, "argument %d must be an option name such as '%s'; received %s.",
                   before + k + 1, names[0], received(arguments[k]).c_str());
        const std::string name = textOf(arguments[k]);
        int match = -1;
        for (int o = 0; o < count && match < 0; ++o)
            if (sameName(names[o], name)) match = o;
        if (match < 0)
            refuse("unknownOption", caller, "unknown option '%s' (argument %d); the options are %s.",
                   name.c_str(), before + k + 1, joined(names, count).c_str());
        // Only the pointer is kept; the value itself is not examined here. Overwriting the slot is
        // what lets a later pair win, and the earlier value is dropped unchecked.
        values[match] = arguments[k + 1];
    }
}

// The table must end with a row whose name is null and hold at most MOST_OPTIONS rows before it,
// the size of names and given; out needs one element for each of those rows.
void readTableOptions(const char *caller, const OptionRow *rows, const mxArray *const *arguments,
                      int nargs, int before, size_t rings, OptionValue *out, const ChoiceRow *choices)
{
    const char *names[MOST_OPTIONS] = {""};
    const mxArray *given[MOST_OPTIONS];
    int count = 0;
    while (rows[count].name) names[count] = rows[count].name, ++count;
    readOptions(caller, names, count, arguments, nargs, before, given);
    bool missing = false;
    // All rows are scanned before refusing, so that one message can name every required option.
    // With 'A' and 'B' required and only 'B' given, it says that the options 'A' and 'B' are
    // required; received only 'B'.
    for (int o = 0; o < count; ++o) missing = missing || (rows[o].presence == OPTION_REQUIRED && !given[o]);
    if (missing) {
        std::string required, found;
        for (int o = 0; o < count; ++o) {
            if (given[o]) found += (found.empty() ? "only '" : ", '") + std::string(names[o]) + "'";
            if (rows[o].presence == OPTION_REQUIRED)
                required += (required.empty() ? "'" : " and '") + std::string(names[o]) + "'";
        }
        refuse("missingOption", caller, "the options %s are required; received %s.", required.c_str(),
               found.empty() ? "no options" : found.c_str());
    }
    for (int o = 0; o < count; ++o) {
        OptionValue &v = out[o];
        v.given = given[o];
        // The fallback fills all four elements, so an option that was not given reads the same at
        // each index of own. It is not tested against the row's kind.
        for (int e = 0; e < 4; ++e) v.own[e] = rows[o].fallback;
        v.values = v.own;
        v.count = 1;
        if (!given[o]) continue;
        if (strcmp(rows[o].needs, "NONE") != 0) {
            int need = 0;
            while (need < count && strcmp(names[need], rows[o].needs) != 0) ++need;
            // need reaches count when no row has the needed name; testing that first keeps
            // given[need] within the rows read.
            if (need == count || !given[need])
                refuse("badOption", caller, "'%s' applies only together with '%s', which was not given.",
                       names[o], rows[o].needs);
        }
        readValue(caller, rows[o], choices, given[o], rings, v);
    }
}

}  // namespace layer
