// The layer's compiled entries through the stand-in host's loader: their results against the
// model's operations on copies (a long relaxation run in slices against one call of
// relaxRing; one ended by its time limit against a run of its steps; a batch balanced on
// threads in slices against the balance of each ring alone), their refusals handed back as a
// struct, runs handed back changed, and no argument of the caller's ever changed. Their
// exports and version reports are rows of tests/plugins/entry_table_test.cpp.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "balance.h"
#include "expect.h"
#include "host_calls.h"

using namespace ringtest;

namespace {

Array ringStruct(const Ring &r, bool extra = false)
{
    std::vector<std::pair<std::string, Array>> fields = {
        {"ax", Array::row(r.ax)}, {"ay", Array::column(r.ay)},
        {"bx", Array::row(r.bx)}, {"by", Array::row(r.by)}};
    if (extra) fields.push_back({"label", Array::text("mine")});
    return Array::structure(fields);
}

Array coefficientStruct(const Coefficients &c)
{
    std::vector<std::pair<std::string, Array>> fields;
    const std::vector<const Values *> values = c.ordered();
    for (int k = 0; k < RING_COEFFICIENT_COUNT; ++k)
        fields.push_back({RING_COEFFICIENT_TABLE[k].name, Array::row(*values[k])});
    return Array::structure(fields);
}

Values field(const Array &s, const char *name) { return s.field(name).values(); }

Ring ringFrom(const Array &s)
{
    Ring r;
    r.ax = field(s, "ax");
    r.ay = field(s, "ay");
    r.bx = field(s, "bx");
    r.by = field(s, "by");
    return r;
}

// Every argument's bytes, struct fields included.
std::vector<Values> snapshot(const std::vector<Array> &args)
{
    std::vector<Values> all;
    for (const Array &a : args) {
        if (a.arrayClass() != ArrayClass::Struct) {
            if (a.arrayClass() == ArrayClass::Double) all.push_back(a.values());
            continue;
        }
        for (const std::string &n : a.fieldNames())
            if (a.field(n) && a.field(n).arrayClass() == ArrayClass::Double) all.push_back(a.field(n).values());
    }
    return all;
}

std::vector<Array> options(std::vector<std::pair<std::string, double>> pairs)
{
    std::vector<Array> out;
    for (const auto &p : pairs) {
        out.push_back(Array::text(p.first));
        out.push_back(Array::scalar(p.second));
    }
    return out;
}

}  // namespace

// A refusal comes back as the last result, a struct of message and identifier, every other
// result empty (a wrong result count is the host's error: entry_table_test.cpp).
TEST(LayerEntries, RefuseThroughTheirLastResult)
{
    const Ring ring = perturbedRing(3);
    Ring shortRing = ring;
    shortRing.ay.pop_back();
    const CallResult r = plugin("ringmech_layer_measure").call(2, {ringStruct(shortRing)});
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.results[0].size(), 0u);
    const Array failure = r.results[1];
    ASSERT_EQ(failure.arrayClass(), ArrayClass::Struct);
    EXPECT_EQ(failure.field("identifier").textValue(), "ringmech:badRing");
    EXPECT_EQ(failure.field("message").textValue(),
              "ringmech.measure: ring.ay must be a real double vector of 80 elements; received a "
              "79x1 double array.");

    // A field never set: refused after the entry began its result, which the host frees.
    const Array unset = Array::structArray(1, 1, {"ax", "ay", "bx", "by"});
    for (int k = 0; k < 4; ++k)
        if (k != 1) mxSetField(unset.get(), 0, coordinateName(k), mxDuplicateArray(Array::row(ring.coordinate(k)).get()));
    const CallResult u = plugin("ringmech_layer_measure").call(2, {unset});
    ASSERT_TRUE(u.ok) << u.message;
    EXPECT_EQ(u.results[1].field("message").textValue(),
              "ringmech.measure: ring.ay must be a real double vector of 80 elements; received an unset value.");

    const CallResult ok = plugin("ringmech_layer_measure").call(2, {ringStruct(ring)});
    ASSERT_TRUE(ok.ok) << ok.message;
    EXPECT_EQ(ok.results[1].size(), 0u) << "no refusal";
}

