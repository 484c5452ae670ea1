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
// table value is carried in two parts and the result scaled by 2^m as 2^m1 * 2^m2 (the first
// product exact), so that results in the subnormal range are rounded only once. Below
// -746 the result is 0, above 710 it is +inf; NaN stays NaN. Plain IEEE operations, and
// integer operations on bit patterns for the table index and the powers of two.

const double EXP_SHIFT = 0x1.8p52;                 // adding it rounds to an integer
const double EXP_SCALE = 0x1.71547652b82fep+6;     // 64 / ln 2
const double EXP_LN2_HIGH = 0x1.62e42fefa0000p-7;  // ln2/64 to 36 bits: k * it is exact
const double EXP_LN2_LOW = 0x1.cf79abc9e3b3ap-46;  // ln2/64 - EXP_LN2_HIGH

inline V expLanes(V x)
{
    x = clampKeepNaN(x, V(-746.0), V(710.0));
    const V t = x * V(EXP_SCALE) + V(EXP_SHIFT);  // k in the low bits
    const V k = t - V(EXP_SHIFT);
    const V r = (x - k * V(EXP_LN2_HIGH)) - k * V(EXP_LN2_LOW);
    V q = V(1.0 / 120.0) + r * V(1.0 / 720.0);
    q = V(1.0 / 24.0) + r * q;
    q = V(1.0 / 6.0) + r * q;
    q = V(0.5) + r * q;
    const V p = r + (r * r) * q;  // exp(r) - 1
    V high, low;
    lookup(t, EXP_TABLE, high, low);  // 2^(j/64), j = k mod 64
    const V y = high + (high * p + low);
    V s1, s2;
    powersOfTwo(t, s1, s2);  // 2^m1 * 2^m2 = 2^m, m = floor(k/64); y * 2^m1 is exact
    return (y * s1) * s2;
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
    void wrapAll()
    {
        wrap(ax);
        wrap(ay);
        wrap(bx);
        wrap(by);
    }
    void storeTo(const RingState &state) const
    {
        for (int k = 0; k < RING_NODES; k += LANES) {
            store(state.ax + k, load(ax + PAD + k));
            store(state.ay + k, load(ay + PAD + k));
            store(state.bx + k, load(bx + PAD + k));
            store(state.by + k, load(by + PAD + k));
        }
    }
};

// ---- Geometry shared by the evaluation and the measurement --------------------------------

inline V edgeLength(V dx, V dy) { return root(dx * dx + dy * dy); }

inline V quarterTerm(V px, V py, V qx, V qy, V dx, V dy)
{
    return (dy * (qx + px)) * V(0.25) - (dx * (qy + py)) * V(0.25);
}

// An edge from P to Q, for LANES consecutive edges: vector Q - P, length, quarter term.
struct Edge {
    V dx, dy, length, quarter;
};

inline Edge edgeFrom(V px, V py, V qx, V qy)
{
    Edge e;
    e.dx = qx - px;
    e.dy = qy - py;
    e.length = edgeLength(e.dx, e.dy);
    e.quarter = quarterTerm(px, py, qx, qy, e.dx, e.dy);
    return e;
}

// Edges k..k+LANES-1 of one contour (rows x, y): from node k to node k + 1.
inline Edge contourEdge(const double *x, const double *y, int k)
{
    const int at = PAD + k;
    return edgeFrom(load(x + at), load(y + at), load(x + at + 1), load(y + at + 1));
}

// Lateral edges k..k+LANES-1: from A[k] to B[k].
inline Edge lateralEdge(const Positions &P, int k)
{
    const int at = PAD + k;
    return edgeFrom(load(P.ax + at), load(P.ay + at), load(P.bx + at), load(P.by + at));
}

// ---- Evaluation -------------------------------------------------------------------------------
//
// Passes over blocks of LANES consecutive edges, cells or nodes, each formula exactly as the
// straightforward loops write it: the lateral edges' geometry, the barrier of both windows,
// the edges' energy terms and the first loop's forces, the cells, then the second loop's
// forces. The first loop's forces (the edges' shares, then a window node's barrier pairs) go
// straight into the caller's force arrays, where the last pass adds the second loop's, so that
// what one call keeps on the stack stays small. The energy and the enclosed area are sums of
// terms in the straightforward loops' order, chains of dependent additions: they advance a few
// terms per block, beside the vector work, as their terms become ready.

