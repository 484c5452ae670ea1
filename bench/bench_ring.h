// The rings the benchmarks relax, by name; bench/octave/ring_bench.m builds the same three.
//   bench    the setup's circular ring (contour A of radius 1 outside contour B of radius
//            0.8), its coefficients formed from its own measures with a Gaussian tension on
//            contour A, its nodes perturbed so that every term, the barrier included, has work
//            to do; radius limits 1 and 1.
//   limits   the bench ring with radius limits below its radii (0.85 and 0.78), projected onto
//            them once: its cells press contour A against its limit, so that the projection
//            moves most A nodes back at every step.
//   ramp     (rampRing) the setup's ring with the coefficients of staged_tension.m's stages,
//            bStiff 1; the balance benchmarks start there and from the demo's own ring.
//   barrier  the bench ring with five B nodes of each window pushed just across the line of
//            the lateral edge nearest them (nodes, places and distances from a seeded
//            generator), so that their barrier pairs are active; a step length small enough
//            that the pairs stay active and the steps are accepted.
// From each of them, the benchmarks' 1 000 steps are all accepted (10 000 from the bench ring).
#ifndef RINGMECH_BENCH_RING_H
#define RINGMECH_BENCH_RING_H

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "ring.h"

namespace bench {

struct BenchRing {
    std::string name;
    // Positions (4 x 80), then the 14 per-node coefficient arrays, enclCoef, enclRest,
    // aRadiusMax, bRadiusMax: the argument order of the force plug-ins.
    std::vector<std::vector<double>> arrays;
    double stepLength = 5e-4;

    RingState state() { return {arrays[0].data(), arrays[1].data(), arrays[2].data(), arrays[3].data()}; }
    RingParameters parameters() const
    {
        const double *at[RING_COEFFICIENT_COUNT];
        for (int k = 0; k < RING_COEFFICIENT_COUNT; ++k) at[k] = arrays[4 + k].data();
        return ringParametersFrom(at);
    }
};

// unperturbed: the setup's ring as it is, with the demo's coefficients (relax_demo.m).
inline BenchRing benchRing(bool perturbed = true)
{
    const int N = RING_NODES;
    std::vector<double> ax(N), ay(N), bx(N), by(N), aLength(N), aCopy(N), tension(N), p1(N),
        u0(N), bLength(N), p2(N), u1(N), latLength(N), u2(N), cellArea(N), u3(N), pair(2);
    double enclosed = 0.0;
    const double amp[3] = {1.5, 0.0, 0.0}, width[3] = {1.0, 1.0, 1.0}, pairIn[2] = {1.0, 0.0};
    setupRing(1.0, 0.8, amp, width, 3.0, 2.0, 0.3, 300.0, pairIn,
              {{ax.data(), ay.data(), bx.data(), by.data()},
               {aLength.data(), bLength.data(), latLength.data(), cellArea.data(), &enclosed},
               aCopy.data(), tension.data(), p1.data(), p2.data(), u0.data(), u1.data(),
               u2.data(), u3.data(), pair.data()});
    std::vector<double> latRest(N), none(N, 0.0);
    for (int k = 0; k < N; ++k) latRest[k] = latLength[(k + N - 1) % N];  // lateral edge k
    for (int k = 0; k < N && perturbed; ++k) {  // a smooth perturbation of both contours
        const double t = 6.283185307179586 * k / N;
        const double a = 1.0 + 0.01 * std::sin(3.0 * t), b = 1.0 - 0.015 * std::cos(2.0 * t);
        ax[k] *= a, ay[k] *= a, bx[k] *= b, by[k] *= b;
    }
    BenchRing r;
    r.name = "bench";
    r.arrays = {ax, ay, bx, by, tension, u0, aLength, none, aCopy, u1, latRest, none, latRest,
                none, u2, bLength, u3, cellArea, pair, {enclosed}, {1.0}, {1.0}};
    return r;
}

inline BenchRing limitsRing()
{
    BenchRing r = benchRing();
    r.name = "limits";
    r.arrays[20] = {0.85};
    r.arrays[21] = {0.78};
    projectRing(r.state(), r.parameters());
    return r;
}

// Numbers in [0, 1) from a 32-bit linear congruential generator, exact in doubles too.
struct Generator {
    std::uint32_t state;
    double next()
    {
        state = state * 69069u + 1u;
        return state / 4294967296.0;
    }
};

inline BenchRing barrierRing()
{
    BenchRing r = benchRing();
    r.name = "barrier";
    r.stepLength = 1e-12;
    std::vector<double> &ax = r.arrays[0], &ay = r.arrays[1], &bx = r.arrays[2], &by = r.arrays[3];
    Generator random = {2024};
    for (int window = 1; window <= 2; ++window) {
        for (int c = 0; c < 5; ++c) {
            const int first = window == 1 ? RING_WINDOW1_FIRST : RING_WINDOW2_FIRST;
            const int i = first + static_cast<int>(random.next() * (RING_WINDOW1_LAST - RING_WINDOW1_FIRST + 1));
            const int k = window == 1 ? i - 1 : i + 1;  // the nearest lateral edge
            const double along = 0.5 + 0.4 * random.next(), d = 0.004 * random.next();
            // B[i] on lateral edge k's line, `along` of the way from A[k], then d across it
            // (to the left of A[k] -> B[k] behind the node, to the right ahead of it).
            const double lx = bx[k] - ax[k], ly = by[k] - ay[k];
            const double len = std::sqrt(lx * lx + ly * ly);
            const double across = window == 1 ? d : -d;
            bx[i] = ax[k] + along * lx - across * (ly / len);
            by[i] = ay[k] + along * ly + across * (lx / len);
        }
    }
    return r;
}

inline std::vector<BenchRing> benchRings() { return {benchRing(), limitsRing(), barrierRing()}; }

// The staged ramp of staged_tension.m with bStiff 1 at `stage` (0..20): the setup's ring, A
// tension 0.2 and on A-edges 38..43 0.2 + 2.0 stage / 20.
inline BenchRing rampRing(int stage)
{
    BenchRing r = benchRing(false);
    r.name = "ramp";
    for (int k = 0; k < RING_NODES; ++k) {
        r.arrays[4][k] = 37 <= k && k <= 42 ? 0.2 + 2.0 * stage / 20 : 0.2;  // aTension
        r.arrays[13][k] = 1.0;                                             // bStiff
    }
    return r;
}

}  // namespace bench

#endif