// Measures, forces and projection, and a relaxation, against the model on copies; nothing of
// the caller's changes and the ring's other fields come back as they were.
TEST(LayerEntries, GiveTheModelsResultsOnCopies)
{
    const Ring ring = perturbedRing(11);
    const Coefficients c = defaultCoefficients();
    const std::vector<Array> args = {ringStruct(ring, true), coefficientStruct(c)};
    const std::vector<Values> before = snapshot(args);

    const CallResult m = plugin("ringmech_layer_measure").call(2, {args[0]});
    ASSERT_TRUE(m.ok) << m.message;
    const Measures want = measure(ring);
    EXPECT_PRED_FORMAT2(sameBitsVectors, field(m.results[0], "cellArea"), want.cellArea);
    EXPECT_PRED_FORMAT2(sameBitsVectors, field(m.results[0], "latLength"), want.latLength);
    EXPECT_TRUE(sameBits(field(m.results[0], "lateral")[0], want.latLength[79]));

    const CallResult f = plugin("ringmech_layer_forces").call(4, args);
    ASSERT_TRUE(f.ok) << f.message;
    Ring projected = ring;
    const Forces forces = evaluate(ring, c);
    projectRing(projected.state(), c.view());
    EXPECT_PRED_FORMAT2(sameBitsVectors, field(f.results[0], "fbx"), forces.fbx);
    EXPECT_TRUE(sameBits(f.results[1].values()[0], forces.energy));
    EXPECT_PRED_FORMAT2(sameBitsVectors, ringFrom(f.results[2]).ax, projected.ax);
    EXPECT_EQ(f.results[2].field("ay").rows(), 80u) << "a column stays a column";
    EXPECT_EQ(f.results[2].field("label").textValue(), "mine");

    std::vector<Array> call = args;
    for (const Array &a : options({{"StepLength", 1e-3}, {"Steps", 500}, {"Halvings", 2}})) call.push_back(a);
    const CallResult r = plugin("ringmech_layer_relax").call(3, call);
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.results[0].arrayClass(), ArrayClass::Struct) << "a run of 500 steps ends in its first slice";
    EXPECT_EQ(r.results[2].size(), 0u) << "no run goes on";
    Ring relaxed = ring;
    Forces rf;
    double energy = INFINITY, accepted = 0.0, steps = 0.0;
    relaxRing(relaxed.state(), c.view(), 1e-3, 500, &energy, rf.view(), &accepted, &steps);
    EXPECT_PRED_FORMAT2(sameBitsVectors, ringFrom(r.results[0]).by, relaxed.by);
    const Array info = r.results[1];
    EXPECT_TRUE(sameBits(info.field("energy").values()[0], energy));
    EXPECT_TRUE(sameBits(info.field("steps").values()[0], steps));
    EXPECT_PRED_FORMAT2(sameBitsVectors, info.field("forces").field("fax").values(), rf.fax);
    EXPECT_EQ(info.field("stop").textValue(), accepted == 0.0 ? "rejected" : "steps");

    EXPECT_EQ(firstDifference(snapshot(args), before), "") << "an argument changed";
}

