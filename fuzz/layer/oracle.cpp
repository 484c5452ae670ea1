// Which calls an entry must accept (oracle.h). The rules of each option are written here
// from the help texts; every option the tables name must have one.
#include "oracle.h"

#include <string>

#include "entry.h"
#include "options.h"
#include "query.h"
#include "rings.h"

namespace fuzz {

namespace {

// What an option takes: `elements` values each passing `ok` (null: any), or with `perRing`
// one per ring of a batch; a FLAG true or false, a CHOICE one of `choices` (text in any
// case); `needs`: the option it goes with.
enum ValueForm { NUMBERS, FLAG, CHOICE };
// One row of the rule tables. validOptions applies `required` and `needs` across the whole call,
// then validOptionValue judges the single value by `form`: `elements`, `ok` and `perRing` matter
// there for NUMBERS only, and `choices` for CHOICE only.
struct OptionRule {
    const char *name;
    std::size_t elements;
    bool (*ok)(double);
    bool required, perRing;
    ValueForm form;
    const char *needs;
    std::vector<std::string> choices;
};

bool positiveFinite(double x) { return x > 0.0 && x < INF; }
// whole() refuses Inf, so a run without a step limit has to be let in by name.
bool stepCount(double x) { return x >= 0.0 && (whole(x) || x == INF); }
bool count(double x) { return x >= 0.0 && whole(x); }
bool nonnegative(double x) { return x >= 0.0; }
bool finiteNonnegative(double x) { return x >= 0.0 && x < INF; }
bool positiveCount(double x) { return x >= 1.0 && whole(x); }

// The rules of ringmech.relax (and of the options others share with it), then those that
// ringmech.balance and ringmech.inspect give otherwise.
const OptionRule &ruleOf(const std::string &name)
{
    static const OptionRule rules[] = {
        {"StepLength", 1, positiveFinite, true, true, NUMBERS, nullptr, {}},
        {"Steps", 1, stepCount, true, true, NUMBERS, nullptr, {}},
        {"Energy", 1, nullptr, false, true, NUMBERS, nullptr, {}},
        {"Halvings", 1, count, false, false, NUMBERS, nullptr, {}},
        {"ForceTolerance", 1, nonnegative, false, false, NUMBERS, nullptr, {}},
        {"CheckEvery", 1, positiveCount, false, false, NUMBERS, "ForceTolerance", {}},
        {"RecordEvery", 1, positiveCount, false, false, NUMBERS, nullptr, {}},
        {"RecordRings", 1, nullptr, false, false, FLAG, "RecordEvery", {}},
        {"Threads", 1, positiveCount, false, false, NUMBERS, nullptr, {}},
        {"Progress", 1, nullptr, false, false, FLAG, nullptr, {}},
        {"TimeLimit", 1, nonnegative, false, false, NUMBERS, nullptr, {}},
        {"Terms", 1, nullptr, false, false, FLAG, nullptr, {}},
        {"ProfileAmp", 3, nullptr, false, false, NUMBERS, nullptr, {}},
        {"ProfileWidth", 3, nullptr, false, false, NUMBERS, nullptr, {}},
        {"Uniform", 4, nullptr, false, false, NUMBERS, nullptr, {}},
        {"Pair", 2, nullptr, false, false, NUMBERS, nullptr, {}},
    };
    static const OptionRule balance[] = {
        {"Tolerance", 1, finiteNonnegative, false, true, NUMBERS, nullptr, {}},
        {"StepLength", 1, positiveFinite, false, true, NUMBERS, nullptr, {}},
        {"Steps", 1, count, false, true, NUMBERS, nullptr, {}},
        {"MinEdge", 1, finiteNonnegative, false, true, NUMBERS, nullptr, {}},
        {"Barrier", 1, nullptr, false, false, CHOICE, nullptr, {"specified", "conservative"}},
    };
    static const OptionRule inspectStep = {"StepLength", 1, positiveFinite, false, false, NUMBERS, nullptr, {}};
    // The special rules are searched before the shared table. Otherwise inspect's optional
    // StepLength would find relax's row, which is required and may hold one value per ring.
    if (isEntry(INSPECT) && name == "StepLength") return inspectStep;
    for (const OptionRule &r : balance)
        if (isEntry(BALANCE) && name == r.name) return r;
    for (const OptionRule &r : rules)
        if (name == r.name) return r;
    // Reached when an entry lists an option that has no row above, so a new option in the entry
    // tables needs a row here too.
    fail("the fuzzer knows no rule for option " + name);
}

bool flagValue(const mxArray *v)
{
    // The element count is tested first, so valueOf reads an element that exists. A double must be
    // exactly 0 or 1: 2 and NaN are refused.
    return mxGetNumberOfElements(v) == 1 && !mxIsSparse(v) &&
           (mxIsLogical(v) || (realScalar(v) && (valueOf(v) == 0.0 || valueOf(v) == 1.0)));
}

bool choiceValue(const OptionRule &r, const mxArray *v)
{
    std::string text;
    return textRow(v, &text) && nameIndex(text, r.choices) >= 0;
}

bool validOptionValue(const OptionRule &r, const mxArray *v, std::size_t rings)
{
    if (r.form == FLAG) return flagValue(v);
    if (r.form == CHOICE) return choiceValue(r, v);
    if (!realDouble(v)) return false;
    const std::size_t n = mxGetNumberOfElements(v);
    // With three elements wanted, 1x3 and 3x1 pass.
    const bool one = n == r.elements && (n == 1 || vectorShape(v));
    // In a batch of 3 rings a per-ring StepLength may be 1x3 or 3x1, but 2x3 has six elements and
    // fails. With `rings` 0 this form is closed and only a single value passes.
    const bool many = r.perRing && rings > 0 && n == rings && vectorShape(v);
    if (!one && !many) return false;
    // A rule without `ok` skips the loop, so Energy may be NaN or infinite.
    for (std::size_t k = 0; k < n && r.ok; ++k)
        if (!r.ok(mxGetPr(v)[k])) return false;
    return true;
}

// This entry's options from position `from`, for a batch of `rings` (0: one ring).
bool validOptions(const std::vector<Array> &args, std::size_t from, std::size_t rings)
{
    const std::vector<std::string> &names = entry().options;
    std::vector<const mxArray *> given;
    if (!optionsGiven(args, from, names, given)) return false;
    for (std::size_t o = 0; o < names.size(); ++o) {
        const OptionRule &r = ruleOf(names[o]);
        if (!given[o]) {
            if (r.required) return false;
            continue;
        }
        // The needed option's index is used unchecked, so an entry that lists an option with
        // `needs` must list the needed one as well. CheckEvery without ForceTolerance is refused
        // here even if its own value is good.
        if (r.needs && !given[nameIndex(r.needs, names)]) return false;
        if (!validOptionValue(r, given[o], rings)) return false;
    }
    return true;
}

// 'RecordRings', true is refused with a 'Steps' value of Inf: the run would fill the memory.
bool recordable(const std::vector<Array> &args)
{
    // Runs after validOptions has passed, which guarantees for relax that Steps was given and
    // `steps` is not null.
    const mxArray *rings = optionValue(args, "RecordRings"), *steps = optionValue(args, "Steps");
    if (!rings || mxGetScalar(rings) == 0.0) return true;
    // Steps may hold one value per ring, and a single Inf among them is enough to refuse the call.
    for (double s : valuesOf(steps))
        if (s == INF) return false;
    return true;
}

// A radius limit (aRadiusMax, bRadiusMax) holds radii: each value positive, Inf for none.
bool limitValues(const mxArray *v, int c)
{
    if (!radiusLimit(c)) return true;
    for (double x : valuesOf(v))
        if (!(x > 0.0)) return false;
    return true;
}

bool validCoefficient(const mxArray *v, int c, std::size_t rings)
{
    // A missing field arrives as null and counts as 0 elements, and realDouble then refuses it
    // before its shape is asked for.
    const std::size_t want = COEFFICIENT_ELEMENTS[c], n = v ? mxGetNumberOfElements(v) : 0;
    if (!realDouble(v)) return false;
    // Three shapes pass: a vector of the coefficient's own size, a scalar standing for all nodes,
    // or a matrix with a column per ring. An 8x10 matrix has 80 elements but is no vector, so it
    // fails.
    const bool shape = ((n == want || (n == 1 && want == RING_NODES)) && (n == 1 || vectorShape(v))) ||
                       holdsColumnPerRing(v, c, rings);
    return shape && limitValues(v, c);
}

// The radii of ringmech.setup: real double scalars, finite and positive, contour B inside A.
bool validRadii(const std::vector<Array> &args)
{
    if (args.size() < 2 || !realScalar(args[0].get()) || !realScalar(args[1].get())) return false;
    const double a = valueOf(args[0].get()), b = valueOf(args[1].get());
    // Both radii are tested for being finite because an infinite `a` would satisfy b < a. Equal
    // radii are refused.
    return positiveFinite(a) && positiveFinite(b) && b < a;
}

bool validRingSet(const mxArray *s, std::size_t columns)
{
    // Class and shape alone decide here, so a NaN coordinate does not make the set invalid. All
    // four coordinates must have the same number of columns.
    for (const char *name : RING_FIELDS)
        if (!realMatrix(fieldOf(s, name), RING_NODES, columns)) return false;
    return true;
}

// The coefficient values given for each name by 18 name-value pairs; false unless exactly
// the 18 names are given, once each, with valid values.
bool coefficientPairs(const std::vector<Array> &args)
{
    // The exact count does half the work: with 18 pairs, each naming a known coefficient not seen
    // before, no name can be left out, so no final look at `seen` is needed.
    if (args.size() != 2 * RING_COEFFICIENT_COUNT) return false;
    std::vector<bool> seen(RING_COEFFICIENT_COUNT, false);
    for (std::size_t k = 0; k < args.size(); k += 2) {
        std::string name;
        if (!textRow(args[k].get(), &name)) return false;
        int which = -1;
        // Coefficient names are compared exactly, unlike option names, so a change of case is
        // refused.
        for (int c = 0; c < RING_COEFFICIENT_COUNT; ++c)
            if (name == COEFFICIENT_NAMES[c]) which = c;
        if (which < 0 || seen[which] || !validCoefficient(args[k + 1].get(), which, 1)) return false;
        seen[which] = true;
    }
    return true;
}

// A first call of ringmech.relax or ringmech.balance.
bool validRun(const std::vector<Array> &args)
{
    std::size_t rings = 0;
    bool batch = false;
    // The order matters: relaxPair sets `rings`, which validOptions needs to judge per-ring
    // values, and recordable relies on options that have already passed.
    return args.size() >= 2 && relaxPair(args[0].get(), args[1].get(), rings, batch) &&
           validOptions(args, 2, rings) && (!isEntry(RELAX) || recordable(args));
}

bool validMeasure(const std::vector<Array> &args)
{
    std::size_t n = 0;
    if (args.size() != 1) return false;
    const RingForm form = ringForm(args[0].get(), n);
    // ringForm has already checked a ring set's coordinates, but FORM_ONE only says how the struct
    // is taken, so validRing must still judge it. A struct array is refused.
    return form == FORM_SET || (form == FORM_ONE && validRing(args[0].get()));
}

}  // namespace

bool validRing(const mxArray *s)
{
    // Further fields are allowed, and each coordinate may be a row or a column. A missing field
    // comes back null and fails realDouble.
    if (!oneStruct(s)) return false;
    for (const char *name : RING_FIELDS) {
        const mxArray *v = fieldOf(s, name);
        if (!realDouble(v) || mxGetNumberOfElements(v) != RING_NODES || !vectorShape(v)) return false;
    }
    return true;
}

bool holdsColumnPerRing(const mxArray *v, int c, std::size_t rings)
{
    const std::size_t want = COEFFICIENT_ELEMENTS[c];
    // Needs more than one ring, so that a single set is never read as columns. A coefficient of 80
    // elements in a batch of 3 must be 80x3 here, not 3x80.
    return rings > 1 && realMatrix(v, want, rings) && mxGetNumberOfElements(v) != want;
}

bool validCoefficientStruct(const mxArray *s, std::size_t rings)
{
    // The field count together with finding every name below rules out additional fields; their
    // order does not matter.
    if (!oneStruct(s) || mxGetNumberOfFields(s) != RING_COEFFICIENT_COUNT) return false;
    for (int c = 0; c < RING_COEFFICIENT_COUNT; ++c)
        if (mxGetFieldNumber(s, COEFFICIENT_NAMES[c].c_str()) < 0 ||
            !validCoefficient(fieldOf(s, COEFFICIENT_NAMES[c]), c, rings))
            return false;
    return true;
}

RingForm ringForm(const mxArray *rings, std::size_t &count)
{
    // `count` is set on every path, also for FORM_BAD.
    count = 1;
    if (!rings || !mxIsStruct(rings)) return FORM_BAD;
    // An empty struct array lands here too, with a count of 0.
    if (mxGetNumberOfElements(rings) != 1) {
        count = mxGetNumberOfElements(rings);
        return FORM_ARRAY;
    }
    // If any of the four coordinates is missing, `ax` stays null and the struct is taken as one
    // ring, which validRing then refuses.
    const mxArray *ax = hasFields(rings, {RING_FIELDS, RING_FIELDS + 4}) ? fieldOf(rings, "ax") : nullptr;
    // An 80x1 column and a 1x80 row are both a single ring; 80x2 is the smallest ring set.
    if (!ax || mxGetM(ax) != RING_NODES || mxGetN(ax) < 2) return FORM_ONE;
    count = mxGetN(ax);
    return validRingSet(rings, count) ? FORM_SET : FORM_BAD;
}

bool relaxPair(const mxArray *rings, const mxArray *coef, std::size_t &batchRings, bool &batch)
{
    std::size_t count = 0;
    const RingForm form = ringForm(rings, count);
    // Either side can make the call a batch: a ring set, a struct array of rings, or a struct
    // array of coefficient sets.
    batch = (mxIsStruct(coef) && mxGetNumberOfElements(coef) != 1) || form != FORM_ONE;
    batchRings = 0;
    if (form == FORM_BAD) return false;
    if (!batch) return validRing(rings) && validCoefficientStruct(coef);
    if (!mxIsStruct(coef)) return false;
    const std::size_t sets = mxGetNumberOfElements(coef);
    // 3 rings with 3 sets, 3 with 1 and 1 with 3 go together; 3 with 2 do not. The elements
    // themselves are not examined.
    if (count != sets && count != 1 && sets != 1) return false;
    // A lone ring is used with each set, so the sets give the count. One ring with an empty array
    // of sets gives 0, as does an empty array of rings with one set.
    batchRings = count == 1 ? sets : count;
    return true;
}

bool runLike(const mxArray *a) { return oneStruct(a) && hasFields(a, {"state", "check"}); }

bool runCall(const std::vector<Array> &args) { return isRunEntry() && args.size() == 2 && runLike(args[0].get()); }

bool perRingOption(const std::string &name)
{
    const int o = nameIndex(name, entry().options);
    // ruleOf is asked with the entry's own spelling, since it compares names exactly and fails on
    // an unknown one.
    return o >= 0 && ruleOf(entry().options[o]).perRing;
}

bool validCall(const std::vector<Array> &args)
{
    // A call that runCall recognises must be told apart beforehand; here its run would be judged
    // as a ring and its rings as a coefficient set.
    const std::size_t n = args.size();
    switch (entry().id) {
    case SETUP: return validRadii(args) && validOptions(args, 2, 0);
    case COEFFICIENTS:
        return (n == 1 && validCoefficientStruct(args[0].get())) || coefficientPairs(args);
    case FORCES: return n == 2 && validRing(args[0].get()) && validCoefficientStruct(args[1].get());
    case MEASURE: return validMeasure(args);
    case INSPECT:
        return n >= 2 && validRing(args[0].get()) && validCoefficientStruct(args[1].get()) && validOptions(args, 2, 0);
    case RELAX: case BALANCE: return validRun(args);
    case VARIANT: return n == 0;
    }
    return false;
}

}  // namespace fuzz
