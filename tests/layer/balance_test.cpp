// The balance run (layer/balance.cpp) against checks that share none of its code: a balance
// satisfies the force equations and the constraints as the model's inspection computes them
// (with the conservative barrier, its reaction from central differences of the barrier's
// energy); the staged ramp balances stage after stage; the 1.1.0 demo collapses on an edge
// that its ring shows shorter than minEdge; every slicing, kernel variant and thread gives the
// same bits; each ending where it should. Also the terms at the demo's stall, against the
// figures measured on the plug-ins.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "balance.h"
#include "descent.h"
#include "rings.h"

using namespace ringtest;
using layer::Balance;

namespace {

const double TOLERANCE = 1e-8, H = 0.005;

struct Outcome {
    Ring ring;
    Forces forces;
    Balance b;
};

Outcome run(const Ring &start, const Coefficients &c, layer::BalanceBarrier barrier = layer::BALANCE_SPECIFIED,
            RingKernel kernel = ringKernelChosen(), double budget = 1e9, double steps = 1000)
{
    std::unique_ptr<layer::BalanceWork> work(new layer::BalanceWork);
    Outcome o;
    o.ring = start;
    o.b = layer::balanceStart(TOLERANCE, H, steps, 1e-4, barrier);
    while (o.b.stop == layer::BALANCE_RUNNING)
        layer::balance(kernel, o.ring.state(), c.view(), o.forces.view(), o.b, budget, *work);
    return o;
}

std::string stopOf(const Balance &b) { return layer::balanceStopName(static_cast<layer::BalanceStop>(b.stop)); }

bool sameBits(const Outcome &a, const Outcome &b)
{
    for (int c = 0; c < 4; ++c)
        if (std::memcmp(a.ring.coordinate(c).data(), b.ring.coordinate(c).data(), RING_NODES * sizeof(double)) != 0 ||
            std::memcmp(a.forces.component(c).data(), b.forces.component(c).data(), RING_NODES * sizeof(double)) != 0)
            return false;
    return std::memcmp(&a.b, &b.b, sizeof a.b) == 0 && std::memcmp(&a.forces.energy, &b.forces.energy, sizeof(double)) == 0;
}

// max |P(x + h F) - x| / h with the model's own projection.
double residualOf(const Ring &x, const Forces &f, const Coefficients &c)
{
    Ring y = x;
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < RING_NODES; ++j) y.coordinate(k)[j] = x.coordinate(k)[j] + f.component(k)[j] * H;
    projectRing(y.state(), c.view());
    double most = 0.0;
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < RING_NODES; ++j) most = std::max(most, std::fabs(y.coordinate(k)[j] - x.coordinate(k)[j]));
    return most / H;
}

// The residual inspectRing reports (the plug-ins' forces).
double inspected(Ring ring, const Coefficients &c)
{
    Forces f;
    Measures m;
    Ring stepped;
    Values a(RING_NODES), b(RING_NODES), half(RING_NODES), thr(RING_NODES), net(2), s(RING_BARRIER_PAIRS);
    double maxForce, residual;
    inspectRing(ring.state(), c.view(), H,
                {f.view(), m.view(), stepped.state(), a.data(), b.data(), half.data(), thr.data(), &maxForce,
                 net.data(), &residual, s.data()});
    return residual;
}

// The staged ramp of staged_tension.m with bStiff 1: each stage from the last balance.
std::vector<Outcome> ramp(int last = RAMP_STAGES, layer::BalanceBarrier barrier = layer::BALANCE_SPECIFIED)
{
    RingCase c = rampCase(1.0);
    std::vector<Outcome> stages;
    Ring ring = c;
    for (int stage = 0; stage <= last; ++stage) {
        rampStage(c, stage);
        stages.push_back(run(ring, c, barrier));
        ring = stages.back().ring;
    }
    return stages;
}

