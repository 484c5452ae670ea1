// The layer's relaxation run (layer/descent.cpp) against a plain oracle: the same run made
// one step at a time, each step a one-step call of the reference variant going on from the
// one before (chained calls give the bits of one long call), with the run's rules written
// out step by step: calls of at most checkEvery steps under a tolerance, a halving after a
// rejected step, the end at the first step that leaves every coordinate unchanged, a record
// of every k-th accepted step and of the last one. Every kernel variant, sliced with several
// budgets, must give the oracle's ring, forces, energy, counts, end and trace bit for bit.
// A batch of such runs spread over threads must give every ring the oracle's run alone,
// whatever the threads, the slicing and the order the rings finish in (also under
// ThreadSanitizer: scripts/sanitize).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "descent.h"
#include "rings.h"

using namespace ringtest;
using layer::Descent;
using layer::DescentRecord;
using layer::DescentTrace;

namespace {

const double INF = std::numeric_limits<double>::infinity();
const double NONE = std::numeric_limits<double>::quiet_NaN();

struct Options {
    double stepLength, steps, energy, halvings, tolerance, checkEvery, recordEvery;
    bool recordRings;
};

// What a run leaves: the ring, the forces of the last evaluation, the state and the trace.
struct Outcome {
    Ring ring;
    Forces forces;
    Descent d;
    std::vector<DescentRecord> records;
    Values rings;
};

double largest(const Forces &f)
{
    double m = 0.0;
    for (int c = 0; c < 4; ++c)
        for (double v : f.component(c)) {
            if (v != v) return NONE;
            m = std::max(m, std::fabs(v));
        }
    return m;
}

bool sameRing(const Ring &a, const Ring &b)
{
    for (int c = 0; c < 4; ++c)
        if (std::memcmp(a.coordinate(c).data(), b.coordinate(c).data(), RING_NODES * sizeof(double)) != 0)
            return false;
    return true;
}

// The oracle: the run one reference step at a time.
Outcome oracle(const Ring &start, const Coefficients &c, const Options &o)
{
    Outcome out;
    out.ring = start;
    Descent &d = out.d;
    d = layer::descentStart(o.stepLength, o.steps, o.energy, o.halvings, o.tolerance, o.checkEvery,
                            o.recordEvery, o.recordRings);
    const RingParameters p = c.view();
    // A record of the step just accepted: every k-th one is kept, and the last one.
    DescentRecord last = {0, 0, 0, 0};
    const auto record = [&](const DescentRecord &r) {
        out.records.push_back(r);
        if (o.recordRings)
            for (int c2 = 0; c2 < 4; ++c2)
                out.rings.insert(out.rings.end(), out.ring.coordinate(c2).begin(), out.ring.coordinate(c2).end());
    };
    const bool tolerance = o.tolerance == o.tolerance;
    while (true) {
        double size = o.steps - d.done;
        if (tolerance) size = std::min(size, o.checkEvery);
        if (size == 0.0) {
            d.stop = layer::DESCENT_STEPS;
            break;
        }
        bool rejected = false, stationary = false;
        for (double k = 0; k < size; ++k) {
            const Ring before = out.ring;
            double flag = 0.0;
            relaxRingWith(RING_KERNEL_REFERENCE, out.ring.state(), p, d.stepLength, 1.0, &d.energy,
                          out.forces.view(), &flag, nullptr);
            d.accepted = flag;
            if (flag == 0.0) {
                rejected = true;
                break;
            }
            d.done += 1.0;
            last = {d.done, d.energy, largest(out.forces), d.stepLength};
            if (o.recordEvery > 0.0 && std::fmod(d.done, o.recordEvery) == 0.0) record(last);
            if (d.done > 5e6) {
                ADD_FAILURE() << "the oracle's run does not end";
                return out;
            }
            if (sameRing(before, out.ring)) {
                stationary = true;
                break;
            }
        }
        const double f = largest(out.forces);
        if (stationary) {
            d.converged = tolerance && f <= o.tolerance;
            d.stop = d.converged ? layer::DESCENT_TOLERANCE : layer::DESCENT_STATIONARY;
            break;
        }
        if (tolerance && f <= o.tolerance) {
            d.converged = 1.0;
            d.stop = layer::DESCENT_TOLERANCE;
            break;
        }
        if (rejected && d.halved < o.halvings) {
            d.stepLength /= 2.0;
            d.halved += 1.0;
            continue;
        }
        if (rejected) {
            d.stop = std::isfinite(d.energy) && f < INF ? layer::DESCENT_REJECTED : layer::DESCENT_NONFINITE;
            break;
        }
        if (d.done >= o.steps) {
            d.stop = layer::DESCENT_STEPS;
            break;
        }
    }
    // The last accepted step; a rejected step left the ring as that step's move did.
    if (o.recordEvery > 0.0 && d.done > 0.0 && std::fmod(d.done, o.recordEvery) != 0.0) record(last);
    return out;
}

// The layer's run with one variant, in slices of `budget` steps until it ends.
Outcome sliced(const Ring &start, const Coefficients &c, const Options &o, RingKernel kernel,
               double budget, size_t traceLimit)
{
    Outcome out;
    out.ring = start;
    out.d = layer::descentStart(o.stepLength, o.steps, o.energy, o.halvings, o.tolerance, o.checkEvery,
                                o.recordEvery, o.recordRings);
    const RingParameters p = c.view();
    RingForces forces = out.forces.view();
    forces.energy = nullptr;
    for (int slice = 0; out.d.stop == layer::DESCENT_RUNNING; ++slice) {
        if (slice > 0) {
            EXPECT_TRUE(layer::descentResumable(out.d)) << "slice " << slice;
        }
        DescentTrace trace;
        layer::descend(kernel, out.ring.state(), p, forces, out.d, budget, &trace, traceLimit);
        out.records.insert(out.records.end(), trace.records.begin(), trace.records.end());
        out.rings.insert(out.rings.end(), trace.rings.begin(), trace.rings.end());
        if (slice > 10000000) ADD_FAILURE() << "the run does not end";
    }
    return out;
}

std::string compare(const Outcome &want, const Outcome &got)
{
    const double *w = &want.d.steps, *g = &got.d.steps;
    const char *names[] = {"steps", "halvings", "tolerance", "checkEvery", "recordEvery", "recordRings",
                           "stepLength", "energy", "done", "halved", "callLeft", "callSize", "accepted",
                           "converged", "stop"};
    for (int k = 0; k < 15; ++k)
        if (k != 10 && k != 11 && !sameBits(w[k], g[k]))  // the call's position is the layer's own
            return std::string(names[k]) + ": " + describe(g[k]) + " against " + describe(w[k]);
    for (int c = 0; c < 4; ++c) {
        if (!sameBits(want.ring.coordinate(c), got.ring.coordinate(c)))
            return std::string("ring ") + coordinateName(c);
        if (!sameBits(want.forces.component(c), got.forces.component(c))) return "forces " + std::to_string(c);
    }
    if (want.records.size() != got.records.size())
        return "records: " + std::to_string(got.records.size()) + " against " + std::to_string(want.records.size());
    for (size_t k = 0; k < want.records.size(); ++k) {
        const DescentRecord &a = want.records[k], &b = got.records[k];
        if (!sameBits(a.step, b.step) || !sameBits(a.energy, b.energy) || !sameBits(a.maxForce, b.maxForce) ||
            !sameBits(a.stepLength, b.stepLength))
            return "record " + std::to_string(k) + " (step " + describe(a.step) + ")";
    }
    if (!sameBits(want.rings, got.rings)) return "recorded rings";
    return "";
}

// ---- The rings ----------------------------------------------------------------------------

// Lateral springs a little longer at rest than the ring's lateral edges, nothing else: the
// ring relaxes until its steps round to nothing (step length 0.2: a step that moves nothing,
// step 22) or goes on moving by the last bits for ever (0.3).
Coefficients lateralSprings()
{
    Coefficients c = zeroCoefficients();
    const Ring r = regularRing(1.0, 0.8);
    for (int k = 0; k < RING_NODES; ++k) {
        const double dx = r.bx[k] - r.ax[k], dy = r.by[k] - r.ay[k];
        c.latStiff1[k] = 1.0;
        c.latRest1[k] = std::sqrt(dx * dx + dy * dy) * 1.01;
    }
    return c;
}

// Only the linear enclosed-area term: a constant energy, and contour B pushed outwards step
// after step until it overflows (a non-finite end).
Coefficients expanding(double rate)
{
    Coefficients c = zeroCoefficients();
    c.enclCoef[1] = rate;
    c.aRadiusMax[0] = INF;
    c.bRadiusMax[0] = INF;
    return c;
}

struct Case {
    const char *name;
    Ring ring;
    Coefficients coefficients;
    Options options;
    int expectedStop;
};

std::vector<Case> cases()
{
    const Ring bench = perturbedRing(7);
    const Ring regular = regularRing(1.0, 0.8);
    const Coefficients all = defaultCoefficients();
    Coefficients nothing = zeroCoefficients();
    std::vector<Case> list = {
        {"halvings", bench, all, {0.005, 5000, INF, 3, NONE, 100, 0, false}, layer::DESCENT_REJECTED},
        {"halvings traced", bench, all, {0.005, 5000, INF, 3, NONE, 100, 7, true}, layer::DESCENT_REJECTED},
        {"step limit traced", bench, all, {1e-3, 2500, INF, 0, NONE, 100, 10, false}, layer::DESCENT_STEPS},
        {"tolerance after a halving", bench, all, {0.005, 5000, INF, 3, 0.05, 37, 0, false},
         layer::DESCENT_TOLERANCE},
        {"tolerance traced", bench, all, {0.005, 5000, INF, 3, 0.05, 37, 3, true}, layer::DESCENT_TOLERANCE},
        {"tolerance never met", bench, all, {0.002, 700, INF, 1, 1e-12, 64, 50, false}, layer::DESCENT_STEPS},
        {"no steps", bench, all, {0.01, 0, 1.5, 0, NONE, 100, 1, true}, layer::DESCENT_STEPS},
        {"no steps, tolerance", bench, all, {0.01, 0, INF, 0, 1.0, 100, 0, false}, layer::DESCENT_STEPS},
        {"first step rejected", bench, all, {0.01, 100, -1.0, 0, NONE, 100, 5, false}, layer::DESCENT_REJECTED},
        {"rejected, then halved", bench, all, {0.001, 100, -1.0, 2, NONE, 100, 5, false}, layer::DESCENT_STEPS},
        {"moves nothing", regular, nothing, {0.005, 1e6, INF, 0, NONE, 100, 1, true}, layer::DESCENT_STATIONARY},
        {"moves nothing from step 22", regular, lateralSprings(), {0.2, 1e5, INF, 0, NONE, 100, 0, false},
         layer::DESCENT_STATIONARY},
        {"moves nothing, traced", regular, lateralSprings(), {0.2, 1e5, INF, 0, NONE, 100, 9, false},
         layer::DESCENT_STATIONARY},
        {"moves nothing, tolerance", regular, lateralSprings(), {0.2, 1e5, INF, 0, 1e-20, 1000, 0, false},
         layer::DESCENT_STATIONARY},
        {"moves nothing within tolerance", regular, lateralSprings(), {0.2, 1e5, INF, 0, 1e-3, 1000, 0, false},
         layer::DESCENT_TOLERANCE},
        {"moving for ever", regular, lateralSprings(), {0.3, 3000, INF, 0, NONE, 100, 4, false},
         layer::DESCENT_STEPS},
        {"overflow", regular, expanding(1.0), {0.5, INF, INF, 2, NONE, 100, 25, true}, layer::DESCENT_NONFINITE},
    };
    return list;
}

struct Variant {
    RingKernel kernel;
};
void PrintTo(const Variant &v, std::ostream *out) { *out << ringKernelName(v.kernel); }

class Descents : public ::testing::TestWithParam<Variant> {};

TEST_P(Descents, MatchTheStepByStepRunInEverySlicing)
{
    const RingKernel kernel = GetParam().kernel;
    if (!ringKernelAvailable(kernel)) GTEST_SKIP() << ringKernelName(kernel) << " does not run on this CPU";
    for (const Case &k : cases()) {
        const Outcome want = oracle(k.ring, k.coefficients, k.options);
        if (k.expectedStop >= 0) {
            EXPECT_EQ(want.d.stop, k.expectedStop) << k.name << ": the oracle ends otherwise";
        }
        for (double budget : {1.0, 5.0, 1000.0, 1e9}) {
            for (size_t limit : {size_t{2}, size_t{1} << 30}) {
                const Outcome got = sliced(k.ring, k.coefficients, k.options, kernel, budget, limit);
                const std::string difference = compare(want, got);
                EXPECT_EQ(difference, "") << k.name << ", budget " << budget << ", " << limit << " records";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, Descents,
                         ::testing::Values(Variant{RING_KERNEL_REFERENCE}, Variant{RING_KERNEL_SCALAR},
                                           Variant{RING_KERNEL_SSE2}, Variant{RING_KERNEL_AVX2},
                                           Variant{RING_KERNEL_AVX512}, Variant{RING_KERNEL_NEON}));

// The cases above reach every end, and the stationary ones do not end at their first step.
TEST(Descents, CoverEveryEnd)
{
    std::vector<int> seen(6, 0);
    double latest = 0.0;
    for (const Case &k : cases()) {
        const Outcome o = oracle(k.ring, k.coefficients, k.options);
        seen[static_cast<int>(o.d.stop)] += 1;
        if (o.d.stop == layer::DESCENT_STATIONARY) latest = std::max(latest, o.d.done);
    }
    for (int s = layer::DESCENT_STEPS; s <= layer::DESCENT_NONFINITE; ++s)
        EXPECT_GT(seen[s], 0) << layer::descentStopName(static_cast<layer::DescentStop>(s));
    EXPECT_GT(latest, 10.0) << "no case finds a step that moves nothing late in the run";
}

// Every case three times over (51 rings: not a multiple of any lane count), without a trace,
// the copies of a case sharing its coefficients, in slices until every ring ended, through
// `batch` (descendRings or descendRingsInLanes): each ring must end as the oracle's run alone.
void checkBatch(int (*batchOf)(RingKernel, layer::DescentRing *, size_t, int), RingKernel kernel,
                const std::vector<int> &threadCounts, const std::string &how)
{
    std::vector<Case> list = cases();
    std::vector<Outcome> want;
    for (Case &k : list) {
        k.options.recordEvery = 0;
        k.options.recordRings = false;
        want.push_back(oracle(k.ring, k.coefficients, k.options));
    }
    for (int threads : threadCounts) {
        for (double budget : {37.0, 1e9}) {
            std::vector<Outcome> got;
            std::vector<layer::DescentRing> batch;
            for (int copy = 0; copy < 3; ++copy)
                for (const Case &k : list) {
                    got.emplace_back();
                    got.back().ring = k.ring;
                    const Options &o = k.options;
                    got.back().d = layer::descentStart(o.stepLength, o.steps, o.energy, o.halvings, o.tolerance,
                                                       o.checkEvery, 0, false);
                }
            for (size_t r = 0; r < got.size(); ++r) {
                RingForces forces = got[r].forces.view();
                forces.energy = nullptr;
                batch.push_back({got[r].ring.state(), list[r % list.size()].coefficients.view(), forces, got[r].d, budget,
                                 nullptr, 0});
            }
            for (int slice = 0;; ++slice) {
                std::vector<layer::DescentRing> running;
                std::vector<size_t> where;
                for (size_t r = 0; r < batch.size(); ++r)
                    if (batch[r].d.stop == layer::DESCENT_RUNNING) {
                        running.push_back(batch[r]);
                        where.push_back(r);
                    }
                if (running.empty()) break;
                const int ran = batchOf(kernel, running.data(), running.size(), threads);
                EXPECT_GE(ran, 1);
                EXPECT_LE(ran, threads);
                for (size_t j = 0; j < running.size(); ++j) batch[where[j]].d = running[j].d;
                ASSERT_LT(slice, 10000000) << "the batch does not end";
            }
            for (size_t r = 0; r < batch.size(); ++r) {
                got[r].d = batch[r].d;
                const std::string difference = compare(want[r % list.size()], got[r]);
                EXPECT_EQ(difference, "") << how << ": " << list[r % list.size()].name << " (ring " << r << "), "
                                          << threads << " threads, budget " << budget;
            }
        }
    }
}

TEST(DescentRings, GiveEachRingItsRunAloneOnAnyNumberOfThreads)
{
    checkBatch(layer::descendRings, ringKernelChosen(), {1, 2, 7}, "descendRings");
}

// The runs in lanes, every ending and slicing, with every lane variant this CPU runs (the
// pieces' calls go through relaxRings, whose bits are each ring's alone in every variant):
// the AVX-512 variant takes this way in descendRings, the others show it where it cannot.
TEST(DescentRings, InLanesGiveEachRingItsRunAlone)
{
    for (int k = 0; k < RING_KERNEL_COUNT; ++k) {
        const RingKernel kernel = static_cast<RingKernel>(k);
        if (kernel == RING_KERNEL_REFERENCE || !ringKernelAvailable(kernel)) continue;
        checkBatch(layer::descendRingsInLanes, kernel, {1, 3}, std::string("in lanes, ") + ringKernelName(kernel));
    }
}

TEST(DescentRings, HandleNoRingsAndMoreThreadsThanRings)
{
    EXPECT_EQ(layer::descendRings(ringKernelChosen(), nullptr, 0, 8), 1);
    const Case k = cases()[0];
    Outcome got;
    got.ring = k.ring;
    const Options &o = k.options;
    RingForces forces = got.forces.view();
    forces.energy = nullptr;
    layer::DescentRing one = {got.ring.state(), k.coefficients.view(), forces,
                              layer::descentStart(o.stepLength, o.steps, o.energy, o.halvings, o.tolerance,
                                                  o.checkEvery, 0, false),
                              1e9, nullptr, 0};
    EXPECT_EQ(layer::descendRings(ringKernelChosen(), &one, 1, 64), 1) << "one ring needs one thread";
    EXPECT_EQ(one.d.stop, k.expectedStop);
}

// A state handed back changed is refused, so that a slice always ends.
TEST(Descents, ResumeOnlyWhatASliceLeft)
{
    Descent d = layer::descentStart(0.01, 100, INF, 2, NONE, 100, 0, false);
    d.done = 3;
    d.callLeft = d.callSize = 97;
    EXPECT_TRUE(layer::descentResumable(d));
    const auto broken = [&](auto change) {
        Descent e = d;
        change(e);
        return !layer::descentResumable(e);
    };
    EXPECT_TRUE(broken([](Descent &e) { e.stepLength = 0; }));
    EXPECT_FALSE(broken([](Descent &e) { e.stepLength = 0, e.halved = 1; })) << "halved to zero";
    EXPECT_TRUE(broken([](Descent &e) { e.stepLength = NONE; }));
    EXPECT_TRUE(broken([](Descent &e) { e.done = 2.5; }));
    EXPECT_TRUE(broken([](Descent &e) { e.done = 100; }));
    EXPECT_TRUE(broken([](Descent &e) { e.callLeft = -1; }));
    EXPECT_TRUE(broken([](Descent &e) { e.callLeft = 1e-300; }));
    EXPECT_TRUE(broken([](Descent &e) { e.callLeft = 98; }));
    EXPECT_TRUE(broken([](Descent &e) { e.recordEvery = 0.5; }));
    EXPECT_TRUE(broken([](Descent &e) { e.halved = 3; }));
    EXPECT_TRUE(broken([](Descent &e) { e.stop = layer::DESCENT_STEPS; }));
    EXPECT_TRUE(broken([](Descent &e) { e.checkEvery = 0; }));
}

}  // namespace
