// Geometric measures of a ring: regular-ring values, and bit-for-bit agreement of every
// operation that computes lengths and areas.
#include "ring_fixture.h"

using namespace ringtest;

namespace {

// The rings the agreement tests run on: perturbed rings, regular rings in both orientations,
// a ring with contour A inside contour B, a self-crossing one and a ring of coincident nodes.
std::vector<Ring> sampleRings()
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

double shoelace(const Values &x, const Values &y)
{
    double s = 0.0;
    for (int i = 0; i < RING_NODES; ++i) {
        const int n = (i + 1) % RING_NODES;
        s += x[i] * y[n] - x[n] * y[i];
    }
    return s / 2.0;
}

}  // namespace

// A regular ring gives every cell (ra^2 - rb^2) sin(2 pi/80) / 2 and contour B the area
// 40 rb^2 sin(2 pi/80), both with the sign of the orientation; every edge of a contour has
// the length 2 r sin(pi/80).
TEST(RingGeometry, RegularRingAreasAndLengths)
{
    struct Case {
        double ra, rb, offset;
        bool clockwise;
    } cases[] = {{1.0, 0.8, -PI / 2, false}, {3.0, 2.5, 0.3, false}, {1.0, 0.8, -PI / 2, true},
                 {0.4, 0.9, 1.0, false},     {120.0, 7.0, 2.0, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "ra " << c.ra << " rb " << c.rb << " offset "
                                          << c.offset << (c.clockwise ? " clockwise" : ""));
        const double sign = c.clockwise ? -1.0 : 1.0;
        const double cell = sign * (c.ra * c.ra - c.rb * c.rb) * std::sin(2 * PI / 80) / 2;
        const double enclosed = sign * 40 * c.rb * c.rb * std::sin(2 * PI / 80);
        const double scale = c.ra * c.ra + c.rb * c.rb;
        const Measures m = measure(regularRing(c.ra, c.rb, c.offset, c.clockwise));
        for (int i = 0; i < RING_NODES; ++i) {
            EXPECT_NEAR(m.cellArea[i], cell, 1e-13 * scale) << "cell " << i;
            EXPECT_NEAR(m.aLength[i], 2 * c.ra * std::sin(PI / 80), 1e-14 * c.ra) << "A-edge " << i;
            EXPECT_NEAR(m.bLength[i], 2 * c.rb * std::sin(PI / 80), 1e-14 * c.rb) << "B-edge " << i;
            EXPECT_NEAR(m.latLength[i], std::fabs(c.ra - c.rb), 1e-14 * scale) << "lateral " << i;
        }
        EXPECT_NEAR(m.enclosedArea, enclosed, 1e-13 * scale);
    }
}

// measureRing, ringAreas and the measures evaluateRing computes internally agree bit for
// bit; handing the measures out changes nothing in the forces or the energy.
TEST(RingGeometry, EveryOperationComputesTheSameMeasures)
{
    const Coefficients coefficients = defaultCoefficients();
    int index = 0;
    for (Ring ring : sampleRings()) {
        SCOPED_TRACE(::testing::Message() << "ring " << index++);
        const Measures m = measure(ring);

        Values cells(RING_NODES);
        double enclosed = 0;
        ringAreas(ring.state(), cells.data(), &enclosed);
        EXPECT_SAME_VALUES(cells, m.cellArea);
        EXPECT_SAME_BITS(enclosed, m.enclosedArea);

        Forces seen;
        Measures inside;
        evaluateRingMeasured(ring.state(), coefficients.view(), seen.view(), inside.view());
        EXPECT_SAME_VALUES(inside.aLength, m.aLength);
        EXPECT_SAME_VALUES(inside.bLength, m.bLength);
        EXPECT_SAME_VALUES(inside.latLength, m.latLength);
        EXPECT_SAME_VALUES(inside.cellArea, m.cellArea);
        EXPECT_SAME_BITS(inside.enclosedArea, m.enclosedArea);

        const Forces plain = evaluate(ring, coefficients);
        EXPECT_SAME_VALUES(seen.fax, plain.fax);
        EXPECT_SAME_VALUES(seen.fay, plain.fay);
        EXPECT_SAME_VALUES(seen.fbx, plain.fbx);
        EXPECT_SAME_VALUES(seen.fby, plain.fby);
        EXPECT_SAME_BITS(seen.energy, plain.energy);
    }
}

// The wrap-around edges and cell, and the lateral lengths one node ahead, against lengths
// and areas formed here from the positions.
TEST(RingGeometry, WrapAroundAndLateralOffset)
{
    Ring ring = perturbedRing(7);
    const Measures m = measure(ring);
    auto length = [](double dx, double dy) { return std::sqrt(dx * dx + dy * dy); };
    for (int i = 0; i < RING_NODES; ++i) {
        const int n = (i + 1) % RING_NODES;
        EXPECT_SAME_BITS(m.aLength[i], length(ring.ax[n] - ring.ax[i], ring.ay[n] - ring.ay[i])) << i;
        EXPECT_SAME_BITS(m.bLength[i], length(ring.bx[n] - ring.bx[i], ring.by[n] - ring.by[i])) << i;
        EXPECT_SAME_BITS(m.latLength[i], length(ring.bx[n] - ring.ax[n], ring.by[n] - ring.ay[n])) << i;
    }
    // Cell 79 is A[79], A[0], B[0], B[79].
    const Values x = {ring.ax[79], ring.ax[0], ring.bx[0], ring.bx[79]};
    const Values y = {ring.ay[79], ring.ay[0], ring.by[0], ring.by[79]};
    double s = 0;
    for (int k = 0; k < 4; ++k) s += x[k] * y[(k + 1) % 4] - x[(k + 1) % 4] * y[k];
    EXPECT_NEAR(m.cellArea[79], s / 2, 1e-15);
}

