// Energy and forces of a ring: isolated terms, the crossing barrier, node 0's order of
// accumulation, clearing of the outputs and the force/energy relation of every term.
#include <functional>
#include <set>

#include "expect.h"
#include "rings.h"

using namespace ringtest;

namespace {

bool inWindow(int i) { return (i >= 16 && i <= 34) || (i >= 46 && i <= 64); }

// Equal bits, or both zero: for sums that start from a zero whose sign is of no interest.
bool sameOrZero(double a, double b) { return sameBits(a, b) || (a == 0.0 && b == 0.0); }

// Only the barrier is active: cellStiff[0] sets its amplitude, and cell 0's preferred area is
// its actual area so that its own term adds nothing.
Coefficients barrierOnly(Ring ring, double cellStiff0)
{
    Coefficients c = zeroCoefficients();
    c.cellStiff[0] = cellStiff0;
    c.cellRest[0] = measure(ring).cellArea[0];
    return c;
}

// The crossing barrier as written: node i of window 1 against lateral edges i-1, i-2, i-3,
// node i of window 2 against i+1, i+2, i+3, energy and forces summed in that order. A pair
// whose share or force factor is not finite while s and amp are saturates to amp and 0.
struct Barrier {
    double energy = 0.0;
    Values fbx = Values(RING_NODES, 0.0), fby = Values(RING_NODES, 0.0);
    std::vector<Values> shares = std::vector<Values>(RING_NODES);  // energy shares of node i
    int saturated = 0, inRange = 0;
};

Barrier barrierAsWritten(const Ring &r, double cellStiff0)
{
    Barrier b;
    const double amp = 5000 * cellStiff0;
    auto pair = [&](int i, int k, bool window1) {
        const double Lx = r.bx[k] - r.ax[k], Ly = r.by[k] - r.ay[k];
        const double Lk = std::sqrt(Lx * Lx + Ly * Ly);
        const double c = Lx * (r.by[i] - r.ay[k]) - Ly * (r.bx[i] - r.ax[k]);
        const double d = c / Lk;
        const double s = window1 ? d * 500 : (-d) * 500;
        const double x = ringExp(s);
        double share = (x * amp) / (x + 1);
        double g = (((500 * amp) * x) / (1 + x)) / (x + 1);
        if (std::isfinite(s) && std::isfinite(amp)) {
            if (!std::isfinite(share)) share = amp, ++b.saturated;
            else ++b.inRange;
            if (!std::isfinite(g)) g = 0.0;
        }
        b.energy = b.energy + share;
        b.shares[i].push_back(share);
        if (window1) {
            b.fbx[i] = (g * Ly) / Lk + b.fbx[i];
            b.fby[i] = ((-g) * Lx) / Lk + b.fby[i];
        } else {
            b.fbx[i] = ((-g) * Ly) / Lk + b.fbx[i];
            b.fby[i] = (g * Lx) / Lk + b.fby[i];
        }
    };
    for (int i = 16; i <= 34; ++i)
        for (int k = i - 1; k >= i - 3; --k) pair(i, k, true);
    for (int i = 46; i <= 64; ++i)
        for (int k = i + 1; k <= i + 3; ++k) pair(i, k, false);
    return b;
}

void expectBarrier(Ring ring, const Coefficients &c, const Barrier &expected)
{
    const Forces f = evaluate(ring, c);
    EXPECT_SAME_BITS(f.energy, expected.energy);
    for (int i = 0; i < RING_NODES; ++i) {
        EXPECT_EQ(f.fax[i], 0.0) << "A node " << i;
        EXPECT_EQ(f.fay[i], 0.0) << "A node " << i;
        EXPECT_PRED2(sameOrZero, f.fbx[i], expected.fbx[i]) << "B node " << i;
        EXPECT_PRED2(sameOrZero, f.fby[i], expected.fby[i]) << "B node " << i;
    }
}

// A ring whose contour-B nodes wander up to a node spacing about their angle, so that many
// barrier pairs lie within the logistic's range and some on the crossing side.
Ring nearCrossingRing(std::uint64_t seed)
{
    Random j(seed, FIXTURE_STREAM);
    Ring r;
    const double step = 2 * PI / RING_NODES;
    for (int i = 0; i < RING_NODES; ++i) {
        const double ta = -PI / 2 + step * (i + 0.2 * j.jitter());
        const double tb = -PI / 2 + step * (i + 1.0 * j.jitter());
        const double rb = 0.9 + 0.05 * j.jitter();
        r.ax[i] = cosine(ta);
        r.ay[i] = sine(ta);
        r.bx[i] = rb * cosine(tb);
        r.by[i] = rb * sine(tb);
    }
    return r;
}

// Moves B[i] to the midpoint of lateral edge k, then `offset` along the edge's left normal.
void placeBesideLateralEdge(Ring &r, int i, int k, double offset)
{
    const double lx = r.bx[k] - r.ax[k], ly = r.by[k] - r.ay[k];
    const double len = std::sqrt(lx * lx + ly * ly);
    r.bx[i] = (r.ax[k] + r.bx[k]) / 2 - offset * ly / len;
    r.by[i] = (r.ay[k] + r.by[k]) / 2 + offset * lx / len;
}

// A value of aRest2 whose threshold 0.06 * aRest2 is exactly `length`.
double restForThreshold(double length)
{
    double r = length / 0.06;
    for (int step = 0; step < 64 && 0.06 * r != length; ++step)
        r = 0.06 * r < length ? std::nextafter(r, INFINITY) : std::nextafter(r, -INFINITY);
    return r;
}

}  // namespace

