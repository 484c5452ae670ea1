// The kernel, written once over lanes of doubles (V, M and their operations from lanes.h)
// and compiled for each width inside its own namespace. Each per-edge, per-cell and
// per-node quantity is computed for LANES consecutive indices at once, with exactly the
// operations, operands and order of the straightforward node-by-node loops; what those
// loops accumulate across nodes (the energy, the enclosed area) is summed afterwards, one
// term after another in the loops' order. Everything lives on the stack of one call.
//
// Included by kernel_scalar.cpp, kernel_sse2.cpp and kernel_avx2.cpp only.

enum {
    PAD = 4,                       // elements kept before and after a row for wrapped indices
    SPAN = RING_NODES + 2 * PAD,   // row[PAD + k] holds element k mod RING_NODES, k = -PAD..83
    WINDOW = 19,                   // barrier nodes per window: 16..34 and 46..64
};

const double SHORT_EDGE = 0.06;
const double BARRIER_AMPLITUDE = 5000.0;
const double BARRIER_SLOPE = 500.0;

// ---- The exponential --------------------------------------------------------------------
//
// exp(x) = 2^m * 2^(j/64) * exp(r) with k = 64m + j the integer nearest to x * 64/ln 2 and
// r = x - k * ln2/64 (|r| <= ln2/128). k * ln2/64 is split into an exact product with a
// 36-bit constant and a small correction; exp(r) - 1 is a degree-6 Taylor polynomial; the
// table value is carried in two parts and the result scaled by 2^m in two exact-or-once-
// rounded steps, so that results in the subnormal range are rounded only once. Below
// -746 the result is 0, above 710 it is +inf; NaN stays NaN. Plain IEEE operations only.

const double EXP_SHIFT = 0x1.8p52;                 // adding it rounds to an integer
const double EXP_SCALE = 0x1.71547652b82fep+6;     // 64 / ln 2
const double EXP_LN2_HIGH = 0x1.62e42fefa0000p-7;  // ln2/64 to 36 bits: k * it is exact
const double EXP_LN2_LOW = 0x1.cf79abc9e3b3ap-46;  // ln2/64 - EXP_LN2_HIGH

inline V expLanes(V x)
{
    x = select(gt(x, V(710.0)), V(710.0), x);
    x = select(lt(x, V(-746.0)), V(-746.0), x);
    const V t = x * V(EXP_SCALE) + V(EXP_SHIFT);  // k in the low bits
    const V k = t - V(EXP_SHIFT);
    const V r = (x - k * V(EXP_LN2_HIGH)) - k * V(EXP_LN2_LOW);
    V q = V(1.0 / 120.0) + r * V(1.0 / 720.0);
    q = V(1.0 / 24.0) + r * q;
    q = V(1.0 / 6.0) + r * q;
    q = V(0.5) + r * q;
    const V p = r + (r * r) * q;  // exp(r) - 1
    V high, low;
    lookup(t, EXP_HIGH, EXP_LOW, high, low);  // 2^(j/64), j = k mod 64
    const V y = high + (high * p + low);
    const V m = ((k * V(1.0 / 64.0) - V(63.0 / 128.0)) + V(EXP_SHIFT)) - V(EXP_SHIFT);  // floor(k/64)
    const V t1 = m * V(0.5) + V(EXP_SHIFT);  // m1 = round(m/2), then m2 = m - m1
    const V t2 = (m - (t1 - V(EXP_SHIFT))) + V(EXP_SHIFT);
    return (y * powerOfTwo(t1)) * powerOfTwo(t2);
}

void exponentials(const double *x, double *y, int count)
{
    int k = 0;
    for (; k + LANES <= count; k += LANES) store(y + k, expLanes(load(x + k)));
    for (; k < count; ++k) {  // the tail through a full vector of copies
        double in[LANES], out[LANES];
        for (int l = 0; l < LANES; ++l) in[l] = x[k];
        store(out, expLanes(load(in)));
        y[k] = out[0];
    }
}

// ---- Rows -----------------------------------------------------------------------------------