// Cell areas in their written grouping, with cell 0 receiving its share of lateral edge 0
// last, and the enclosed area summed in index order, against quarter terms formed here.
TEST(RingGeometry, AreasInTheWrittenGrouping)
{
    auto quarter = [](double px, double py, double qx, double qy) {
        const double dx = qx - px, dy = qy - py;
        return (dy * (qx + px)) * 0.25 - (dx * (qy + py)) * 0.25;
    };
    int index = 0;
    bool groupingShows = false;
    for (Ring r : sampleRings()) {
        SCOPED_TRACE(::testing::Message() << "ring " << index++);
        Values tA(RING_NODES), tB(RING_NODES), tL(RING_NODES);
        double enclosed = 0.0;
        for (int i = 0; i < RING_NODES; ++i) {
            const int n = (i + 1) % RING_NODES;
            tA[i] = quarter(r.ax[i], r.ay[i], r.ax[n], r.ay[n]);
            tB[i] = quarter(r.bx[i], r.by[i], r.bx[n], r.by[n]);
            tL[i] = quarter(r.ax[i], r.ay[i], r.bx[i], r.by[i]);
            enclosed = enclosed + tB[i];
        }
        const Measures m = measure(r);
        EXPECT_SAME_BITS(m.cellArea[0], ((tA[0] + tL[1]) - tB[0]) - tL[0]);
        for (int i = 1; i < RING_NODES; ++i) {
            const int n = (i + 1) % RING_NODES;
            EXPECT_SAME_BITS(m.cellArea[i], (tA[i] + (tL[n] + (0.0 - tL[i]))) - tB[i]) << "cell " << i;
        }
        EXPECT_SAME_BITS(m.enclosedArea, enclosed);
        const double otherGrouping = (tA[0] + (tL[1] + (0.0 - tL[0]))) - tB[0];
        groupingShows = groupingShows || !sameBits(otherGrouping, m.cellArea[0]);
    }
    // Otherwise these rings could not tell cell 0's grouping from the others'.
    EXPECT_TRUE(groupingShows);
}

// Cell areas sum to area(A) - area(B); reversing contour B negates its area; coincident
// nodes give zero everywhere.
TEST(RingGeometry, AreaIdentities)
{
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        Ring ring = perturbedRing(seed, 2.0, 1.2, 0.1);
        const Measures m = measure(ring);
        double sum = 0;
        for (double a : m.cellArea) sum += a;
        EXPECT_NEAR(sum, shoelace(ring.ax, ring.ay) - m.enclosedArea, 1e-13);
        EXPECT_NEAR(m.enclosedArea, shoelace(ring.bx, ring.by), 1e-13);

        Ring reversed = ring;
        for (int i = 0; i < RING_NODES; ++i) {
            reversed.bx[i] = ring.bx[RING_NODES - 1 - i];
            reversed.by[i] = ring.by[RING_NODES - 1 - i];
        }
        EXPECT_NEAR(measure(reversed).enclosedArea, -m.enclosedArea, 1e-13);
    }

    Ring point;
    for (int i = 0; i < RING_NODES; ++i) point.ax[i] = point.bx[i] = -3.5, point.ay[i] = point.by[i] = 1.25;
    const Measures z = measure(point);
    for (int i = 0; i < RING_NODES; ++i) {
        EXPECT_EQ(z.aLength[i], 0.0);
        EXPECT_EQ(z.bLength[i], 0.0);
        EXPECT_EQ(z.latLength[i], 0.0);
        EXPECT_EQ(z.cellArea[i], 0.0);
    }
    EXPECT_EQ(z.enclosedArea, 0.0);
}

// Whatever the output storage holds, measureRing writes the same results.
TEST(RingGeometry, MeasureOverwritesEarlierContents)
{
    for (std::uint64_t seed : {3u, 11u}) {
        Ring ring = perturbedRing(seed);
        const Measures fresh = measure(ring);
        Measures dirty;
        dirty.aLength = garbage(RING_NODES);
        dirty.bLength = garbage(RING_NODES);
        dirty.latLength = garbage(RING_NODES);
        dirty.cellArea = garbage(RING_NODES);
        dirty.enclosedArea = NAN;
        measureRing(ring.state(), dirty.view());
        EXPECT_SAME_VALUES(dirty.aLength, fresh.aLength);
        EXPECT_SAME_VALUES(dirty.bLength, fresh.bLength);
        EXPECT_SAME_VALUES(dirty.latLength, fresh.latLength);
        EXPECT_SAME_VALUES(dirty.cellArea, fresh.cellArea);
        EXPECT_SAME_BITS(dirty.enclosedArea, fresh.enclosedArea);
    }
}