// With only enclCoef[1] the energy is the constant enclCoef[1] * enclRest whatever the radii,
// every B[n] gets (-c (by[n+1] - by[n-1]), -c (bx[n-1] - bx[n+1])) and no A node a force.
TEST(RingEnergy, LinearEnclosedTermAlone)
{
    const Ring rings[] = {regularRing(1.0, 0.8), regularRing(3.0, 0.5, 0.7), regularRing(40.0, 39.0, 2.0),
                          perturbedRing(4)};
    int index = 0;
    for (Ring ring : rings) {
        SCOPED_TRACE(::testing::Message() << "ring " << index++);
        Coefficients c = zeroCoefficients();
        c.enclCoef[1] = 0.37;
        c.enclRest[0] = 2.75;
        const Forces f = evaluate(ring, c);
        EXPECT_SAME_BITS(f.energy, 0.37 * 2.75);
        for (int n = 0; n < RING_NODES; ++n) {
            const int next = (n + 1) % RING_NODES, prev = (n + RING_NODES - 1) % RING_NODES;
            EXPECT_EQ(f.fbx[n], -0.37 * (ring.by[next] - ring.by[prev])) << n;
            EXPECT_EQ(f.fby[n], -0.37 * (ring.bx[prev] - ring.bx[next])) << n;
            EXPECT_EQ(f.fax[n], 0.0) << n;
            EXPECT_EQ(f.fay[n], 0.0) << n;
        }
    }
    // With every coefficient zero there is nothing at all.
    const Forces none = evaluate(regularRing(1.0, 0.8), zeroCoefficients());
    EXPECT_EQ(none.energy, 0.0);
    for (int n = 0; n < RING_NODES; ++n)
        EXPECT_TRUE(none.fax[n] == 0 && none.fay[n] == 0 && none.fbx[n] == 0 && none.fby[n] == 0) << n;
}