// inspect's terms, asked for, are ringTerms' record field by field, bit for bit, on rings
// whose terms all work and on rings without a shortest edge or with NaN forces; without
// 'Terms' the state has no such field.
TEST(LayerEntries, InspectGivesTheModelsTermsWhenAsked)
{
    RingCase working, nan, coincident, restless;
    static_cast<Ring &>(working) = perturbedRing(12);
    static_cast<Coefficients &>(working) = defaultCoefficients();
    nan = coincident = restless = working;
    nan.ax[3] = NAN;
    std::fill(coincident.bx.begin(), coincident.bx.end(), 0.0);
    std::fill(coincident.by.begin(), coincident.by.end(), 0.0);
    for (Values *rest : {&restless.aRest1, &restless.bRest, &restless.latRest1}) std::fill(rest->begin(), rest->end(), 0.0);
    const auto is = [](const Array &a, const Values &want) { return static_cast<bool>(sameBitsVectors("got", "want", a.values(), want)); };
    for (RingCase *r : {&working, &nan, &coincident, &restless}) {
        std::vector<Array> args = {ringStruct(*r), coefficientStruct(*r)};
        const CallResult plain = plugin("ringmech_layer_inspect").call(2, args);
        ASSERT_TRUE(plain.ok) << plain.message;
        const std::vector<std::string> names = plain.results[0].fieldNames();
        EXPECT_EQ(std::count(names.begin(), names.end(), "terms"), 0);
        for (const Array &a : options({{"Terms", 1.0}})) args.push_back(a);
        const CallResult got = plugin("ringmech_layer_inspect").call(2, args);
        ASSERT_TRUE(got.ok) << got.message;
        const Array terms = got.results[0].field("terms");
        RingTerms t;
        ringTerms(r->state(), r->view(), 0.005, t);
        for (int k = 0; k < RING_TERM_COUNT; ++k) {
            const RingTermFigures &f = t.term[k];
            const Array term = terms.field(ringTermName(static_cast<RingTerm>(k)));
            EXPECT_TRUE(is(term.field("maxForce"), {f.maxForce}) && is(term.field("netForce"), {f.net[0], f.net[1]}) &&
                        is(term.field("energy"), {f.energy}) && is(term.field("tilde"), {f.tilde}))
                << ringTermName(static_cast<RingTerm>(k));
        }
        const Array total = terms.field("total"), limits = terms.field("limits"), shortest = terms.field("shortest");
        EXPECT_TRUE(is(total.field("energy"), {t.energy}) && is(total.field("tilde"), {t.tilde}) &&
                    is(total.field("slope"), {t.slope}) && is(total.field("tildeSlope"), {t.tildeSlope}));
        EXPECT_TRUE(is(terms.field("barrier").field("nodeForce"), {t.barrierNode}));
        EXPECT_EQ(terms.field("barrier").field("strongPairs").rows(), static_cast<std::size_t>(t.strongPairs));
        EXPECT_TRUE(is(limits.field("nodes"), {t.limitNodes}) && is(limits.field("carried"), {t.carried[0], t.carried[1]}) &&
                    is(limits.field("nodeForce"), {t.carriedNode}));
        static const char *const kinds[] = {"", "A", "B", "lateral"};
        EXPECT_EQ(shortest.field("kind").textValue(), kinds[static_cast<int>(t.shortestKind)]);
        EXPECT_TRUE(is(shortest.field("edge"), {t.shortestKind == 0.0 ? 0.0 : t.shortestEdge + 1}) &&
                    is(shortest.field("ratio"), {t.shortestRatio}) && is(shortest.field("rate"), {t.shortestRate}));
        EXPECT_EQ(terms.field("verdict").textValue(), ringVerdictName(static_cast<RingVerdict>(t.verdict)));
    }
}

// The slices of a run: each hands back the unfinished run, which goes on with the rings of
// the first call until the run ends. Returns the last call, its trace steps in `recorded`.
CallResult relaxInSlices(const std::vector<Array> &call, const Array &rings, int *slices,
                         std::vector<double> *recorded)
{
    CallResult r = plugin("ringmech_layer_relax").call(3, call);
    *slices = 1;
    while (r.ok && r.results[2].field("state")) {
        if (recorded && r.results[1].arrayClass() == ArrayClass::Struct)
            for (double s : r.results[1].field("trace").field("step").values()) recorded->push_back(s);
        r = plugin("ringmech_layer_relax").call(3, {r.results[2], rings});
        ++*slices;
    }
    return r;
}

// A run longer than a slice hands back its run; going on with it until the run ends gives
// one long call of relaxRing bit for bit.
TEST(LayerEntries, GoOnFromSliceToSlice)
{
    Ring ring = regularRing(1.0, 0.8);
    Coefficients c = zeroCoefficients();
    c.enclCoef[1] = 1e-6;  // a constant energy: contour B drifts outwards and never stops
    c.bRadiusMax[0] = c.aRadiusMax[0] = INFINITY;
    std::vector<Array> call = {ringStruct(ring), coefficientStruct(c)};
    for (const Array &a : options({{"StepLength", 1e-3}, {"Steps", 150000}, {"RecordEvery", 50000}}))
        call.push_back(a);
    int slices = 0;
    std::vector<double> recorded;
    const CallResult r = relaxInSlices(call, call[0], &slices, &recorded);
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.results[0].arrayClass(), ArrayClass::Struct) << r.results[2].field("message").textValue();
    for (double s : r.results[1].field("trace").field("step").values()) recorded.push_back(s);
    EXPECT_EQ(slices, 3);
    EXPECT_EQ(recorded, (std::vector<double>{50000, 100000, 150000}));

    Forces f;
    double energy = INFINITY, accepted = 0.0;
    relaxRing(ring.state(), c.view(), 1e-3, 150000, &energy, f.view(), &accepted);
    const Ring got = ringFrom(r.results[0]);
    for (int k = 0; k < 4; ++k)
        EXPECT_PRED_FORMAT2(sameBitsVectors, got.coordinate(k), ring.coordinate(k)) << coordinateName(k);
    EXPECT_TRUE(sameBits(r.results[1].field("energy").values()[0], energy));
    EXPECT_EQ(r.results[1].field("steps").values()[0], 150000.0);
    EXPECT_EQ(r.results[1].field("stop").textValue(), "steps");
}