TEST(Balance, TheStagedRampBalancesEveryStage)
{
    const std::vector<Outcome> stages = ramp();
    RingCase c = rampCase(1.0);
    for (int stage = 0; stage <= RAMP_STAGES; ++stage) {
        const Outcome &o = stages[stage];
        rampStage(c, stage);
        EXPECT_EQ(stopOf(o.b), "balanced") << "stage " << stage;
        EXPECT_EQ(o.b.stable, 1.0) << "stage " << stage;
        EXPECT_LE(inspected(o.ring, c), TOLERANCE) << "stage " << stage;
        EXPECT_EQ(o.b.residual, inspected(o.ring, c)) << "stage " << stage;
    }
}

// The ramp with bStiff 3 meets a weakly unstable balance at stage 0: the run kicks the ring
// off it, follows it away and ends at a stable balance elsewhere.
TEST(Balance, AKickLeavesASaddleForAStableBalance)
{
    RingCase c = rampCase(3.0);
    rampStage(c, 0);
    const Outcome o = run(c, c);
    EXPECT_EQ(stopOf(o.b), "balanced");
    EXPECT_GE(o.b.kicks, 1.0);
    EXPECT_EQ(o.b.stable, 1.0);
    EXPECT_LE(inspected(o.ring, c), TOLERANCE);
}

// The conservative balance: the plug-ins' forces, less the barrier's force on B(i) (an
// evaluation with cellStiff(1) alone, cell 1 at rest), plus minus the gradient of the
// barrier's energy by central differences (that energy as RING_FORCES computes it, less cell
// 1's term), satisfy the equations within the tolerance and the differences' misfit.
TEST(Balance, AConservativeBalanceSatisfiesTheForceEquations)
{
    RingCase c = rampCase(1.0);
    rampStage(c, 10);
    const Outcome o = run(c, c, layer::BALANCE_CONSERVATIVE);
    ASSERT_EQ(stopOf(o.b), "balanced");
    Coefficients only = zeroCoefficients();
    only.cellStiff[0] = c.cellStiff[0];
    only.cellRest[0] = measure(o.ring).cellArea[0];
    const auto barrierEnergy = [&](Ring x) { return evaluate(x, only).energy; };
    const Forces node = evaluate(o.ring, only);
    Forces f = evaluate(o.ring, c);
    double reaction = 0.0;
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < RING_NODES; ++j) {
            Ring plus = o.ring, minus = o.ring;
            const double step = 1e-6;
            plus.coordinate(k)[j] += step;
            minus.coordinate(k)[j] -= step;
            const double gradient = (barrierEnergy(plus) - barrierEnergy(minus)) / (plus.coordinate(k)[j] - minus.coordinate(k)[j]);
            const double r = -gradient - node.component(k)[j];
            reaction = std::max(reaction, std::fabs(r));
            f.component(k)[j] += r;
        }
    EXPECT_GT(reaction, 1e-4);  // the reaction matters here
    EXPECT_LE(residualOf(o.ring, f, c), 1.1 * TOLERANCE);
    // And with the plug-ins' forces alone the same ring is not balanced.
    EXPECT_GT(inspected(o.ring, c), 1e3 * TOLERANCE);
}

TEST(Balance, TheDemoCollapsesOnANamedEdge)
{
    const RingCase c = demoCase();
    for (auto barrier : {layer::BALANCE_SPECIFIED, layer::BALANCE_CONSERVATIVE}) {
        const Outcome o = run(c, c, barrier);
        ASSERT_EQ(stopOf(o.b), "collapse");
        ASSERT_EQ(o.b.edgeKind, layer::BALANCE_EDGE_B);
        const Measures m = measure(o.ring);
        const int edge = static_cast<int>(o.b.edgeIndex);
        EXPECT_LT(m.bLength[edge], 1e-4);
        EXPECT_EQ(m.bLength[edge], o.b.edgeLength);
        for (double l : m.bLength) EXPECT_GE(l, m.bLength[edge]);
        if (barrier == layer::BALANCE_SPECIFIED) {
            EXPECT_EQ(o.b.residual, inspected(o.ring, c));  // the residual of the ring returned
        }
    }
}