// The A-edge tension is linear when the edge is at least as long as 0.06 * aRest2 and
// quadratic only when it is strictly shorter: energy and force of one isolated edge.
TEST(RingEnergy, EdgeTensionBranches)
{
    Ring ring = perturbedRing(3);
    const int j = 10, n = 11;
    const double dx = ring.ax[n] - ring.ax[j], dy = ring.ay[n] - ring.ay[j];
    const double LA = std::sqrt(dx * dx + dy * dy);
    // A tension for which the two forms differ in their last bits when the edge is exactly as
    // long as its threshold, so that the branch taken there shows.
    double tension = 0.7;
    auto formsDiffer = [&](double t) {
        return !sameBits(((t * LA) * LA) / LA, LA * t) || !sameBits((t * LA) / LA, t);
    };
    while (!formsDiffer(tension) && tension < 2.0) tension += 0.0137;
    ASSERT_TRUE(formsDiffer(tension));

    struct Case {
        const char *name;
        double threshold;  // 0.06 * aRest2 exactly, when aRest2 is positive
        double aRest2;
        bool quadratic;
    } cases[] = {
        {"threshold equal to the length", LA, restForThreshold(LA), false},
        {"threshold one ulp above the length", std::nextafter(LA, INFINITY),
         restForThreshold(std::nextafter(LA, INFINITY)), true},
        {"threshold one ulp below the length", std::nextafter(LA, 0.0),
         restForThreshold(std::nextafter(LA, 0.0)), false},
        {"threshold twice the length", 2 * LA, restForThreshold(2 * LA), true},
        {"rest length zero", 0.0, 0.0, false},
        {"rest length negative", -0.18, -3.0, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const double thr = 0.06 * k.aRest2;
        ASSERT_EQ(thr, k.threshold) << "no rest length gives this threshold exactly";
        Coefficients c = zeroCoefficients();
        c.aTension[j] = tension;
        c.aRest2[j] = k.aRest2;
        const Forces f = evaluate(ring, c);
        const double energy = k.quadratic ? ((tension * LA) * LA) / thr : LA * tension;
        const double coefficient = (k.quadratic ? (tension * LA) / thr : tension) / LA;
        EXPECT_SAME_BITS(f.energy, energy);
        EXPECT_SAME_BITS(f.fax[n], 0.0 - dx * coefficient);
        EXPECT_SAME_BITS(f.fay[n], 0.0 - coefficient * dy);
        EXPECT_SAME_BITS(f.fax[j], dx * coefficient);
        EXPECT_SAME_BITS(f.fay[j], coefficient * dy);
        for (int i = 0; i < RING_NODES; ++i) {
            if (i != j && i != n) {
                EXPECT_TRUE(f.fax[i] == 0 && f.fay[i] == 0) << i;
            }
            EXPECT_TRUE(f.fbx[i] == 0 && f.fby[i] == 0) << i;
        }
    }

    // Every edge in one branch: the energy is the sum of the written forms in edge order.
    const Coefficients d = defaultCoefficients();
    for (bool quadratic : {false, true}) {
        SCOPED_TRACE(quadratic ? "every edge quadratic" : "every edge linear");
        Coefficients c = zeroCoefficients();
        c.aTension = d.aTension;
        c.aRest2.assign(RING_NODES, quadratic ? 5.0 : 0.5);
        double energy = 0.0;
        for (int i = 0; i < RING_NODES; ++i) {
            const int next = (i + 1) % RING_NODES;
            const double ex = ring.ax[next] - ring.ax[i], ey = ring.ay[next] - ring.ay[i];
            const double L = std::sqrt(ex * ex + ey * ey), thr = 0.06 * c.aRest2[i];
            ASSERT_EQ(thr > L, quadratic);
            energy = energy + (quadratic ? ((c.aTension[i] * L) * L) / thr : L * c.aTension[i]);
        }
        EXPECT_SAME_BITS(evaluate(ring, c).energy, energy);
    }
}

// Which B nodes have a barrier, and which lateral edges each of them looks at: collapsing
// lateral edge k leaves its direction undefined, which shows as NaN in the barrier force of
// exactly the nodes that use it; no index wraps.
TEST(RingBarrier, WindowsAndTheirLateralEdges)
{
    const Ring base = regularRing(1.0, 0.95);
    const Forces f0 = evaluate(base, barrierOnly(base, 1.0));
    for (int i = 0; i < RING_NODES; ++i) {
        EXPECT_EQ(f0.fbx[i] != 0 || f0.fby[i] != 0, inWindow(i)) << "B node " << i;
        EXPECT_TRUE(f0.fax[i] == 0 && f0.fay[i] == 0) << "A node " << i;
    }
    for (int i : {15, 35, 45, 65}) EXPECT_FALSE(f0.fbx[i] != 0 || f0.fby[i] != 0) << i;
    for (int i : {16, 34, 46, 64}) EXPECT_TRUE(f0.fbx[i] != 0 && f0.fby[i] != 0) << i;

    for (int k = 0; k < RING_NODES; ++k) {
        std::set<int> expected;
        for (int i = 16; i <= 34; ++i)
            if (k >= i - 3 && k <= i - 1) expected.insert(i);
        for (int i = 46; i <= 64; ++i)
            if (k >= i + 1 && k <= i + 3) expected.insert(i);
        Ring collapsed = base;
        collapsed.ax[k] = base.bx[k];
        collapsed.ay[k] = base.by[k];
        const Forces f = evaluate(collapsed, barrierOnly(collapsed, 1.0));
        std::set<int> users;  // B[k] itself gets NaN from its lateral spring's direction
        for (int i = 0; i < RING_NODES; ++i)
            if (i != k && (std::isnan(f.fbx[i]) || std::isnan(f.fby[i]))) users.insert(i);
        EXPECT_EQ(users, expected) << "lateral edge " << k;
        EXPECT_EQ(std::isnan(f.energy), !expected.empty()) << "lateral edge " << k;
    }
}

// The side convention: d > 0 left of A[k] -> B[k]; window 1 charges the left side, window 2
// the right. Each pair is amp times the logistic of s, and the force pushes B[i] back.
TEST(RingBarrier, SideConvention)
{
    const double amp = 5000 * 2.0;
    struct Case {
        int i, k;
        double offset;  // along the left normal of lateral edge k
        double s;       // the pair's exponent
    } cases[] = {{16, 15, +0.004, +2.0}, {16, 15, -0.004, -2.0}, {34, 33, +0.001, +0.5},
                 {64, 65, +0.004, -2.0}, {64, 65, -0.004, +2.0}, {46, 47, -0.001, +0.5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "B[" << c.i << "] beside lateral edge " << c.k
                                          << " at " << c.offset);
        Ring ring = regularRing(1.0, 0.9);
        placeBesideLateralEdge(ring, c.i, c.k, c.offset);
        const Forces f = evaluate(ring, barrierOnly(ring, 2.0));
        const double x = std::exp(c.s);
        EXPECT_NEAR(f.energy, amp * x / (x + 1), 1e-9 * amp);
        // Force along the left normal of edge k: towards the side that is not charged.
        const double lx = ring.bx[c.k] - ring.ax[c.k], ly = ring.by[c.k] - ring.ay[c.k];
        const double normal = (-ly * f.fbx[c.i] + lx * f.fby[c.i]) / std::sqrt(lx * lx + ly * ly);
        const double g = 500 * amp * x / ((1 + x) * (1 + x));
        const bool window1 = c.i <= 34;
        EXPECT_NEAR(normal, window1 ? -g : g, 1e-6 * g);
    }
}

// For pairs within the exponential's range the barrier is the written formula to the last
// bit, for both windows; cellStiff[1..79] play no part in it.
TEST(RingBarrier, MatchesTheWrittenFormula)
{
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        Ring ring = nearCrossingRing(seed);
        Coefficients c = barrierOnly(ring, 0.3 + 0.1 * seed);
        const Measures m = measure(ring);
        for (int i = 1; i < RING_NODES; ++i) c.cellStiff[i] = 1.0 + i, c.cellRest[i] = m.cellArea[i];
        const Barrier expected = barrierAsWritten(ring, c.cellStiff[0]);
        ASSERT_EQ(expected.saturated, 0);
        expectBarrier(ring, c, expected);
    }
    // A zero-length lateral edge in a window leaves its distance undefined: NaN energy, NaN
    // force on the nodes that use it, and no saturation.
    Ring ring = regularRing(1.0, 0.8);
    ring.bx[20] = ring.ax[20];
    ring.by[20] = ring.ay[20];
    const Forces f = evaluate(ring, barrierOnly(ring, 1.0));
    EXPECT_TRUE(std::isnan(f.energy));
    for (int i : {21, 22, 23}) EXPECT_TRUE(std::isnan(f.fbx[i]) && std::isnan(f.fby[i])) << i;
}

