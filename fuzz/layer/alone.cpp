// One ring of a batch on its own (alone.h).
#include "alone.h"

#include "arrays.h"
#include "entry.h"
#include "expect.h"
#include "oracle.h"
#include "query.h"
#include "rings.h"
#include "single.h"

namespace fuzz {

namespace {

// Ring k of the rings given: a struct array's element, a ring set's column (80 x 1 each),
// or the one ring.
Array aloneRing(const mxArray *rings, std::size_t k)
{
    std::size_t count = 0;
    const RingForm form = ringForm(rings, count);
    if (form == FORM_ARRAY) return elementOf(rings, k);
    if (form == FORM_ONE) return elementOf(rings, 0);
    Fields fields;
    for (const char *c : RING_FIELDS) {
        const double *p = mxGetPr(fieldOf(rings, c)) + k * RING_NODES;
        fields.push_back({c, Array::matrix(RING_NODES, 1, Values(p, p + RING_NODES))});
    }
    return Array::structure(fields);
}

// Set k of the sets given: a struct array's element, or of one set valid for the batch its
// values with a column per ring replaced by column k; a shared set that fails, as it is.
Array aloneSet(const mxArray *sets, std::size_t k, std::size_t n, bool *sameMessage)
{
    if (mxIsStruct(sets) && mxGetNumberOfElements(sets) != 1) return elementOf(sets, k);
    if (!validCoefficientStruct(sets, n)) {
        *sameMessage = false;
        return elementOf(sets, 0);
    }
    Fields fields;
    for (int c = 0; c < RING_COEFFICIENT_COUNT; ++c) {
        const mxArray *v = fieldOf(sets, COEFFICIENT_NAMES[c]);
        const std::size_t elements = COEFFICIENT_ELEMENTS[c];
        const double *p = mxGetPr(v) + k * elements;
        fields.push_back({COEFFICIENT_NAMES[c], holdsColumnPerRing(v, c, n) ? Array::row(Values(p, p + elements))
                                                                          : Array::adopt(mxDuplicateArray(v))});
    }
    return Array::structure(fields);
}

}  // namespace

std::vector<Array> aloneArguments(const std::vector<Array> &args, std::size_t k, std::size_t n, bool *sameMessage)
{
    *sameMessage = true;
    const mxArray *rings = args[0].get();
    std::vector<Array> alone = {aloneRing(rings, k), aloneSet(args[1].get(), k, n, sameMessage)};
    bool fieldless = false;
    for (const char *c : RING_FIELDS) fieldless = fieldless || mxGetFieldNumber(rings, c) < 0;
    if (fieldless && mxGetNumberOfElements(rings) != 1) *sameMessage = false;
    // A value per ring replaced by ring k's (a pair that a later one overrides may hold anything).
    for (std::size_t j = 2; j + 1 < args.size(); j += 2) {
        const Array &value = args[j + 1];
        const bool perRing = perRingOption(textOf(args[j].get())) && realDouble(value.get()) && n > 1 && value.size() == n;
        alone.push_back(args[j]);
        alone.push_back(perRing ? Array::scalar(value.data()[k]) : value);
    }
    return alone;
}

Alone runAlone(const std::vector<Array> &args)
{
    const std::vector<Array> r = callEntry(args);
    const mxArray *failure = refusalOf(r);
    Alone a;
    a.refused = failure != nullptr;
    expect(a.refused == !validCall(args), a.refused ? "a ring alone was refused, though valid: " + textOf(fieldOf(failure, "message"))
                                                    : std::string("a ring alone was accepted, though not valid"));
    if (a.refused) {
        a.identifier = textOf(fieldOf(failure, "identifier"));
        a.message = textOf(fieldOf(failure, "message"));
        return a;
    }
    const Followed f = checkOne(args, r);
    a.ring = f.results[0];
    a.info = f.results[1];
    a.trace = f.trace;
    return a;
}

}  // namespace fuzz
