// The ring every benchmark relaxes: the setup's circular ring (contour A of radius 1 outside
// contour B of radius 0.8), its coefficients formed from its own measures with a Gaussian
// tension on contour A, and its nodes perturbed so that every term, the barrier included,
// has work to do. The same ring as bench/octave/ring_bench.m builds.
#ifndef RINGMECH_BENCH_RING_H
#define RINGMECH_BENCH_RING_H

#include <cmath>
#include <vector>

#include "ring.h"

namespace bench {

struct BenchRing {
    // Positions (4 x 80), then the 14 per-node coefficient arrays, enclCoef, enclRest,
    // aRadiusMax, bRadiusMax: the argument order of the force plug-ins.
    std::vector<std::vector<double>> arrays;
    double stepLength = 5e-4;  // small enough that 10 000 steps from the start are all accepted

    RingState state() { return {arrays[0].data(), arrays[1].data(), arrays[2].data(), arrays[3].data()}; }
    RingParameters parameters() const
    {
        const auto p = [this](int k) { return arrays[4 + k].data(); };
        return {p(0), p(1), p(2), p(3), p(4), p(5), p(6), p(7), p(8),
                p(9), p(10), p(11), p(12), p(13), p(14), p(15), p(16), p(17)};
    }
};

inline BenchRing benchRing()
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
    for (int k = 0; k < N; ++k) {  // a smooth perturbation of both contours
        const double t = 6.283185307179586 * k / N;
        const double a = 1.0 + 0.01 * std::sin(3.0 * t), b = 1.0 - 0.015 * std::cos(2.0 * t);
        ax[k] *= a, ay[k] *= a, bx[k] *= b, by[k] *= b;
    }
    BenchRing r;
    r.arrays = {ax, ay, bx, by, tension, u0, aLength, none, aCopy, u1, latRest, none, latRest,
                none, u2, bLength, u3, cellArea, pair, {enclosed}, {1.0}, {1.0}};
    return r;
}

}  // namespace bench

#endif
