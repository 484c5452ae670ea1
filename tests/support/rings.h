// Test rings and their coefficients: owned storage for the model's records, the rings and
// coefficients the tests start from, and the generated families that drive every branch of
// the model (barrier, projection, short edges, degenerate geometry, non-finite values).
// No ring depends on the C library: angles go through sine and cosine below.
#ifndef RINGMECH_TESTS_SUPPORT_RINGS_H
#define RINGMECH_TESTS_SUPPORT_RINGS_H

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bits.h"
#include "random.h"
#include "ring.h"

namespace ringtest {

const double PI = 3.14159265358979323846;

// sin t and cos t from plain IEEE operations only, so that a generated ring has the same bits
// on every platform (within a few ulps of the true values for |t| up to about 1e6).
double sine(double t);
double cosine(double t);

// Values that no computation here produces, for storage that should be overwritten.
Values garbage(std::size_t count);

// ---- Storage for the model's records ------------------------------------------------------------

// The four position arrays of a ring; vectors may be longer than RING_NODES.
struct Ring {
    Values ax = Values(RING_NODES), ay = Values(RING_NODES), bx = Values(RING_NODES),
           by = Values(RING_NODES);

    RingState state() { return {ax.data(), ay.data(), bx.data(), by.data()}; }
    // Coordinate array k: ax, ay, bx, by.
    Values &coordinate(int k) { return k == 0 ? ax : k == 1 ? ay : k == 2 ? bx : by; }
    const Values &coordinate(int k) const { return const_cast<Ring *>(this)->coordinate(k); }
};

const char *coordinateName(int k);  // "ax", "ay", "bx", "by"

// The coefficients of a RingParameters, in the order the force plug-ins take them.
// Every element starts at zero.
struct Coefficients {
#define RINGTEST_COEFFICIENT(name, elements) Values name = Values(elements);
    RING_COEFFICIENTS(RINGTEST_COEFFICIENT)
#undef RINGTEST_COEFFICIENT

    // The RING_NODES-element ones.
    std::vector<Values *> perNode();
    // All 18 fields, host arguments 4 to 21.
    std::vector<const Values *> ordered() const;
    RingParameters view() const;  // every field by its name
};

// A RingParameters over 18 arrays in argument order (arguments 4 to 21 of RING_FORCES).
RingParameters parametersOf(const std::vector<Values> &arrays, std::size_t first = 4);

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

// The model's operations on copies: the public ones, or one variant.
Forces evaluate(Ring ring, const Coefficients &c);
Forces evaluate(Ring ring, const Coefficients &c, RingKernel kernel);
Measures measure(Ring ring);
Measures measure(Ring ring, RingKernel kernel);

// ---- Rings and coefficients to start from -------------------------------------------------------

// Both contours on circles about the origin, node i at angle offset + 2*pi*i/80 (clockwise:
// offset - 2*pi*i/80).
Ring regularRing(double ra, double rb, double offset = -PI / 2, bool clockwise = false);

// A regular ring whose nodes are moved by up to `amount` radially and a fraction of a node
// spacing along the ring, differently for every seed.
Ring perturbedRing(std::uint64_t seed, double ra = 1.0, double rb = 0.8, double amount = 0.02);

// Perturbed rings, regular rings in both orientations, a ring with contour A inside contour
// B, a self-crossing one and a ring of coincident nodes.
std::vector<Ring> sampleRings();

// Every coefficient zero and limits that never bind: the start for isolating one term.
Coefficients zeroCoefficients();

// Every term active, each per-node coefficient varying along the ring so that a wrong index
// shows, sized for rings of radii near 1 and 0.8; the limits bind a little beyond them.
Coefficients defaultCoefficients();

// The 22 arrays of arguments 0 to 21 of RING_FORCES: a perturbed counter-clockwise ring,
// contour A near radius ra outside contour B near rb, node 0 at the bottom; then the 18
// coefficients in argument order, moderate and varying along the ring, with radius limits
// that bind on some nodes.
std::vector<Values> ringArgumentValues(std::uint64_t seed, double ra = 1.0, double rb = 0.8);

// ---- Generated families -----------------------------------------------------------------------

// A ring and its coefficients under a label.
struct RingCase : Ring, Coefficients {
    std::string label;
};

// A perturbed counter-clockwise ring with contour A outside contour B and coefficients of
// the sizes a relaxation meets (rest lengths and areas near the ring's own). offset is the
// angle of node 0; a random one when it is NaN.
RingCase circularRing(Random &random, double jitter, double offset = 0.0 / 0.0);

// The families, `count` of each where a family is random.
std::vector<RingCase> randomRings(int count);
std::vector<RingCase> barrierRings(int count);
std::vector<RingCase> projectionRings(int count);
std::vector<RingCase> shortEdgeRings(int count);
std::vector<RingCase> degenerateRings();
std::vector<RingCase> nonFiniteRings(int count);
std::vector<RingCase> allRings();  // every family, about 1 740 rings

// ---- The examples' rings --------------------------------------------------------------------------

// ring_examples.cpp: the setup's ring of radii 1 and 0.8 (unprojected, as RING_SETUP returns
// it) with the examples' coefficients, every spring and area resting at its own measures.
RingCase demoCase();                // relax_demo.m: a Gaussian tension of peak 1.5, bStiff 0
RingCase rampCase(double bStiff);   // staged_tension.m: tension 0.2, bStiff as given

// The staged ramp: A-edges 38..43 (C++ [37..42]) at 0.2 + (top - 0.2) stage / 20.
enum { RAMP_FIRST_EDGE = 37, RAMP_LAST_EDGE = 42, RAMP_STAGES = 20 };
void rampStage(Coefficients &c, int stage, double top = 2.2);

}  // namespace ringtest

#endif
