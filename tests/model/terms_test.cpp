// The forces term by term (terms.cpp): the terms add up to the evaluation; each term's force
// is minus the gradient of its share of E~ (barrier aside) and its gradient part minus that of
// its share of E, by central differences whose misfit falls like h^2; and the barrier's full
// gradient against central differences of the barrier's energy as RING_FORCES computes it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "rings.h"

using namespace ringtest;

namespace {

struct Parts {
    Forces force, gradient;
    RingTermParts view() { return {force.view(), gradient.view()}; }
};

Parts parts(Ring ring, const Coefficients &c, RingTerm term)
{
    Parts p;
    ringTermParts(ring.state(), c.view(), term, p.view());
    return p;
}

// Rings whose every term has work to do, none at a kink (an A-edge at its threshold):
// perturbed rings with the examples' coefficients, a short-edge family, and the ramp's.
std::vector<RingCase> smoothRings()
{
    std::vector<RingCase> rings;
    RingCase demo = demoCase();
    demo.enclCoef = {1.0, 0.2};
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        RingCase r = demo;
        static_cast<Ring &>(r) = perturbedRing(seed, 1.0, 0.8, 0.01);
        r.label = "perturbed demo " + std::to_string(seed);
        for (int k = 0; k < RING_NODES; ++k) r.bStiff[k] = 0.5 + 0.01 * k, r.aStiff2[k] = 1.0;
        rings.push_back(r);
    }
    RingCase shortEdges = rings[0];  // A-edges 0, 10, 20, ... strictly below their threshold
    shortEdges.label = "short A-edges";
    for (int i = 0; i < RING_NODES; i += 10) shortEdges.aRest2[i] = 2.0 * shortEdges.aRest1[i] / 0.06;
    rings.push_back(shortEdges);
    RingCase ramp = rampCase(1.0);
    static_cast<Ring &>(ramp) = perturbedRing(7, 1.0, 0.8, 0.01);
    ramp.bRest[3] = -ramp.bRest[3];  // a negative rest length: ln(L/|r|)
    ramp.bRest[5] = 0.0;
    rings.push_back(ramp);
    return rings;
}

// The largest misfit over every coordinate between -dV/dx by central differences of step h
// (V: the share `energy` picks) and the force `force` picks, over the largest component.
template <class Energy, class Force>
double misfit(const RingCase &r, double h, Energy energy, Force force)
{
    double worst = 0.0, scale = 0.0;
    for (int c = 0; c < 4; ++c)
        for (int j = 0; j < RING_NODES; ++j) {
            Ring plus = r, minus = r;
            plus.coordinate(c)[j] += h;
            minus.coordinate(c)[j] -= h;
            const double fd = -(energy(plus) - energy(minus)) / (plus.coordinate(c)[j] - minus.coordinate(c)[j]);
            worst = std::max(worst, std::fabs(fd - force(c, j)));
            scale = std::max(scale, std::fabs(force(c, j)));
        }
    return worst / std::max(scale, 1e-300);
}

TEST(Terms, ForcesAreMinusTheGradientOfTilde)
{
    for (const RingCase &r : smoothRings())
        for (int k = 0; k < RING_TERM_BARRIER; ++k) {
            const RingTerm term = static_cast<RingTerm>(k);
            const Parts at = parts(r, r, term);
            const auto tilde = [&](const Ring &x) { return parts(x, r, term).gradient.energy; };
            const auto force = [&](int c, int j) { return at.force.component(c)[j]; };
            const auto gradient = [&](int c, int j) { return at.gradient.component(c)[j]; };
            const auto energy = [&](const Ring &x) { return parts(x, r, term).force.energy; };
            const double coarse = misfit(r, 1e-4, tilde, force), fine = misfit(r, 5e-5, tilde, force);
            EXPECT_LT(fine, 1e-5) << r.label << ", " << ringTermName(term);
            if (coarse > 1e-8) {
                EXPECT_GT(coarse / fine, 3.0) << r.label << ", " << ringTermName(term) << ": not like h^2";
            }
            EXPECT_LT(misfit(r, 5e-5, energy, gradient), 1e-6) << r.label << ", " << ringTermName(term) << " (E)";
        }
}

TEST(Terms, AddUpToTheEvaluation)
{
    for (const RingCase &r : smoothRings()) {
        const Forces all = evaluate(r, r);
        Forces sum;
        double energy = 0.0;
        for (int c = 0; c < 4; ++c) std::fill(sum.component(c).begin(), sum.component(c).end(), 0.0);
        for (int k = 0; k < RING_TERM_COUNT; ++k) {
            const Parts p = parts(r, r, static_cast<RingTerm>(k));
            for (int c = 0; c < 4; ++c)
                for (int j = 0; j < RING_NODES; ++j) sum.component(c)[j] += p.force.component(c)[j];
            energy += p.force.energy;
        }
        for (int c = 0; c < 4; ++c)
            for (int j = 0; j < RING_NODES; ++j)
                EXPECT_NEAR(sum.component(c)[j], all.component(c)[j], 1e-12) << r.label << " " << coordinateName(c) << j;
        EXPECT_NEAR(energy, all.energy, 1e-12 * std::fabs(all.energy)) << r.label;
    }
}

