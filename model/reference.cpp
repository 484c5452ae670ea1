// The reference variant: the model in its written order, one node at a time, every formula
// exactly as it reads here. The other variants are held to it bit for bit, and the golden
// file is generated from it. It is kept as written and never optimised.
//
// Every expression is evaluated left to right, inner parentheses first. An evaluation runs
//   Clear      forces, cell areas, E and S become 0;
//   Edge loop  for i = 0..79, parts (a) to (e) in that order;
//   Enclosed   the two enclosed-area terms of E;
//   Cell loop  for i = 0..79, the forces of cells i and n and of the enclosed area on A[n]
//              and B[n], and the energy of cell i.
// So each force collects its shares in the order these steps reach it: node 0 gets A-edge 0's
// share in iteration 0, and those of A-edge 79 and lateral edge 0 in iteration 79. And E is
// summed as: per node i, (a) tension, (a) springs, (b), (c), (e); then the enclosed terms;
// then the cells 0..79.
//
// In the formula lines: n = (i + 1) mod 80 and m = (i + 2) mod 80; d is an edge's vector, L
// its length, and k1, k2, r1, r2, t its stiffnesses, rest lengths and tension (aStiff1 ... for
// an A-edge); "K along d" adds K d to the edge's first node and subtracts it from its last;
// C is a cell's area and S the enclosed area.
#include <cmath>

#include "rules.h"
#include "variants.h"

