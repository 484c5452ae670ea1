// The equations of a balance run (balance_parts.h): the frame the forces' step x + h F puts
// each node in, the forces along its dofs, a move along them, and their linearisation by
// central differences in grouped columns.
#include <math.h>
#include <string.h>

#include "balance.h"
#include "balance_parts.h"
#include "rules.h"

namespace layer {
namespace balancing {

namespace {

double length(double x, double y) { return sqrt(x * x + y * y); }

// The radius limit on one node of x + h F, as the projection applies it; true when it does.
// Dof pair p, p + 1 of a node at (x, y) with force (fx, fy): on its radius limit the tangent
// (free) and the radius (fixed); else x and y, x fixed on the half-plane rule.
void framePair(Frame &frame, int p, double x, double y, double fx, double fy, bool onLimit,
               bool onAxis)
{
    frame.dx[p] = 1.0, frame.dy[p] = 0.0, frame.dx[p + 1] = 0.0, frame.dy[p + 1] = 1.0;
    frame.fixed[p] = onAxis ? 1.0 : 0.0;
    frame.fixed[p + 1] = 0.0;
    frame.curvature[p] = frame.curvature[p + 1] = 0.0;
    if (!onLimit) return;
    const double r = length(x, y);
    frame.fixed[p + 1] = 1.0;
    if (onAxis || !(r > 0.0) || r - r != 0.0) {  // on both rules, or no direction: held
        frame.fixed[p] = 1.0;
        return;
    }
    const double ex = x / r, ey = y / r;
    frame.dx[p] = -ey, frame.dy[p] = ex;
    frame.dx[p + 1] = ex, frame.dy[p + 1] = ey;
    frame.curvature[p] = (ex * fx + ey * fy) / r;
}

double *coordinate(const RingState &r, int c) { return c == 0 ? r.ax : c == 1 ? r.ay : c == 2 ? r.bx : r.by; }
double *coordinate(const RingForces &f, int c) { return c == 0 ? f.fax : c == 1 ? f.fay : c == 2 ? f.fbx : f.fby; }

// F + c0 (S' - S) dS/dB at a perturbed ring: its forces without the part that the change of
// the enclosed area spreads over every node of contour B (the rank-one part of J).
void localise(const RingState &r, const RingForces &f, double c0, double change)
{
    const double w = c0 * change;
    for (int j = 0; j < RING_NODES; ++j) {
        const int n = (j + 1) % RING_NODES, m = (j + RING_NODES - 1) % RING_NODES;
        f.fbx[j] = f.fbx[j] + w * ((r.by[n] - r.by[m]) * 0.5);
        f.fby[j] = f.fby[j] + w * ((r.bx[m] - r.bx[n]) * 0.5);
    }
}

}  // namespace

void readFrame(const RingState &ring, const RingForces &f, const RingParameters &parameters,
               double h, Frame &frame, const RingState &s)
{
    const double aMax = parameters.aRadiusMax[0], bMax = parameters.bRadiusMax[0];
    double moved = 0.0;
    bool nan = false;
    for (int j = 0; j < RING_NODES; ++j) {
        s.ax[j] = ring.ax[j] + f.fax[j] * h;
        s.ay[j] = ring.ay[j] + f.fay[j] * h;
        s.bx[j] = ring.bx[j] + f.fbx[j] * h;
        s.by[j] = ring.by[j] + f.fby[j] * h;
        const bool aLimit = ringRadiusLimit(s.ax[j], s.ay[j], aMax);
        const bool bLimit = ringRadiusLimit(s.bx[j], s.by[j], bMax);
        const bool axis = ringHalfPlane(j, s.ax[j]);
        frame.onLimit[j] = aLimit ? 1.0 : 0.0;
        frame.onLimit[RING_NODES + j] = bLimit ? 1.0 : 0.0;
        frame.onAxis[j] = axis ? 1.0 : 0.0;
        framePair(frame, 4 * j, ring.ax[j], ring.ay[j], f.fax[j], f.fay[j], aLimit, axis);
        framePair(frame, 4 * j + 2, ring.bx[j], ring.by[j], f.fbx[j], f.fby[j], bLimit, false);
        for (int c = 0; c < 4; ++c) {
            const double m = fabs(coordinate(s, c)[j] - coordinate(ring, c)[j]);
            nan = nan || m != m;
            if (m > moved) moved = m;
        }
    }
    frame.residual = nan ? NAN : moved / h;
}

void frameForces(const Frame &frame, const RingForces &f, double *g)
{
    for (int p = 0; p < DOFS; ++p) {
        const int j = p / 4;
        const double fx = p % 4 < 2 ? f.fax[j] : f.fbx[j], fy = p % 4 < 2 ? f.fay[j] : f.fby[j];
        g[p] = frame.fixed[p] != 0.0 ? 0.0 : frame.dx[p] * fx + frame.dy[p] * fy;
    }
}

void frameMove(RingKernel kernel, const Frame &frame, const RingState &ring, const double *d,
               const RingParameters &parameters, const RingState &out)
{
    const double limits[2] = {parameters.aRadiusMax[0], parameters.bRadiusMax[0]};
    for (int j = 0; j < RING_NODES; ++j)
        for (int contour = 0; contour < 2; ++contour) {
            const int p = 4 * j + 2 * contour;
            double x = coordinate(ring, 2 * contour)[j], y = coordinate(ring, 2 * contour + 1)[j];
            x = x + (frame.dx[p] * d[p] + frame.dx[p + 1] * d[p + 1]);
            y = y + (frame.dy[p] * d[p] + frame.dy[p + 1] * d[p + 1]);
            if (frame.onLimit[contour * RING_NODES + j] != 0.0) {
                const double r = length(x, y), limit = limits[contour];
                x = (limit / r) * x;
                y = (limit / r) * y;
            }
            if (contour == 0 && frame.onAxis[j] != 0.0) x = 0.0;
            coordinate(out, 2 * contour)[j] = x;
            coordinate(out, 2 * contour + 1)[j] = y;
        }
    projectRingWith(kernel, out, parameters);
}

void frameAreaGradient(const Frame &frame, const RingState &r, double *u)
{
    for (int j = 0; j < RING_NODES; ++j) {
        const int n = (j + 1) % RING_NODES, m = (j + RING_NODES - 1) % RING_NODES;
        const double gx = (r.by[n] - r.by[m]) * 0.5, gy = (r.bx[m] - r.bx[n]) * 0.5;
        u[4 * j] = u[4 * j + 1] = 0.0;
        for (int p = 4 * j + 2; p < 4 * j + 4; ++p)
            u[p] = frame.fixed[p] != 0.0 ? 0.0 : frame.dx[p] * gx + frame.dy[p] * gy;
    }
}

// Group (m, c): the dof c of every node j = m mod 8 whose dof is free. Nodes 8 apart share no
// row: a force depends on the nodes within 3 indices, and 80 is a multiple of 8.
double differenceJacobian(RingKernel kernel, int barrier, const RingState &ring,
                          const RingParameters &parameters, const Frame &frame, double S,
                          double eps, BandMatrix &J, DifferenceScratch &w)
{
    const int SPACING = 8;
    double evaluations = 0.0;
    memset(J.a, 0, sizeof J.a);
    for (int m = 0; m < SPACING; ++m)
        for (int c = 0; c < 4; ++c) {
            bool any = false;
            for (int k = 0; k < 4; ++k) {
                memcpy(w.plus.c[k], coordinate(ring, k), sizeof w.plus.c[k]);
                memcpy(w.minus.c[k], coordinate(ring, k), sizeof w.minus.c[k]);
            }
            for (int j = m; j < RING_NODES; j += SPACING) {
                const int p = 4 * j + c, cx = c < 2 ? 0 : 2;
                if (frame.fixed[p] != 0.0) continue;
                any = true;
                w.plus.c[cx][j] = w.plus.c[cx][j] + eps * frame.dx[p];
                w.plus.c[cx + 1][j] = w.plus.c[cx + 1][j] + eps * frame.dy[p];
                w.minus.c[cx][j] = w.minus.c[cx][j] - eps * frame.dx[p];
                w.minus.c[cx + 1][j] = w.minus.c[cx + 1][j] - eps * frame.dy[p];
            }
            if (!any) continue;
            const RingForces fp = w.fPlus.forces(), fm = w.fMinus.forces();
            const RingMeasures mp = w.mPlus.measures(), mm = w.mMinus.measures();
            balanceForces(kernel, static_cast<BalanceBarrier>(barrier), w.plus.state(), parameters, fp, &mp);
            balanceForces(kernel, static_cast<BalanceBarrier>(barrier), w.minus.state(), parameters, fm, &mm);
            evaluations += 2.0;
            localise(w.plus.state(), fp, parameters.enclCoef[0], w.mPlus.enclosedArea - S);
            localise(w.minus.state(), fm, parameters.enclCoef[0], w.mMinus.enclosedArea - S);
            for (int k = m; k < RING_NODES; k += SPACING) {
                const int q = 4 * k + c;
                if (frame.fixed[q] != 0.0) continue;
                for (int o = -REACH; o <= REACH; ++o) {
                    const int j = (k + o + RING_NODES) % RING_NODES;
                    for (int row = 0; row < 4; ++row) {
                        const int p = 4 * j + row;
                        if (frame.fixed[p] != 0.0) continue;
                        const int x = row < 2 ? 0 : 2;
                        const double dfx = coordinate(fp, x)[j] - coordinate(fm, x)[j];
                        const double dfy = coordinate(fp, x + 1)[j] - coordinate(fm, x + 1)[j];
                        J.a[p][bandIndex(p, q)] = (frame.dx[p] * dfx + frame.dy[p] * dfy) / (eps + eps);
                    }
                }
            }
        }
    for (int p = 0; p < DOFS; ++p)  // the circle's share of a tangent's entry
        if (frame.fixed[p] == 0.0) J.a[p][4 * REACH + p % 4] = J.a[p][4 * REACH + p % 4] - frame.curvature[p];
    return evaluations;
}

void frameMatrix(const BandMatrix &J, const Frame &frame, double diagonal, bool symmetric,
                 BandMatrix &M)
{
    for (int p = 0; p < DOFS; ++p) {
        const int node = p / 4;
        for (int k = 0; k < ROW; ++k) {
            const int q = 4 * ((node + k / 4 - REACH + RING_NODES) % RING_NODES) + k % 4;
            double v;
            if (frame.fixed[p] != 0.0 || frame.fixed[q] != 0.0)
                v = 0.0;
            else if (symmetric)
                v = -((J.a[p][k] + J.a[q][bandIndex(q, p)]) * 0.5);
            else
                v = -J.a[p][k];
            if (p == q) v = frame.fixed[p] != 0.0 ? 1.0 : diagonal + v;
            M.a[p][k] = v;
        }
    }
}

}  // namespace balancing
}  // namespace layer
