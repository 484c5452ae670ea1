// The lane kernel, written once over lanes of doubles (V, M and their operations from
// lanes.h) and compiled for each width inside its own namespace. It computes what the
// reference variant (kernel_reference.cpp) computes, to the bit: each per-edge, per-cell and
// per-node quantity for LANES consecutive indices at once, with exactly the reference's
// operations, operands and order; what the reference accumulates across nodes (the energy,
// the enclosed area) is summed in the reference's order, one term after another. The comments
// name the reference's steps: the edge loop and its parts (a) to (e), the enclosed-area terms
// and the cell loop. Everything lives on the stack of one call.
//
// Included by kernel_scalar.cpp, kernel_sse2.cpp, kernel_avx2.cpp and kernel_neon.cpp only.

enum {
    PAD = 4,                      // elements kept before and after a row for wrapped indices
    SPAN = RING_NODES + 2 * PAD,  // row[PAD + k] holds element k mod RING_NODES, k = -PAD..83
    WINDOW = RING_WINDOW1_LAST - RING_WINDOW1_FIRST + 1,  // nodes per barrier window
    WINDOW_BLOCKS_END = (WINDOW + LANES - 1) / LANES * LANES,  // a window's nodes in whole blocks
};

// What the blocks of LANES rely on.
static_assert(RING_NODES % LANES == 0, "blocks of LANES nodes tile the ring");
static_assert(RING_NODES / 2 % LANES == 0, "the half-plane rule's two halves start on a block");
static_assert(PAD >= 1 && PAD % LANES == 0, "one wrapped node either side; blocks stay aligned");
static_assert(SPAN * sizeof(double) % 32 == 0, "rows of rows keep their alignment");
static_assert(RING_WINDOW2_LAST - RING_WINDOW2_FIRST + 1 == WINDOW, "the windows are as long");
static_assert(RING_WINDOW1_FIRST - RING_WINDOW_EDGES >= 0 &&
                  RING_WINDOW2_FIRST + WINDOW_BLOCKS_END - 1 + RING_WINDOW_EDGES < RING_NODES,
              "a window's blocks read lateral edges of the ring itself, never wrapped ones");
static_assert(RING_WINDOW1_FIRST + WINDOW_BLOCKS_END <= RING_WINDOW2_FIRST,
              "window 1's last block ends before window 2");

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

// Cells k..k+LANES-1 from the quarter terms of their edges (wrapped rows), as the area pass
// sums them: a cell other than 0 enters its iteration holding 0 - tL(k); cell 0 receives its
// share of lateral edge 0 last, in iteration 79.
inline V cellAreas(const double *aQuarter, const double *bQuarter, const double *latQuarter, int k)
{
    const int at = PAD + k;
    const V tA = load(aQuarter + at), tB = load(bQuarter + at);
    const V tL = load(latQuarter + at), tLNext = load(latQuarter + at + 1);
    V area = (tA + (tLNext + (V(0.0) - tL))) - tB;
    if (k == 0) {
        const V zeroCell = ((tA + (tLNext + V(0.0))) - tB) - tL;
        area = select(firstLanes(1), zeroCell, area);
    }
    return area;
}

// The enclosed area: tB(0) + ... + tB(79) from a start of 0, in index order; here the terms
// first..first+count-1 added to the sum S so far.
inline double enclosedSum(double S, const double *bQuarter, int first, int count)
{
    for (int k = first; k < first + count; ++k) S = S + bQuarter[PAD + k];
    return S;
}

// ---- Evaluation -------------------------------------------------------------------------------
//
// Passes over blocks of LANES consecutive edges, cells or nodes, each formula exactly as the
// reference writes it: the lateral edges' geometry, the barrier of both windows (part (e)),
// parts (a) to (d) of the edge loop with its forces, the cells, then the cell loop's forces.
// The edge loop's forces (the edges' shares, then a window node's barrier pairs) go straight
// into the caller's force arrays, where the last pass adds the cell loop's, so that what one
// call keeps on the stack stays small.