// Fills the wrapped elements of a row from its 80 own ones.
inline void wrap(double *row)
{
    for (int j = 1; j <= PAD; ++j) row[PAD - j] = row[PAD + RING_NODES - j];
    for (int j = 0; j < PAD; ++j) row[PAD + RING_NODES + j] = row[PAD + j];
}

inline void copyRow(double *row, const double *from)
{
    for (int k = 0; k < RING_NODES; k += LANES) store(row + PAD + k, load(from + k));
    wrap(row);
}

// Positions of a ring in wrapped rows.
struct Positions {
    alignas(32) double ax[SPAN], ay[SPAN], bx[SPAN], by[SPAN];
    explicit Positions(const RingState &state)
    {
        copyRow(ax, state.ax);
        copyRow(ay, state.ay);
        copyRow(bx, state.bx);
        copyRow(by, state.by);
    }
};

// ---- Geometry shared by the evaluation and the measurement --------------------------------

inline V edgeLength(V dx, V dy) { return root(dx * dx + dy * dy); }

inline V quarterTerm(V px, V py, V qx, V qy, V dx, V dy)
{
    return (dy * (qx + px)) * V(0.25) - (dx * (qy + py)) * V(0.25);
}

// The lengths and quarter terms of A-edge k, B-edge k and lateral edge k, for LANES edges
// from k; the edge vectors are returned for the forces.
struct Edges {
    V dax, day, dbx, dby, dlx, dly;
    V la, lb, ll;
    V ta, tb, tl;
};

inline Edges edgesAt(const Positions &P, int k)
{
    const int at = PAD + k;
    Edges e;
    const V axi = load(P.ax + at), ayi = load(P.ay + at), bxi = load(P.bx + at), byi = load(P.by + at);
    const V axn = load(P.ax + at + 1), ayn = load(P.ay + at + 1);
    const V bxn = load(P.bx + at + 1), byn = load(P.by + at + 1);
    e.dax = axn - axi;
    e.day = ayn - ayi;
    e.dbx = bxn - bxi;
    e.dby = byn - byi;
    e.dlx = bxi - axi;
    e.dly = byi - ayi;
    e.la = edgeLength(e.dax, e.day);
    e.lb = edgeLength(e.dbx, e.dby);
    e.ll = edgeLength(e.dlx, e.dly);
    e.ta = quarterTerm(axi, ayi, axn, ayn, e.dax, e.day);
    e.tb = quarterTerm(bxi, byi, bxn, byn, e.dbx, e.dby);
    e.tl = quarterTerm(axi, ayi, bxi, byi, e.dlx, e.dly);
    return e;
}

// Cell areas from the quarter terms, as the area pass sums them: cell i > 0 enters its
// iteration holding 0 - tL(i); cell 0 receives its share of lateral edge 0 last.
inline void cellAreas(const double *ta, const double *tb, const double *tl, double *cellArea)
{
    for (int k = 0; k < RING_NODES; k += LANES) {
        const int at = PAD + k;
        store(cellArea + at, (load(ta + at) + (load(tl + at + 1) + (V(0.0) - load(tl + at)))) - load(tb + at));
    }
    cellArea[PAD] = ((ta[PAD] + (tl[PAD + 1] + 0.0)) - tb[PAD]) - tl[PAD];
    wrap(cellArea);
}

// The enclosed area: tB(0) + ... + tB(79) from a start of 0, in index order.
inline double enclosedSum(const double *tb)
{
    double S = 0.0;
    for (int k = 0; k < RING_NODES; ++k) S = S + tb[PAD + k];
    return S;
}

// ---- Evaluation -------------------------------------------------------------------------------