namespace ringkernel {
namespace reference {
namespace {

double edgeLength(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

// Quarter term of the directed edge P -> Q with edge vector (dx, dy) = Q - P: its share of
// the shoelace sum, in the quarter form every area uses.
double quarterTerm(double px, double py, double qx, double qy, double dx, double dy)
{
    return (dy * (qx + px)) * 0.25 - (dx * (qy + py)) * 0.25;
}

// Iteration i of the area pass, the evaluation's part (d) and measure's loop; cell areas and S
// start at 0. tA, tB, tL: the quarter terms of A-edge i, B-edge i and lateral edge n.
//   C[n] -= tL;   S += tB;   C[i] = (tA + (tL + C[i])) - tB
void areaStep(int i, double tA, double tB, double tL, double *cellArea, double *enclosedArea)
{
    const int n = (i + 1) % RING_NODES;
    cellArea[n] = cellArea[n] - tL;
    *enclosedArea = *enclosedArea + tB;
    cellArea[i] = (tA + (tL + cellArea[i])) - tB;
}

// Part (e) for one pair: node i against lateral edge k, behind it (window 1) or ahead.
//   d = (Lx (by[i] - ay[k]) - Ly (bx[i] - ax[k])) / |L|,  s = 500 d behind, -500 d ahead,
//   x = exp(s),  E += amp x / (x + 1),  f(B[i]) += (+-g Ly, -+g Lx) / |L|, g = 500 amp x / (x + 1)^2
void barrierPair(const RingState &r, int i, int k, bool behind, double amp, double *E,
                 double *fbx, double *fby)
{
    const double Lx = r.bx[k] - r.ax[k], Ly = r.by[k] - r.ay[k];
    const double Lk = edgeLength(Lx, Ly);
    const double c = Lx * (r.by[i] - r.ay[k]) - Ly * (r.bx[i] - r.ax[k]);
    const double d = c / Lk;  // signed distance of B[i], positive left of A[k] -> B[k]
    const double s = behind ? d * BARRIER_SLOPE : (-d) * BARRIER_SLOPE;
    const double x = ringExp(s);
    double share = (x * amp) / (x + 1.0);
    double g = (((BARRIER_SLOPE * amp) * x) / (1.0 + x)) / (x + 1.0);
    // Past the exponential's range the barrier saturates: share amp, no force.
    if (std::isfinite(s) && std::isfinite(amp)) {
        if (!std::isfinite(share)) share = amp;
        if (!std::isfinite(g)) g = 0.0;
    }
    *E = *E + share;
    if (behind) {
        fbx[i] = (g * Ly) / Lk + fbx[i];
        fby[i] = ((-g) * Lx) / Lk + fby[i];
    } else {
        fbx[i] = ((-g) * Ly) / Lk + fbx[i];
        fby[i] = (g * Lx) / Lk + fby[i];
    }
}

bool finiteForces(const RingForces &f)
{
    for (int i = 0; i < RING_NODES; ++i)
        if (!std::isfinite(f.fax[i]) || !std::isfinite(f.fay[i]) || !std::isfinite(f.fbx[i]) || !std::isfinite(f.fby[i]))
            return false;
    return true;
}
}  // namespace

void evaluate(const RingState &state, const RingParameters &p, const RingForces &forces,
              const RingMeasures *measured)
{
    const double *ax = state.ax, *ay = state.ay, *bx = state.bx, *by = state.by;
    double *fax = forces.fax, *fay = forces.fay, *fbx = forces.fbx, *fby = forces.fby;
    double *E = forces.energy;
    double ownCells[RING_NODES], ownEnclosed;
    double *cellArea = measured ? measured->cellArea : ownCells;
    double *S = measured ? measured->enclosedArea : &ownEnclosed;

    // Clear.
    for (int k = 0; k < RING_NODES; ++k) {
        fax[k] = 0.0;
        fay[k] = 0.0;
        fbx[k] = 0.0;
        fby[k] = 0.0;
        cellArea[k] = 0.0;
    }
    *E = 0.0;
    *S = 0.0;
    const double amp = BARRIER_AMPLITUDE * p.cellStiff[0];

    // Edge loop.
    for (int i = 0; i < RING_NODES; ++i) {
        const int n = (i + 1) % RING_NODES;

        // (a) A-edge i: E += te + k1 (L - r1)^2 + k2 (L - r2)^2;  K = (2 k1 (L - r1) + 2 k2 (L - r2) + tf) / L along d.
        const double dax = ax[n] - ax[i], day = ay[n] - ay[i];
        const double LA = edgeLength(dax, day);
        const double thr = SHORT_EDGE * p.aRest2[i];
        double tf, te;  // tf = t, te = t L; below thr: tf = t L / thr, te = t L^2 / thr
        if (thr > LA) {
            tf = (p.aTension[i] * LA) / thr;
            te = ((p.aTension[i] * LA) * LA) / thr;
        } else {
            tf = p.aTension[i];
            te = LA * p.aTension[i];
        }
        *E = *E + te;
        const double d1 = LA - p.aRest1[i], d2 = LA - p.aRest2[i];
        const double KA =
            (((p.aStiff1[i] + p.aStiff1[i]) * d1 + (p.aStiff2[i] + p.aStiff2[i]) * d2) + tf) / LA;
        *E = ((p.aStiff1[i] * d1) * d1 + (p.aStiff2[i] * d2) * d2) + *E;
        fax[n] = fax[n] - dax * KA;
        fay[n] = fay[n] - KA * day;
        fax[i] = dax * KA + fax[i];
        fay[i] = KA * day + fay[i];

        // (b) B-edge i: K = (2 k (L - r) / L + t) / L along d;  E += k (L - r)^2 + t L.
        const double dbx = bx[n] - bx[i], dby = by[n] - by[i];
        const double LB = edgeLength(dbx, dby);
        const double dB = LB - p.bRest[i];
        const double KB = (((p.bStiff[i] + p.bStiff[i]) * dB) / LB + p.bTension[i]) / LB;
        fbx[n] = fbx[n] - dbx * KB;
        fby[n] = fby[n] - KB * dby;
        fbx[i] = dbx * KB + fbx[i];
        fby[i] = KB * dby + fby[i];
        *E = ((p.bStiff[i] * dB) * dB + LB * p.bTension[i]) + *E;

        // (c) Lateral edge n, A[n] -> B[n]: K = (2 k2 (L - r2) + 2 k1 (L - r1)) / L along d;  E += k2 (L - r2)^2 + k1 (L - r1)^2.
        const double dlx = bx[n] - ax[n], dly = by[n] - ay[n];
        const double LL = edgeLength(dlx, dly);
        const double e1 = LL - p.latRest1[n], e2 = LL - p.latRest2[n];
        const double KL =
            ((p.latStiff2[n] + p.latStiff2[n]) * e2 + (p.latStiff1[n] + p.latStiff1[n]) * e1) / LL;
        fax[n] = fax[n] + dlx * KL;
        fay[n] = fay[n] + KL * dly;
        fbx[n] = fbx[n] - dlx * KL;
        fby[n] = fby[n] - KL * dly;
        *E = ((p.latStiff2[n] * e2) * e2 + (p.latStiff1[n] * e1) * e1) + *E;

        // (d) Areas: the area pass's iteration i (areaStep).
        if (measured) {
            measured->aLength[i] = LA;
            measured->bLength[i] = LB;
            measured->latLength[i] = LL;
        }
        areaStep(i, quarterTerm(ax[i], ay[i], ax[n], ay[n], dax, day),
                 quarterTerm(bx[i], by[i], bx[n], by[n], dbx, dby),
                 quarterTerm(ax[n], ay[n], bx[n], by[n], dlx, dly), cellArea, S);

        // (e) Barrier: window node i's pairs, nearest lateral edge first (barrierPair).
        if (ringWindowOf(i) == 1) {
            for (int o = 1; o <= RING_WINDOW_EDGES; ++o) barrierPair(state, i, i - o, true, amp, E, fbx, fby);
        } else if (ringWindowOf(i) == 2) {
            for (int o = 1; o <= RING_WINDOW_EDGES; ++o) barrierPair(state, i, i + o, false, amp, E, fbx, fby);
        }
    }

    // Enclosed: E += c0 (S - S0)^2, then E += c1 S0 (c = enclCoef, S0 = enclRest).
    const double dS = *S - p.enclRest[0];
    *E = (p.enclCoef[0] * dS) * dS + *E;
    *E = *E + p.enclCoef[1] * p.enclRest[0];

    // Cell loop (doc/model.md 2.4, 2.5): f(P) -= w_i dC_i/dP + w_n dC_n/dP for P = A[n], B[n], w = (C - cellRest) cellStiff;
    //   E += cellStiff_i (C_i - cellRest_i)^2;  f(B[n]) -= (q + 2 c1) dS/dB[n], q = (S - S0) c0.
    for (int i = 0; i < RING_NODES; ++i) {
        const int n = (i + 1) % RING_NODES, m = (i + 2) % RING_NODES;
        const double wi = (cellArea[i] - p.cellRest[i]) * p.cellStiff[i];
        const double wn = (cellArea[n] - p.cellRest[n]) * p.cellStiff[n];
        fax[n] = fax[n] - ((wi * (by[n] - ay[i])) * 0.5 + (wn * (ay[m] - by[n])) * 0.5);
        fay[n] = fay[n] - ((wi * (ax[i] - bx[n])) * 0.5 + (wn * (bx[n] - ax[m])) * 0.5);
        fbx[n] = fbx[n] - ((wn * (ay[n] - by[m])) * 0.5 + (wi * (by[i] - ay[n])) * 0.5);
        fby[n] = fby[n] - ((wn * (bx[m] - ax[n])) * 0.5 + (wi * (ax[n] - bx[i])) * 0.5);
        const double dA = cellArea[i] - p.cellRest[i];
        *E = (p.cellStiff[i] * dA) * dA + *E;
        const double q = (*S - p.enclRest[0]) * p.enclCoef[0];
        fbx[n] = fbx[n] - (q * (by[m] - by[i])) * 0.5;
        fby[n] = fby[n] - (q * (bx[i] - bx[m])) * 0.5;
        fbx[n] = fbx[n] - (by[m] - by[i]) * p.enclCoef[1];
        fby[n] = fby[n] - (bx[i] - bx[m]) * p.enclCoef[1];
    }
}

// Per node j: contour A's radius limit, contour B's, then the half-plane rule.
//   r = |A[j]|, A[j] = (aMax / r) A[j] if r > aMax;  the same for B[j] and bMax;
//   ax[j] = +0 if ax[j] < 0 (j < 40) or ax[j] > 0 (j >= 40)
void project(const RingState &state, const RingParameters &parameters)
{
    const double aMax = parameters.aRadiusMax[0], bMax = parameters.bRadiusMax[0];
    for (int j = 0; j < RING_NODES; ++j) {
        ringRadiusLimit(state.ax[j], state.ay[j], aMax);
        ringRadiusLimit(state.bx[j], state.by[j], bMax);
        ringHalfPlane(j, state.ax[j]);
    }
}

// Per step: evaluate; stop at a rejected step (the reject rule: relaxRing in ring.h);
//   X = X + F h for every coordinate;  project;  the energy becomes the next threshold.
void relax(const RingState &state, const RingParameters &parameters, double stepLength,
           double stepCount, double *energy, const RingForces &forces, double *accepted,
           double *acceptedSteps)
{
    const RingForces stepForces = {forces.fax, forces.fay, forces.fbx, forces.fby, energy};
    *accepted = 1.0;
    double threshold = *energy;
    double counter = 0.0;
    double moved = 0.0;  // steps that moved the ring
    while (stepCount > counter) {  // NaN ends the loop too
        counter = counter + 1.0;
        evaluate(state, parameters, stepForces, nullptr);
        if (*energy > threshold || *energy != *energy || !finiteForces(forces)) {
            *accepted = 0.0;
            break;
        }
        for (int i = 0; i < RING_NODES; ++i) {
            state.ax[i] = state.ax[i] + forces.fax[i] * stepLength;
            state.ay[i] = state.ay[i] + forces.fay[i] * stepLength;
            state.bx[i] = state.bx[i] + forces.fbx[i] * stepLength;
            state.by[i] = state.by[i] + forces.fby[i] * stepLength;
        }
        project(state, parameters);
        moved = moved + 1.0;
        threshold = *energy;
    }
    if (acceptedSteps) *acceptedSteps = moved;
}

// One ring after the other.
void relaxRings(const RingRelaxation *rings, int count, Relax *)
{
    for (int k = 0; k < count; ++k) {
        const RingRelaxation &r = rings[k];
        relax(r.state, r.parameters, r.stepLength, r.stepCount, r.energy, r.forces, r.accepted,
              r.acceptedSteps);
    }
}

void measure(const RingState &state, const RingMeasures &measures)
{
    const double *ax = state.ax, *ay = state.ay, *bx = state.bx, *by = state.by;
    for (int k = 0; k < RING_NODES; ++k) measures.cellArea[k] = 0.0;
    *measures.enclosedArea = 0.0;
    for (int i = 0; i < RING_NODES; ++i) {
        const int n = (i + 1) % RING_NODES;
        const double dax = ax[n] - ax[i], day = ay[n] - ay[i];
        const double dbx = bx[n] - bx[i], dby = by[n] - by[i];
        const double dlx = bx[n] - ax[n], dly = by[n] - ay[n];
        measures.aLength[i] = edgeLength(dax, day);
        measures.bLength[i] = edgeLength(dbx, dby);
        measures.latLength[i] = edgeLength(dlx, dly);
        areaStep(i, quarterTerm(ax[i], ay[i], ax[n], ay[n], dax, day),
                 quarterTerm(bx[i], by[i], bx[n], by[n], dbx, dby),
                 quarterTerm(ax[n], ay[n], bx[n], by[n], dlx, dly), measures.cellArea,
                 measures.enclosedArea);
    }
}

void exponentials(const double *x, double *y, int count)
{
    for (int k = 0; k < count; ++k) y[k] = ringExp(x[k]);
}

}  // namespace reference
}  // namespace ringkernel
