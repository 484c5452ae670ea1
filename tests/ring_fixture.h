// Shared test fixture: bit-pattern comparisons, test rings and coefficients, and the host
// arguments of the force and relaxation plug-ins.
#ifndef RINGMECH_TESTS_RING_FIXTURE_H
#define RINGMECH_TESTS_RING_FIXTURE_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "ring.h"

namespace ringtest {

using Values = std::vector<double>;

const double PI = 3.14159265358979323846;

// ---- Bit patterns -----------------------------------------------------------------------------

inline std::uint64_t bitsOf(double v)
{
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Equal bit patterns; any two NaNs count as equal.
inline bool sameBits(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || bitsOf(a) == bitsOf(b);
}

inline std::string describe(double v)
{
    std::ostringstream out;
    out.precision(17);
    out << v << " (0x" << std::hex << bitsOf(v) << ")";
    return out.str();
}

inline ::testing::AssertionResult sameBitsFormat(const char *ea, const char *eb, double a, double b)
{
    if (sameBits(a, b)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << ea << " and " << eb << " differ in bits: " << describe(a) << " vs " << describe(b);
}

// Element-wise over the first `count` elements (all when count is 0); reports the first
// mismatch and how many there are.
inline ::testing::AssertionResult sameBitsAll(const char *ea, const char *eb, const Values &a,
                                              const Values &b, std::size_t count = 0)
{
    if (count == 0) {
        if (a.size() != b.size())
            return ::testing::AssertionFailure() << ea << " has " << a.size() << " elements, "
                                                 << eb << " has " << b.size();
        count = a.size();
    }
    if (a.size() < count || b.size() < count)
        return ::testing::AssertionFailure() << ea << " or " << eb << " has fewer than " << count
                                             << " elements";
    std::size_t bad = 0, first = 0;
    for (std::size_t k = count; k-- > 0;)
        if (!sameBits(a[k], b[k])) ++bad, first = k;
    if (bad == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ea << " and " << eb << " differ in " << bad
                                         << " element(s); first at [" << first
                                         << "]: " << describe(a[first]) << " vs "
                                         << describe(b[first]);
}

inline ::testing::AssertionResult sameBitsVectors(const char *ea, const char *eb, const Values &a,
                                                  const Values &b)
{
    return sameBitsAll(ea, eb, a, b, 0);
}

#define EXPECT_SAME_BITS(a, b) EXPECT_PRED_FORMAT2(::ringtest::sameBitsFormat, a, b)
#define ASSERT_SAME_BITS(a, b) ASSERT_PRED_FORMAT2(::ringtest::sameBitsFormat, a, b)
#define EXPECT_SAME_VALUES(a, b) EXPECT_PRED_FORMAT2(::ringtest::sameBitsVectors, a, b)

// Values that no computation here produces, for storage that should be overwritten.
inline Values garbage(std::size_t count)
{
    Values v(count);
    const double pool[] = {NAN, -1e300, 7.25, -0.0, INFINITY, 3e-310, -INFINITY, 42.0};
    for (std::size_t k = 0; k < count; ++k) v[k] = pool[k % 8];
    return v;
}

// ---- Rings ------------------------------------------------------------------------------------

// Deterministic values in [-1, 1), the same on every machine.
class Jitter {
public:
    explicit Jitter(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    double next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * 0x1p-52 - 1.0;
    }

private:
    std::uint64_t state_;
};

// The four position arrays of a ring; vectors may be longer than RING_NODES.
struct Ring {
    Values ax = Values(RING_NODES), ay = Values(RING_NODES), bx = Values(RING_NODES),
           by = Values(RING_NODES);

    RingState state() { return {ax.data(), ay.data(), bx.data(), by.data()}; }
    // Coordinate array k: ax, ay, bx, by.
    Values &coordinate(int k) { return k == 0 ? ax : k == 1 ? ay : k == 2 ? bx : by; }
    const Values &coordinate(int k) const { return const_cast<Ring *>(this)->coordinate(k); }
};

inline const char *coordinateName(int k)
{
    static const char *names[] = {"ax", "ay", "bx", "by"};
    return names[k];
}

// Both contours on circles about the origin, node i at angle offset + 2*pi*i/80 (clockwise:
// offset - 2*pi*i/80).
inline Ring regularRing(double ra, double rb, double offset = -PI / 2, bool clockwise = false)
{
    Ring r;
    for (int i = 0; i < RING_NODES; ++i) {
        const double t = offset + (clockwise ? -1.0 : 1.0) * 2.0 * PI * i / RING_NODES;
        r.ax[i] = ra * std::cos(t);
        r.ay[i] = ra * std::sin(t);
        r.bx[i] = rb * std::cos(t);
        r.by[i] = rb * std::sin(t);
    }
    return r;
}

// A regular ring whose nodes are moved by up to `amount` radially and a fraction of a node
// spacing along the ring, differently for every seed.
inline Ring perturbedRing(std::uint64_t seed, double ra = 1.0, double rb = 0.8, double amount = 0.02)
{
    Jitter j(seed);
    Ring r;
    const double step = 2.0 * PI / RING_NODES;
    for (int i = 0; i < RING_NODES; ++i) {
        const double ta = -PI / 2 + step * (i + 0.3 * j.next());
        const double tb = -PI / 2 + step * (i + 0.3 * j.next());
        const double a = ra + amount * j.next(), b = rb + amount * j.next();
        r.ax[i] = a * std::cos(ta);
        r.ay[i] = a * std::sin(ta);
        r.bx[i] = b * std::cos(tb);
        r.by[i] = b * std::sin(tb);
    }
    return r;
}

// The rings the agreement tests run on: perturbed rings, regular rings in both orientations,
// a ring with contour A inside contour B, a self-crossing one and a ring of coincident nodes.
inline std::vector<Ring> sampleRings()
{
    std::vector<Ring> rings;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) rings.push_back(perturbedRing(seed));
    rings.push_back(perturbedRing(41, 250.0, 180.0, 30.0));
    rings.push_back(perturbedRing(42, 1e-3, 0.7e-3, 1e-4));
    rings.push_back(regularRing(1.0, 0.8));
    rings.push_back(regularRing(2.0, 1.5, 0.3, true));
    rings.push_back(regularRing(0.5, 3.0));
    Ring crossing = perturbedRing(43);
    std::swap(crossing.bx[10], crossing.bx[50]);
    std::swap(crossing.ay[5], crossing.ay[6]);
    rings.push_back(crossing);
    Ring point;
    for (int i = 0; i < RING_NODES; ++i) point.ax[i] = point.bx[i] = 0.5, point.ay[i] = point.by[i] = -2.0;
    rings.push_back(point);
    return rings;
}

// ---- Coefficients -----------------------------------------------------------------------------

// Owned storage for a RingParameters, in the order the force plug-ins take them.
struct Coefficients {
    Values aTension, aStiff1, aRest1, aStiff2, aRest2, latStiff1, latRest1, latStiff2, latRest2,
        bStiff, bTension, bRest, cellStiff, cellRest;
    Values enclCoef = Values(2), enclRest = Values(1), aRadiusMax = Values(1),
           bRadiusMax = Values(1);

    Coefficients()
    {
        for (Values *v : perNode()) v->assign(RING_NODES, 0.0);
    }

    std::vector<Values *> perNode()
    {
        return {&aTension, &aStiff1,  &aRest1,   &aStiff2, &aRest2,   &latStiff1, &latRest1,
                &latStiff2, &latRest2, &bStiff,  &bTension, &bRest,   &cellStiff, &cellRest};
    }
    // All 18 fields, host arguments 4 to 21.
    std::vector<const Values *> ordered() const
    {
        return {&aTension, &aStiff1,  &aRest1,    &aStiff2,  &aRest2,   &latStiff1,
                &latRest1, &latStiff2, &latRest2, &bStiff,   &bTension, &bRest,
                &cellStiff, &cellRest, &enclCoef, &enclRest, &aRadiusMax, &bRadiusMax};
    }
    RingParameters view() const
    {
        RingParameters p;
        p.aTension = aTension.data();
        p.aStiff1 = aStiff1.data();
        p.aRest1 = aRest1.data();
        p.aStiff2 = aStiff2.data();
        p.aRest2 = aRest2.data();
        p.latStiff1 = latStiff1.data();
        p.latRest1 = latRest1.data();
        p.latStiff2 = latStiff2.data();
        p.latRest2 = latRest2.data();
        p.bStiff = bStiff.data();
        p.bTension = bTension.data();
        p.bRest = bRest.data();
        p.cellStiff = cellStiff.data();
        p.cellRest = cellRest.data();
        p.enclCoef = enclCoef.data();
        p.enclRest = enclRest.data();
        p.aRadiusMax = aRadiusMax.data();
        p.bRadiusMax = bRadiusMax.data();
        return p;
    }
};

// Every coefficient zero and limits that never bind: the start for isolating one term.
inline Coefficients zeroCoefficients()
{
    Coefficients c;
    c.aRadiusMax[0] = 1e3;
    c.bRadiusMax[0] = 1e3;
    return c;
}

// Every term active, each per-node coefficient varying along the ring so that a wrong index
// shows, sized for rings of radii near 1 and 0.8; the limits bind a little beyond them.
inline Coefficients defaultCoefficients()
{
    Coefficients c;
    Jitter j(99);
    auto fill = [&](Values &v, double base) {
        for (double &x : v) x = base * (1.0 + 0.2 * j.next());
    };
    fill(c.aTension, 0.05);
    fill(c.aStiff1, 2.0);
    fill(c.aRest1, 0.07);
    fill(c.aStiff2, 1.0);
    fill(c.aRest2, 0.09);
    fill(c.latStiff1, 1.0);
    fill(c.latRest1, 0.25);
    fill(c.latStiff2, 0.5);
    fill(c.latRest2, 0.15);
    fill(c.bStiff, 3.0);
    fill(c.bTension, 0.02);
    fill(c.bRest, 0.06);
    fill(c.cellStiff, 20.0);
    fill(c.cellRest, 0.012);
    c.enclCoef = {0.5, 0.1};
    c.enclRest = {1.8};
    c.aRadiusMax = {1.05};
    c.bRadiusMax = {0.85};
    return c;
}

// ---- Model calls ------------------------------------------------------------------------------

// Storage for a RingForces.
struct Forces {
    Values fax = Values(RING_NODES), fay = Values(RING_NODES), fbx = Values(RING_NODES),
           fby = Values(RING_NODES);
    double energy = 0.0;

    RingForces view() { return {fax.data(), fay.data(), fbx.data(), fby.data(), &energy}; }
    // Force array k: fax, fay, fbx, fby.
    Values &component(int k) { return k == 0 ? fax : k == 1 ? fay : k == 2 ? fbx : fby; }
    const Values &component(int k) const { return const_cast<Forces *>(this)->component(k); }
};

inline Forces evaluate(Ring ring, const Coefficients &c)
{
    Forces f;
    evaluateRing(ring.state(), c.view(), f.view());
    return f;
}

// Storage for a RingMeasures.
struct Measures {
    Values aLength = Values(RING_NODES), bLength = Values(RING_NODES),
           latLength = Values(RING_NODES), cellArea = Values(RING_NODES);
    double enclosedArea = 0.0;

    RingMeasures view()
    {
        return {aLength.data(), bLength.data(), latLength.data(), cellArea.data(), &enclosedArea};
    }
};

inline Measures measure(Ring ring)
{
    Measures m;
    measureRing(ring.state(), m.view());
    return m;
}

}  // namespace ringtest

#endif
