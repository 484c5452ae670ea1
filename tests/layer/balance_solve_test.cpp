// The balance's cyclic band solver (layer/balance_solve.cpp) against a dense matrix built from
// the band's documented layout: solves, with and without the rank-one row and with row
// interchanges, meet the dense product; and the inertia count of symmetric matrices whose
// negative eigenvalues are known by Gershgorin's theorem (diagonals that dominate their rows).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "balance_parts.h"
#include "random.h"

using namespace layer::balancing;

namespace {

struct Case {
    BandMatrix m;
    double u[DOFS];
    double rho;
    std::vector<double> dense;  // DOFS x DOFS, row major: band + rho u u^T
};

// Random band entries (every node's dofs against those of the nodes within 3, cyclic),
// diagonal entries `diagonal(p)`, and rho u u^T.
template <class Diagonal>
Case makeCase(std::uint64_t seed, double rho, double offDiagonal, Diagonal diagonal, bool symmetric)
{
    ringtest::Random r(seed);
    Case c;
    c.rho = rho;
    c.dense.assign(DOFS * DOFS, 0.0);
    for (int p = 0; p < DOFS; ++p) c.u[p] = r.between(-1.0, 1.0);
    for (int p = 0; p < DOFS; ++p)
        for (int o = -REACH; o <= REACH; ++o)
            for (int k = 0; k < 4; ++k) {
                const int q = 4 * ((p / 4 + o + RING_NODES) % RING_NODES) + k;
                double v = p == q ? diagonal(p) : r.between(-offDiagonal, offDiagonal);
                if (symmetric && q < p) v = c.dense[q * DOFS + p] - rho * c.u[q] * c.u[p];
                c.m.a[p][4 * (o + REACH) + k] = v;
                c.dense[p * DOFS + q] = v;
            }
    for (int p = 0; p < DOFS; ++p)
        for (int q = 0; q < DOFS; ++q) c.dense[p * DOFS + q] += rho * c.u[p] * c.u[q];
    return c;
}

TEST(BandSolver, SolvesMatchTheDenseProduct)
{
    for (double rho : {0.0, 2.5, -0.7}) {
        for (std::uint64_t seed = 1; seed <= 4; ++seed) {
            // Small diagonals: the elimination must interchange rows.
            const Case c = makeCase(seed, rho, 1.0, [](int p) { return p % 5 == 0 ? 1e-3 : 0.5; }, false);
            static Factors f;
            factorBand(c.m, c.rho, c.u, false, f);
            ASSERT_EQ(f.singular, 0);
            ringtest::Random r(seed + 100);
            double b[DOFS], x[DOFS], worst = 0.0;
            for (double &v : b) v = r.between(-1.0, 1.0);
            solveBand(f, b, x);
            for (int p = 0; p < DOFS; ++p) {
                double sum = 0.0;
                for (int q = 0; q < DOFS; ++q) sum += c.dense[p * DOFS + q] * x[q];
                worst = std::max(worst, std::fabs(sum - b[p]));
            }
            EXPECT_LT(worst, 1e-9) << "rho " << rho << ", seed " << seed;
        }
    }
}

TEST(BandSolver, CountsTheNegativeEigenvaluesOfASymmetricMatrix)
{
    // Off-diagonal row sums below 28 * 0.02 + |rho| |u|_1 |u|_inf < 1 where the diagonal is +-4:
    // every Gershgorin disc keeps its diagonal's sign.
    for (int negatives : {0, 1, 7, 40}) {
        const auto diagonal = [negatives](int p) { return p * 37 % DOFS < negatives ? -4.0 : 4.0; };
        for (double rho : {0.0, 1e-3, -1e-3}) {
            const Case c = makeCase(negatives + 11, rho, 0.02, diagonal, true);
            static Factors f;
            factorBand(c.m, c.rho, c.u, true, f);
            EXPECT_EQ(f.negatives, negatives) << "rho " << rho;
        }
    }
}

}  // namespace
