// The forces term by term: each term's share of the forces, formed as the reference variant
// forms it, minus the gradient of its share of E, and its shares of E and E~ (ring.h); and
// what they tell of a ring (ringTerms).
#include <cmath>
#include <initializer_list>

#include "rules.h"
#include "variants.h"

using ringkernel::SHORT_EDGE;

namespace {

double length(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

struct Sink {  // the two sets of forces and the two energies of one term
    const RingTermParts &p;
    void clear()
    {
        for (const RingForces *f : {&p.force, &p.gradient})
            for (int j = 0; j < RING_NODES; ++j) f->fax[j] = f->fay[j] = f->fbx[j] = f->fby[j] = 0.0;
        *p.force.energy = *p.gradient.energy = 0.0;
    }
    // K along d from P to Q, for force (kf) and gradient (kg): +K d on P, -K d on Q.
    void along(bool aP, int i, bool aQ, int n, double dx, double dy, double kf, double kg)
    {
        const RingForces *f[2] = {&p.force, &p.gradient};
        const double k[2] = {kf, kg};
        for (int s = 0; s < 2; ++s) {
            double *qx = aQ ? f[s]->fax : f[s]->fbx, *qy = aQ ? f[s]->fay : f[s]->fby;
            double *px = aP ? f[s]->fax : f[s]->fbx, *py = aP ? f[s]->fay : f[s]->fby;
            qx[n] = qx[n] - dx * k[s];
            qy[n] = qy[n] - k[s] * dy;
            px[i] = dx * k[s] + px[i];
            py[i] = k[s] * dy + py[i];
        }
    }
    void add(double e, double tilde)
    {
        *p.force.energy = *p.force.energy + e;
        *p.gradient.energy = *p.gradient.energy + tilde;
    }
};

// A-edge i: the tension t (quadratic below thr) or the springs.
void aEdges(const RingState &r, const RingParameters &c, bool tension, Sink &out)
{
    for (int i = 0; i < RING_NODES; ++i) {
        const int n = (i + 1) % RING_NODES;
        const double dx = r.ax[n] - r.ax[i], dy = r.ay[n] - r.ay[i], L = length(dx, dy);
        if (tension) {
            const double thr = SHORT_EDGE * c.aRest2[i], t = c.aTension[i];
            const bool below = thr > L;
            const double tf = below ? (t * L) / thr : t;
            const double te = below ? ((t * L) * L) / thr : L * t;
            out.along(true, i, true, n, dx, dy, tf / L, below ? (tf + tf) / L : tf / L);
            out.add(te, below ? (te + t * thr) * 0.5 : te);
        } else {
            const double d1 = L - c.aRest1[i], d2 = L - c.aRest2[i];
            const double K = ((c.aStiff1[i] + c.aStiff1[i]) * d1 + (c.aStiff2[i] + c.aStiff2[i]) * d2) / L;
            const double e = (c.aStiff1[i] * d1) * d1 + (c.aStiff2[i] * d2) * d2;
            out.along(true, i, true, n, dx, dy, K, K);
            out.add(e, e);
        }
    }
}

// B-edge i: the spring (its force divided by L once more) or the tension.
void bEdges(const RingState &r, const RingParameters &c, bool spring, Sink &out)
{
    for (int i = 0; i < RING_NODES; ++i) {
        const int n = (i + 1) % RING_NODES;
        const double dx = r.bx[n] - r.bx[i], dy = r.by[n] - r.by[i], L = length(dx, dy);
        if (spring) {
            const double k = c.bStiff[i], rest = c.bRest[i], dB = L - rest;
            const double g = (k + k) * dB;  // dE/dL
            const double tilde = rest == 0.0 ? (k + k) * L
                                             : (k + k) * ((L - rest) - rest * ringLog(L / std::fabs(rest)));
            out.along(false, i, false, n, dx, dy, (g / L) / L, g / L);
            out.add((k * dB) * dB, tilde);
        } else {
            const double t = c.bTension[i];
            out.along(false, i, false, n, dx, dy, t / L, t / L);
            out.add(L * t, L * t);
        }
    }
}

// Lateral edge k, A[k] -> B[k].
void laterals(const RingState &r, const RingParameters &c, Sink &out)
{
    for (int k = 0; k < RING_NODES; ++k) {
        const double dx = r.bx[k] - r.ax[k], dy = r.by[k] - r.ay[k], L = length(dx, dy);
        const double e1 = L - c.latRest1[k], e2 = L - c.latRest2[k];
        const double K = ((c.latStiff2[k] + c.latStiff2[k]) * e2 + (c.latStiff1[k] + c.latStiff1[k]) * e1) / L;
        const double e = (c.latStiff2[k] * e2) * e2 + (c.latStiff1[k] * e1) * e1;
        out.along(true, k, false, k, dx, dy, K, K);
        out.add(e, e);
    }
}

// Cells i and n on A[n] and B[n] (the evaluation's cell loop), or the enclosed area on B[n].
void areas(const RingState &r, const RingParameters &c, bool cells, Sink &out)
{
    double cell[RING_NODES], S, aL[RING_NODES], bL[RING_NODES], lL[RING_NODES];
    measureRing(r, {aL, bL, lL, cell, &S});
    const RingForces *f[2] = {&out.p.force, &out.p.gradient};
    const double dS = S - c.enclRest[0], q = dS * c.enclCoef[0];
    for (int i = 0; i < RING_NODES; ++i) {
        const int n = (i + 1) % RING_NODES, m = (i + 2) % RING_NODES;
        for (int s = 0; s < 2; ++s) {  // the gradient twice the quadratic parts' force
            const RingForces &o = *f[s];
            if (cells) {
                double wi = (cell[i] - c.cellRest[i]) * c.cellStiff[i], wn = (cell[n] - c.cellRest[n]) * c.cellStiff[n];
                if (s == 1) wi = wi + wi, wn = wn + wn;
                o.fax[n] = o.fax[n] - ((wi * (r.by[n] - r.ay[i])) * 0.5 + (wn * (r.ay[m] - r.by[n])) * 0.5);
                o.fay[n] = o.fay[n] - ((wi * (r.ax[i] - r.bx[n])) * 0.5 + (wn * (r.bx[n] - r.ax[m])) * 0.5);
                o.fbx[n] = o.fbx[n] - ((wn * (r.ay[n] - r.by[m])) * 0.5 + (wi * (r.by[i] - r.ay[n])) * 0.5);
                o.fby[n] = o.fby[n] - ((wn * (r.bx[m] - r.ax[n])) * 0.5 + (wi * (r.ax[n] - r.bx[i])) * 0.5);
            } else {
                const double qs = s == 1 ? q + q : q, linear = s == 1 ? 0.0 : c.enclCoef[1];
                o.fbx[n] = o.fbx[n] - (qs * (r.by[m] - r.by[i])) * 0.5;
                o.fby[n] = o.fby[n] - (qs * (r.bx[i] - r.bx[m])) * 0.5;
                o.fbx[n] = o.fbx[n] - (r.by[m] - r.by[i]) * linear;
                o.fby[n] = o.fby[n] - (r.bx[i] - r.bx[m]) * linear;
            }
        }
        if (cells) {
            const double dA = cell[i] - c.cellRest[i], e = (c.cellStiff[i] * dA) * dA;
            out.add(e, e * 0.5);
        }
    }
    if (!cells) {
        const double e = (c.enclCoef[0] * dS) * dS;
        out.add(e + c.enclCoef[1] * c.enclRest[0], e * 0.5 + (c.enclCoef[1] + c.enclCoef[1]) * S);
    }
}

void barrier(const RingState &r, const RingParameters &c, Sink &out)
{
    double s[RING_BARRIER_PAIRS], g[RING_BARRIER_PAIRS], e[RING_BARRIER_PAIRS];
    ringBarrierPairs(r, c, s, g, e);
    for (int p = 0; p < RING_BARRIER_PAIRS; ++p) out.add(e[p], 0.0);
    ringBarrierForces(r, c, RING_BARRIER_ON_NODE, out.p.force);
    ringBarrierForces(r, c, RING_BARRIER_ON_NODE | RING_BARRIER_ON_EDGE, out.p.gradient);
}

}  // namespace

const char *ringTermName(RingTerm term)
{
    static const char *const names[RING_TERM_COUNT] = {"aTension", "aSprings", "lateral", "bSpring",
                                                        "bTension", "cells", "enclosed", "barrier"};
    return term >= 0 && term < RING_TERM_COUNT ? names[term] : "unknown";
}

void ringTermParts(const RingState &state, const RingParameters &parameters, RingTerm term,
                   const RingTermParts &parts)
{
    Sink out{parts};
    out.clear();
    switch (term) {
    case RING_TERM_A_TENSION: aEdges(state, parameters, true, out); break;
    case RING_TERM_A_SPRINGS: aEdges(state, parameters, false, out); break;
    case RING_TERM_LATERAL: laterals(state, parameters, out); break;
    case RING_TERM_B_SPRING: bEdges(state, parameters, true, out); break;
    case RING_TERM_B_TENSION: bEdges(state, parameters, false, out); break;
    case RING_TERM_CELLS: areas(state, parameters, true, out); break;
    case RING_TERM_ENCLOSED: areas(state, parameters, false, out); break;
    case RING_TERM_BARRIER: barrier(state, parameters, out); break;
    default: break;
    }
}

// ---- What they tell of a ring ----------------------------------------------------------------

namespace {

const double BALANCED = 1e-8;     // the residual of a balance
const double STRONG = 1e-3;       // a strong pair: its force over the largest of any term
const double COLLAPSING = 0.25;   // an edge's length over its rest length
const double DRIFTING = 1e-3;     // an uncarried net force over the largest force component

double dot(const RingForces &a, const RingForces &b)
{
    double s = 0.0;
    for (int j = 0; j < RING_NODES; ++j) s = s + a.fax[j] * b.fax[j];
    for (int j = 0; j < RING_NODES; ++j) s = s + a.fay[j] * b.fay[j];
    for (int j = 0; j < RING_NODES; ++j) s = s + a.fbx[j] * b.fbx[j];
    for (int j = 0; j < RING_NODES; ++j) s = s + a.fby[j] * b.fby[j];
    return s;
}

// The force a node's limits take: its share normal to them (all of it when both hold it).
void carry(double x, double y, double fx, double fy, bool radius, bool axis, RingTerms &t)
{
    double cx = 0.0, cy = 0.0;
    if (radius && axis) {
        cx = fx, cy = fy;
    } else if (radius) {
        const double r = length(x, y), ex = x / r, ey = y / r, n = ex * fx + ey * fy;
        cx = n * ex, cy = n * ey;
    } else if (axis) {
        cx = fx;
    } else {
        return;
    }
    t.limitNodes += 1.0;
    t.carried[0] = t.carried[0] + cx;
    t.carried[1] = t.carried[1] + cy;
    if (length(cx, cy) > t.carriedNode) t.carriedNode = length(cx, cy);
}

// The edge shortest against its rest length, and its rate of change along the forces.
void shortest(const RingState &r, const RingParameters &c, const RingForces &f, RingTerms &t)
{
    // None until an edge with a rest length > 0 and a length is met.
    t.shortestKind = t.shortestEdge = 0.0;
    t.shortestRatio = INFINITY;
    t.shortestRate = NAN;
    for (int kind = 1; kind <= 3; ++kind)
        for (int i = 0; i < RING_NODES; ++i) {
            const int n = (i + 1) % RING_NODES;
            const bool lateral = kind == 3;
            const double *px = kind == 2 ? r.bx : r.ax, *py = kind == 2 ? r.by : r.ay;
            const double *qx = kind == 1 ? r.ax : r.bx, *qy = kind == 1 ? r.ay : r.by;
            const double *gx = kind == 2 ? f.fbx : f.fax, *gy = kind == 2 ? f.fby : f.fay;
            const double *hx = kind == 1 ? f.fax : f.fbx, *hy = kind == 1 ? f.fay : f.fby;
            const int q = lateral ? i : n;
            const double rest = kind == 1 ? c.aRest1[i] : kind == 2 ? c.bRest[i] : c.latRest1[i];
            const double dx = qx[q] - px[i], dy = qy[q] - py[i], L = length(dx, dy);
            if (!(rest > 0.0) || !(L / rest < t.shortestRatio)) continue;
            t.shortestKind = kind;
            t.shortestEdge = i;
            t.shortestRatio = L / rest;
            t.shortestRate = (dx * (hx[q] - gx[i]) + dy * (hy[q] - gy[i])) / L;
        }
}

}  // namespace

const char *ringVerdictName(RingVerdict verdict)
{
    static const char *const names[] = {"balanced", "collapsing", "drifting", "stalled", "moving", "nonfinite"};
    return verdict >= RING_BALANCED && verdict <= RING_NONFINITE ? names[verdict] : "unknown";
}

void ringTerms(const RingState &state, const RingParameters &p, double stepLength, RingTerms &t)
{
    double f[4][RING_NODES], stepped[4][RING_NODES], aLimit[RING_NODES], bLimit[RING_NODES],
        axis[RING_NODES], thr[RING_NODES], pairS[RING_BARRIER_PAIRS], E, L[3][RING_NODES], cell[RING_NODES], S;
    const RingForces F = {f[0], f[1], f[2], f[3], &E};
    inspectRing(state, p, stepLength,
                {F, {L[0], L[1], L[2], cell, &S}, {stepped[0], stepped[1], stepped[2], stepped[3]}, aLimit,
                 bLimit, axis, thr, &t.maxForce, t.net, &t.residual, pairS});
    double tf[4][RING_NODES], tg[4][RING_NODES], te, tt, largest = 0.0;
    const RingTermParts parts = {{tf[0], tf[1], tf[2], tf[3], &te}, {tg[0], tg[1], tg[2], tg[3], &tt}};
    t.energy = t.tilde = t.slope = t.tildeSlope = t.barrierNode = 0.0;
    for (int k = 0; k < RING_TERM_COUNT; ++k) {
        ringTermParts(state, p, static_cast<RingTerm>(k), parts);
        RingTermFigures &fig = t.term[k];
        fig.maxForce = ringLargestForce(parts.force);
        fig.net[0] = fig.net[1] = 0.0;
        for (int j = 0; j < RING_NODES; ++j) fig.net[0] = fig.net[0] + tf[0][j];
        for (int j = 0; j < RING_NODES; ++j) fig.net[0] = fig.net[0] + tf[2][j];
        for (int j = 0; j < RING_NODES; ++j) fig.net[1] = fig.net[1] + tf[1][j];
        for (int j = 0; j < RING_NODES; ++j) fig.net[1] = fig.net[1] + tf[3][j];
        fig.energy = te;
        fig.tilde = tt;
        t.energy = t.energy + te;
        t.tilde = t.tilde + tt;
        t.slope = t.slope - dot(parts.gradient, F);
        if (k != RING_TERM_BARRIER) t.tildeSlope = t.tildeSlope - dot(parts.force, F);
        if (fig.maxForce > largest) largest = fig.maxForce;
        if (k == RING_TERM_BARRIER)
            for (int j = 0; j < RING_NODES; ++j)
                if (length(tf[2][j], tf[3][j]) > t.barrierNode) t.barrierNode = length(tf[2][j], tf[3][j]);
    }
    double s[RING_BARRIER_PAIRS], g[RING_BARRIER_PAIRS], e[RING_BARRIER_PAIRS];
    ringBarrierPairs(state, p, s, g, e);
    t.strongPairs = 0.0;
    t.deepestPair = 0.0;
    for (int k = 0; k < RING_BARRIER_PAIRS; ++k) {
        t.strong[k] = g[k] > STRONG * largest ? 1.0 : 0.0;
        t.strongPairs = t.strongPairs + t.strong[k];
        if (s[k] > s[static_cast<int>(t.deepestPair)]) t.deepestPair = k;
    }
    t.deepestS = s[static_cast<int>(t.deepestPair)];
    t.limitNodes = t.carried[0] = t.carried[1] = t.carriedNode = 0.0;
    for (int j = 0; j < RING_NODES; ++j) {
        carry(state.ax[j], state.ay[j], f[0][j], f[1][j], aLimit[j] != 0.0, axis[j] != 0.0, t);
        carry(state.bx[j], state.by[j], f[2][j], f[3][j], bLimit[j] != 0.0, false, t);
    }
    shortest(state, p, F, t);
    const double loose = length(t.net[0] - t.carried[0], t.net[1] - t.carried[1]);
    RingVerdict v = RING_MOVING;
    if (!std::isfinite(t.residual) || !std::isfinite(t.maxForce) || !std::isfinite(t.energy)) v = RING_NONFINITE;
    else if (t.residual <= BALANCED) v = RING_BALANCED;
    else if (t.shortestRatio < COLLAPSING && t.shortestRate < 0.0) v = RING_COLLAPSING;
    else if (loose > DRIFTING * t.maxForce) v = RING_DRIFTING;
    else if (t.slope >= 0.0) v = RING_STALLED;
    t.verdict = v;
}