// The barrier's energy as the issue defines it: RING_FORCES' energy with every coefficient 0
// but cellStiff(1) (and cellRest(1)), less cell 1's area term.
double barrierEnergy(Ring ring, const Coefficients &c)
{
    Coefficients only = zeroCoefficients();
    only.cellStiff[0] = c.cellStiff[0];
    only.cellRest[0] = c.cellRest[0];
    const Forces f = evaluate(ring, only);
    const Measures m = measure(ring);
    const double d = m.cellArea[0] - c.cellRest[0];
    return f.energy - (c.cellStiff[0] * d) * d;
}

TEST(Terms, BarrierGradientByCentralDifferencesOfItsEnergy)
{
    int active = 0;
    for (const RingCase &r : barrierRings(60)) {
        if (r.label.rfind("inside out", 0) == 0) continue;  // saturated pairs: no gradient to check
        Forces full;
        for (int c = 0; c < 4; ++c) std::fill(full.component(c).begin(), full.component(c).end(), 0.0);
        Ring ring = r;
        ringBarrierForces(ring.state(), r.view(), RING_BARRIER_ON_NODE | RING_BARRIER_ON_EDGE, full.view());
        double largest = 0.0;
        for (int c = 0; c < 4; ++c)
            for (double v : full.component(c)) largest = std::max(largest, std::fabs(v));
        if (largest < 1e-3) continue;
        ++active;
        const auto energy = [&](const Ring &x) { return barrierEnergy(x, r); };
        const auto force = [&](int c, int j) { return full.component(c)[j]; };
        const double coarse = misfit(r, 2e-6, energy, force), fine = misfit(r, 1e-6, energy, force);
        EXPECT_LT(fine, 1e-4) << r.label;
        if (coarse > 1e-4) {  // below, the energy's rounding is as large as the misfit
            EXPECT_GT(coarse / fine, 3.0) << r.label << ": not like h^2: " << coarse << " " << fine;
        }
        // The node's part is the evaluation's own force.
        Forces node;
        for (int c = 0; c < 4; ++c) std::fill(node.component(c).begin(), node.component(c).end(), 0.0);
        ringBarrierForces(ring.state(), r.view(), RING_BARRIER_ON_NODE, node.view());
        Coefficients only = zeroCoefficients();
        only.cellStiff[0] = r.cellStiff[0];
        only.cellRest[0] = measure(r).cellArea[0];  // cell 1's force 0
        const Forces evaluated = evaluate(r, only);
        for (int c = 2; c < 4; ++c)
            for (int j = 0; j < RING_NODES; ++j)
                EXPECT_NEAR(node.component(c)[j], evaluated.component(c)[j], 1e-9 * largest + 1e-300) << r.label;
    }
    EXPECT_GT(active, 20);
}

// With no rest length > 0, or no edge with a length, there is no shortest edge: the record
// says so, whatever its storage held before.
TEST(Terms, NoShortestEdgeWithoutARestLengthOrALength)
{
    RingCase restless = demoCase(), unmeasured = demoCase();
    for (Values *rest : {&restless.aRest1, &restless.bRest, &restless.latRest1}) std::fill(rest->begin(), rest->end(), 0.0);
    std::fill(unmeasured.ax.begin(), unmeasured.ax.end(), NAN);
    std::fill(unmeasured.bx.begin(), unmeasured.bx.end(), NAN);
    for (RingCase *r : {&restless, &unmeasured}) {
        RingTerms t;
        std::memset(&t, 0x5a, sizeof t);
        ringTerms(static_cast<Ring &>(*r).state(), r->view(), 0.005, t);
        EXPECT_EQ(t.shortestKind, 0.0);
        EXPECT_EQ(t.shortestEdge, 0.0);
        EXPECT_EQ(t.shortestRatio, INFINITY);
        EXPECT_TRUE(std::isnan(t.shortestRate));
    }
}

// A ring whose forces or energy are not finite is said to be so, not to be moving.
TEST(Terms, ANonfiniteRingIsNotMoving)
{
    RingCase nan = demoCase(), inf = demoCase(), coincident = demoCase();
    nan.ax[3] = NAN;
    inf.bx[20] = INFINITY;
    std::fill(coincident.bx.begin(), coincident.bx.end(), 0.0);  // every B-edge of length 0
    std::fill(coincident.by.begin(), coincident.by.end(), 0.0);
    for (RingCase *r : {&nan, &inf, &coincident}) {
        RingTerms t;
        ringTerms(static_cast<Ring &>(*r).state(), r->view(), 0.005, t);
        EXPECT_EQ(t.verdict, RING_NONFINITE) << ringVerdictName(static_cast<RingVerdict>(t.verdict));
    }
    EXPECT_STREQ(ringVerdictName(RING_NONFINITE), "nonfinite");
}

}  // namespace
