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
        RingParameters p;
        p.aTension = arrays[4].data();
        p.aStiff1 = arrays[5].data();
        p.aRest1 = arrays[6].data();
        p.aStiff2 = arrays[7].data();
        p.aRest2 = arrays[8].data();
        p.latStiff1 = arrays[9].data();
        p.latRest1 = arrays[10].data();
        p.latStiff2 = arrays[11].data();
        p.latRest2 = arrays[12].data();
        p.bStiff = arrays[13].data();
        p.bTension = arrays[14].data();
        p.bRest = arrays[15].data();
        p.cellStiff = arrays[16].data();
        p.cellRest = arrays[17].data();
        p.enclCoef = arrays[18].data();
        p.enclRest = arrays[19].data();
        p.aRadiusMax = arrays[20].data();
        p.bRadiusMax = arrays[21].data();
        return p;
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