// What the passes leave per edge, cell and node, in wrapped rows.
struct Terms {
    // Lateral edge k: edge vector and length (for the barrier), quarter term, energy.
    alignas(32) double dlx[SPAN], dly[SPAN], ll[SPAN], tl[SPAN], eLateral[SPAN];
    // A-edge k: quarter term, energies. B-edge k: quarter term, energy.
    alignas(32) double ta[SPAN], eTension[SPAN], eSprings[SPAN], tb[SPAN], eB[SPAN];
    // Barrier pairs of window node i with its first, second and third lateral edge:
    // exponent, exponential, energy share and force on B[i].
    alignas(32) double s[3][SPAN], x[3][SPAN], share[3][SPAN], gx[3][SPAN], gy[3][SPAN];
    // Cells: weight (cellArea - cellRest) * cellStiff, energy.
    alignas(32) double weight[SPAN], eCell[SPAN];
    // Node 0's start shares of A-edge 0 and B-edge 0, and its share of lateral edge 0.
    double zeroShares[6];
};

// The energy as the straightforward loops add it up: per node i the A-edge tension and
// springs, the B-edge term, the lateral term of edge i + 1 and, for a window node, its
// barrier pairs; then the two enclosed-area terms; then the cells. The passes take the sum
// as far as their terms are ready, a few nodes per block, so that the additions run beside
// the vector work.
inline bool inWindow(int i) { return unsigned(i - 16) < 19u || unsigned(i - 46) < 19u; }

struct EnergySum {
    double E = 0.0;
    int next = 0;   // first node whose terms are not added yet
    int ready = 0;  // the passes have computed the terms of the nodes before this one

    // Up to `count` more nodes, never past the ready ones.
    __attribute__((always_inline)) void advance(const Terms &T, int count)
    {
        const int end = next + count < ready ? next + count : ready;
        for (; next < end; ++next) {
            const int at = PAD + next;
            E = E + T.eTension[at];
            E = T.eSprings[at] + E;
            E = T.eB[at] + E;
            E = T.eLateral[at + 1] + E;
            if (inWindow(next)) {
                E = E + T.share[0][at];
                E = E + T.share[1][at];
                E = E + T.share[2][at];
            }
        }
    }
    bool done() const { return next == RING_NODES; }
};

// Lateral edges k..k+LANES-1: vector, length and quarter term, for the barrier first.
inline void lateralBlock(const Positions &P, Terms &T, int k)
{
    const int at = PAD + k;
    const Edge l = lateralEdge(P, k);
    store(T.dlx + at, l.dx);
    store(T.dly + at, l.dy);
    store(T.ll + at, l.length);
    store(T.tl + at, l.quarter);
}

// The first loop's force shares of the contour edges of the block before (dax KA, KA day,
// dbx KB, KB dby), for the end shares of node k, the block's first node.
struct EdgeShares {
    V aFx, aFy, bFx, bFy;
};

