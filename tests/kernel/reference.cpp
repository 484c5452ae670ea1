// The straightforward scalar model: one loop over the nodes per step, every share added to
// its node in the order the loops reach it. Only the exponential is shared with the model.
#include "reference.h"

#include <cmath>

namespace reference {
namespace {
const double SHORT_EDGE = 0.06;
const double BARRIER_AMPLITUDE = 5000.0;
const double BARRIER_SLOPE = 500.0;

double edgeLength(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

double quarterTerm(double px, double py, double qx, double qy, double dx, double dy)
{
    return (dy * (qx + px)) * 0.25 - (dx * (qy + py)) * 0.25;
}

void ringAreaStep(int i, double tA, double tB, double tL, double *cellArea, double *enclosedArea)
{
    const int n = (i + 1) % RING_NODES;
    cellArea[n] = cellArea[n] - tL;
    *enclosedArea = *enclosedArea + tB;
    cellArea[i] = (tA + (tL + cellArea[i])) - tB;
}

void barrierPair(const double *ax, const double *ay, const double *bx, const double *by,
                 int i, int k, bool behind, double amp, double *E, double *fbx, double *fby)
{
    const double Lx = bx[k] - ax[k], Ly = by[k] - ay[k];
    const double Lk = edgeLength(Lx, Ly);
    const double c = Lx * (by[i] - ay[k]) - Ly * (bx[i] - ax[k]);
    const double d = c / Lk;
    const double s = behind ? d * BARRIER_SLOPE : (-d) * BARRIER_SLOPE;
    const double x = ringExp(s);
    double share = (x * amp) / (x + 1.0);
    double g = (((BARRIER_SLOPE * amp) * x) / (1.0 + x)) / (x + 1.0);
    // The barrier saturates past the exponential's range: share -> amp, force factor -> 0.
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

bool finiteForces(const RingForces &forces)
{
    for (int i = 0; i < RING_NODES; ++i)
        if (!std::isfinite(forces.fax[i]) || !std::isfinite(forces.fay[i]) ||
            !std::isfinite(forces.fbx[i]) || !std::isfinite(forces.fby[i]))
            return false;
    return true;
}
}  // namespace

void evaluateRingMeasured(const RingState &state, const RingParameters &p,
                          const RingForces &forces, const RingMeasures &measured)
{
    const double *ax = state.ax, *ay = state.ay, *bx = state.bx, *by = state.by;
    double *fax = forces.fax, *fay = forces.fay, *fbx = forces.fbx, *fby = forces.fby;
    double *cellArea = measured.cellArea;
    double *E = forces.energy;
    double *S = measured.enclosedArea;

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

    for (int i = 0; i < RING_NODES; ++i) {
        const int n = (i + 1) % RING_NODES;

        const double dax = ax[n] - ax[i], day = ay[n] - ay[i];
        const double LA = edgeLength(dax, day);
        const double thr = SHORT_EDGE * p.aRest2[i];
        double tf, te;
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

        const double dbx = bx[n] - bx[i], dby = by[n] - by[i];
        const double LB = edgeLength(dbx, dby);
        const double dB = LB - p.bRest[i];
        const double KB = (((p.bStiff[i] + p.bStiff[i]) * dB) / LB + p.bTension[i]) / LB;
        fbx[n] = fbx[n] - dbx * KB;
        fby[n] = fby[n] - KB * dby;
        fbx[i] = dbx * KB + fbx[i];
        fby[i] = KB * dby + fby[i];
        *E = ((p.bStiff[i] * dB) * dB + LB * p.bTension[i]) + *E;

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

        measured.aLength[i] = LA;
        measured.bLength[i] = LB;
        measured.latLength[i] = LL;
        ringAreaStep(i, quarterTerm(ax[i], ay[i], ax[n], ay[n], dax, day),
                     quarterTerm(bx[i], by[i], bx[n], by[n], dbx, dby),
                     quarterTerm(ax[n], ay[n], bx[n], by[n], dlx, dly), cellArea, S);

        if (i >= 16 && i <= 34) {
            for (int k = i - 1; k >= i - 3; --k) barrierPair(ax, ay, bx, by, i, k, true, amp, E, fbx, fby);
        } else if (i >= 46 && i <= 64) {
            for (int k = i + 1; k <= i + 3; ++k) barrierPair(ax, ay, bx, by, i, k, false, amp, E, fbx, fby);
        }
    }

    const double dS = *S - p.enclRest[0];
    *E = (p.enclCoef[0] * dS) * dS + *E;
    *E = *E + p.enclCoef[1] * p.enclRest[0];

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

void evaluateRing(const RingState &state, const RingParameters &parameters,
                  const RingForces &forces)
{
    double aLength[RING_NODES], bLength[RING_NODES], latLength[RING_NODES];
    double cellArea[RING_NODES], enclosedArea;
    reference::evaluateRingMeasured(state, parameters, forces,
                         {aLength, bLength, latLength, cellArea, &enclosedArea});
}

void projectRing(const RingState &state, const RingParameters &parameters)
{
    const double aMax = parameters.aRadiusMax[0], bMax = parameters.bRadiusMax[0];
    double *ax = state.ax, *ay = state.ay, *bx = state.bx, *by = state.by;
    for (int j = 0; j < RING_NODES; ++j) {
        const double rA = edgeLength(ax[j], ay[j]);
        if (rA > aMax) {
            ax[j] = (aMax / rA) * ax[j];
            ay[j] = (aMax / rA) * ay[j];
        }
        const double rB = edgeLength(bx[j], by[j]);
        if (rB > bMax) {
            bx[j] = (bMax / rB) * bx[j];
            by[j] = (bMax / rB) * by[j];
        }
        if (j < RING_NODES / 2) {
            if (ax[j] < 0.0) ax[j] = 0.0;
        } else {
            if (ax[j] > 0.0) ax[j] = 0.0;
        }
    }
}

void relaxRing(const RingState &state, const RingParameters &parameters, double stepLength,
               double stepCount, double *energy, const RingForces &forces, double *accepted,
               double *acceptedSteps)
{
    const RingForces stepForces = {forces.fax, forces.fay, forces.fbx, forces.fby, energy};
    *accepted = 1.0;
    *acceptedSteps = 0.0;
    double threshold = *energy;
    double counter = 0.0;
    while (stepCount > counter) {
        counter = counter + 1.0;
        reference::evaluateRing(state, parameters, stepForces);
        if (*energy > threshold || std::isnan(*energy) || !finiteForces(forces)) {
            *accepted = 0.0;
            return;
        }
        for (int i = 0; i < RING_NODES; ++i) {
            state.ax[i] = state.ax[i] + forces.fax[i] * stepLength;
            state.ay[i] = state.ay[i] + forces.fay[i] * stepLength;
            state.bx[i] = state.bx[i] + forces.fbx[i] * stepLength;
            state.by[i] = state.by[i] + forces.fby[i] * stepLength;
        }
        reference::projectRing(state, parameters);
        *acceptedSteps = *acceptedSteps + 1.0;
        threshold = *energy;
    }
}

void measureRing(const RingState &state, const RingMeasures &measures)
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
        ringAreaStep(i, quarterTerm(ax[i], ay[i], ax[n], ay[n], dax, day),
                     quarterTerm(bx[i], by[i], bx[n], by[n], dbx, dby),
                     quarterTerm(ax[n], ay[n], bx[n], by[n], dlx, dly), measures.cellArea,
                     measures.enclosedArea);
    }
}

}  // namespace reference