// What the first loop leaves per edge and per node, in wrapped rows.
struct Terms {
    alignas(32) double ta[SPAN], tb[SPAN], tl[SPAN], cellArea[SPAN], weight[SPAN];
    alignas(32) double la[SPAN], lb[SPAN], ll[SPAN], dlx[SPAN], dly[SPAN];
    // Force shares of A-edge k (dax * KA, KA * day), B-edge k and lateral edge k.
    alignas(32) double aFx[SPAN], aFy[SPAN], bFx[SPAN], bFy[SPAN], lFx[SPAN], lFy[SPAN];
    // Energy terms in the order of the first loop: A tension, A springs, B-edge, lateral.
    alignas(32) double eTension[SPAN], eSprings[SPAN], eB[SPAN], eLateral[SPAN], eCell[SPAN];
    // Forces on the nodes after the first loop.
    alignas(32) double fax[SPAN], fay[SPAN], fbx[SPAN], fby[SPAN];
    // Barrier energy shares of window node i for its first, second and third lateral edge.
    alignas(32) double barrier[3][SPAN];
};

inline void edgeTerms(const Positions &P, const RingParameters &p, Terms &T)
{
    for (int k = 0; k < RING_NODES; k += LANES) {
        const int at = PAD + k;
        const Edges e = edgesAt(P, k);

        // A-edge k: tension (quadratic below the short-edge threshold) and two springs.
        const V aTension = load(p.aTension + k), aRest2 = load(p.aRest2 + k);
        const V thr = V(SHORT_EDGE) * aRest2;
        const M isShort = gt(thr, e.la);
        V tf = aTension, te = e.la * aTension;
        if (any(isShort)) {
            const V tl = aTension * e.la;
            tf = select(isShort, tl / thr, tf);
            te = select(isShort, (tl * e.la) / thr, te);
        }
        const V aStiff1 = load(p.aStiff1 + k), aStiff2 = load(p.aStiff2 + k);
        const V d1 = e.la - load(p.aRest1 + k), d2 = e.la - aRest2;
        const V KA = (((aStiff1 + aStiff1) * d1 + (aStiff2 + aStiff2) * d2) + tf) / e.la;
        store(T.eTension + at, te);
        store(T.eSprings + at, (aStiff1 * d1) * d1 + (aStiff2 * d2) * d2);
        store(T.aFx + at, e.dax * KA);
        store(T.aFy + at, KA * e.day);

        // B-edge k: spring (divided by the length twice) and tension.
        const V bStiff = load(p.bStiff + k), bTension = load(p.bTension + k);
        const V dB = e.lb - load(p.bRest + k);
        const V KB = (((bStiff + bStiff) * dB) / e.lb + bTension) / e.lb;
        store(T.bFx + at, e.dbx * KB);
        store(T.bFy + at, KB * e.dby);
        store(T.eB + at, (bStiff * dB) * dB + e.lb * bTension);

        // Lateral edge k: two springs.
        const V latStiff1 = load(p.latStiff1 + k), latStiff2 = load(p.latStiff2 + k);
        const V e1 = e.ll - load(p.latRest1 + k), e2 = e.ll - load(p.latRest2 + k);
        const V KL = ((latStiff2 + latStiff2) * e2 + (latStiff1 + latStiff1) * e1) / e.ll;
        store(T.lFx + at, e.dlx * KL);
        store(T.lFy + at, KL * e.dly);
        store(T.eLateral + at, (latStiff2 * e2) * e2 + (latStiff1 * e1) * e1);

        store(T.la + at, e.la);
        store(T.lb + at, e.lb);
        store(T.ll + at, e.ll);
        store(T.dlx + at, e.dlx);
        store(T.dly + at, e.dly);
        store(T.ta + at, e.ta);
        store(T.tb + at, e.tb);
        store(T.tl + at, e.tl);
    }
    wrap(T.aFx);
    wrap(T.aFy);
    wrap(T.bFx);
    wrap(T.bFy);
    wrap(T.lFx);
    wrap(T.lFy);
    wrap(T.eLateral);
    wrap(T.ll);
    wrap(T.tl);
}