TEST(Balance, EverySlicingGivesTheSameBits)
{
    RingCase c = rampCase(1.0);
    rampStage(c, 6);
    const RingCase demo = demoCase();
    for (const Coefficients *set : {static_cast<const Coefficients *>(&c), static_cast<const Coefficients *>(&demo)}) {
        const Ring start = set == &c ? static_cast<const Ring &>(c) : static_cast<const Ring &>(demo);
        const Outcome whole = run(start, *set);
        for (double budget : {1.0, 2.0, 3.0, 7.0})
            EXPECT_TRUE(sameBits(whole, run(start, *set, layer::BALANCE_SPECIFIED, ringKernelChosen(), budget)))
                << "budget " << budget;
    }
}

TEST(Balance, EveryKernelVariantGivesTheSameBits)
{
    RingCase c = rampCase(1.0);
    rampStage(c, 3);
    const RingCase demo = demoCase();
    for (auto barrier : {layer::BALANCE_SPECIFIED, layer::BALANCE_CONSERVATIVE}) {
        const Outcome ramp = run(c, c, barrier, RING_KERNEL_REFERENCE), collapse = run(demo, demo, barrier, RING_KERNEL_REFERENCE);
        for (int k = 1; k < RING_KERNEL_COUNT; ++k) {
            const RingKernel kernel = static_cast<RingKernel>(k);
            if (!ringKernelAvailable(kernel)) continue;
            EXPECT_TRUE(sameBits(ramp, run(c, c, barrier, kernel))) << ringKernelName(kernel);
            EXPECT_TRUE(sameBits(collapse, run(demo, demo, barrier, kernel))) << ringKernelName(kernel);
        }
    }
}

// FNV-1a over the bytes of the ring, its forces and the run's state, then of ringTerms' record
// of the start ring: the same bits on every platform (scripts/cross runs this under aarch64
// and Windows emulators; the values are x86-64's).
std::uint64_t hashOf(const void *data, size_t bytes, std::uint64_t h = 0xcbf29ce484222325ULL)
{
    const unsigned char *p = static_cast<const unsigned char *>(data);
    for (size_t k = 0; k < bytes; ++k) h = (h ^ p[k]) * 0x100000001b3ULL;
    return h;
}

std::uint64_t hashOf(const Outcome &o)
{
    std::uint64_t h = hashOf(&o.b, sizeof o.b);
    for (int c = 0; c < 4; ++c) {
        h = hashOf(o.ring.coordinate(c).data(), RING_NODES * sizeof(double), h);
        h = hashOf(o.forces.component(c).data(), RING_NODES * sizeof(double), h);
    }
    return hashOf(&o.forces.energy, sizeof(double), h);
}

TEST(Balance, EveryPlatformGivesTheSameBits)
{
    RingCase c = rampCase(1.0);
    rampStage(c, 3);
    const RingCase demo = demoCase();
    RingTerms t;
    ringTerms(static_cast<Ring>(demo).state(), demo.view(), H, t);
    EXPECT_EQ(hashOf(run(c, c)), 0xa9e670311535043fULL);
    EXPECT_EQ(hashOf(run(demo, demo, layer::BALANCE_CONSERVATIVE)), 0xd3bf4a0e0397f690ULL);
    EXPECT_EQ(hashOf(&t, sizeof t), 0xca8a55b10ea8d664ULL);
}

TEST(Balance, RingsOnThreadsGiveTheirBitsAlone)
{
    std::vector<RingCase> sets;
    for (int stage : {2, 9, 15, 20}) {
        RingCase c = rampCase(1.0);
        rampStage(c, stage);
        static_cast<Ring &>(c) = perturbedRing(stage, 1.0, 0.8, 0.005);
        sets.push_back(c);
    }
    std::vector<Outcome> alone, threaded(sets.size());
    for (const RingCase &c : sets) alone.push_back(run(c, c));
    std::vector<std::thread> threads;
    for (size_t k = 0; k < sets.size(); ++k)
        threads.emplace_back([&, k] { threaded[k] = run(sets[k], sets[k], layer::BALANCE_SPECIFIED, ringKernelChosen(), 3); });
    for (std::thread &t : threads) t.join();
    for (size_t k = 0; k < sets.size(); ++k) EXPECT_TRUE(sameBits(alone[k], threaded[k])) << "ring " << k;
}