// Past the exponential's range (or when x * amp overflows) a pair adds exactly amp and no
// force: energy and forces stay finite, and every pair in range keeps the written value.
TEST(RingBarrier, SaturatesPastTheExponentialRange)
{
    struct Case {
        double ra, rb, cellStiff0;
    } cases[] = {{1.0, 10.0, 1.0}, {1.0, 8.0, 1e30}, {0.5, 40.0, 3.0}, {1.0, 2.5, 1e300}};
    int inRange = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(::testing::Message() << "ra " << k.ra << " rb " << k.rb << " cellStiff[0] "
                                          << k.cellStiff0);
        Ring ring = regularRing(k.ra, k.rb);  // contour A inside contour B: every pair crossing
        const Coefficients c = barrierOnly(ring, k.cellStiff0);
        const Barrier expected = barrierAsWritten(ring, k.cellStiff0);
        EXPECT_GT(expected.saturated, 0);
        inRange += expected.inRange;
        expectBarrier(ring, c, expected);
        const Forces f = evaluate(ring, c);
        EXPECT_TRUE(std::isfinite(f.energy));
        for (int i = 0; i < RING_NODES; ++i)
            EXPECT_TRUE(std::isfinite(f.fbx[i]) && std::isfinite(f.fby[i])) << i;
    }
    EXPECT_GT(inRange, 0);  // some pairs of these rings keep the written value
}