// Node n collects, in the first loop, the end share of edge n - 1 (iteration n - 1), the
// share of lateral edge n (same iteration) and the start share of edge n (iteration n), each
// added to the cleared force. Node 0 gets its start share first, in iteration 0.
inline void nodeForces(Terms &T)
{
    const V zero(0.0);
    for (int k = 0; k < RING_NODES; k += LANES) {
        const int at = PAD + k;
        store(T.fax + at, load(T.aFx + at) + ((zero - load(T.aFx + at - 1)) + load(T.lFx + at)));
        store(T.fay + at, load(T.aFy + at) + ((zero - load(T.aFy + at - 1)) + load(T.lFy + at)));
        store(T.fbx + at, load(T.bFx + at) + ((zero - load(T.bFx + at - 1)) - load(T.lFx + at)));
        store(T.fby + at, load(T.bFy + at) + ((zero - load(T.bFy + at - 1)) - load(T.lFy + at)));
    }
    const int at = PAD;
    T.fax[at] = ((T.aFx[at] + 0.0) - T.aFx[at - 1]) + T.lFx[at];
    T.fay[at] = ((T.aFy[at] + 0.0) - T.aFy[at - 1]) + T.lFy[at];
    T.fbx[at] = ((T.bFx[at] + 0.0) - T.bFx[at - 1]) - T.lFx[at];
    T.fby[at] = ((T.bFy[at] + 0.0) - T.bFy[at - 1]) - T.lFy[at];
}

// The crossing barrier of one window: nodes first..first+18, each against the lateral edges
// k = i - 1, i - 2, i - 3 (behind) or i + 1, i + 2, i + 3 (ahead), in that order. The energy
// shares are kept for the energy sum; the forces go onto B[i].
template <bool BEHIND>
inline void barrierWindow(const Positions &P, double amp, Terms &T, int first)
{
    const V ampV(amp), slopeAmp(BARRIER_SLOPE * amp), one(1.0);
    const M ampFinite = finite(ampV);
    for (int i = first; i < first + WINDOW; i += LANES) {
        const int at = PAD + i;
        const M inWindow = firstLanes(first + WINDOW - i);
        const V bxi = load(P.bx + at), byi = load(P.by + at);
        V fbx = load(T.fbx + at), fby = load(T.fby + at);
        for (int o = 1; o <= 3; ++o) {
            const int kt = BEHIND ? at - o : at + o;
            const V Lx = load(T.dlx + kt), Ly = load(T.dly + kt), Lk = load(T.ll + kt);
            const V c = Lx * (byi - load(P.ay + kt)) - Ly * (bxi - load(P.ax + kt));
            const V d = c / Lk;
            const V s = BEHIND ? d * V(BARRIER_SLOPE) : (-d) * V(BARRIER_SLOPE);
            const V x = expLanes(s);
            const V den = x + one;  // x + 1 and 1 + x are the same number
            V share, g;
            if (all(eq(den, one))) {  // dividing by exactly 1 changes nothing
                share = x * ampV;
                g = slopeAmp * x;
            } else {
                share = (x * ampV) / den;
                g = ((slopeAmp * x) / den) / den;
            }
            // Past the exponential's range the barrier saturates: share amp, no force.
            const M saturates = both(finite(s), ampFinite);
            share = select(butNot(saturates, finite(share)), ampV, share);
            g = select(butNot(saturates, finite(g)), V(0.0), g);
            store(T.barrier[o - 1] + at, share);
            const V gx = BEHIND ? (g * Ly) / Lk : ((-g) * Ly) / Lk;
            const V gy = BEHIND ? ((-g) * Lx) / Lk : (g * Lx) / Lk;
            fbx = select(inWindow, gx + fbx, fbx);
            fby = select(inWindow, gy + fby, fby);
        }
        store(T.fbx + at, fbx);
        store(T.fby + at, fby);
    }
}

// The energy in the order of the straightforward loops: per node i the A-edge tension and
// springs, the B-edge term, the lateral term of edge i + 1 and the barrier pairs of node i;
// then the enclosed-area terms; then the cells.
inline double energySum(const Terms &T, const RingParameters &p, double S)
{
    double E = 0.0;
    for (int i = 0; i < RING_NODES; ++i) {
        const int at = PAD + i;
        E = E + T.eTension[at];
        E = T.eSprings[at] + E;
        E = T.eB[at] + E;
        E = T.eLateral[at + 1] + E;
        if ((i >= 16 && i <= 34) || (i >= 46 && i <= 64)) {
            E = E + T.barrier[0][at];
            E = E + T.barrier[1][at];
            E = E + T.barrier[2][at];
        }
    }
    const double dS = S - p.enclRest[0];
    E = (p.enclCoef[0] * dS) * dS + E;
    E = E + p.enclCoef[1] * p.enclRest[0];
    for (int i = 0; i < RING_NODES; ++i) E = T.eCell[PAD + i] + E;
    return E;
}