// What the passes leave per edge, cell and node, in wrapped rows.
struct Terms {
    // Lateral edge k: edge vector and length (for the barrier), quarter term, energy.
    alignas(32) double latDx[SPAN], latDy[SPAN], latLength[SPAN], latQuarter[SPAN], latEnergy[SPAN];
    // A-edge k: quarter term, tension energy, springs' energy. B-edge k: quarter term, energy.
    alignas(32) double aQuarter[SPAN], aTensionEnergy[SPAN], aSpringEnergy[SPAN], bQuarter[SPAN],
        bEnergy[SPAN];
    // Barrier pairs of window node i with its lateral edges, nearest first: exponent
    // s, its exponential, the pair's energy and its force on B[i].
    alignas(32) double exponent[RING_WINDOW_EDGES][SPAN], exponential[RING_WINDOW_EDGES][SPAN],
        pairEnergy[RING_WINDOW_EDGES][SPAN], pairFx[RING_WINDOW_EDGES][SPAN],
        pairFy[RING_WINDOW_EDGES][SPAN];
    // Cell k: weight (cellArea - cellRest) * cellStiff, energy.
    alignas(32) double cellWeight[SPAN], cellEnergy[SPAN];
    // Node 0's start shares of A-edge 0 and B-edge 0 (x, y each), and its share of lateral
    // edge 0.
    double nodeZeroShares[6];
};

// The energy in the reference's order: per node i = 0..79 the A-edge tension, the A-edge
// springs, the B-edge term, the lateral term of edge i + 1 and, for a window node, its
// barrier pairs; then the two enclosed-area terms; then the cells 0..79. It is one chain of
// dependent additions, and only these three steps add to it, in that order.
//
// An optimisation of that order, not a change to it: the evaluation takes the sum a few
// terms at a time, from every pass, as soon as the passes have computed the terms, so that
// the additions run beside the vector work instead of after it.
struct EnergySum {
    double E = 0.0;
    int node = 0;        // the first node whose terms are not added yet
    int nodesReady = 0;  // the passes have computed the terms of the nodes before this one
    int cell = -1;       // the next cell; -1 while the enclosed-area terms are not added

    // Up to `count` more nodes, never past the ready ones.
    RING_FORCE_INLINE void nodes(const Terms &T, int count)
    {
        const int end = node + count < nodesReady ? node + count : nodesReady;
        for (; node < end; ++node) {
            const int at = PAD + node;
            E = E + T.aTensionEnergy[at];
            E = T.aSpringEnergy[at] + E;
            E = T.bEnergy[at] + E;
            E = T.latEnergy[at + 1] + E;
            if (ringWindowOf(node) != 0)
                for (int o = 0; o < RING_WINDOW_EDGES; ++o) E = E + T.pairEnergy[o][at];
        }
    }
    bool nodesDone() const { return node == RING_NODES; }
    // After every node: the two enclosed-area terms.
    void enclosed(double first, double second)
    {
        E = first + E;
        E = E + second;
        cell = 0;
    }
    // After the enclosed-area terms: up to `count` more cells.
    RING_FORCE_INLINE void cells(const Terms &T, int count)
    {
        const int end = cell + count < RING_NODES ? cell + count : RING_NODES;
        for (; cell < end; ++cell) E = T.cellEnergy[PAD + cell] + E;
    }
};

// Lateral edges k..k+LANES-1: vector, length and quarter term, for the barrier first.
inline void lateralBlock(const Positions &P, Terms &T, int k)
{
    const int at = PAD + k;
    const Edge l = lateralEdge(P, k);
    store(T.latDx + at, l.dx);
    store(T.latDy + at, l.dy);
    store(T.latLength + at, l.length);
    store(T.latQuarter + at, l.quarter);
}

// The edge loop's force shares of the contour edges of the block before (dax KA, KA day,
// dbx KB, KB dby), for the end shares of node k, the block's first node.
struct EdgeShares {
    V aFx, aFy, bFx, bFy;
};