// A run whose time limit passes between two slices ends there, 'time', with the report of a
// run of the steps it made: its trace holds every 7th step and the last one, as that run's.
TEST(LayerEntries, EndAtTheTimeLimitAsARunOfItsSteps)
{
    const Ring ring = regularRing(1.0, 0.8);
    Coefficients c = zeroCoefficients();
    c.enclCoef[1] = 1e-6;  // contour B drifts outwards and never stops
    c.bRadiusMax[0] = c.aRadiusMax[0] = INFINITY;
    std::vector<Array> call = {ringStruct(ring), coefficientStruct(c)};
    for (const Array &a : options({{"StepLength", 1e-3}, {"Steps", 100000}, {"RecordEvery", 7}, {"TimeLimit", 0.2}}))
        call.push_back(a);
    const CallResult first = plugin("ringmech_layer_relax").call(3, call);
    ASSERT_TRUE(first.ok && first.results[2].field("state")) << "the run goes on";
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    const CallResult end = plugin("ringmech_layer_relax").call(3, {first.results[2], call[0]});
    ASSERT_TRUE(end.ok && !end.results[2].field("state") && !end.results[2].field("identifier")) << "the run ends";
    const Array info = end.results[1];
    EXPECT_EQ(info.field("stop").textValue(), "time");
    const double steps = info.field("steps").values()[0];
    EXPECT_EQ(steps, 65536.0) << "the steps of one slice";

    call[5] = Array::scalar(steps);
    call.resize(8);  // without the time limit
    const CallResult want = plugin("ringmech_layer_relax").call(3, call);
    ASSERT_TRUE(want.ok && want.results[1].field("trace")) << "a run of those steps ends in one slice";
    const Array wanted = want.results[1].field("trace"), last = info.field("trace");
    ASSERT_TRUE(static_cast<bool>(last));
    for (const char *name : {"step", "energy", "maxForce", "stepLength"}) {
        Values got = first.results[1].field("trace").field(name).values();
        for (double x : last.field(name).values()) got.push_back(x);
        EXPECT_PRED_FORMAT2(sameBitsVectors, got, wanted.field(name).values()) << "trace." << name;
    }
    EXPECT_PRED_FORMAT2(sameBitsVectors, ringFrom(end.results[0]).ax, ringFrom(want.results[0]).ax);
}

// A run handed back with any value changed, a field missing or unset, or with other rings
// than its first call's, is refused.
TEST(LayerEntries, RefuseARunThatComesBackChanged)
{
    const Ring ring = regularRing(1.0, 0.8);
    Coefficients c = zeroCoefficients();
    c.enclCoef[1] = 1e-6;
    c.bRadiusMax[0] = c.aRadiusMax[0] = INFINITY;
    std::vector<Array> call = {ringStruct(ring), coefficientStruct(c)};
    for (const Array &a : options({{"StepLength", 1e-3}, {"Steps", 100000}})) call.push_back(a);
    const CallResult first = plugin("ringmech_layer_relax").call(3, call);
    ASSERT_TRUE(first.ok && first.results[2].field("state")) << "the run goes on";
    const Array run = first.results[2];
    // The run with field `name` set to value (an empty Array: unset), or without it.
    const auto with = [&](const std::string &name, const Array &value, bool keep = true) {
        std::vector<std::pair<std::string, Array>> fields;
        for (const std::string &n : run.fieldNames())
            if (n != name || keep) fields.push_back({n, n == name ? value : run.field(n)});
        return Array::structure(fields);
    };
    const auto changed = [&](const std::string &name, size_t k) {
        Values v = run.field(name).values();
        v[k] = v[k] + 1.0;
        Array a = Array::matrix(run.field(name).rows(), run.field(name).columns(), v);
        return with(name, a);
    };
    Ring other = ring;
    other.ax.pop_back();
    const struct {
        const char *what;
        Array run, rings;
    } cases[] = {
        {"a coordinate changed", changed("positions", 3), call[0]},
        {"the state changed", changed("state", 6), call[0]},
        {"a coefficient changed", changed("coef", 100), call[0]},
        {"the check changed", changed("check", 1), call[0]},
        {"a field missing", with("forces", Array(), false), call[0]},
        {"a field unset", with("coef", Array()), call[0]},
        {"another ring", run, ringStruct(other)},
        {"no ring", run, Array::scalar(1.0)},
    };
    for (const auto &k : cases) {
        const CallResult r = plugin("ringmech_layer_relax").call(3, {k.run, k.rings});
        ASSERT_TRUE(r.ok) << k.what << ": " << r.message;
        EXPECT_EQ(r.results[2].field("identifier").textValue(), "ringmech:badRun") << k.what;
    }
    const CallResult same = plugin("ringmech_layer_relax").call(3, {run, call[0]});
    EXPECT_TRUE(same.ok && !same.results[2].field("identifier")) << "the run as returned goes on";
}