// Cell weights (cellArea - cellRest) * cellStiff and cell energies.
inline void cellTerms(const RingParameters &p, Terms &T)
{
    for (int k = 0; k < RING_NODES; k += LANES) {
        const int at = PAD + k;
        const V cellStiff = load(p.cellStiff + k);
        const V dA = load(T.cellArea + at) - load(p.cellRest + k);
        store(T.weight + at, dA * cellStiff);
        store(T.eCell + at, (cellStiff * dA) * dA);
    }
    wrap(T.weight);
}

// The second loop: the shares of cells n - 1 and n and of the enclosed area on A[n] and
// B[n], subtracted from the first loop's forces; writes the forces and tells whether all
// are finite.
inline bool finishForces(const Positions &P, const Terms &T, const RingParameters &p, double S,
                         const RingForces &forces)
{
    const V half(0.5);
    const V q((S - p.enclRest[0]) * p.enclCoef[0]), c1(p.enclCoef[1]);
    M ok = eq(V(0.0), V(0.0));
    for (int k = 0; k < RING_NODES; k += LANES) {
        const int at = PAD + k;  // node n = k; i = n - 1, m = n + 1
        const V wi = load(T.weight + at - 1), wn = load(T.weight + at);
        const V axi = load(P.ax + at - 1), ayi = load(P.ay + at - 1);
        const V bxi = load(P.bx + at - 1), byi = load(P.by + at - 1);
        const V axn = load(P.ax + at), ayn = load(P.ay + at), bxn = load(P.bx + at), byn = load(P.by + at);
        const V axm = load(P.ax + at + 1), aym = load(P.ay + at + 1);
        const V bxm = load(P.bx + at + 1), bym = load(P.by + at + 1);
        const V fax = load(T.fax + at) - ((wi * (byn - ayi)) * half + (wn * (aym - byn)) * half);
        const V fay = load(T.fay + at) - ((wi * (axi - bxn)) * half + (wn * (bxn - axm)) * half);
        V fbx = load(T.fbx + at) - ((wn * (ayn - bym)) * half + (wi * (byi - ayn)) * half);
        V fby = load(T.fby + at) - ((wn * (bxm - axn)) * half + (wi * (axn - bxi)) * half);
        fbx = fbx - (q * (bym - byi)) * half;
        fby = fby - (q * (bxi - bxm)) * half;
        fbx = fbx - (bym - byi) * c1;
        fby = fby - (bxi - bxm) * c1;
        store(forces.fax + k, fax);
        store(forces.fay + k, fay);
        store(forces.fbx + k, fbx);
        store(forces.fby + k, fby);
        ok = both(ok, both(both(finite(fax), finite(fay)), both(finite(fbx), finite(fby))));
    }
    return all(ok);
}

inline bool evaluateInto(const RingState &state, const RingParameters &p, const RingForces &forces,
                         const RingMeasures *measured)
{
    const Positions P(state);
    Terms T;
    edgeTerms(P, p, T);
    cellAreas(T.ta, T.tb, T.tl, T.cellArea);
    const double S = enclosedSum(T.tb);
    nodeForces(T);
    const double amp = BARRIER_AMPLITUDE * p.cellStiff[0];
    barrierWindow<true>(P, amp, T, 16);
    barrierWindow<false>(P, amp, T, 46);
    cellTerms(p, T);
    const bool ok = finishForces(P, T, p, S, forces);
    *forces.energy = energySum(T, p, S);
    if (measured) {
        for (int k = 0; k < RING_NODES; k += LANES) {
            store(measured->aLength + k, load(T.la + PAD + k));
            store(measured->bLength + k, load(T.lb + PAD + k));
            store(measured->latLength + k, load(T.ll + PAD + k + 1));
            store(measured->cellArea + k, load(T.cellArea + PAD + k));
        }
        *measured->enclosedArea = S;
    }
    return ok;
}

