// The two mended values, through the plug-ins: a crossing barrier past the exponential's
// range stays finite, and RING_RELAX never moves a broken step into the caller's ring.
#include <gtest/gtest.h>

#include <functional>

#include "host_calls.h"

using namespace ringtest;

namespace {

const double INF = HUGE_VAL;
const double QNAN = std::nan("");

// Contour A on a circle of radius 1 inside contour B of radius rb, counter-clockwise: every
// barrier node lies on the crossing side of its lateral edges, at a distance rb*sin(j*2pi/80)
// for j = 1, 2, 3.
std::vector<Values> insideOutRing(double rb)
{
    std::vector<Values> v = ringArgumentValues(5, 1.0, 0.8);
    const Ring circles = regularRing(1.0, rb);
    for (int k = 0; k < 4; ++k) v[k] = circles.coordinate(k);
    v[20] = {1e9};
    v[21] = {1e9};
    return v;
}

// Every coefficient zero but cellStiff[0] = 1, with cell rest areas equal to the ring's own
// cell areas from RING_MEASURE: the only energy left is the barrier's, 5000 per pair.
std::vector<Values> barrierOnly(std::vector<Values> v)
{
    for (int k = 4; k < 22; ++k) std::fill(v[k].begin(), v[k].end(), 0.0);
    v[16][0] = 1.0;
    const std::vector<Array> ring = {Array::row(v[0]), Array::row(v[1]), Array::row(v[2]),
                                     Array::row(v[3])};
    const standin::CallResult m = plugin("RING_MEASURE").call(5, ring);
    EXPECT_TRUE(m.ok) << m.message;
    v[17] = m.results[3].values();
    v[20] = {1e9};
    v[21] = {1e9};
    return v;
}

TEST(BarrierPastTheExponentialRange, SaturatesToTheAmplitudeWithNoForce)
{
    const int pairs = 2 * 19 * 3;
    for (double rb : {100.0, 1e3, 1e6}) {
        SCOPED_TRACE("contour B of radius " + std::to_string(rb));
        std::vector<Array> args = hostRows(barrierOnly(insideOutRing(rb)));
        args.push_back(Array::scalar(0.0));
        const standin::CallResult r = plugin("RING_FORCES").call(5, args);
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(r.results[4].values()[0], pairs * 5000.0);
        for (int c = 0; c < 4; ++c)
            for (double f : r.results[c].values()) ASSERT_EQ(f, 0.0);
    }
}

TEST(BarrierPastTheExponentialRange, EnergyAndForcesStayFinite)
{
    // From no saturated pair (rb = 3) through a mix (rb = 10) to all saturated, with every
    // energy term active, through both plug-ins that evaluate.
    for (double rb : {3.0, 10.0, 20.0, 100.0, 1e6}) {
        SCOPED_TRACE("contour B of radius " + std::to_string(rb));
        std::vector<Array> forces = hostRows(insideOutRing(rb));
        forces.push_back(Array::scalar(0.0));
        const standin::CallResult f = plugin("RING_FORCES").call(5, forces);
        ASSERT_TRUE(f.ok) << f.message;
        EXPECT_TRUE(std::isfinite(f.results[4].values()[0])) << f.results[4].values()[0];
        for (int c = 0; c < 4; ++c)
            for (double x : f.results[c].values()) ASSERT_TRUE(std::isfinite(x));

        std::vector<Array> relax = hostRows(insideOutRing(rb));
        for (double x : {0.0, 1.0, INF}) relax.push_back(Array::scalar(x));
        const standin::CallResult r = plugin("RING_RELAX").call(5, relax);
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(r.results[4].values()[0], 1.0) << "a finite step was rejected";
        EXPECT_TRUE(std::isfinite(relax[24].values()[0]));
    }
}

// A step whose energy is NaN or any of whose forces is not finite is rejected: the caller's
// ring stays as it was to the bit, and the forces and energy are those RING_FORCES gives for
// it, whatever the energy argument (a NaN or +inf one lets only finite steps through). The
// rings: a non-finite coordinate or coefficient, or a degenerate edge.
TEST(RelaxBrokenStep, IsRejectedAndMovesNothing)
{
    // What RING_FORCES must show for the ring, so that the case tests what it says.
    enum Shows { ANYTHING, NAN_FORCES_FINITE_ENERGY, NAN_ENERGY, NAN_ENERGY_FINITE_FORCES };
    struct Case {
        std::string label;
        std::function<void(std::vector<Values> &)> edit;
        Shows shows;
    };
    std::vector<Case> cases;
    for (int a = 0; a < 4; ++a)
        for (int e : {0, 17, 79})
            for (double v : {QNAN, INF, -INF})
                cases.push_back({std::string(coordinateName(a)) + "[" + std::to_string(e) + "] = " + std::to_string(v),
                                 [=](std::vector<Values> &r) { r[a][e] = v; }, ANYTHING});
    cases.push_back({"NaN aStiff1 of edge 3", [](std::vector<Values> &r) { r[5][3] = QNAN; }, ANYTHING});
    // Infinite barrier amplitude: an infinite energy, which an infinite energy argument lets
    // pass, and non-finite forces, which must not.
    cases.push_back({"infinite cellStiff[0]", [](std::vector<Values> &r) { r[16][0] = INF; }, ANYTHING});
    // An infinite cell term against the opposite infinite constant enclosed-area term.
    cases.push_back({"NaN energy, finite forces",
                     [](std::vector<Values> &r) { r[17][5] = -1e200, r[18] = {0.0, -1e308}, r[19][0] = 1e308; },
                     NAN_ENERGY_FINITE_FORCES});
    cases.push_back({"zero-length A-edge 10",
                     [](std::vector<Values> &r) { r[0][11] = r[0][10], r[1][11] = r[1][10]; },
                     NAN_FORCES_FINITE_ENERGY});
    cases.push_back({"zero-length lateral edge 20, in window 1",
                     [](std::vector<Values> &r) { r[2][20] = r[0][20], r[3][20] = r[1][20]; }, NAN_ENERGY});
    for (const Case &c : cases) {
        for (double energy : {INF, QNAN, 1e300}) {
            SCOPED_TRACE(c.label + ", energy argument " + std::to_string(energy));
            std::vector<Values> v = ringArgumentValues(11);
            c.edit(v);

            std::vector<Array> forces = hostRows(v);
            forces.push_back(Array::scalar(0.0));
            const standin::CallResult f = plugin("RING_FORCES").call(5, forces);
            ASSERT_TRUE(f.ok) << f.message;
            bool finiteForces = true;
            for (int k = 0; k < 4; ++k)
                for (double x : f.results[k].values()) finiteForces = finiteForces && std::isfinite(x);
            const double e = f.results[4].values()[0];
            if (c.shows == NAN_FORCES_FINITE_ENERGY) {
                ASSERT_TRUE(!finiteForces && std::isfinite(e));
            } else if (c.shows == NAN_ENERGY) {
                ASSERT_TRUE(std::isnan(e));
            } else if (c.shows == NAN_ENERGY_FINITE_FORCES) {
                ASSERT_TRUE(finiteForces && std::isnan(e));
            }

            std::vector<Array> relax = hostRows(v);
            for (double x : {1e-4, 20.0, energy}) relax.push_back(Array::scalar(x));
            const standin::CallResult r = plugin("RING_RELAX").call(5, relax);
            ASSERT_TRUE(r.ok) << r.message;
            EXPECT_EQ(r.results[4].values()[0], 0.0);
            std::vector<Values> got, want;
            for (int k = 0; k < 4; ++k) {
                got.push_back(relax[k].values());
                want.push_back(v[k]);
                got.push_back(r.results[k].values());
                want.push_back(f.results[k].values());
            }
            got.push_back(relax[24].values());
            want.push_back(f.results[4].values());
            EXPECT_EQ(firstDifference(got, want), "");
        }
    }
}

TEST(RelaxBrokenStep, NonFiniteEnergyArgumentStillLetsAFiniteStepThrough)
{
    for (double energy : {INF, QNAN}) {
        const std::vector<Values> v = ringArgumentValues(12);
        std::vector<Array> relax = hostRows(v);
        for (double x : {1e-4, 1.0, energy}) relax.push_back(Array::scalar(x));
        const standin::CallResult r = plugin("RING_RELAX").call(5, relax);
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(r.results[4].values()[0], 1.0);
        EXPECT_TRUE(std::isfinite(relax[24].values()[0]));
        EXPECT_NE(firstDifference({relax[0].values()}, {v[0]}), "") << "the ring did not move";
    }
}

}  // namespace
