// The generated families of test rings.
#include <algorithm>
#include <cmath>
#include <limits>

#include "rings.h"

namespace ringtest {
namespace {
const double TWO_PI = 6.283185307179586;
const double INF = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

double radius(double x, double y) { return std::sqrt(x * x + y * y); }

// Places B[i] at signed distance d from the line of lateral edge k (positive to the left of
// A[k] -> B[k]), part of the way along that edge.
void placeNearLateral(RingCase &r, int i, int k, double along, double d)
{
    // (-ly, lx) / len is the unit normal to the left of the edge. From A[k] = (1, 0) to B[k] =
    // (0.5, 0), along = 0.5 and d = 0.02 put B[i] at (0.75, -0.02). A[k] and B[k] must differ, or
    // the division by len yields NaN.
    const double lx = r.bx[k] - r.ax[k], ly = r.by[k] - r.ay[k];
    const double len = radius(lx, ly);
    r.bx[i] = r.ax[k] + along * lx - d * (ly / len);
    r.by[i] = r.ay[k] + along * ly + d * (lx / len);
}

// Picks a node i of either window with equal chance and a lateral edge k near it, and reports
// through `behind` on which side of i the edge lies.
int windowNode(Random &random, int &k, bool &behind)
{
    behind = random.chance(0.5);
    const int length = RING_WINDOW1_LAST - RING_WINDOW1_FIRST + 1;
    // One length serves both windows, so they must hold equally many nodes.
    const int i = (behind ? RING_WINDOW1_FIRST : RING_WINDOW2_FIRST) + random.index(length);
    const int offset = 1 + random.index(RING_WINDOW_EDGES);
    // Window 1 pairs with lower edge numbers and window 2 with higher ones, 1 to RING_WINDOW_EDGES
    // away. k is not wrapped around, so the windows must keep that distance from nodes 0 and 79.
    k = behind ? i - offset : i + offset;
    return i;
}
}  // namespace

// The base of every family: two roughly concentric contours with random coefficients scaled to
// their size. The draws come from the caller's generator in a fixed order, so adding, removing or
// moving one changes this ring and those made after it.
RingCase circularRing(Random &random, double jitter, double offset)
{
    RingCase r;
    r.label = "circular";
    const double ra = random.between(0.8, 1.6), rb = ra * random.between(0.45, 0.85);
    // Only NaN differs from itself, so a NaN offset asks for a random one. A given offset uses one
    // draw fewer, which shifts the rest of the sequence.
    if (offset != offset) offset = random.between(-0.5, 0.5);
    for (int i = 0; i < RING_NODES; ++i) {
        // Nodes run counter-clockwise. A jitter of 0 puts them on exact circles but still makes
        // the same number of draws.
        const double t = TWO_PI * i / RING_NODES + offset;
        const double pa = ra * (1.0 + jitter * random.between(-1, 1));
        const double pb = rb * (1.0 + jitter * random.between(-1, 1));
        r.ax[i] = pa * cosine(t) + jitter * ra * random.between(-0.1, 0.1);
        r.ay[i] = pa * sine(t) + jitter * ra * random.between(-0.1, 0.1);
        r.bx[i] = pb * cosine(t) + jitter * rb * random.between(-0.1, 0.1);
        r.by[i] = pb * sine(t) + jitter * rb * random.between(-0.1, 0.1);
    }
    // The nominal arc between neighbouring nodes, about 0.0785 for radius 1. Rest lengths are
    // drawn around it so that edges start both stretched and compressed.
    const double la = TWO_PI * ra / RING_NODES, lb = TWO_PI * rb / RING_NODES;
    // Area of the four-sided cell between two neighbouring lateral edges, as the difference of two
    // triangles: radii 1 and 0.5 give 0.75 * 0.0785 / 2, about 0.0294.
    const double cell = (ra * ra - rb * rb) * sine(TWO_PI / RING_NODES) / 2;
    for (int i = 0; i < RING_NODES; ++i) {
        r.aTension[i] = random.between(0.0, 2.0);
        r.aStiff1[i] = random.between(0.0, 30.0);
        r.aRest1[i] = la * random.between(0.8, 1.2);
        r.aStiff2[i] = random.between(0.0, 5.0);
        r.aRest2[i] = la * random.between(0.5, 2.0);
        r.latStiff1[i] = random.between(0.0, 20.0);
        r.latRest1[i] = (ra - rb) * random.between(0.8, 1.2);
        r.latStiff2[i] = random.between(0.0, 3.0);
        r.latRest2[i] = (ra - rb) * random.between(0.5, 1.5);
        r.bStiff[i] = random.between(0.0, 20.0);
        r.bTension[i] = random.between(0.0, 1.0);
        r.bRest[i] = lb * random.between(0.8, 1.2);
        r.cellStiff[i] = random.between(0.0, 40.0);
        r.cellRest[i] = cell * random.between(0.7, 1.3);
    }
    r.enclCoef = {random.between(0.0, 5.0), random.between(-0.5, 0.5)};
    // 40 * rb^2 * sin(2 pi / 80) is the area of a regular 80-sided contour B, 80 triangles of half
    // that product each. For rb = 0.5 it is about 0.785.
    r.enclRest[0] = 40.0 * rb * rb * sine(TWO_PI / RING_NODES) * random.between(0.8, 1.2);
    // Limits start at 5 % above the radius. With jitter 0.03 a node reaches at most about 1.034
    // times the radius, so such rings stay inside until a family changes the limits.
    r.aRadiusMax[0] = ra * random.between(1.05, 1.5);
    r.bRadiusMax[0] = rb * random.between(1.05, 1.5);
    return r;
}

std::vector<RingCase> randomRings(int count)
{
    std::vector<RingCase> rings;
    // Each family has its own fixed seed, so changing the count of one leaves the others alone,
    // and a larger count here only appends rings.
    Random random(1);
    for (int c = 0; c < count; ++c) {
        RingCase r = circularRing(random, random.between(0.0, 0.08));
        r.label = "random " + std::to_string(c);
        // About one ring in five. Negative values reach signs that circularRing doesn't draw for
        // these arrays.
        if (random.chance(0.2)) {  // coefficients of any sign and size
            for (Values *a : {&r.aTension, &r.aStiff1, &r.aStiff2, &r.bStiff, &r.cellStiff,
                             &r.latStiff1, &r.bTension})
                for (double &v : *a) v = random.between(-50.0, 50.0);
        }
        rings.push_back(r);
    }
    return rings;
}

std::vector<RingCase> barrierRings(int count)
{
    std::vector<RingCase> rings;
    Random random(2);
    // Both zeros, small distances on either side of the edge and a few far ones. The draw below
    // uses the literal 13, which must match the length of this list.
    const double distances[] = {0.0, -0.0, 1e-3, -1e-3, 5e-3, -5e-3, 0.02, -0.02, 0.08,
                                1.3, 1.45, 2.5, 40.0};
    for (int c = 0; c < count; ++c) {
        RingCase r = circularRing(random, 0.02);
        r.label = "barrier " + std::to_string(c);
        // The same node can be picked more than once; its last placement then stands.
        const int moves = 1 + random.index(12);
        for (int m = 0; m < moves; ++m) {
            int k;
            bool behind;
            // Sets k and behind, which the sign and the placement below depend on.
            const int i = windowNode(random, k, behind);
            double d = random.chance(0.5) ? distances[random.index(13)] : random.between(-0.05, 0.05);
            // A distance of 0.02 drawn for an edge ahead becomes -0.02, so a positive draw means
            // the same side of the barrier in both windows.
            if (!behind) d = -d;  // the crossing side is left behind, right ahead
            placeNearLateral(r, i, k, random.between(0.0, 1.0), d);
        }
        if (c % 7 == 0) r.cellStiff[0] = random.between(1e-3, 1e3);
        rings.push_back(r);
    }
    // These four come on top of `count`: barrierRings(400) returns 404 rings.
    for (int c = 0; c < 4; ++c) {  // contour A inside contour B: every window node crosses
        RingCase r = circularRing(random, 0.01);
        r.label = "inside out " + std::to_string(c);
        // Swapping whole contours keeps the node numbering, so each lateral edge now points
        // outwards.
        std::swap(r.ax, r.bx);
        std::swap(r.ay, r.by);
        if (c >= 2)
            for (int i = 0; i < RING_NODES; ++i) r.bx[i] *= 3.0, r.by[i] *= 3.0;  // past exp's range
        rings.push_back(r);
    }
    return rings;
}

std::vector<RingCase> projectionRings(int count)
{
    std::vector<RingCase> rings;
    Random random(3);
    for (int c = 0; c < count; ++c) {
        RingCase r = circularRing(random, 0.05);
        r.label = "projection " + std::to_string(c);
        // Measured at node 0 after the jitter, so these differ a little from the radii that
        // circularRing drew.
        const double ra = radius(r.ax[0], r.ay[0]), rb = radius(r.bx[0], r.by[0]);
        // Remainders 4 and 5 both take the default, so a third of the rings get limits within 10 %
        // of node 0's radius.
        switch (c % 6) {
        case 0: r.aRadiusMax[0] = ra * random.between(0.8, 1.0); r.bRadiusMax[0] = rb * random.between(0.8, 1.0); break;
        // Each limit is the computed radius of one node, which puts that node exactly on the
        // boundary between moved and unmoved.
        case 1: r.aRadiusMax[0] = radius(r.ax[c % 80], r.ay[c % 80]); r.bRadiusMax[0] = radius(r.bx[3], r.by[3]); break;
        case 2:  // nodes exactly on a zero limit stay where they are
            r.aRadiusMax[0] = 0.0, r.bRadiusMax[0] = -0.0;
            r.ax[5] = r.ay[5] = r.bx[50] = 0.0, r.by[50] = -0.0;
            break;
        case 3:  // on an infinite limit too
            // Every ordered comparison with NaN is false, so a NaN limit shows which way round the
            // test is written. The B limit is infinite or negative with equal chance.
            r.aRadiusMax[0] = NaN, r.bRadiusMax[0] = random.chance(0.5) ? INF : -1.0;
            r.bx[7] = INF;
            break;
        default: r.aRadiusMax[0] = ra * random.between(0.9, 1.1); r.bRadiusMax[0] = rb * random.between(0.9, 1.1); break;
        }
        // Half-plane rule: nodes on and just across the y axis, signed zeros.
        for (int m = 0; m < 12; ++m) {
            // Only x changes, and a node may be drawn twice, so at most 12 nodes are touched.
            // 4.9e-324 is the smallest subnormal, the nearest a double gets to the axis without
            // being on it.
            const int j = random.index(RING_NODES);
            const double tiny[] = {-0.0, 0.0, -1e-13, 1e-13, -4.9e-324, 4.9e-324, -0.3, 0.3};
            r.ax[j] = tiny[random.index(8)];
        }
        // Runs after the loop so that it replaces any value node 0 got there.
        if (c % 5 == 0) r.ax[0] = ra * -1.0341155355510722e-13;
        rings.push_back(r);
    }
    return rings;
}

std::vector<RingCase> shortEdgeRings(int count)
{
    std::vector<RingCase> rings;
    Random random(4);
    for (int c = 0; c < count; ++c) {
        RingCase r = circularRing(random, 0.05);
        r.label = "short edge " + std::to_string(c);
        for (int i = 0; i < RING_NODES; ++i) {
            // Edge 79 runs back to node 0.
            const int n = (i + 1) % RING_NODES;
            const double la = radius(r.ax[n] - r.ax[i], r.ay[n] - r.ay[i]);
            const double pick = random.uniform();
            if (pick < 0.4) {
                // An edge is short when its length is below 0.06 of aRest2. A length of 0.09 with
                // factor 2 gives a rest of 3 and a threshold of 0.18, twice the edge.
                r.aRest2[i] = la / 0.06 * random.between(1.0, 3.0);  // strictly short
            } else if (pick < 0.7) {
                // A threshold exactly equal to the edge where one exists (linear branch).
                double rest = la / 0.06;
                // Dividing by 0.06 and multiplying again can miss la by a rounding error, so rest
                // moves one representable value at a time towards equality. Some lengths have no
                // exact match, hence the limit of 8 steps.
                for (int step = 0; step < 8 && 0.06 * rest != la; ++step)
                    rest = 0.06 * rest < la ? std::nextafter(rest, INF) : std::nextafter(rest, -INF);
                r.aRest2[i] = rest;
            } else if (pick < 0.8) {
                // The threshold becomes negative, and no length is below that. The remaining fifth
                // of the edges keep the rest from circularRing, with a threshold of 0.03 to 0.12
                // of the nominal edge.
                r.aRest2[i] = -r.aRest2[i];  // never short
            }
        }
        rings.push_back(r);
    }
    return rings;
}

std::vector<RingCase> degenerateRings()
{
    std::vector<RingCase> rings;
    Random random(5);
    // Each case alters a fresh ring from the shared generator, so inserting, removing or
    // reordering cases changes the numbers of all later rings in this function.
    auto add = [&](const char *label, auto change) {
        RingCase r = circularRing(random, 0.03);
        r.label = label;
        change(r);
        rings.push_back(r);
    };
    // Edge 79 joins nodes 79 and 0, so this zero edge also exercises the wrap-around.
    add("zero A-edge 79", [](RingCase &r) { r.ax[0] = r.ax[79], r.ay[0] = r.ay[79]; });
    add("zero A-edge 5", [](RingCase &r) { r.ax[6] = r.ax[5], r.ay[6] = r.ay[5]; });
    add("zero B-edge 0", [](RingCase &r) { r.bx[1] = r.bx[0], r.by[1] = r.by[0]; });
    add("zero B-edge 40", [](RingCase &r) { r.bx[41] = r.bx[40], r.by[41] = r.by[40]; });
    add("zero lateral edge 0", [](RingCase &r) { r.bx[0] = r.ax[0], r.by[0] = r.ay[0]; });
    add("zero lateral edge 13", [](RingCase &r) { r.bx[13] = r.ax[13], r.by[13] = r.ay[13]; });
    add("zero lateral edge 67", [](RingCase &r) { r.bx[67] = r.ax[67], r.by[67] = r.ay[67]; });
    add("zero lateral edge 30", [](RingCase &r) { r.bx[30] = r.ax[30], r.by[30] = r.ay[30]; });
    add("all nodes at the origin", [](RingCase &r) {
        for (int i = 0; i < RING_NODES; ++i) r.ax[i] = r.ay[i] = r.bx[i] = r.by[i] = 0.0;
    });
    add("signed zeros", [](RingCase &r) {
        for (int i = 0; i < RING_NODES; ++i) r.ax[i] = -0.0, r.ay[i] = i % 2 ? 0.0 : -0.0, r.bx[i] = -0.0, r.by[i] = 0.0;
    });
    // Rest values stay as drawn, so the geometry still differs from rest while every listed
    // coefficient is zero.
    add("zero coefficients", [](RingCase &r) {
        for (Values *a : {&r.aTension, &r.aStiff1, &r.aStiff2, &r.latStiff1, &r.latStiff2,
                         &r.bStiff, &r.bTension, &r.cellStiff})
            std::fill(a->begin(), a->end(), 0.0);
        r.enclCoef = {0.0, 0.0};
    });
    add("negative zero coefficients", [](RingCase &r) {
        for (Values *a : {&r.aTension, &r.aStiff1, &r.aStiff2, &r.latStiff1, &r.latStiff2,
                         &r.bStiff, &r.bTension, &r.cellStiff, &r.cellRest})
            std::fill(a->begin(), a->end(), -0.0);
        r.enclCoef = {-0.0, -0.0};
        r.enclRest[0] = -0.0;
    });
    // Mirroring in the x axis reverses the direction of travel, so signed areas change sign while
    // lengths stay the same.
    add("clockwise", [](RingCase &r) {
        for (int i = 0; i < RING_NODES; ++i) r.ay[i] = -r.ay[i], r.by[i] = -r.by[i];
    });
    add("self-crossing cells", [](RingCase &r) {
        // Swaps A and B at nodes 0, 3, up to 78. The neighbours of a swapped node are never
        // swapped, so the cells on both sides of it cross over.
        for (int i = 0; i < RING_NODES; i += 3) std::swap(r.ax[i], r.bx[i]), std::swap(r.ay[i], r.by[i]);
    });
    add("subnormal ring", [](RingCase &r) {
        // Coordinates fall below the smallest normal double, about 2.2e-308, where precision is
        // lost and squares underflow to zero.
        for (int i = 0; i < RING_NODES; ++i) r.ax[i] *= 1e-310, r.ay[i] *= 1e-310, r.bx[i] *= 1e-311, r.by[i] *= 1e-311;
    });
    add("huge ring", [](RingCase &r) {
        // Squares of A's coordinates, near 1e320, overflow to infinity, while B's, near 1e300,
        // stay finite, so one ring mixes both.
        for (int i = 0; i < RING_NODES; ++i) r.ax[i] *= 1e160, r.ay[i] *= 1e160, r.bx[i] *= 1e150, r.by[i] *= 1e150;
    });
    // Positions that are mostly signed zeros: quarter terms, lengths and areas of zero size
    // whose signs depend on every operation's operands.
    for (int c = 0; c < 32; ++c) {
        RingCase r = circularRing(random, 0.02);
        r.label = "signed zero positions " + std::to_string(c);
        for (Values *a : {&r.ax, &r.ay, &r.bx, &r.by})
            for (double &v : *a) {
                const double pick = random.uniform();
                // 40 % each of +0 and -0, and 10 % each of 0.25 and -0.25.
                v = pick < 0.4 ? 0.0 : pick < 0.8 ? -0.0 : pick < 0.9 ? 0.25 : -0.25;
            }
        // Odd rings also lose their cell and enclosed-area coefficients, so those terms are zeros
        // as well.
        if (c % 2) std::fill(r.cellStiff.begin(), r.cellStiff.end(), 0.0), r.enclCoef = {0.0, -0.0};
        rings.push_back(r);
    }
    // Zero coefficients of either sign: every share is a signed zero, so a share that is not
    // added to the cleared +0 as written shows in the sign of a force.
    for (int c = 0; c < 48; ++c) {
        // 0.0 / 0.0 is NaN, which asks circularRing for a random offset. Ring 0 has exact circles
        // and offset 0, ring 1 has jitter and a random offset, ring 3 exact circles and a random
        // offset.
        RingCase r = circularRing(random, c % 3 == 0 ? 0.0 : 0.02, c % 2 == 0 ? 0.0 : 0.0 / 0.0);
        r.label = "signed zero coefficients " + std::to_string(c);
        for (Values *a : {&r.aTension, &r.aStiff1, &r.aStiff2, &r.latStiff1, &r.latStiff2,
                         &r.bStiff, &r.bTension, &r.cellStiff})
            for (double &v : *a) v = random.chance(0.5) ? 0.0 : -0.0;
        // One draw decides for a whole array, so its rest values all change sign together or not
        // at all.
        for (Values *a : {&r.aRest1, &r.latRest1, &r.latRest2, &r.bRest, &r.cellRest})
            if (random.chance(0.5))
                for (double &v : *a) v = -v;
        r.enclCoef = {random.chance(0.5) ? 0.0 : -0.0, random.chance(0.5) ? 0.0 : -0.0};
        rings.push_back(r);
    }
    return rings;
}

std::vector<RingCase> nonFiniteRings(int count)
{
    std::vector<RingCase> rings;
    Random random(6);
    // Huge finite values are included because their products or squares overflow only during the
    // calculation. The draw below uses the literal 9, the length of this list.
    const double specials[] = {NaN, -NaN, INF, -INF, 1e308, -1e308, 1e200, 4.9e-324, -0.0};
    for (int c = 0; c < count; ++c) {
        RingCase r = circularRing(random, 0.03);
        r.label = "non-finite " + std::to_string(c);
        const int changes = 1 + random.index(3);
        for (int m = 0; m < changes; ++m) {
            const double v = specials[random.index(9)];
            // Drawn even for targets that don't use it, so every change takes the value, the node
            // and the target in the same order.
            const int i = random.index(RING_NODES);
            switch (random.index(10)) {
            case 0: r.ax[i] = v; break;
            case 1: r.by[i] = v; break;
            // Limited to window 1, so the special value lands on a node that takes part in the
            // barrier.
            case 2: r.bx[RING_WINDOW1_FIRST + random.index(RING_WINDOW1_LAST - RING_WINDOW1_FIRST + 1)] = v; break;
            case 3: r.cellStiff[0] = v; break;
            case 4: r.cellStiff[i] = v; break;
            case 5: r.aTension[i] = v; break;
            case 6: r.enclCoef[random.index(2)] = v; break;
            case 7: r.enclRest[0] = v; break;
            case 8: r.latRest1[i] = v; break;
            default: r.aRest2[i] = v; break;
            }
        }
        rings.push_back(r);
    }
    return rings;
}

std::vector<RingCase> allRings()
{
    std::vector<RingCase> all;
    // The order is fixed, so an index names the same ring on each call as long as the counts stay.
    // These counts give 1740 rings, 96 of them degenerate and 404 from the barrier family.
    for (auto family : {randomRings(600), barrierRings(400), projectionRings(120),
                        shortEdgeRings(120), degenerateRings(), nonFiniteRings(400)})
        all.insert(all.end(), family.begin(), family.end());
    return all;
}

}  // namespace ringtest