// Geometry, energy terms, force coefficients of lateral edge k, A-edge k and B-edge k,
// k..k+LANES-1 (the B-edge spring is divided by the length twice), and the first loop's
// force on each node n of the block, in the order that loop reaches it: the end share of
// contour edge n - 1 and the share of lateral edge n, then the start share of edge n, then
// for a window node its barrier pairs. Node 0 gets its start share first; its lane is redone
// when the last edges are known.
__attribute__((always_inline)) inline void geometryBlock(const Positions &P, const RingParameters &p,
                                                         Terms &T, int k, EdgeShares &before,
                                                         const RingForces &forces,
                                                         const RingMeasures *measured)
{
    const int at = PAD + k;
    const V zero(0.0);

    // Lateral edge (its geometry from lateralBlock): two springs.
    const V ll = load(T.ll + at), dlx = load(T.dlx + at), dly = load(T.dly + at);
    const V latStiff1 = load(p.latStiff1 + k), latStiff2 = load(p.latStiff2 + k);
    const V e1 = ll - load(p.latRest1 + k), e2 = ll - load(p.latRest2 + k);
    store(T.eLateral + at, (latStiff2 * e2) * e2 + (latStiff1 * e1) * e1);
    const V KL = ((latStiff2 + latStiff2) * e2 + (latStiff1 + latStiff1) * e1) / ll;
    const V lFx = dlx * KL, lFy = KL * dly;

    // A-edge: tension (quadratic below the short-edge threshold) and two springs.
    const Edge a = contourEdge(P.ax, P.ay, k);
    const V la = a.length;
    const V aTension = load(p.aTension + k), aRest2 = load(p.aRest2 + k);
    const V thr = V(SHORT_EDGE) * aRest2;
    const M isShort = gt(thr, la);
    V tf = aTension, te = la * aTension;
    if (any(isShort)) {
        const V tl = aTension * la;
        tf = select(isShort, tl / thr, tf);
        te = select(isShort, (tl * la) / thr, te);
    }
    const V aStiff1 = load(p.aStiff1 + k), aStiff2 = load(p.aStiff2 + k);
    const V d1 = la - load(p.aRest1 + k), d2 = la - aRest2;
    store(T.ta + at, a.quarter);
    store(T.eTension + at, te);
    store(T.eSprings + at, (aStiff1 * d1) * d1 + (aStiff2 * d2) * d2);
    const V KA = (((aStiff1 + aStiff1) * d1 + (aStiff2 + aStiff2) * d2) + tf) / la;
    const V aFx = a.dx * KA, aFy = KA * a.dy;

    // B-edge: spring and tension.
    const Edge b = contourEdge(P.bx, P.by, k);
    const V lb = b.length;
    const V bStiff = load(p.bStiff + k), bTension = load(p.bTension + k);
    const V dB = lb - load(p.bRest + k);
    store(T.tb + at, b.quarter);
    store(T.eB + at, (bStiff * dB) * dB + lb * bTension);
    const V KB = (((bStiff + bStiff) * dB) / lb + bTension) / lb;
    const V bFx = b.dx * KB, bFy = KB * b.dy;

    // The first loop's forces on the block's nodes: edge n - 1 is the lane before in this
    // block, or the last lane of the block before.
    store(forces.fax + k, aFx + ((zero - shiftIn(before.aFx, aFx)) + lFx));
    store(forces.fay + k, aFy + ((zero - shiftIn(before.aFy, aFy)) + lFy));
    V fbx = bFx + ((zero - shiftIn(before.bFx, bFx)) - lFx);
    V fby = bFy + ((zero - shiftIn(before.bFy, bFy)) - lFy);
    // Then, for a window node, its barrier pairs edge after edge.
    const bool w1 = k + LANES > 16 && k <= 34, w2 = k + LANES > 46 && k <= 64;
    if (w1 || w2) {
        const M window = w1 ? butNot(firstLanes(35 - k), firstLanes(16 - k))
                            : butNot(firstLanes(65 - k), firstLanes(46 - k));
        V wx = fbx, wy = fby;
        for (int o = 0; o < 3; ++o) {
            wx = load(T.gx[o] + at) + wx;
            wy = load(T.gy[o] + at) + wy;
        }
        fbx = select(window, wx, fbx);
        fby = select(window, wy, fby);
    }
    store(forces.fbx + k, fbx);
    store(forces.fby + k, fby);
    before = {aFx, aFy, bFx, bFy};
    if (k == 0) {  // node 0, once the shares of edge 79 are known
        double *z = T.zeroShares;
        z[0] = lane0(aFx), z[1] = lane0(aFy), z[2] = lane0(bFx), z[3] = lane0(bFy);
        z[4] = lane0(lFx), z[5] = lane0(lFy);
    }
    if (measured) {
        store(measured->aLength + k, la);
        store(measured->bLength + k, lb);
    }
}