// Parts (a) to (c) of the edge loop for A-edge, B-edge and lateral edge k..k+LANES-1, with
// (d)'s quarter terms: geometry, energy terms and force coefficients, then the edge loop's
// force on each node n of the block, in the order that loop reaches it: the end share of
// contour edge n - 1 and the share of lateral edge n, then the start share of edge n, then
// for a window node its barrier pairs. Node 0 gets its start share first; its lane is redone
// when the last edges are known.
RING_FORCE_INLINE void geometryBlock(const Positions &P, const RingParameters &p, Terms &T,
                                     int k, EdgeShares &before, const RingForces &forces,
                                     const RingMeasures *measured)
{
    const int at = PAD + k;
    const V zero(0.0);

    // (c) The lateral edge (its geometry from lateralBlock): two springs.
    const V ll = load(T.latLength + at), dlx = load(T.latDx + at), dly = load(T.latDy + at);
    const V latStiff1 = load(p.latStiff1 + k), latStiff2 = load(p.latStiff2 + k);
    const V e1 = ll - load(p.latRest1 + k), e2 = ll - load(p.latRest2 + k);
    store(T.latEnergy + at, (latStiff2 * e2) * e2 + (latStiff1 * e1) * e1);
    const V KL = ((latStiff2 + latStiff2) * e2 + (latStiff1 + latStiff1) * e1) / ll;
    const V lFx = dlx * KL, lFy = KL * dly;

    // (a) The A-edge: tension (quadratic below the short-edge threshold) and two springs.
    const Edge a = contourEdge(P.ax, P.ay, k);
    const V la = a.length;
    const V aTension = load(p.aTension + k), aRest2 = load(p.aRest2 + k);
    const V thr = V(SHORT_EDGE) * aRest2;
    const M isShort = gt(thr, la);
    V tf = aTension, te = la * aTension;
    if (any(isShort)) {
        const V tensionLength = aTension * la;
        tf = select(isShort, tensionLength / thr, tf);
        te = select(isShort, (tensionLength * la) / thr, te);
    }
    const V aStiff1 = load(p.aStiff1 + k), aStiff2 = load(p.aStiff2 + k);
    const V d1 = la - load(p.aRest1 + k), d2 = la - aRest2;
    store(T.aQuarter + at, a.quarter);
    store(T.aTensionEnergy + at, te);
    store(T.aSpringEnergy + at, (aStiff1 * d1) * d1 + (aStiff2 * d2) * d2);
    const V KA = (((aStiff1 + aStiff1) * d1 + (aStiff2 + aStiff2) * d2) + tf) / la;
    const V aFx = a.dx * KA, aFy = KA * a.dy;

    // (b) The B-edge: spring and tension.
    const Edge b = contourEdge(P.bx, P.by, k);
    const V lb = b.length;
    const V bStiff = load(p.bStiff + k), bTension = load(p.bTension + k);
    const V dB = lb - load(p.bRest + k);
    store(T.bQuarter + at, b.quarter);
    store(T.bEnergy + at, (bStiff * dB) * dB + lb * bTension);
    const V KB = (((bStiff + bStiff) * dB) / lb + bTension) / lb;
    const V bFx = b.dx * KB, bFy = KB * b.dy;

    // The edge loop's forces on the block's nodes: edge n - 1 is the lane before in this
    // block, or the last lane of the block before.
    store(forces.fax + k, aFx + ((zero - shiftIn(before.aFx, aFx)) + lFx));
    store(forces.fay + k, aFy + ((zero - shiftIn(before.aFy, aFy)) + lFy));
    V fbx = bFx + ((zero - shiftIn(before.bFx, bFx)) - lFx);
    V fby = bFy + ((zero - shiftIn(before.bFy, bFy)) - lFy);
    // Then, for a window node, its barrier pairs edge after edge (e).
    const bool w1 = k + LANES > RING_WINDOW1_FIRST && k <= RING_WINDOW1_LAST;
    const bool w2 = k + LANES > RING_WINDOW2_FIRST && k <= RING_WINDOW2_LAST;
    if (w1 || w2) {
        const M window = w1 ? butNot(firstLanes(RING_WINDOW1_LAST + 1 - k), firstLanes(RING_WINDOW1_FIRST - k))
                            : butNot(firstLanes(RING_WINDOW2_LAST + 1 - k), firstLanes(RING_WINDOW2_FIRST - k));
        V wx = fbx, wy = fby;
        for (int o = 0; o < RING_WINDOW_EDGES; ++o) {
            wx = load(T.pairFx[o] + at) + wx;
            wy = load(T.pairFy[o] + at) + wy;
        }
        fbx = select(window, wx, fbx);
        fby = select(window, wy, fby);
    }
    store(forces.fbx + k, fbx);
    store(forces.fby + k, fby);
    before = {aFx, aFy, bFx, bFy};
    if (k == 0) {  // node 0, once the shares of edge 79 are known
        double *z = T.nodeZeroShares;
        z[0] = lane0(aFx), z[1] = lane0(aFy), z[2] = lane0(bFx), z[3] = lane0(bFy);
        z[4] = lane0(lFx), z[5] = lane0(lFy);
    }
    if (measured) {
        store(measured->aLength + k, la);
        store(measured->bLength + k, lb);
    }
}