// Node 0 collects its shares in another order than every other node: A-edge 0 first, then
// A-edge 79 and lateral edge 0; node n gets A-edge n-1 and lateral edge n before A-edge n.
// Both orders are built here from the written shares and compared bit for bit, and so is
// the energy, summed term by term in the written order.
TEST(RingEnergy, AccumulationOrder)
{
    const Coefficients c = defaultCoefficients();
    const int N = RING_NODES;
    bool shows[4] = {false, false, false, false};
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        Ring r = perturbedRing(seed);
        const Measures m = measure(r);
        // Iteration i as written: the force shares of A-edge i, B-edge i and lateral edge n (kept
        // at index n), and the energy of A-edge i, B-edge i, lateral edge n and node i's barrier.
        Values ax(N), ay(N), bx(N), by(N), lx(N), ly(N);
        const Barrier barrier = barrierAsWritten(r, c.cellStiff[0]);
        double energy = 0.0;
        for (int i = 0; i < N; ++i) {
            const int n = (i + 1) % N;
            const double dax = r.ax[n] - r.ax[i], day = r.ay[n] - r.ay[i];
            const double LA = std::sqrt(dax * dax + day * day);
            const double thr = 0.06 * c.aRest2[i];
            const double tf = thr > LA ? (c.aTension[i] * LA) / thr : c.aTension[i];
            const double d1 = LA - c.aRest1[i], d2 = LA - c.aRest2[i];
            const double KA = (((c.aStiff1[i] + c.aStiff1[i]) * d1 + (c.aStiff2[i] + c.aStiff2[i]) * d2) + tf) / LA;
            ax[i] = dax * KA, ay[i] = KA * day;
            energy = energy + (thr > LA ? ((c.aTension[i] * LA) * LA) / thr : LA * c.aTension[i]);
            energy = ((c.aStiff1[i] * d1) * d1 + (c.aStiff2[i] * d2) * d2) + energy;
            const double dbx = r.bx[n] - r.bx[i], dby = r.by[n] - r.by[i];
            const double LB = std::sqrt(dbx * dbx + dby * dby), dB = LB - c.bRest[i];
            const double KB = (((c.bStiff[i] + c.bStiff[i]) * dB) / LB + c.bTension[i]) / LB;
            bx[i] = dbx * KB, by[i] = KB * dby;
            energy = ((c.bStiff[i] * dB) * dB + LB * c.bTension[i]) + energy;
            const double dlx = r.bx[n] - r.ax[n], dly = r.by[n] - r.ay[n];  // lateral edge n
            const double LL = std::sqrt(dlx * dlx + dly * dly);
            const double e1 = LL - c.latRest1[n], e2 = LL - c.latRest2[n];
            const double KL = ((c.latStiff2[n] + c.latStiff2[n]) * e2 + (c.latStiff1[n] + c.latStiff1[n]) * e1) / LL;
            lx[n] = dlx * KL, ly[n] = KL * dly;
            energy = ((c.latStiff2[n] * e2) * e2 + (c.latStiff1[n] * e1) * e1) + energy;
            for (double share : barrier.shares[i]) energy = energy + share;
        }
        const double dS = m.enclosedArea - c.enclRest[0];
        energy = (c.enclCoef[0] * dS) * dS + energy;
        energy = energy + c.enclCoef[1] * c.enclRest[0];
        for (int i = 0; i < N; ++i) {
            const double dA = m.cellArea[i] - c.cellRest[i];
            energy = (c.cellStiff[i] * dA) * dA + energy;
        }
        // Cell and enclosed-area shares of node n, finished in iteration n - 1 of the second loop.
        Values cax(N), cay(N), cbx(N), cby(N), qx(N), qy(N), ex(N), ey(N);
        const double q = (m.enclosedArea - c.enclRest[0]) * c.enclCoef[0];
        for (int i = 0; i < N; ++i) {
            const int n = (i + 1) % N, k = (i + 2) % N;
            const double wi = (m.cellArea[i] - c.cellRest[i]) * c.cellStiff[i];
            const double wn = (m.cellArea[n] - c.cellRest[n]) * c.cellStiff[n];
            cax[n] = (wi * (r.by[n] - r.ay[i])) * 0.5 + (wn * (r.ay[k] - r.by[n])) * 0.5;
            cay[n] = (wi * (r.ax[i] - r.bx[n])) * 0.5 + (wn * (r.bx[n] - r.ax[k])) * 0.5;
            cbx[n] = (wn * (r.ay[n] - r.by[k])) * 0.5 + (wi * (r.by[i] - r.ay[n])) * 0.5;
            cby[n] = (wn * (r.bx[k] - r.ax[n])) * 0.5 + (wi * (r.ax[n] - r.bx[i])) * 0.5;
            qx[n] = (q * (r.by[k] - r.by[i])) * 0.5, qy[n] = (q * (r.bx[i] - r.bx[k])) * 0.5;
            ex[n] = (r.by[k] - r.by[i]) * c.enclCoef[1], ey[n] = (r.bx[i] - r.bx[k]) * c.enclCoef[1];
        }
        const Forces f = evaluate(r, c);
        EXPECT_SAME_BITS(f.energy, energy);

        EXPECT_SAME_BITS(f.fax[0], (((ax[0] + 0.0) - ax[79]) + lx[0]) - cax[0]);
        EXPECT_SAME_BITS(f.fay[0], (((ay[0] + 0.0) - ay[79]) + ly[0]) - cay[0]);
        EXPECT_SAME_BITS(f.fbx[0], (((((bx[0] + 0.0) - bx[79]) - lx[0]) - cbx[0]) - qx[0]) - ex[0]);
        EXPECT_SAME_BITS(f.fby[0], (((((by[0] + 0.0) - by[79]) - ly[0]) - cby[0]) - qy[0]) - ey[0]);
        for (int n = 1; n < N; ++n) {
            EXPECT_SAME_BITS(f.fax[n], (ax[n] + ((0.0 - ax[n - 1]) + lx[n])) - cax[n]) << n;
            EXPECT_SAME_BITS(f.fay[n], (ay[n] + ((0.0 - ay[n - 1]) + ly[n])) - cay[n]) << n;
            if (inWindow(n)) continue;  // the barrier adds its shares here
            EXPECT_SAME_BITS(f.fbx[n], (((bx[n] + ((0.0 - bx[n - 1]) - lx[n])) - cbx[n]) - qx[n]) - ex[n]) << n;
            EXPECT_SAME_BITS(f.fby[n], (((by[n] + ((0.0 - by[n - 1]) - ly[n])) - cby[n]) - qy[n]) - ey[n]) << n;
        }
        // Node 0 summed in the other nodes' order, to show that the rings tell them apart.
        shows[0] |= !sameBits(f.fax[0], (ax[0] + ((0.0 - ax[79]) + lx[0])) - cax[0]);
        shows[1] |= !sameBits(f.fay[0], (ay[0] + ((0.0 - ay[79]) + ly[0])) - cay[0]);
        shows[2] |= !sameBits(f.fbx[0], (((bx[0] + ((0.0 - bx[79]) - lx[0])) - cbx[0]) - qx[0]) - ex[0]);
        shows[3] |= !sameBits(f.fby[0], (((by[0] + ((0.0 - by[79]) - ly[0])) - cby[0]) - qy[0]) - ey[0]);
    }
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(shows[k]) << coordinateName(k);
}

