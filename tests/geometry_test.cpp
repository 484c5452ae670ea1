// Geometric measures of a ring: regular-ring values, and bit-for-bit agreement of every
// operation that computes lengths and areas.
#include "expect.h"
#include "rings.h"

using namespace ringtest;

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
