// One argument of a call from the input (arguments.h).
#include "arguments.h"

#include <cstdint>

#include "arrays.h"
#include "entry.h"
#include "options.h"
#include "oracle.h"
#include "query.h"
#include "rings.h"
#include "runs.h"

namespace fuzz {

namespace {

// The plain call's k-th pair of ringmech.coefficients: a name (the k-th, or another), then a
// value for the name before it.
Array coefficientArgument(Input &in, int k, const std::vector<Array> &earlier, const std::vector<Values> &d)
{
    if (k % 2 == 0) {
        const unsigned b = in.byte();
        return Array::text(COEFFICIENT_NAMES[b == 0 ? (k / 2) % RING_COEFFICIENT_COUNT : b % RING_COEFFICIENT_COUNT]);
    }
    const int c = nameIndex(textOf(earlier[k - 1].get()), COEFFICIENT_NAMES);
    if (c < 0 || textOf(earlier[k - 1].get()) != COEFFICIENT_NAMES[c]) return Array::scalar(1.0);
    const Values &v = d[4 + c];
    switch (in.byte() % 4) {
    case 1: return Array::scalar(v[0]);
    case 2: return repeated(v.size(), 1, v);
    case 3: return shaped(in, v);
    default: return repeated(1, v.size(), v);
    }
}

// A valid value of the option named before position k: one per ring for a per-ring option of
// a batch, mostly.
Array optionArgument(Input &in, int k, const std::vector<Array> &earlier)
{
    const int o = nameIndex(textOf(earlier[k - 1].get()), entry().options);
    if (o < 0 || !textRow(earlier[k - 1].get())) return Array::scalar(1.0);
    const std::string &name = entry().options[o];
    std::size_t n = 0;
    bool batch = false;
    const bool perRing = name == "StepLength" || name == "Steps" || name == "Energy";
    if (isEntry(RELAX) && perRing && relaxPair(earlier[0].get(), earlier[1].get(), n, batch) && n > 1)
        return perRingValue(in, name, n);
    return validValue(in, name);
}

Array plainArgument(Input &in, int k, const std::vector<Array> &earlier, const std::vector<Values> &d)
{
    const EntryInfo &e = entry();
    if (e.id == COEFFICIENTS) return coefficientArgument(in, k, earlier, d);
    if (e.id == SETUP && k < 2) {
        static const double radii[2][8] = {{1.0, 0.8, 2.0, 1e-3, 0.0, -1.0, 1e300, QNAN},
                                           {0.8, 1.0, 0.5, 1e-3, -0.0, -1.0, 1e-300, INF}};
        return Array::scalar(radii[k][in.byte() % 8]);
    }
    if (e.id == RELAX && k == 1 && runLike(earlier[0].get())) return ringsAfterRun(in, d);
    if (e.id != SETUP && k == 0) return makeRing(in, d);
    if (e.id != SETUP && k == 1) return makeCoefficients(in, d);
    if (e.options.empty()) return Array::scalar(1.0);  // a third argument of forces or measure
    if (k % 2 == 1) return optionArgument(in, k, earlier);
    if (e.id == RELAX && k == 2) return Array::text("StepLength");
    if (e.id == RELAX && k == 4) return Array::text("Steps");
    return Array::text(e.options[in.byte() % e.options.size()]);
}

// The kinds of other classes, shapes and values (4 to 13, 16, 17).
Array otherArgument(Input &in, unsigned kind)
{
    switch (kind) {
    case 4: return Array::scalar(special(in));
    case 5: {
        const std::size_t rows = in.byte() % 4, b = in.byte();
        Array a = repeated(rows, b < 200 ? b % 8 : RING_NODES, {special(in)});
        editSpecial(in, a);
        return a;
    }
    case 6: {
        const unsigned b = in.byte() % 4;
        return b < 2 ? Array::logical(b == 0) : otherClass(2, b == 2 ? 2 : 0);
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
    case 10: return repeated(1, in.byte() % 2 ? 1 : RING_NODES, {special(in), 0.0}, true);
    case 11: return repeated(1, in.byte() % 2 ? 1 : RING_NODES, {special(in)}, false, true);
    case 12: {
        static const std::size_t shapes[4][2] = {{0, 0}, {1, 0}, {0, 1}, {0, RING_NODES}};
        const unsigned b = in.byte() % 4;
        return repeated(shapes[b][0], shapes[b][1], {});
    }
    case 13: {
        const unsigned b = in.byte() % 4;
        if (b == 0) return Array::structArray(1, 2, {RING_FIELDS, RING_FIELDS + 4});
        if (b == 1) return Array::structArray(0, 0, {});
        if (b == 2) return Array::make(ArrayClass::Struct, 1, 1);
        return Array::structure({{"message", Array::text("ringmech.relax: no")}, {"identifier", Array::text("ringmech:badRun")}});
    }
    case 16: return validValue(in, anyOptions()[in.byte() % anyOptions().size()]);
    default: {
        const std::string text = UNKNOWN_NAMES[in.byte() % 12];
        return in.byte() % 2 ? charMatrix(text.size(), 1, text) : charMatrix(2, 3, text);
    }
    }
}

// The rings of the first argument, for a set with a column per ring (2 to 7 when it has none).
std::size_t ringsOfFirst(Input &in, const std::vector<Array> &earlier)
{
    std::size_t count = 0;
    const unsigned b = in.byte();
    if (!earlier.empty() && ringForm(earlier[0].get(), count) != FORM_ONE && count > 1) return count;
    return 2 + b % 6;
}

}  // namespace

Array makeArgument(Input &in, int k, const std::vector<Array> &earlier, const std::vector<Values> &d)
{
    const unsigned kind = in.byte() % 24;
    switch (kind) {
    case 0: case 18: case 19: return plainArgument(in, k, earlier, d);
    case 1: return makeRing(in, d);
    case 2: return makeCoefficients(in, d);
    case 3: return makeName(in);
    case 14:
        if (earlier.empty()) return plainArgument(in, k, earlier, d);
        return earlier[in.byte() % earlier.size()];
    case 15: return makeRunArgument(in);
    case 20: return makeRings(in, d);
    case 21: return makeRingSet(in);
    case 22: return makeSets(in, d);
    case 23: return makePerRingSet(in, d, ringsOfFirst(in, earlier));
    default: return otherArgument(in, kind);
    }
}

}  // namespace fuzz