// Whatever the five outputs hold on entry, the results are those of fresh storage.
TEST(RingEnergy, OutputsClearedOnEntry)
{
    const Coefficients c = defaultCoefficients();
    for (std::uint64_t seed : {2u, 9u}) {
        Ring ring = perturbedRing(seed);
        const Forces fresh = evaluate(ring, c);
        Forces dirty;
        for (int k = 0; k < 4; ++k) dirty.component(k) = garbage(RING_NODES);
        dirty.energy = NAN;
        evaluateRing(ring.state(), c.view(), dirty.view());
        for (int k = 0; k < 4; ++k) EXPECT_SAME_VALUES(dirty.component(k), fresh.component(k)) << coordinateName(k);
        EXPECT_SAME_BITS(dirty.energy, fresh.energy);
    }
}

namespace {

// Central difference of a quantity of the ring (the energy, the enclosed area) with respect
// to every coordinate.
std::vector<Values> energyGradient(const Ring &ring, const Coefficients &c,
                                   double (*quantity)(Ring, const Coefficients &))
{
    std::vector<Values> grad(4, Values(RING_NODES));
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < RING_NODES; ++i) {
            Ring up = ring, down = ring;
            const double v = ring.coordinate(k)[i], h = 1e-6;
            up.coordinate(k)[i] = v + h;
            down.coordinate(k)[i] = v - h;
            grad[k][i] = (quantity(up, c) - quantity(down, c)) / ((v + h) - (v - h));
        }
    return grad;
}