// Halvings can take the step length down to zero (below the smallest double) before a slice
// ends; the next slice takes that run back and the run ends as one without slices would.
TEST(LayerEntries, GoOnWhenHalvingsTookTheStepLengthToZero)
{
    Ring ring = perturbedRing(7);
    ring.bx[3] = NAN;  // every step is rejected: the run only halves
    const double halvings = 70000;  // more halvings than one slice's steps
    std::vector<Array> call = {ringStruct(ring), coefficientStruct(defaultCoefficients())};
    for (const Array &a : options({{"StepLength", 1.0}, {"Steps", 1}, {"Halvings", halvings}}))
        call.push_back(a);
    int slices = 0;
    const CallResult r = relaxInSlices(call, call[0], &slices, nullptr);
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.results[0].arrayClass(), ArrayClass::Struct) << r.results[2].field("message").textValue();
    EXPECT_EQ(slices, 2);
    const Array info = r.results[1];
    EXPECT_EQ(info.field("stop").textValue(), "nonfinite");
    EXPECT_EQ(info.field("halvings").values()[0], halvings);
    EXPECT_EQ(info.field("steps").values()[0], 0.0);
    EXPECT_EQ(info.field("stepLength").values()[0], 0.0);
    EXPECT_PRED_FORMAT2(sameBitsVectors, ringFrom(r.results[0]).bx, ring.bx);
}

// A batch whose first ring fails its checks: the other ring runs, over two slices, with its
// trace; the unfinished run is refused as badRun when the refusal it carries was changed, when
// a flag of it holds another double of the same meaning, or when it comes back with one ring
// in place of the first call's two.
TEST(LayerEntries, CarryABatchsFailedRingThroughItsSlices)
{
    const Ring ring = regularRing(1.0, 0.8);
    Ring bad = ring;
    bad.ay.pop_back();
    Coefficients c = zeroCoefficients();
    c.enclCoef[1] = 1e-6;  // contour B drifts outwards and never stops
    c.bRadiusMax[0] = c.aRadiusMax[0] = INFINITY;
    const Array rings = Array::structArray(1, 2, {"ax", "ay", "bx", "by"});
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 4; ++j)
            mxSetField(rings.get(), k, coordinateName(j), mxDuplicateArray(Array::row((k ? ring : bad).coordinate(j)).get()));
    // Every step recorded with its ring: a slice holds 4096 records.
    std::vector<Array> call = {rings, coefficientStruct(c)};
    for (const Array &a : options({{"StepLength", 1e-3}, {"Steps", 5000}, {"RecordEvery", 1}})) call.push_back(a);
    call.push_back(Array::text("RecordRings"));
    call.push_back(Array::logical(true));
    const CallResult first = plugin("ringmech_layer_relax").call(3, call);
    ASSERT_TRUE(first.ok && first.results[2].field("state")) << "the run goes on";
    ASSERT_EQ(first.results[1].arrayClass(), ArrayClass::Struct) << "the slice's trace";
    EXPECT_EQ(first.results[1].field("trace").field("ring").values(), Values(4096, 2.0));

    const Array run = first.results[2], failures = run.field("failures");
    ASSERT_EQ(failures.size(), 1u);
    std::vector<std::pair<std::string, Array>> fields;
    for (const std::string &n : run.fieldNames())
        fields.push_back({n, n != "failures" ? run.field(n)
                                             : Array::structure({{"message", Array::text("ringmech.relax: changed.")},
                                                                 {"identifier", failures.field("identifier")}})});
    // The run with field `name` holding the scalar `value`.
    const auto with = [&](const std::string &name, double value) {
        std::vector<std::pair<std::string, Array>> scalar;
        for (const std::string &n : run.fieldNames()) scalar.push_back({n, n == name ? Array::scalar(value) : run.field(n)});
        return Array::structure(scalar);
    };
    const struct {
        const char *what;
        Array run, rings;
    } cases[] = {{"its refusal changed", Array::structure(fields), rings},
                 {"one ring", run, ringStruct(ring)},
                 {"its single flag 0 as -0", with("single", -0.0), rings}};
    for (const auto &k : cases) {
        const CallResult r = plugin("ringmech_layer_relax").call(3, {k.run, k.rings});
        ASSERT_TRUE(r.ok) << k.what << ": " << r.message;
        const bool refused = static_cast<bool>(r.results[2].field("identifier"));
        EXPECT_EQ(refused ? r.results[2].field("identifier").textValue() : "accepted", "ringmech:badRun") << k.what;
    }
    const CallResult end = plugin("ringmech_layer_relax").call(3, {run, rings});
    ASSERT_TRUE(end.ok && !end.results[2].field("identifier")) << "the run as returned goes on";
    const Array report = end.results[2].field("report");
    EXPECT_EQ(report.field("failed").values(), (Values{1.0, 0.0}));
    EXPECT_EQ(report.field("steps").values()[1], 5000.0);
    EXPECT_EQ(report.field("failures").field("message").textValue(), failures.field("message").textValue());
    EXPECT_EQ(report.field("trace").field("step").values().back(), 5000.0);
}

