// The accepted results of the entries but relax (checks.h).
#include "checks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "entry.h"
#include "expect.h"
#include "model.h"
#include "options.h"
#include "oracle.h"
#include "query.h"
#include "rings.h"

namespace fuzz {

// Rebuilds the call the entry should have made: the defaults, replaced by the options given, go to
// setupRing, which fills the arrays in r, and each of these is then compared with its field of s.
void checkSetup(const std::vector<Array> &args, const mxArray *s)
{
    static const char *const options[] = {"ProfileAmp", "ProfileWidth", "Uniform", "Pair"};
    // What the model gets for an option left out, in the order of the names above; an option given
    // replaces its whole list.
    Values given[4] = {{0, 0, 0}, {1, 1, 1}, {0, 0, 0, 0}, {0, 0}};
    for (int o = 0; o < 4; ++o)
        if (const mxArray *v = optionValue(args, options[o])) given[o] = valuesOf(v);
    // RING_SETUP's results in its order: rows of 80 but the enclosed area and the pair.
    Values r[18];
    for (int k = 0; k < 18; ++k) r[k].assign(k == 16 ? 1 : k == 17 ? 2 : RING_NODES, 0.0);
    RingSetup setup;
    setup.ring = {r[0].data(), r[1].data(), r[2].data(), r[3].data()};
    setup.measures = {r[4].data(), r[9].data(), r[12].data(), r[14].data(), r[16].data()};
    double *const rest[] = {r[5].data(), r[6].data(), r[7].data(), r[8].data(), r[10].data(),
                            r[11].data(), r[13].data(), r[15].data(), r[17].data()};
    // slots and rest run in parallel: rest[0], which is r[5], goes to aLengthCopy, and rest[8],
    // which is r[17], to pairOut. The places missing from rest (4, 9, 12, 14 and 16) are the
    // measures set above, so a change to one list must be matched in the other.
    double **const slots[] = {&setup.aLengthCopy, &setup.profile0, &setup.profile1, &setup.uniform0,
                              &setup.profile2,   &setup.uniform1, &setup.uniform2, &setup.uniform3,
                              &setup.pairOut};
    for (int k = 0; k < 9; ++k) *slots[k] = rest[k];
    setupRing(valueOf(args[0].get()), valueOf(args[1].get()), given[0].data(), given[1].data(), given[2][0],
              given[2][1], given[2][2], given[2][3], given[3].data(), setup);
    const std::vector<std::string> &names = entry().fields;
    expectStruct(s, names, "the setup");
    const mxArray *ring = fieldOf(s, "ring");
    expectStruct(ring, {RING_FIELDS, RING_FIELDS + 4}, "s.ring");
    for (int c = 0; c < 4; ++c) expectValues(fieldOf(ring, RING_FIELDS[c]), 1, RING_NODES, r[c], "s.ring");
    // The first name is the ring, which holds r[0] to r[3], so r[4] belongs to names[1] and r[17]
    // to names[14].
    for (int k = 4; k < 18; ++k) expectValues(fieldOf(s, names[k - 3]), 1, r[k].size(), r[k], "s." + names[k - 3]);
}

void checkCoefficients(const std::vector<Array> &args, const mxArray *coef)
{
    expectStruct(coef, COEFFICIENT_NAMES, "the coefficients");
    for (int c = 0; c < RING_COEFFICIENT_COUNT; ++c) {
        const std::string &name = COEFFICIENT_NAMES[c];
        // A lone argument is a struct with the coefficients as fields; otherwise they come as name
        // and value pairs, and the loop below does not stop at a match, so the last of a repeated
        // name counts.
        const mxArray *given = args.size() == 1 ? fieldOf(args[0].get(), name) : nullptr;
        for (std::size_t k = 0; k + 1 < args.size(); k += 2)
            if (textOf(args[k].get()) == name) given = args[k + 1].get();
        Values want = valuesOf(given);
        // A single number stands for the whole coefficient and is repeated to its full length
        // before the comparison.
        if (want.size() == 1) want.assign(COEFFICIENT_ELEMENTS[c], want[0]);
        expectValues(fieldOf(coef, name), 1, COEFFICIENT_ELEMENTS[c], want, "coef." + name);
    }
}

void checkForces(const std::vector<Array> &args, const std::vector<Array> &results)
{
    ModelInput m = modelInput(args[0].get(), args[1].get());
    // The entry copies the ring as x * 1 does: a signalling NaN comes back quiet.
    volatile double one = 1.0;
    // The factor is volatile so that the compiler cannot drop the product as a multiplication by
    // 1, which would leave the NaN as it was.
    for (Values &c : m.ring)
        for (double &x : c) x = x * one;
    Values f[4];
    for (Values &c : f) c.assign(RING_NODES, 0.0);
    double energy = 0.0;
    const RingParameters p = m.parameters();
    // The forces and the energy are those of the ring before projection, so the evaluation has to
    // come first; projectRing then changes the ring in m, which is compared last.
    evaluateRing(m.state(), p, {f[0].data(), f[1].data(), f[2].data(), f[3].data(), &energy});
    projectRing(m.state(), p);
    expectForces(results[0].get(), args[0].get(), f, "forces");
    expectValues(results[1].get(), 1, 1, {energy}, "the energy");
    expectRingLike(results[2].get(), args[0].get(), m.ring, "the projected ring");
}

// Measures the rings one at a time and appends each result to all. Matrices are stored column by
// column, so the joined values are already in the order of a set's 80 x n fields.
void checkMeasure(const std::vector<Array> &args, const mxArray *got)
{
    std::size_t n = 1;
    const bool set = ringForm(args[0].get(), n) == FORM_SET;
    Values all[6];
    for (std::size_t column = 0; column < n; ++column) {
        ModelInput m = modelInput(args[0].get(), nullptr, column);
        Values r[4];
        for (Values &v : r) v.assign(RING_NODES, 0.0);
        double enclosed = 0.0;
        measureRing(m.state(), {r[0].data(), r[1].data(), r[2].data(), r[3].data(), &enclosed});
        for (int k = 0; k < 4; ++k) all[k].insert(all[k].end(), r[k].begin(), r[k].end());
        all[4].push_back(enclosed);
        // The sixth field is the third one moved on by a node: element 0 takes element 79 and
        // element 1 takes element 0. Adding RING_NODES - 1 instead of taking 1 away keeps the
        // index from going negative.
        for (int k = 0; k < RING_NODES; ++k) all[5].push_back(r[2][(k + RING_NODES - 1) % RING_NODES]);
    }
    const std::vector<std::string> &names = entry().fields;
    expectStruct(got, names, "the measures");
    for (int k = 0; k < 6; ++k) {
        // The fifth field has one value per ring. A set gives a column per ring, anything else a
        // row: 80 x n against 1 x 80, and 1 x n against 1 x 1.
        const std::size_t rows = k == 4 ? 1 : RING_NODES;
        expectValues(fieldOf(got, names[k]), set ? rows : 1, set ? n : rows, all[k], "m." + names[k]);
    }
}

namespace {

// Node numbers: a row of increasing whole numbers from 1 to 80.
void expectNodes(const mxArray *a, const std::string &what)
{
    // A 1 x 0 row passes, for a list with no nodes in it.
    expect(realDouble(a) && mxGetM(a) == 1 && mxGetN(a) <= RING_NODES, what + " is not a row of node numbers");
    double last = 0.0;
    for (double x : valuesOf(a)) {
        // Each value must exceed the one before, starting from 0, so zero, negative and repeated
        // numbers fail: 3, 3 is refused at the second 3.
        expect(whole(x) && x > last && x <= RING_NODES, what + " holds a value that is not a node number");
        last = x;
    }
}

// The element with the smallest value, NaN left aside (the first; element 0 when all are NaN).
int smallestOf(const Values &v)
{
    // Below zero means that no number has been met yet. The strict comparison keeps the first of
    // equal values, so a list starting NaN, 3, 1, 1 with nothing smaller after it gives 2.
    int best = -1;
    for (int k = 0; k < RING_NODES; ++k)
        if (!std::isnan(v[k]) && (best < 0 || v[k] < v[best])) best = k;
    return best < 0 ? 0 : best;
}

// The shapes of an inspection's fields.
void expectInspectionShapes(const mxArray *s)
{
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
    // The number of rows varies from none up to one for each barrier pair, so only the columns are
    // fixed.
    expect(realDouble(pairs) && mxGetN(pairs) == 3 && mxGetM(pairs) <= RING_BARRIER_PAIRS,
           "state.activePairs is not n x 3");
    const double shortA = valueOf(fieldOf(s, "shortAEdges"));
    expect(whole(shortA) && shortA >= 0.0 && shortA <= RING_NODES, "state.shortAEdges is not a count of edges");
}

}  // namespace

// Checks names and shapes first, since the comparisons with the model below read the fields as
// numbers. Only some of the fields are compared by value; the others are held to their shapes
// alone.
void checkInspect(const std::vector<Array> &args, const mxArray *s)
{
    // state.terms comes last, and only when 'Terms' is true; its verdict is one of the model's.
    const mxArray *asked = optionValue(args, "Terms");
    const bool terms = asked && mxGetScalar(asked) != 0.0;
    std::vector<std::string> names = entry().fields;
    // The table lists the field for terms last, so dropping the last name gives the fields
    // expected without it.
    if (!terms) names.pop_back();
    expectStruct(s, names, "the inspection");
    expectInspectionShapes(s);
    if (terms) {
        const mxArray *t = fieldOf(s, "terms");
        // mxGetFieldNumber gives -1 for a name the struct does not have.
        expect(oneStruct(t) && mxGetFieldNumber(t, "verdict") >= 0, "state.terms has no verdict");
        std::vector<std::string> verdicts;
        // Walks the verdicts by number, which needs RING_BALANCED to stay the first and
        // RING_NONFINITE the last of them.
        for (int v = RING_BALANCED; v <= RING_NONFINITE; ++v) verdicts.push_back(ringVerdictName(static_cast<RingVerdict>(v)));
        const std::string verdict = textOf(fieldOf(t, "verdict"));
        expect(std::find(verdicts.begin(), verdicts.end(), verdict) != verdicts.end(),
               "state.terms.verdict is not a verdict: " + verdict);
    }
    // The largest force, the negative and the smallest cells and the shortest B-edge against
    // the model's evaluation and measures.
    ModelInput m = modelInput(args[0].get(), args[1].get());
    Values f[4], r[4];
    for (Values &c : f) c.assign(RING_NODES, 0.0);
    for (Values &v : r) v.assign(RING_NODES, 0.0);
    double energy = 0.0, enclosed = 0.0;
    evaluateRing(m.state(), m.parameters(), {f[0].data(), f[1].data(), f[2].data(), f[3].data(), &energy});
    // sameBits lets any two NaNs count as equal, so a force that is NaN need not carry the same
    // bits on both sides.
    expect(ringtest::sameBits(valueOf(fieldOf(s, "maxForce")), largest(f)), "state.maxForce differs from the model's forces");
    measureRing(m.state(), {r[0].data(), r[1].data(), r[2].data(), r[3].data(), &enclosed});
    Values negative;
    // Nodes are numbered from 1 in the results, so index 0 is reported as 1. A NaN cell is not
    // below zero and is not listed.
    for (int k = 0; k < RING_NODES; ++k)
        if (r[3][k] < 0.0) negative.push_back(k + 1);
    expect(valuesOf(fieldOf(s, "negativeCells")) == negative, "state.negativeCells differs from the model's cells");
    const int cell = smallestOf(r[3]), b = smallestOf(r[1]);
    // The index is turned into a node number here too, while the value is read with the index
    // itself: a smallest cell at index 4 is reported as 5 with r[3][4].
    expect(identical(valuesOf(fieldOf(s, "smallestCell")), {cell + 1.0, r[3][cell]}),
           "state.smallestCell differs from the model's cells");
    expect(identical(valuesOf(fieldOf(s, "shortestBEdge")), {b + 1.0, r[1][b], m.coef[11][b]}),
           "state.shortestBEdge differs from the model's B-edges");
}

// The variants as text: chosen and widest one of them each, available every lane variant
// this CPU runs (not the reference), narrowest first, comma-separated; chosen never wider
// than widest, and both the model's.
void checkVariant(const mxArray *v)
{
    expectStruct(v, entry().fields, "the variant");
    for (const std::string &name : entry().fields) expect(textRow(fieldOf(v, name)), "v." + name + " is not a char row");
    std::vector<std::string> listed(1), runs;
    // Starts from one empty name and opens another at each comma, so two names with a comma
    // between them give two entries and a stray comma gives an empty one that matches no variant.
    for (char c : textOf(fieldOf(v, "available"))) c == ',' ? listed.push_back("") : listed.back().push_back(c);
    // Relies on the kernels being numbered from the reference up, narrowest first, since the list
    // is compared in order.
    for (int k = RING_KERNEL_REFERENCE + 1; k < RING_KERNEL_COUNT; ++k)
        if (ringKernelAvailable(static_cast<RingKernel>(k))) runs.push_back(ringKernelName(static_cast<RingKernel>(k)));
    expect(listed == runs, "v.available is not every variant the model runs here: " + textOf(fieldOf(v, "available")));
    const std::string chosen = textOf(fieldOf(v, "chosen")), widest = textOf(fieldOf(v, "widest"));
    expect(chosen == ringKernelName(ringKernelChosen()) && widest == ringKernelName(ringKernelWidest()),
           "v.chosen or v.widest is not the model's: " + chosen + ", " + widest);
    const auto at = [&](const std::string &name) { return std::find(runs.begin(), runs.end(), name) - runs.begin(); };
    // A name that is not in the list gets the position runs.size(). Requiring widest to lie below
    // that, and chosen to be no later than widest, therefore proves that both are listed.
    expect(at(widest) < static_cast<long>(runs.size()) && at(chosen) <= at(widest), "v.chosen is not at most v.widest");
}

}  // namespace fuzz
