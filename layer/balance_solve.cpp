// The cyclic band solver of a balance run (balance_parts.h): M = band + rho u u^T as an inner
// band with a border, every sum in index order.
#include <math.h>
#include <string.h>

#include "balance_parts.h"

namespace layer {
namespace balancing {

namespace {

// Doubles as the index, 12, of the rank-one row and column, which follow the dofs 308..319 when
// rho is not 0.
const int BORDER = EDGE - 1;  // the border's dofs (nodes 77..79)

// A finite number minus itself is 0, while Inf or NaN gives NaN, so the second test rejects both.
bool usable(double pivot) { return pivot != 0.0 && pivot - pivot == 0.0; }

double entry(const BandMatrix &m, int p, int q)
{
    const int k = bandIndex(p, q);
    return k < 0 ? 0.0 : m.a[p][k];
}

// j - i must lie in -LOWER..UPPER, giving offsets 0..45 with the diagonal at 15; beyond that the
// index runs into a neighbouring row.
double &lu(Factors &f, int i, int j) { return f.lu[i][j - i + LOWER]; }
double luAt(const Factors &f, int i, int j) { return f.lu[i][j - i + LOWER]; }

// The inner band in place: Gaussian elimination, with partial pivoting unless `symmetric`.
void factorInner(Factors &f, bool symmetric)
{
    f.negatives = 0;
    for (int k = 0; k < INNER; ++k) {
        const int last = k + LOWER < INNER - 1 ? k + LOWER : INNER - 1;
        // A row brought up from LOWER below k reaches LOWER further right, so U can fill to k + 30
        // and the update has to run that far.
        const int right = k + UPPER < INNER - 1 ? k + UPPER : INNER - 1;
        int p = k;
        if (!symmetric)
            for (int i = k + 1; i <= last; ++i)
                if (fabs(luAt(f, i, k)) > fabs(luAt(f, p, k))) p = i;
        f.pivot[k] = p;
        if (p != k)
            for (int j = k; j <= right; ++j) {
                const double t = lu(f, k, j);
                lu(f, k, j) = lu(f, p, j);
                lu(f, p, j) = t;
            }
        const double pivot = luAt(f, k, k);
        // The step is skipped and the flag set, but solveInner still divides by this pivot, so a
        // solution has meaning only while singular is 0.
        if (!usable(pivot)) {
            f.singular = 1;
            continue;
        }
        // Without interchanges the pivots are the D of L D L^T, and as many are negative as the
        // inner block has negative eigenvalues (Sylvester's law of inertia). After interchanges
        // the count loses that meaning.
        if (pivot < 0.0) f.negatives += 1;
        for (int i = k + 1; i <= last; ++i) {
            const double l = luAt(f, i, k) / pivot;
            lu(f, i, k) = l;
            for (int j = k + 1; j <= right; ++j) lu(f, i, j) = lu(f, i, j) - l * luAt(f, k, j);
        }
    }
}

// x = A11^{-1} x in place.
void solveInner(const Factors &f, double *x)
{
    // Works on x[0..INNER-1] alone, so solveBand can pass a full vector and keep its border
    // entries.
    for (int k = 0; k < INNER; ++k) {
        const int p = f.pivot[k];
        if (p != k) {
            const double t = x[k];
            x[k] = x[p];
            x[p] = t;
        }
        const int last = k + LOWER < INNER - 1 ? k + LOWER : INNER - 1;
        for (int i = k + 1; i <= last; ++i) x[i] = x[i] - luAt(f, i, k) * x[k];
    }
    for (int k = INNER - 1; k >= 0; --k) {
        const int right = k + UPPER < INNER - 1 ? k + UPPER : INNER - 1;
        double sum = x[k];
        for (int j = k + 1; j <= right; ++j) sum = sum - luAt(f, k, j) * x[j];
        x[k] = sum / luAt(f, k, k);
    }
}

// Dense LU with partial pivoting of the n x n Schur complement, in place. As in the inner
// band, an interchange at step k moves columns k.. only (the multipliers stored left of k stay
// with their step), so that a solve applies each interchange just before its step.
void factorSchur(Factors &f)
{
    const int n = f.edge;
    for (int k = 0; k < n; ++k) {
        int p = k;
        for (int i = k + 1; i < n; ++i)
            if (fabs(f.schur[i][k]) > fabs(f.schur[p][k])) p = i;
        f.schurPivot[k] = p;
        for (int j = k; j < n; ++j) {
            const double t = f.schur[k][j];
            f.schur[k][j] = f.schur[p][j];
            f.schur[p][j] = t;
        }
        const double pivot = f.schur[k][k];
        if (!usable(pivot)) {
            f.singular = 1;
            continue;
        }
        for (int i = k + 1; i < n; ++i) {
            const double l = f.schur[i][k] / pivot;
            f.schur[i][k] = l;
            for (int j = k + 1; j < n; ++j) f.schur[i][j] = f.schur[i][j] - l * f.schur[k][j];
        }
    }
}

void solveSchur(const Factors &f, double *x)
{
    const int n = f.edge;
    for (int k = 0; k < n; ++k) {
        const int p = f.schurPivot[k];
        const double t = x[k];
        x[k] = x[p];
        x[p] = t;
        for (int i = k + 1; i < n; ++i) x[i] = x[i] - f.schur[i][k] * x[k];
    }
    for (int k = n - 1; k >= 0; --k) {
        double sum = x[k];
        for (int j = k + 1; j < n; ++j) sum = sum - f.schur[k][j] * x[j];
        x[k] = sum / f.schur[k][k];
    }
}

// Cyclic Jacobi on the symmetric n x n matrix a (destroyed): its eigenvalues in values.
void jacobi(double a[EDGE][EDGE], int n, double *values)
{
    for (int sweep = 0; sweep < 60; ++sweep) {
        double off = 0.0, diagonal = 0.0;
        for (int i = 0; i < n; ++i) {
            diagonal = diagonal + fabs(a[i][i]);
            for (int j = i + 1; j < n; ++j) off = off + fabs(a[i][j]);
        }
        // Written as a negation so that a NaN in the matrix ends the sweeps at once.
        if (!(off > 1e-300 + 1e-17 * diagonal)) break;
        for (int p = 0; p < n; ++p)
            for (int q = p + 1; q < n; ++q) {
                if (a[p][q] == 0.0) continue;
                const double theta = (a[q][q] - a[p][p]) / (a[p][q] + a[p][q]);
                // The smaller root of t^2 + 2 theta t - 1 = 0: the tangent of an angle of at most
                // 45 degrees that zeroes a[p][q]. For the block [2 1; 1 2] theta is 0, t is 1, and
                // the diagonal becomes 1 and 3.
                const double t = (theta < 0.0 ? -1.0 : 1.0) / (fabs(theta) + sqrt(theta * theta + 1.0));
                const double c = 1.0 / sqrt(t * t + 1.0), s = t * c;
                for (int k = 0; k < n; ++k) {  // columns p and q
                    const double x = a[k][p], y = a[k][q];
                    a[k][p] = c * x - s * y;
                    a[k][q] = s * x + c * y;
                }
                for (int k = 0; k < n; ++k) {  // rows p and q
                    const double x = a[p][k], y = a[q][k];
                    a[p][k] = c * x - s * y;
                    a[q][k] = s * x + c * y;
                }
            }
    }
    for (int i = 0; i < n; ++i) values[i] = a[i][i];
}


}  // namespace

int bandIndex(int p, int q)
{
    // Takes the shorter way round the ring. For p = 2 (node 0) and q = 317 (node 79), o is 79,
    // becomes -1, and the index is 4 * 2 + 1 = 9.
    int o = q / 4 - p / 4;
    if (o > RING_NODES / 2) o -= RING_NODES;
    if (o < -RING_NODES / 2) o += RING_NODES;
    return o < -REACH || o > REACH ? -1 : 4 * (o + REACH) + q % 4;
}

void factorBand(const BandMatrix &m, double rho, const double *u, bool symmetric, Factors &f)
{
    f.singular = 0;
    f.edge = rho != 0.0 ? EDGE : BORDER;
    // Just the original band is copied in below, so the places that interchanges may fill have to
    // start at 0.
    memset(f.lu, 0, sizeof f.lu);
    for (int i = 0; i < INNER; ++i)
        for (int j = i - LOWER; j <= i + LOWER; ++j)
            if (j >= 0 && j < INNER) lu(f, i, j) = entry(m, i, j);
    for (int c = 0; c < BORDER; ++c)
        for (int j = 0; j < INNER; ++j) {
            f.y[c][j] = entry(m, j, INNER + c);
            f.lower[c][j] = entry(m, INNER + c, j);
        }
    for (int c = 0; c < BORDER; ++c)
        for (int d = 0; d < BORDER; ++d) f.schur[c][d] = entry(m, INNER + c, INNER + d);
    // With an extra unknown z the last row reads u^T x - z / rho = 0, so z = rho u^T x and the
    // rows above gain rho u u^T x without filling the band.
    if (f.edge == EDGE) {
        for (int j = 0; j < INNER; ++j) f.y[BORDER][j] = f.lower[BORDER][j] = u[j];
        for (int c = 0; c < BORDER; ++c) f.schur[c][BORDER] = f.schur[BORDER][c] = u[INNER + c];
        f.schur[BORDER][BORDER] = -1.0 / rho;
    }
    factorInner(f, symmetric);
    // Until here y holds the border's columns A12; it becomes A11^-1 A12, which needs the finished
    // inner factors. The next loop then forms A22 - A21 y.
    for (int c = 0; c < f.edge; ++c) solveInner(f, f.y[c]);
    for (int c = 0; c < f.edge; ++c)
        for (int d = 0; d < f.edge; ++d) {
            double sum = f.schur[c][d];
            for (int j = 0; j < INNER; ++j) sum = sum - f.lower[c][j] * f.y[d][j];
            f.schur[c][d] = sum;
        }
    // Has to come before factorSchur, which overwrites the complement with its factors.
    if (symmetric) {  // the border's share of the inertia, from its symmetrised complement
        double a[EDGE][EDGE], values[EDGE];
        for (int c = 0; c < f.edge; ++c)
            for (int d = 0; d < f.edge; ++d) a[c][d] = (f.schur[c][d] + f.schur[d][c]) * 0.5;
        jacobi(a, f.edge, values);
        for (int c = 0; c < f.edge; ++c) f.negatives += values[c] < 0.0 ? 1 : 0;
        // A positive rho gives the augmented system one negative eigenvalue that M lacks: with M0
        // = 1, u = 1 and rho = 1, [1 1; 1 -1] has one and M = 2 has none. A negative rho adds
        // none.
        if (rho > 0.0) f.negatives -= 1;  // the rank-one row's own -1/rho
    }
    factorSchur(f);
}

void solveBand(const Factors &f, const double *b, double *x)
{
    double border[EDGE];
    memcpy(x, b, sizeof(double) * DOFS);
    solveInner(f, x);
    for (int c = 0; c < f.edge; ++c) {
        // The rank-one row's right-hand side is 0; its solution, rho u^T x, serves the back
        // substitution below and is not copied to x.
        double sum = c < BORDER ? b[INNER + c] : 0.0;
        for (int j = 0; j < INNER; ++j) sum = sum - f.lower[c][j] * x[j];
        border[c] = sum;
    }
    solveSchur(f, border);
    for (int j = 0; j < INNER; ++j) {
        double sum = x[j];
        for (int c = 0; c < f.edge; ++c) sum = sum - f.y[c][j] * border[c];
        x[j] = sum;
    }
    for (int c = 0; c < BORDER; ++c) x[INNER + c] = border[c];
}

void multiplyBand(const BandMatrix &m, double rho, const double *u, const double *x, double *y)
{
    double ux = 0.0;
    for (int q = 0; q < DOFS; ++q) ux = ux + u[q] * x[q];
    for (int p = 0; p < DOFS; ++p) {
        const int node = p / 4;
        double sum = 0.0;
        for (int k = 0; k < ROW; ++k) {
            // The inverse of bandIndex: node 0 with k = 9 gives node 79 and q = 317. Adding
            // RING_NODES keeps the operand of % from going negative at nodes 0..2.
            const int q = 4 * ((node + k / 4 - REACH + RING_NODES) % RING_NODES) + k % 4;
            sum = sum + m.a[p][k] * x[q];
        }
        y[p] = sum + (rho * u[p]) * ux;
    }
}

}  // namespace balancing
}  // namespace layer