// ringmech_layer_balance on a ring set on two threads, in slices of 32 method steps (16 rings
// share a slice of 512), handed back slice after slice: each ring ends as the balance run on
// it alone, bit for bit, and the report says so field by field.
TEST(LayerEntries, BalanceARingSetOnThreadsInSlices)
{
    const size_t n = 16;
    RingCase c = rampCase(1.0);
    rampStage(c, 10);
    std::vector<Ring> rings;
    Values columns[4];
    for (size_t k = 0; k < n; ++k) {
        rings.push_back(perturbedRing(100 + k, 1.0, 0.8, 0.002));
        for (int d = 0; d < 4; ++d)
            columns[d].insert(columns[d].end(), rings[k].coordinate(d).begin(), rings[k].coordinate(d).end());
    }
    std::vector<std::pair<std::string, Array>> fields;
    for (int d = 0; d < 4; ++d) fields.push_back({coordinateName(d), Array::matrix(RING_NODES, n, columns[d])});
    const Array set = Array::structure(fields);
    std::vector<Array> call = {set, coefficientStruct(c), Array::text("Threads"), Array::scalar(2)};
    CallResult r = plugin("ringmech_layer_balance").call(3, call);
    int slices = 1;
    for (; r.ok && r.results[2].field("state"); ++slices) r = plugin("ringmech_layer_balance").call(3, {r.results[2], set});
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_TRUE(r.results[2].field("report")) << r.results[2].field("message").textValue();
    EXPECT_GE(slices, 2);
    const Array report = r.results[2].field("report");
    std::unique_ptr<layer::BalanceWork> work(new layer::BalanceWork);
    for (size_t k = 0; k < n; ++k) {
        Ring alone = rings[k];
        Forces f;
        layer::Balance b = layer::balanceStart(1e-8, 0.005, 1000, 1e-4, layer::BALANCE_SPECIFIED);
        while (b.stop == layer::BALANCE_RUNNING) layer::balance(ringKernelChosen(), alone.state(), c.view(), f.view(), b, 1e9, *work);
        for (int d = 0; d < 4; ++d) {
            const Values got = r.results[0].field(coordinateName(d)).values();
            EXPECT_PRED_FORMAT2(sameBitsVectors, Values(got.begin() + k * RING_NODES, got.begin() + (k + 1) * RING_NODES),
                                alone.coordinate(d))
                << "ring " << k;
        }
        EXPECT_TRUE(sameBits(report.field("residual").values()[k], b.residual)) << "ring " << k << " stop " << b.stop << " steps " << b.done << " got " << report.field("residual").values()[k] << " want " << b.residual;
        EXPECT_TRUE(sameBits(report.field("energy").values()[k], f.energy)) << "ring " << k;
        EXPECT_EQ(report.field("steps").values()[k], b.done) << "ring " << k;
        EXPECT_EQ(report.field("evaluations").values()[k], b.evaluations) << "ring " << k;
        EXPECT_EQ(report.field("stop").values()[k], b.stop + 1.0) << "ring " << k;  // from 1
    }
    EXPECT_EQ(report.field("fields").textValue(),
              "steps,evaluations,stop,residual,maxForce,netForce,energy,forces,stable,unstableModes,edge,cell,moved");
}