double energyOf(Ring ring, const Coefficients &c) { return evaluate(ring, c).energy; }
double enclosedAreaOf(Ring ring, const Coefficients &) { return measure(ring).enclosedArea; }

}  // namespace

// Finite differences, one term at a time: the force is minus the gradient of the energy for
// the terms where the two are equal, and carries the stated factor where they differ.
TEST(RingEnergy, ForceAgainstEnergyGradient)
{
    const Coefficients d = defaultCoefficients();
    const int edge = 30;  // the one B-edge whose spring is on
    struct Case {
        const char *term;
        std::function<void(Coefficients &)> isolate;
        // force = factor * (-gradient) at coordinate k of node i (LB: B-edge lengths)
        std::function<double(int k, int i, const Values &LB)> factor;
    } cases[] = {
        {"A-edge tension, linear", [&](Coefficients &c) { c.aTension = d.aTension; },
         [](int, int, const Values &) { return 1.0; }},
        {"A-edge tension, quadratic",
         [&](Coefficients &c) { c.aTension = d.aTension, c.aRest2.assign(RING_NODES, 5.0); },
         [](int, int, const Values &) { return 0.5; }},
        {"A-edge springs",
         [&](Coefficients &c) { c.aStiff1 = d.aStiff1, c.aRest1 = d.aRest1, c.aStiff2 = d.aStiff2, c.aRest2 = d.aRest2; },
         [](int, int, const Values &) { return 1.0; }},
        {"B-edge tension", [&](Coefficients &c) { c.bTension = d.bTension; },
         [](int, int, const Values &) { return 1.0; }},
        {"B-edge spring of one edge",
         [&](Coefficients &c) { c.bStiff[edge] = 3.0, c.bRest[edge] = 0.05; },
         [&](int, int, const Values &LB) { return 1.0 / LB[edge]; }},
        {"lateral springs",
         [&](Coefficients &c) { c.latStiff1 = d.latStiff1, c.latRest1 = d.latRest1, c.latStiff2 = d.latStiff2, c.latRest2 = d.latRest2; },
         [](int, int, const Values &) { return 1.0; }},
        {"cell areas",
         [&](Coefficients &c) { c.cellStiff = d.cellStiff, c.cellStiff[0] = 0.0, c.cellRest = d.cellRest; },
         [](int, int, const Values &) { return 0.5; }},
        {"enclosed area, quadratic",
         [&](Coefficients &c) { c.enclCoef[0] = d.enclCoef[0], c.enclRest = d.enclRest; },
         [](int, int, const Values &) { return 0.5; }},
    };
    const Ring ring = perturbedRing(5);
    const Measures m = measure(ring);
    for (const Case &t : cases) {
        SCOPED_TRACE(t.term);
        Coefficients c = zeroCoefficients();
        t.isolate(c);
        Forces f = evaluate(ring, c);
        const std::vector<Values> grad = energyGradient(ring, c, energyOf);
        double scale = 0;
        for (int k = 0; k < 4; ++k)
            for (double v : f.component(k)) scale = std::max(scale, std::fabs(v));
        ASSERT_GT(scale, 0.0);
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < RING_NODES; ++i)
                EXPECT_NEAR(f.component(k)[i], -t.factor(k, i, m.bLength) * grad[k][i], 1e-6 * scale)
                    << coordinateName(k) << "[" << i << "]";
    }
}