// Each ending, with the state it leaves.
TEST(Balance, Endings)
{
    RingCase c = rampCase(1.0);
    {
        RingCase free = c;  // no limit takes the barrier's net force
        free.aRadiusMax = {1e3};
        free.bRadiusMax = {1e3};
        const Outcome o = run(free, free);
        EXPECT_EQ(stopOf(o.b), "drift");
        EXPECT_GT(o.b.moved, o.b.size);
    }
    {
        const Outcome o = run(c, c, layer::BALANCE_SPECIFIED, ringKernelChosen(), 1e9, 3);
        EXPECT_EQ(stopOf(o.b), "steps");
        EXPECT_EQ(o.b.done, 3.0);
    }
    {
        RingCase bad = c;
        bad.bx[30] = NAN;
        EXPECT_EQ(stopOf(run(bad, bad).b), "nonfinite");
    }
    {
        RingCase flipped = c;  // cell 10's corners A(11), B(11) exchanged: its area negative
        std::swap(flipped.ax[11], flipped.bx[11]);
        std::swap(flipped.ay[11], flipped.by[11]);
        const Outcome o = run(flipped, flipped);
        EXPECT_EQ(stopOf(o.b), "fold");
        EXPECT_LT(measure(o.ring).cellArea[static_cast<int>(o.b.cell)], 0.0);
    }
    {
        RingCase tiny = c;  // lateral edge 5 at 1e-5 from the start
        tiny.bx[5] = tiny.ax[5] * (1 - 1e-5), tiny.by[5] = tiny.ay[5] * (1 - 1e-5);
        const Outcome o = run(tiny, tiny);
        EXPECT_EQ(stopOf(o.b), "collapse");
        EXPECT_EQ(o.b.edgeKind, layer::BALANCE_EDGE_LATERAL);
        EXPECT_EQ(o.b.edgeIndex, 5.0);
    }
}

// A coefficient and a step length near 1e301 (a fuzzer's find): x + h F overflows, the
// residual is NaN, and dt grew to infinity, where no cut could shorten a trial, so the run
// never ended. It must end by its step limit at the latest (here a collapse).
TEST(Balance, AHugeStepLengthStillEndsByTheStepLimit)
{
    std::vector<Values> arrays = ringArgumentValues(1);
    arrays[11][0] = 1.0715086071862673e+301;  // latStiff2 of node 1
    Ring ring;
    for (int c = 0; c < 4; ++c) ring.coordinate(c) = arrays[c];
    const RingParameters p = parametersOf(arrays);
    std::unique_ptr<layer::BalanceWork> work(new layer::BalanceWork);
    Forces forces;
    Balance b = layer::balanceStart(TOLERANCE, 1.0715086071862673e+301, 6, 1e-4, layer::BALANCE_CONSERVATIVE);
    while (b.stop == layer::BALANCE_RUNNING && !std::isinf(b.dt))
        layer::balance(ringKernelChosen(), ring.state(), p, forces.view(), b, 1e9, *work);
    EXPECT_FALSE(std::isinf(b.dt)) << "dt grew to infinity";
    EXPECT_NE(b.stop, layer::BALANCE_RUNNING);
    EXPECT_LE(b.done, 6.0);
}

