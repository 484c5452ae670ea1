// Generated rings for the kernel tests: owned storage for a ring and its coefficients, and
// families of rings that drive every branch of the model (barrier, projection, short edges,
// degenerate geometry, non-finite values).
#ifndef RINGMECH_TESTS_KERNEL_RINGS_H
#define RINGMECH_TESTS_KERNEL_RINGS_H

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ring.h"

namespace kerneltest {

using Nodes = std::array<double, RING_NODES>;

// A ring and its coefficients in owned storage.
struct RingData {
    std::string label;
    Nodes ax{}, ay{}, bx{}, by{};
    Nodes aTension{}, aStiff1{}, aRest1{}, aStiff2{}, aRest2{}, latStiff1{}, latRest1{},
        latStiff2{}, latRest2{}, bStiff{}, bTension{}, bRest{}, cellStiff{}, cellRest{};
    std::array<double, 2> enclCoef{};
    double enclRest = 0.0, aRadiusMax = 0.0, bRadiusMax = 0.0;

    RingState state() { return {ax.data(), ay.data(), bx.data(), by.data()}; }
    RingParameters parameters() const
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
        p.enclRest = &enclRest;
        p.aRadiusMax = &aRadiusMax;
        p.bRadiusMax = &bRadiusMax;
        return p;
    }
};

// Deterministic pseudo-random numbers, the same on every machine.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    std::uint64_t bits()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return static_cast<double>(bits() >> 11) * 0x1p-53; }  // [0, 1)
    double between(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    int index(int count) { return static_cast<int>(bits() % static_cast<std::uint64_t>(count)); }
    bool chance(double p) { return uniform() < p; }

private:
    std::uint64_t state_;
};

// A perturbed counter-clockwise ring with contour A outside contour B and coefficients of
// the sizes a relaxation meets (rest lengths and areas near the ring's own).
// offset is the angle of node 0; a random one when it is NaN.
RingData circularRing(Random &random, double jitter, double offset = 0.0 / 0.0);

// The families of generated rings, `count` of each where a family is random.
std::vector<RingData> randomRings(int count);
std::vector<RingData> barrierRings(int count);
std::vector<RingData> projectionRings(int count);
std::vector<RingData> shortEdgeRings(int count);
std::vector<RingData> degenerateRings();
std::vector<RingData> nonFiniteRings(int count);
std::vector<RingData> allRings();

// Equal bit patterns; any two NaNs count as equal.
inline bool sameBits(double a, double b)
{
    if (a != a && b != b) return true;
    std::uint64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

}  // namespace kerneltest

#endif