// The linear enclosed-area term adds a constant: its energy has no gradient at all, while its
// force is minus the gradient of 2 * enclCoef[1] * S.
TEST(RingEnergy, LinearEnclosedForceAgainstAreaGradient)
{
    const Ring ring = perturbedRing(6);
    Coefficients c = zeroCoefficients();
    c.enclCoef[1] = 0.45;
    c.enclRest[0] = 1.3;
    Forces f = evaluate(ring, c);
    const std::vector<Values> energyGrad = energyGradient(ring, c, energyOf);
    const std::vector<Values> areaGrad = energyGradient(ring, c, enclosedAreaOf);
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < RING_NODES; ++i) {
            EXPECT_EQ(energyGrad[k][i], 0.0) << coordinateName(k) << "[" << i << "]";
            EXPECT_NEAR(f.component(k)[i], -2 * 0.45 * areaGrad[k][i], 1e-9) << coordinateName(k) << "[" << i << "]";
        }
}

// The barrier's force on B[i] is minus the gradient of its energy with respect to B[i]; the
// two nodes of the lateral edge get nothing although the energy depends on them.
TEST(RingBarrier, ForceAgainstEnergyGradient)
{
    for (double offset : {0.001, -0.002, 0.006}) {
        SCOPED_TRACE(::testing::Message() << "offset " << offset);
        Ring ring = regularRing(1.0, 0.9);
        placeBesideLateralEdge(ring, 16, 15, offset);
        const Coefficients c = barrierOnly(ring, 1.5);
        const Forces f = evaluate(ring, c);
        const std::vector<Values> grad = energyGradient(ring, c, energyOf);
        const double scale = std::hypot(f.fbx[16], f.fby[16]);
        ASSERT_GT(scale, 1.0);
        EXPECT_NEAR(f.fbx[16], -grad[2][16], 1e-6 * scale);
        EXPECT_NEAR(f.fby[16], -grad[3][16], 1e-6 * scale);
        for (int k = 0; k < 4; ++k) {
            EXPECT_GT(std::fabs(grad[k][15]), 1e-3 * scale) << coordinateName(k);
            EXPECT_EQ(f.component(k)[15], 0.0) << coordinateName(k);
        }
    }
}