void evaluate(const RingState &state, const RingParameters &parameters, const RingForces &forces,
              const RingMeasures *measured)
{
    evaluateInto(state, parameters, forces, measured);
}

// ---- Projection ---------------------------------------------------------------------------

// One contour's radius limit: nodes strictly beyond it move along their ray onto it.
inline void radiusLimit(V &x, V &y, V limit)
{
    const V r = edgeLength(x, y);
    const M beyond = gt(r, limit);  // NaN compares false: the node stays
    if (any(beyond)) {
        const V f = limit / r;
        x = select(beyond, f * x, x);
        y = select(beyond, f * y, y);
    }
}

void project(const RingState &state, const RingParameters &parameters)
{
    const V aMax(parameters.aRadiusMax[0]), bMax(parameters.bRadiusMax[0]), zero(0.0);
    for (int j = 0; j < RING_NODES; j += LANES) {
        V ax = load(state.ax + j), ay = load(state.ay + j), bx = load(state.bx + j), by = load(state.by + j);
        radiusLimit(ax, ay, aMax);
        radiusLimit(bx, by, bMax);
        // Nodes 0..39 keep x >= 0, nodes 40..79 x <= 0: a strict comparison, then +0.
        ax = select(j < RING_NODES / 2 ? lt(ax, zero) : gt(ax, zero), zero, ax);
        store(state.ax + j, ax);
        store(state.ay + j, ay);
        store(state.bx + j, bx);
        store(state.by + j, by);
    }
}

// ---- Relaxation ---------------------------------------------------------------------------

void relax(const RingState &state, const RingParameters &parameters, double stepLength,
           double stepCount, double *energy, const RingForces &forces, double *accepted)
{
    const RingForces stepForces = {forces.fax, forces.fay, forces.fbx, forces.fby, energy};
    const V h(stepLength);
    *accepted = 1.0;
    double threshold = *energy;
    double counter = 0.0;
    while (stepCount > counter) {  // NaN ends the loop too
        counter = counter + 1.0;
        const bool finiteForces = evaluateInto(state, parameters, stepForces, nullptr);
        // An equal energy passes, and so does a NaN threshold; a NaN energy or a non-finite
        // force fails, so that a broken step never moves NaN into the caller's ring.
        if (*energy > threshold || *energy != *energy || !finiteForces) {
            *accepted = 0.0;
            return;
        }
        for (int k = 0; k < RING_NODES; k += LANES) {
            store(state.ax + k, load(state.ax + k) + load(forces.fax + k) * h);
            store(state.ay + k, load(state.ay + k) + load(forces.fay + k) * h);
            store(state.bx + k, load(state.bx + k) + load(forces.fbx + k) * h);
            store(state.by + k, load(state.by + k) + load(forces.fby + k) * h);
        }
        project(state, parameters);
        threshold = *energy;
    }
}

// ---- Measurement --------------------------------------------------------------------------

void measure(const RingState &state, const RingMeasures &measures)
{
    const Positions P(state);
    alignas(32) double ta[SPAN], tb[SPAN], tl[SPAN], ll[SPAN], cellArea[SPAN];
    for (int k = 0; k < RING_NODES; k += LANES) {
        const int at = PAD + k;
        const Edges e = edgesAt(P, k);
        store(measures.aLength + k, e.la);
        store(measures.bLength + k, e.lb);
        store(ll + at, e.ll);
        store(ta + at, e.ta);
        store(tb + at, e.tb);
        store(tl + at, e.tl);
    }
    wrap(ll);
    wrap(tl);
    cellAreas(ta, tb, tl, cellArea);
    for (int k = 0; k < RING_NODES; k += LANES) {
        store(measures.latLength + k, load(ll + PAD + k + 1));
        store(measures.cellArea + k, load(cellArea + PAD + k));
    }
    *measures.enclosedArea = enclosedSum(tb);
}