// Node 0's force from the edge loop: its start shares first (iteration 0), then in iteration
// 79 the end shares of edge 79 and the share of lateral edge 0.
inline void nodeZero(const Terms &T, const EdgeShares &last, const RingForces &forces)
{
    const double *z = T.nodeZeroShares;
    forces.fax[0] = ((z[0] + 0.0) - lastLane(last.aFx)) + z[4];
    forces.fay[0] = ((z[1] + 0.0) - lastLane(last.aFy)) + z[5];
    forces.fbx[0] = ((z[2] + 0.0) - lastLane(last.bFx)) - z[4];
    forces.fby[0] = ((z[3] + 0.0) - lastLane(last.bFy)) - z[5];
}

// The terms of cells k..k+LANES-1: the area of (d), its weight for the cell loop and its
// energy.
inline void cellBlock(const RingParameters &p, Terms &T, int k, const RingMeasures *measured)
{
    const int at = PAD + k;
    const V cellArea = cellAreas(T.aQuarter, T.bQuarter, T.latQuarter, k);
    const V cellStiff = load(p.cellStiff + k);
    const V dA = cellArea - load(p.cellRest + k);
    store(T.cellWeight + at, dA * cellStiff);
    store(T.cellEnergy + at, (cellStiff * dA) * dA);
    if (measured) store(measured->cellArea + k, cellArea);
}

// Part (e) for one window: nodes first..first+WINDOW-1, B[i] against the lateral edges
// k = i - o (window 1, behind) or k = i + o (window 2, ahead), o = 1..RING_WINDOW_EDGES, in
// stages over all pairs of the window (distances, exponentials, energies and forces) so that
// the pairs overlap.
template <bool BEHIND>
inline void barrierWindow(const Positions &P, double amp, Terms &T, int first)
{
    const int last = first + WINDOW;  // one past the last window node
    for (int o = 0; o < RING_WINDOW_EDGES; ++o) {
        for (int i = first; i < last; i += LANES) {
            const int at = PAD + i, kt = BEHIND ? at - 1 - o : at + 1 + o;
            const V Lx = load(T.latDx + kt), Ly = load(T.latDy + kt), Lk = load(T.latLength + kt);
            const V c = Lx * (load(P.by + at) - load(P.ay + kt)) - Ly * (load(P.bx + at) - load(P.ax + kt));
            const V d = c / Lk;  // signed distance of B[i], positive left of A[k] -> B[k]
            store(T.exponent[o] + at, BEHIND ? d * V(BARRIER_SLOPE) : (-d) * V(BARRIER_SLOPE));
        }
    }
    for (int o = 0; o < RING_WINDOW_EDGES; ++o) {
        for (int i = first; i < last; i += LANES) {
            store(T.exponential[o] + PAD + i, expLanes(load(T.exponent[o] + PAD + i)));
        }
    }
    const V ampV(amp), slopeAmp(BARRIER_SLOPE * amp), one(1.0), zero(0.0);
    const M ampFinite = finite(ampV);
    for (int o = 0; o < RING_WINDOW_EDGES; ++o) {
        for (int i = first; i < last; i += LANES) {
            const int at = PAD + i, kt = BEHIND ? at - 1 - o : at + 1 + o;
            const V s = load(T.exponent[o] + at), x = load(T.exponential[o] + at);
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
            const V Lx = load(T.latDx + kt), Ly = load(T.latDy + kt), Lk = load(T.latLength + kt);
            store(T.pairEnergy[o] + at, share);
            store(T.pairFx[o] + at, BEHIND ? (g * Ly) / Lk : ((-g) * Ly) / Lk);
            store(T.pairFy[o] + at, BEHIND ? ((-g) * Lx) / Lk : (g * Lx) / Lk);
        }
    }
    // The force rows are cleared around the window for the blocks of nodes that straddle its
    // ends (the last vector's extra lane is computed and never used).
    const int end = first + WINDOW_BLOCKS_END;
    for (int o = 0; o < RING_WINDOW_EDGES; ++o) {
        for (int i = first / LANES * LANES; i < first; ++i) T.pairFx[o][PAD + i] = T.pairFy[o][PAD + i] = 0.0;
        for (int i = end; i < (end + LANES - 1) / LANES * LANES; ++i) T.pairFx[o][PAD + i] = T.pairFy[o][PAD + i] = 0.0;
    }
}