// Node 0's first-loop force: its start shares first (iteration 0), then in iteration 79 the
// end shares of edge 79 and the share of lateral edge 0.
inline void nodeZero(const Terms &T, const EdgeShares &last, const RingForces &forces)
{
    const double *z = T.zeroShares;
    forces.fax[0] = ((z[0] + 0.0) - lastLane(last.aFx)) + z[4];
    forces.fay[0] = ((z[1] + 0.0) - lastLane(last.aFy)) + z[5];
    forces.fbx[0] = ((z[2] + 0.0) - lastLane(last.bFx)) - z[4];
    forces.fby[0] = ((z[3] + 0.0) - lastLane(last.bFy)) - z[5];
}

// The terms of cell k, k..k+LANES-1.
inline void cellBlock(const RingParameters &p, Terms &T, int k, const RingMeasures *measured)
{
    const int at = PAD + k;
    // Cell k as the area pass sums it: a cell other than 0 enters its iteration holding
    // 0 - tL(k); cell 0 receives its share of lateral edge 0 last.
    V cellArea = (load(T.ta + at) + (load(T.tl + at + 1) + (V(0.0) - load(T.tl + at)))) - load(T.tb + at);
    if (k == 0) {
        const V zeroCell = ((load(T.ta + at) + (load(T.tl + at + 1) + V(0.0))) - load(T.tb + at)) - load(T.tl + at);
        cellArea = select(firstLanes(1), zeroCell, cellArea);
    }
    const V cellStiff = load(p.cellStiff + k);
    const V dA = cellArea - load(p.cellRest + k);
    store(T.weight + at, dA * cellStiff);
    store(T.eCell + at, (cellStiff * dA) * dA);
    if (measured) store(measured->cellArea + k, cellArea);
}

// The crossing barrier of one window: nodes first..first+18, B[i] against the lateral edges
// k = i - o (window 1, behind) or k = i + o (window 2, ahead), o = 1, 2, 3, in stages over all
// pairs of the window (distances, exponentials, shares and forces) so that the pairs overlap.
template <bool BEHIND>
inline void barrierWindow(const Positions &P, double amp, Terms &T, int first)
{
    const int last = first + WINDOW;  // one past the last window node
    for (int o = 0; o < 3; ++o) {
        for (int i = first; i < last; i += LANES) {
            const int at = PAD + i, kt = BEHIND ? at - 1 - o : at + 1 + o;
            const V Lx = load(T.dlx + kt), Ly = load(T.dly + kt), Lk = load(T.ll + kt);
            const V c = Lx * (load(P.by + at) - load(P.ay + kt)) - Ly * (load(P.bx + at) - load(P.ax + kt));
            const V d = c / Lk;  // signed distance of B[i], positive left of A[k] -> B[k]
            store(T.s[o] + at, BEHIND ? d * V(BARRIER_SLOPE) : (-d) * V(BARRIER_SLOPE));
        }
    }
    for (int o = 0; o < 3; ++o) {
        for (int i = first; i < last; i += LANES) {
            store(T.x[o] + PAD + i, expLanes(load(T.s[o] + PAD + i)));
        }
    }
    const V ampV(amp), slopeAmp(BARRIER_SLOPE * amp), one(1.0), zero(0.0);
    const M ampFinite = finite(ampV);
    for (int o = 0; o < 3; ++o) {
        for (int i = first; i < last; i += LANES) {
            const int at = PAD + i, kt = BEHIND ? at - 1 - o : at + 1 + o;
            const V s = load(T.s[o] + at), x = load(T.x[o] + at);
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
            if (!all(eq((share - share) + (g - g), zero))) {  // some share or g is not finite
                const M saturates = both(finite(s), ampFinite);
                share = select(butNot(saturates, finite(share)), ampV, share);
                g = select(butNot(saturates, finite(g)), zero, g);
            }
            const V Lx = load(T.dlx + kt), Ly = load(T.dly + kt), Lk = load(T.ll + kt);
            store(T.share[o] + at, share);
            store(T.gx[o] + at, BEHIND ? (g * Ly) / Lk : ((-g) * Ly) / Lk);
            store(T.gy[o] + at, BEHIND ? ((-g) * Lx) / Lk : (g * Lx) / Lk);
        }
    }
    // The force rows are cleared around the window for the blocks of nodes that straddle its
    // ends (the last vector's extra lane is computed and never used).
    const int end = first + (WINDOW + LANES - 1) / LANES * LANES;
    for (int o = 0; o < 3; ++o) {
        for (int i = first / LANES * LANES; i < first; ++i) T.gx[o][PAD + i] = T.gy[o][PAD + i] = 0.0;
        for (int i = end; i < (end + LANES - 1) / LANES * LANES; ++i) T.gx[o][PAD + i] = T.gy[o][PAD + i] = 0.0;
    }
}