TEST(Balance, OnlyARunningStateIsResumable)
{
    RingCase c = rampCase(1.0);
    std::unique_ptr<layer::BalanceWork> work(new layer::BalanceWork);
    Ring ring = c;
    Forces f;
    Balance b = layer::balanceStart(TOLERANCE, H, 1000, 1e-4, layer::BALANCE_SPECIFIED);
    EXPECT_TRUE(layer::balanceResumable(b));
    layer::balance(ringKernelChosen(), ring.state(), c.view(), f.view(), b, 0, *work);  // the start, no step
    EXPECT_TRUE(layer::balanceResumable(b));
    layer::balance(ringKernelChosen(), ring.state(), c.view(), f.view(), b, 2, *work);
    EXPECT_TRUE(layer::balanceResumable(b));
    for (double Balance::*field : {&Balance::done, &Balance::dt, &Balance::steps, &Balance::barrier, &Balance::stop}) {
        Balance bad = b;
        bad.*field = -1.0;
        EXPECT_FALSE(layer::balanceResumable(bad));
    }
    while (b.stop == layer::BALANCE_RUNNING) layer::balance(ringKernelChosen(), ring.state(), c.view(), f.view(), b, 1e9, *work);
    EXPECT_FALSE(layer::balanceResumable(b));
}

// The demo as relax_demo.m relaxes it (h 0.005, halvings 4): its stall, term by term. The
// figures measured on the plug-ins: grad E . F = +9.4e-5, grad E~ . F = -0.048, the whole net
// force (0.1888) the barrier's, 0.126 on a node at s = -22.5; B-edge 46 (C++ 45) collapsing.
// The table it prints is doc/model.md's (section 9.6).
TEST(Balance, TheDemosStallTermByTerm)
{
    RingCase c = demoCase();
    Ring ring = c;
    Forces f;
    RingForces forces = f.view();
    forces.energy = nullptr;
    layer::Descent d = layer::descentStart(0.005, 100000, INFINITY, 4, NAN, 100, 0, false);
    layer::descend(ringKernelChosen(), ring.state(), c.view(), forces, d, 1e9, nullptr, 0);
    ASSERT_EQ(std::string(layer::descentStopName(static_cast<layer::DescentStop>(d.stop))), "rejected");
    RingTerms t;
    ringTerms(ring.state(), c.view(), d.stepLength, t);
    EXPECT_NEAR(t.slope, 9.4e-5, 0.05e-5);
    EXPECT_NEAR(t.tildeSlope, -0.048, 0.001);
    EXPECT_NEAR(t.barrierNode, 0.126, 0.0005);
    EXPECT_NEAR(t.deepestS, -22.5, 0.05);
    EXPECT_NEAR(std::hypot(t.term[RING_TERM_BARRIER].net[0], t.term[RING_TERM_BARRIER].net[1]), 0.1888, 0.00005);
    for (int k = 0; k < RING_TERM_BARRIER; ++k) EXPECT_LT(std::hypot(t.term[k].net[0], t.term[k].net[1]), 1e-14);
    EXPECT_EQ(t.verdict, RING_COLLAPSING);
    EXPECT_EQ(t.shortestKind, 2.0);
    EXPECT_EQ(t.shortestEdge, 45.0);
    std::printf("| term | largest force | net force | share of E | share of E~ |\n");
    for (int k = 0; k < RING_TERM_COUNT; ++k)
        std::printf("| %s | %.4g | [%.4g, %.4g] | %.6g | %.6g |\n", ringTermName(static_cast<RingTerm>(k)), t.term[k].maxForce,
                    t.term[k].net[0], t.term[k].net[1], t.term[k].energy, t.term[k].tilde);
    std::printf("E %.10g E~ %.10g slope %.4g tildeSlope %.4g residual %.4g maxForce %.4g net [%.4g %.4g]\n", t.energy, t.tilde,
                t.slope, t.tildeSlope, t.residual, t.maxForce, t.net[0], t.net[1]);
    std::printf("barrier node %.4g strong pairs %.0f deepest %.0f s %.4g; limit nodes %.0f carried [%.4g %.4g] node %.4g\n",
                t.barrierNode, t.strongPairs, t.deepestPair, t.deepestS, t.limitNodes, t.carried[0], t.carried[1], t.carriedNode);
    std::printf("shortest kind %.0f edge %.0f ratio %.4g rate %.4g; verdict %s\n", t.shortestKind, t.shortestEdge, t.shortestRatio,
                t.shortestRate, ringVerdictName(static_cast<RingVerdict>(t.verdict)));
}

}  // namespace