// The cell loop's forces on A[n] and B[n] for n = k..k+LANES-1: the shares of cells n - 1
// and n and of the enclosed area, subtracted from what the edge loop left in the arrays.
struct ForceTerms {
    V half, q, c1, zero;
};

inline M forceBlock(const Positions &P, const Terms &T, const ForceTerms &F, int k,
                    const RingForces &forces)
{
    const int at = PAD + k;
    V fax = load(forces.fax + k), fay = load(forces.fay + k);
    V fbx = load(forces.fbx + k), fby = load(forces.fby + k);
    const V wi = load(T.cellWeight + at - 1), wn = load(T.cellWeight + at);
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
    wrap(T.latLength);
    wrap(T.latQuarter);
    const double amp = BARRIER_AMPLITUDE * p.cellStiff[0];
    barrierWindow<true>(P, amp, T, RING_WINDOW1_FIRST);
    barrierWindow<false>(P, amp, T, RING_WINDOW2_FIRST);
    for (int k = 0; k < RING_NODES; k += LANES) {
        geometryBlock(P, p, T, k, before, forces, measured);
        S = enclosedSum(S, T.bQuarter, k, LANES);
        energy.nodesReady = k + LANES - 1;  // the last node's lateral edge comes with the next block
        energy.nodes(T, 4);
    }
    nodeZero(T, before, forces);
    wrap(T.latEnergy);
    energy.nodesReady = RING_NODES;
    for (int k = 0; k < RING_NODES; k += LANES) {
        cellBlock(p, T, k, measured);
        energy.nodes(T, 1);
    }
    wrap(T.cellWeight);

    // The cell loop's forces, while the energy is finished: the nodes left, the
    // enclosed-area terms, the cells.
    const double dS = S - p.enclRest[0];
    const double enclosed1 = (p.enclCoef[0] * dS) * dS, enclosed2 = p.enclCoef[1] * p.enclRest[0];
    const ForceTerms F = {V(0.5), V((S - p.enclRest[0]) * p.enclCoef[0]), V(p.enclCoef[1]), V(0.0)};
    M ok = eq(F.zero, F.zero);
    for (int n = 0; n < RING_NODES; n += LANES) {
        ok = both(ok, forceBlock(P, T, F, n, forces));
        if (!energy.nodesDone()) energy.nodes(T, LANES);
        else if (energy.cell < 0) energy.enclosed(enclosed1, enclosed2);
        else energy.cells(T, LANES);
    }
    energy.nodes(T, RING_NODES);
    if (energy.cell < 0) energy.enclosed(enclosed1, enclosed2);
    energy.cells(T, RING_NODES);
    *forces.energy = energy.E;

    if (measured) {
        for (int j = 0; j < RING_NODES; j += LANES) store(measured->latLength + j, load(T.latLength + PAD + j + 1));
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
    alignas(32) double aQuarter[SPAN], bQuarter[SPAN], latQuarter[SPAN], latLength[SPAN];
    for (int k = 0; k < RING_NODES; k += LANES) {
        const int at = PAD + k;
        const Edge a = contourEdge(P.ax, P.ay, k), b = contourEdge(P.bx, P.by, k);
        const Edge l = lateralEdge(P, k);
        store(measures.aLength + k, a.length);
        store(measures.bLength + k, b.length);
        store(latLength + at, l.length);
        store(aQuarter + at, a.quarter);
        store(bQuarter + at, b.quarter);
        store(latQuarter + at, l.quarter);
    }
    wrap(latLength);
    wrap(latQuarter);
    for (int k = 0; k < RING_NODES; k += LANES) {
        store(measures.latLength + k, load(latLength + PAD + k + 1));
        store(measures.cellArea + k, cellAreas(aQuarter, bQuarter, latQuarter, k));
    }
    *measures.enclosedArea = enclosedSum(0.0, bQuarter, 0, RING_NODES);
}