// The enclosed area: tB(0) + ... + tB(79) from a start of 0, in index order.
inline double enclosedSum(const double *tb)
{
    double S = 0.0;
    for (int k = 0; k < RING_NODES; ++k) S = S + tb[PAD + k];
    return S;
}

// Cell areas from the quarter terms, for the measurement (the evaluation forms them in
// cellBlock, with the same operations).
inline void cellAreas(const double *ta, const double *tb, const double *tl, double *cellArea)
{
    for (int k = 0; k < RING_NODES; k += LANES) {
        const int at = PAD + k;
        store(cellArea + at, (load(ta + at) + (load(tl + at + 1) + (V(0.0) - load(tl + at)))) - load(tb + at));
    }
    cellArea[PAD] = ((ta[PAD] + (tl[PAD + 1] + 0.0)) - tb[PAD]) - tl[PAD];
}

// The second loop's forces on A[n] and B[n] for n = k..k+LANES-1: the shares of cells n - 1
// and n and of the enclosed area, subtracted from what the first loop left in the arrays.
struct ForceTerms {
    V half, q, c1, zero;
};

inline M forceBlock(const Positions &P, const Terms &T, const ForceTerms &F, int k,
                    const RingForces &forces)
{
    const int at = PAD + k;
    V fax = load(forces.fax + k), fay = load(forces.fay + k);
    V fbx = load(forces.fbx + k), fby = load(forces.fby + k);
    const V wi = load(T.weight + at - 1), wn = load(T.weight + at);
    const V axi = load(P.ax + at - 1), ayi = load(P.ay + at - 1);
    const V bxi = load(P.bx + at - 1), byi = load(P.by + at - 1);
    const V axn = load(P.ax + at), ayn = load(P.ay + at), bxn = load(P.bx + at), byn = load(P.by + at);
    const V axm = load(P.ax + at + 1), aym = load(P.ay + at + 1);
    const V bxm = load(P.bx + at + 1), bym = load(P.by + at + 1);
    const V half = F.half;
    fax = fax - ((wi * (byn - ayi)) * half + (wn * (aym - byn)) * half);
    fay = fay - ((wi * (axi - bxn)) * half + (wn * (bxn - axm)) * half);
    fbx = fbx - ((wn * (ayn - bym)) * half + (wi * (byi - ayn)) * half);
    fby = fby - ((wn * (bxm - axn)) * half + (wi * (axn - bxi)) * half);
    fbx = fbx - (F.q * (bym - byi)) * half;
    fby = fby - (F.q * (bxi - bxm)) * half;
    fbx = fbx - (bym - byi) * F.c1;
    fby = fby - (bxi - bxm) * F.c1;
    store(forces.fax + k, fax);
    store(forces.fay + k, fay);
    store(forces.fbx + k, fbx);
    store(forces.fby + k, fby);
    // Finite when every one is: (v - v) is 0 for a finite v, NaN otherwise.
    return eq(((fax - fax) + (fay - fay)) + ((fbx - fbx) + (fby - fby)), F.zero);
}

// The whole evaluation; tells whether every force is finite.
inline bool evaluateAt(const Positions &P, const RingParameters &p, const RingForces &forces,
                       const RingMeasures *measured)
{
    Terms T;
    EnergySum energy;
    EdgeShares before = {V(0.0), V(0.0), V(0.0), V(0.0)};
    double S = 0.0;
    // The lateral edges, then the barrier of both windows, which the energy of the window
    // nodes waits for; then the other edges block after block, while the energy goes on.
    for (int k = 0; k < RING_NODES; k += LANES) lateralBlock(P, T, k);
    wrap(T.ll);
    wrap(T.tl);
    const double amp = BARRIER_AMPLITUDE * p.cellStiff[0];
    barrierWindow<true>(P, amp, T, 16);
    barrierWindow<false>(P, amp, T, 46);
    for (int k = 0; k < RING_NODES; k += LANES) {
        geometryBlock(P, p, T, k, before, forces, measured);
        for (int l = 0; l < LANES; ++l) S = S + T.tb[PAD + k + l];
        energy.ready = k + LANES - 1;
        energy.advance(T, 4);
    }
    nodeZero(T, before, forces);
    wrap(T.eLateral);
    energy.ready = RING_NODES;
    for (int k = 0; k < RING_NODES; k += LANES) {
        cellBlock(p, T, k, measured);
        energy.advance(T, 1);
    }
    wrap(T.weight);

    const ForceTerms F = {V(0.5), V((S - p.enclRest[0]) * p.enclCoef[0]), V(p.enclCoef[1]), V(0.0)};
    M ok = eq(F.zero, F.zero);
    const double dS = S - p.enclRest[0];
    const double enclosed1 = (p.enclCoef[0] * dS) * dS, enclosed2 = p.enclCoef[1] * p.enclRest[0];
    int cell = -1;  // -1: the enclosed-area terms are not added yet
    double E = 0.0;
    for (int n = 0; n < RING_NODES; n += LANES) {
        ok = both(ok, forceBlock(P, T, F, n, forces));
        if (!energy.done()) {
            energy.advance(T, LANES);
        } else if (cell < 0) {
            E = enclosed1 + energy.E;
            E = E + enclosed2;
            cell = 0;
        } else {
            for (int l = 0; l < LANES; ++l) E = T.eCell[PAD + cell + l] + E;
            cell += LANES;
        }
    }
    if (cell < 0) {
        energy.advance(T, RING_NODES);
        E = enclosed1 + energy.E;
        E = E + enclosed2;
        cell = 0;
    }
    for (; cell < RING_NODES; ++cell) E = T.eCell[PAD + cell] + E;
    *forces.energy = E;

    if (measured) {
        for (int j = 0; j < RING_NODES; j += LANES) store(measured->latLength + j, load(T.ll + PAD + j + 1));
        *measured->enclosedArea = S;
    }
    return all(ok);
}

void evaluate(const RingState &state, const RingParameters &parameters, const RingForces &forces,
              const RingMeasures *measured)
{
    const Positions P(state);
    evaluateAt(P, parameters, forces, measured);
}

// ---- Projection ---------------------------------------------------------------------------

// A squared radius below this is certainly within `limit` (even after the square root's
// rounding), so that the root need not be taken; -inf where no such bound is safe to use.
inline double certainlyWithin(double limit)
{
    if (!(limit >= 0x1p-500 && limit <= 0x1p500)) return -HUGE_VAL;
    return (limit * limit) * (1.0 - 0x1p-40);
}

// One contour's radius limit: nodes strictly beyond it move along their ray onto it.
inline void radiusLimit(V &x, V &y, V limit, V within)
{
    const V r2 = x * x + y * y;
    if (all(lt(r2, within))) return;
    const V r = root(r2);
    const M beyond = gt(r, limit);  // NaN compares false: the node stays
    if (any(beyond)) {
        const V f = limit / r;
        x = select(beyond, f * x, x);
        y = select(beyond, f * y, y);
    }
}

// The two radius limits and their bounds, read once per call.
struct RadiusLimits {
    V aMax, aWithin, bMax, bWithin;
};

inline RadiusLimits radiusLimits(const RingParameters &parameters)
{
    const double aMax = parameters.aRadiusMax[0], bMax = parameters.bRadiusMax[0];
    return {V(aMax), V(certainlyWithin(aMax)), V(bMax), V(certainlyWithin(bMax))};
}

// Projects LANES nodes from j in place in the rows ax, ay, bx, by (caller arrays or wrapped
// rows at an offset).
inline void projectBlock(double *ax, double *ay, double *bx, double *by, int j, const RadiusLimits &limits)
{
    const V zero(0.0);
    V x = load(ax + j), y = load(ay + j), u = load(bx + j), v = load(by + j);
    radiusLimit(x, y, limits.aMax, limits.aWithin);
    radiusLimit(u, v, limits.bMax, limits.bWithin);
    // Nodes 0..39 keep x >= 0, nodes 40..79 x <= 0: a strict comparison, then +0.
    x = select(j < RING_NODES / 2 ? lt(x, zero) : gt(x, zero), zero, x);
    store(ax + j, x);
    store(ay + j, y);
    store(bx + j, u);
    store(by + j, v);
}

void project(const RingState &state, const RingParameters &parameters)
{
    const RadiusLimits limits = radiusLimits(parameters);
    for (int j = 0; j < RING_NODES; j += LANES) projectBlock(state.ax, state.ay, state.bx, state.by, j, limits);
}

// ---- Relaxation ---------------------------------------------------------------------------

// The descent works on the ring in wrapped rows on the stack and leaves it in the caller's
// arrays when it returns; the forces and the energy go to the caller's arrays every step.
void relax(const RingState &state, const RingParameters &parameters, double stepLength,
           double stepCount, double *energy, const RingForces &forces, double *accepted,
           double *acceptedSteps)
{
    *accepted = 1.0;
    if (acceptedSteps) *acceptedSteps = 0.0;
    if (!(stepCount > 0.0)) return;  // no step: nothing is read or written
    const RingForces stepForces = {forces.fax, forces.fay, forces.fbx, forces.fby, energy};
    Positions P(state);
    const V h(stepLength);
    const RadiusLimits limits = radiusLimits(parameters);
    double threshold = *energy;
    double counter = 0.0;
    double moved = 0.0;  // steps that moved the ring
    while (stepCount > counter) {  // NaN ends the loop too
        counter = counter + 1.0;
        const bool finiteForces = evaluateAt(P, parameters, stepForces, nullptr);
        // An equal energy passes, and so does a NaN threshold; a NaN energy or a non-finite
        // force fails, so that a broken step never moves NaN into the caller's ring.
        if (*energy > threshold || *energy != *energy || !finiteForces) {
            *accepted = 0.0;
            break;
        }
        for (int k = 0; k < RING_NODES; k += LANES) {
            const int at = PAD + k;
            store(P.ax + at, load(P.ax + at) + load(forces.fax + k) * h);
            store(P.ay + at, load(P.ay + at) + load(forces.fay + k) * h);
            store(P.bx + at, load(P.bx + at) + load(forces.fbx + k) * h);
            store(P.by + at, load(P.by + at) + load(forces.fby + k) * h);
            projectBlock(P.ax + PAD, P.ay + PAD, P.bx + PAD, P.by + PAD, k, limits);
        }
        P.wrapAll();
        moved = moved + 1.0;
        threshold = *energy;
    }
    P.storeTo(state);
    if (acceptedSteps) *acceptedSteps = moved;
}

// ---- Measurement --------------------------------------------------------------------------

void measure(const RingState &state, const RingMeasures &measures)
{
    const Positions P(state);
    alignas(32) double ta[SPAN], tb[SPAN], tl[SPAN], ll[SPAN], cellArea[SPAN];
    for (int k = 0; k < RING_NODES; k += LANES) {
        const int at = PAD + k;
        const Edge a = contourEdge(P.ax, P.ay, k), b = contourEdge(P.bx, P.by, k);
        const Edge l = lateralEdge(P, k);
        store(measures.aLength + k, a.length);
        store(measures.bLength + k, b.length);
        store(ll + at, l.length);
        store(ta + at, a.quarter);
        store(tb + at, b.quarter);
        store(tl + at, l.quarter);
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
