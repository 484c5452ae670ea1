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

// Stores the block of row elements k..k+LANES-1, and their wrapped copies where they have them.
inline void storeWrapped(double *row, int k, V v)
{
    store(row + PAD + k, v);
    if (k < PAD) store(row + PAD + RING_NODES + k, v);
    if (k >= RING_NODES - PAD) store(row + PAD - RING_NODES + k, v);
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

// Cells k..k+LANES-1 from the quarter terms of their A-edges, B-edges and lateral edges k and
// k + 1, as the area pass sums them: a cell other than 0 enters its iteration holding
// 0 - tL(k); cell 0 receives its share of lateral edge 0 last, in iteration 79.
inline V cellAreas(V tA, V tB, V tL, V tLNext, int k)
{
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

// ---- Coefficients -----------------------------------------------------------------------------
//
// The per-node coefficients as the edge pass reads them. One evaluation reads the caller's
// arrays (CallerCoefficients); a descent, which reads them at every step, copies them once
// into rows on its stack (StackCoefficients), addressed from the stack instead of through 14
// pointers.

struct CallerCoefficients {
    const RingParameters &p;
    V aTension(int k) const { return load(p.aTension + k); }
    V aStiff1(int k) const { return load(p.aStiff1 + k); }
    V aRest1(int k) const { return load(p.aRest1 + k); }
    V aStiff2(int k) const { return load(p.aStiff2 + k); }
    V aRest2(int k) const { return load(p.aRest2 + k); }
    V latStiff1(int k) const { return load(p.latStiff1 + k); }
    V latRest1(int k) const { return load(p.latRest1 + k); }
    V latStiff2(int k) const { return load(p.latStiff2 + k); }
    V latRest2(int k) const { return load(p.latRest2 + k); }
    V bStiff(int k) const { return load(p.bStiff + k); }
    V bTension(int k) const { return load(p.bTension + k); }
    V bRest(int k) const { return load(p.bRest + k); }
    V cellStiff(int k) const { return load(p.cellStiff + k); }
    V cellRest(int k) const { return load(p.cellRest + k); }
};

struct StackCoefficients {
    enum {
        A_TENSION, A_STIFF1, A_REST1, A_STIFF2, A_REST2, LAT_STIFF1, LAT_REST1, LAT_STIFF2,
        LAT_REST2, B_STIFF, B_TENSION, B_REST, CELL_STIFF, CELL_REST, ROWS
    };
    alignas(32) double row[ROWS][RING_NODES];

    explicit StackCoefficients(const RingParameters &p)
    {
        const double *from[ROWS] = {p.aTension, p.aStiff1, p.aRest1, p.aStiff2, p.aRest2, p.latStiff1,
                                    p.latRest1, p.latStiff2, p.latRest2, p.bStiff, p.bTension, p.bRest,
                                    p.cellStiff, p.cellRest};
        for (int r = 0; r < ROWS; ++r)
            for (int k = 0; k < RING_NODES; k += LANES) store(row[r] + k, load(from[r] + k));
    }
    V aTension(int k) const { return load(row[A_TENSION] + k); }
    V aStiff1(int k) const { return load(row[A_STIFF1] + k); }
    V aRest1(int k) const { return load(row[A_REST1] + k); }
    V aStiff2(int k) const { return load(row[A_STIFF2] + k); }
    V aRest2(int k) const { return load(row[A_REST2] + k); }
    V latStiff1(int k) const { return load(row[LAT_STIFF1] + k); }
    V latRest1(int k) const { return load(row[LAT_REST1] + k); }
    V latStiff2(int k) const { return load(row[LAT_STIFF2] + k); }
    V latRest2(int k) const { return load(row[LAT_REST2] + k); }
    V bStiff(int k) const { return load(row[B_STIFF] + k); }
    V bTension(int k) const { return load(row[B_TENSION] + k); }
    V bRest(int k) const { return load(row[B_REST] + k); }
    V cellStiff(int k) const { return load(row[CELL_STIFF] + k); }
    V cellRest(int k) const { return load(row[CELL_REST] + k); }
};

// ---- Evaluation -------------------------------------------------------------------------------
//
// Three passes over blocks of LANES consecutive edges, cells or nodes, each formula exactly as
// the reference writes it:
//   laterals  the lateral edges' vectors, lengths and quarter terms;
//   edges     parts (a) to (d) of the edge loop with their energies and forces, a window
//             node's barrier pairs, the cells' areas, weights and energies; between its
//             blocks, part (e), the barrier of both windows, as a pipeline of three stages
//             (BarrierWindow), so that the barrier's divisions and exponentials overlap the
//             edge pass's work;
//   forces    the cell loop's shares of cells n - 1 and n and of the enclosed area (which
//             waits for the whole area) on each node n, and the forces' finiteness.
// The energy is summed while the passes run (see EnergySum): the edge pass adds the terms of
// the block before, the force pass the cells'.

// Which of the nodes j..j+LANES-1 of each block j are window nodes, one bit per lane.
struct WindowLanes {
    unsigned char of[RING_NODES / LANES];
};

constexpr WindowLanes windowLanes()
{
    WindowLanes w = {};
    for (int j = 0; j < RING_NODES; j += LANES)
        for (int l = 0; l < LANES; ++l) {
            const int i = j + l;
            if ((i >= RING_WINDOW1_FIRST && i <= RING_WINDOW1_LAST) || (i >= RING_WINDOW2_FIRST && i <= RING_WINDOW2_LAST))
                w.of[j / LANES] |= static_cast<unsigned char>(1 << l);
        }
    return w;
}

constexpr WindowLanes WINDOW_LANES = windowLanes();

// The rows of energy terms, in the order the energy adds a node's terms.
enum {
    TENSION_ENERGY,  // A-edge k's tension
    SPRING_ENERGY,   // A-edge k's springs
    B_ENERGY,        // B-edge k's spring and tension
    LATERAL_ENERGY,  // lateral edge k's springs (node k - 1's term)
    PAIR_ENERGY,     // window node k's barrier pairs, nearest edge first: rows PAIR_ENERGY + o
    ENERGY_ROWS = PAIR_ENERGY + RING_WINDOW_EDGES
};

// What the passes leave per edge, cell and node, in wrapped rows.
struct Terms {
    // Lateral edge k: edge vector, length and quarter term.
    alignas(32) double latDx[SPAN], latDy[SPAN], latLength[SPAN], latQuarter[SPAN];
    // The energy's terms of node k (above), and of cell k.
    alignas(32) double energy[ENERGY_ROWS][SPAN], cellEnergy[SPAN];
    // B-edge k's quarter term: the enclosed area's terms.
    alignas(32) double bQuarter[SPAN];
    // Cell k's weight (cellArea - cellRest) * cellStiff, for the cell loop's forces.
    alignas(32) double cellWeight[SPAN];
    // Barrier pairs of window node i with its lateral edges, nearest first: the force on B[i].
    alignas(32) double pairFx[RING_WINDOW_EDGES][SPAN], pairFy[RING_WINDOW_EDGES][SPAN];
};

// The energy in the reference's order: per node i = 0..79 the A-edge tension, the A-edge
// springs, the B-edge term, the lateral term of edge i + 1 and, for a window node, its
// barrier pairs; then the two enclosed-area terms; then the cells 0..79. It is one chain of
// dependent additions, and only these steps add to it, in that order: nodes(j) adds the nodes
// of block j once their terms are all in the rows (lateral edge j + LANES's comes with the
// next block), cells(j) the cells of block j after enclosed().
struct EnergySum {
    double E = 0.0;

    void node(const double *t)  // t: the node's element of the first row
    {
        E = E + t[TENSION_ENERGY * SPAN];
        E = t[SPRING_ENERGY * SPAN] + E;
        E = t[B_ENERGY * SPAN] + E;
        E = t[LATERAL_ENERGY * SPAN + 1] + E;
    }
    void pairs(const double *t)
    {
        for (int o = 0; o < RING_WINDOW_EDGES; ++o) E = E + t[(PAIR_ENERGY + o) * SPAN];
    }
    void nodes(const Terms &T, int j)
    {
        const double *t = &T.energy[0][PAD + j];
        const int window = WINDOW_LANES.of[j / LANES];
        for (int l = 0; l < LANES; ++l) {
            node(t + l);
            if (window >> l & 1) pairs(t + l);
        }
    }
    void enclosed(double first, double second)
    {
        E = first + E;
        E = E + second;
    }
    void cells(const Terms &T, int j)
    {
        for (int l = 0; l < LANES; ++l) E = T.cellEnergy[PAD + j + l] + E;
    }
};

// Lateral edges k..k+LANES-1: vector, length and quarter term.
inline void lateralBlock(const Positions &P, Terms &T, int k)
{
    const int at = PAD + k;
    const Edge l = lateralEdge(P, k);
    store(T.latDx + at, l.dx);
    store(T.latDy + at, l.dy);
    store(T.latLength + at, l.length);
    store(T.latQuarter + at, l.quarter);
}

// The barrier's amplitude and what the pairs derive from it, once per evaluation.
struct BarrierTerms {
    V amp, slopeAmp;
    V xBelow;  // an exponential below it gives a finite share and force (-inf when none is known)
    M ampFinite;
};

inline BarrierTerms barrierTerms(double amp)
{
    const double slopeAmp = BARRIER_SLOPE * amp;
    const double size = slopeAmp < 0.0 ? -slopeAmp : slopeAmp;  // |slopeAmp| >= |amp|
    // x * amp and slopeAmp * x stay below DBL_MAX, with room for the rounding of the bound;
    // both are then finite, and so are their quotients by x + 1 >= 1.
    const double xBelow = size == size && size < HUGE_VAL ? 0x1.fffffffffffffp+1022 / size * 0.5 : -HUGE_VAL;
    const V ampV(amp);
    return {ampV, V(slopeAmp), V(xBelow), finite(ampV)};
}

// Part (e) for one window, nodes first..first+WINDOW-1 in whole blocks (the last block's
// extra lanes are computed and never used): B[i] against lateral edge k = i - o - 1 (window
// 1, behind) or k = i + o + 1 (window 2, ahead), o = 0..RING_WINDOW_EDGES-1. The pairs of one
// block of nodes are taken in three stages: the exponents of their signed distances, their
// exponentials, then their energies and forces. The edge pass runs the stages as a pipeline
// between its own blocks (step), so that their divisions and exponentials overlap its work:
// before each block of nodes it finishes the window's blocks that block needs, and takes the
// next two blocks through the first stages.
template <bool BEHIND>
struct BarrierWindow {
    enum { BLOCKS = WINDOW_BLOCKS_END / LANES };
    const Positions &P;
    const BarrierTerms &B;
    Terms &T;
    const int first;
    alignas(32) double exponent[BLOCKS][RING_WINDOW_EDGES][LANES], exponential[BLOCKS][RING_WINDOW_EDGES][LANES];

    BarrierWindow(const Positions &positions, const BarrierTerms &barrier, Terms &terms, int firstNode)
        : P(positions), B(barrier), T(terms), first(firstNode)
    {
        // The edge pass reads the pair rows in its own blocks, which may straddle the window's
        // ends: the lanes outside the window hold zeros, which it does not use.
        const int end = first + WINDOW_BLOCKS_END;
        for (int o = 0; o < RING_WINDOW_EDGES; ++o) {
            for (int i = first / LANES * LANES; i < first; ++i) T.pairFx[o][PAD + i] = T.pairFy[o][PAD + i] = 0.0;
            for (int i = end; i < (end + LANES - 1) / LANES * LANES; ++i) T.pairFx[o][PAD + i] = T.pairFy[o][PAD + i] = 0.0;
        }
    }

    // Stage 1 for block b: the exponents.
    void distances(int b)
    {
        const int at = PAD + first + b * LANES;
        for (int o = 0; o < RING_WINDOW_EDGES; ++o) {
            const int kt = BEHIND ? at - 1 - o : at + 1 + o;
            const V Lx = load(T.latDx + kt), Ly = load(T.latDy + kt), Lk = load(T.latLength + kt);
            const V c = Lx * (load(P.by + at) - load(P.ay + kt)) - Ly * (load(P.bx + at) - load(P.ax + kt));
            const V d = c / Lk;  // signed distance of B[i], positive left of A[k] -> B[k]
            store(exponent[b][o], BEHIND ? d * V(BARRIER_SLOPE) : (-d) * V(BARRIER_SLOPE));
        }
    }
    // Stage 2: the exponentials.
    void exponentials(int b)
    {
        for (int o = 0; o < RING_WINDOW_EDGES; ++o) store(exponential[b][o], expLanes(load(exponent[b][o])));
    }
    // Stage 3: energies and forces.
    void shares(int b)
    {
        const int at = PAD + first + b * LANES;
        const V one(1.0);
        for (int o = 0; o < RING_WINDOW_EDGES; ++o) {
            const int kt = BEHIND ? at - 1 - o : at + 1 + o;
            const V s = load(exponent[b][o]), x = load(exponential[b][o]);
            const V den = x + one;  // x + 1 and 1 + x are the same number
            V share, g;
            if (all(eq(den, one))) {  // dividing by exactly 1 changes nothing
                share = x * B.amp;
                g = B.slopeAmp * x;
            } else {
                share = (x * B.amp) / den;
                g = ((B.slopeAmp * x) / den) / den;
            }
            // Past the exponential's range the barrier saturates: share amp, no force. Below
            // xBelow (NaN is not) the share and g are finite, and the rule changes nothing.
            if (!all(lt(x, B.xBelow))) {
                const M saturates = both(finite(s), B.ampFinite);
                share = select(butNot(saturates, finite(share)), B.amp, share);
                g = select(butNot(saturates, finite(g)), V(0.0), g);
            }
            const V Lx = load(T.latDx + kt), Ly = load(T.latDy + kt), Lk = load(T.latLength + kt);
            store(T.energy[PAIR_ENERGY + o] + at, share);
            store(T.pairFx[o] + at, BEHIND ? (g * Ly) / Lk : ((-g) * Ly) / Lk);
            store(T.pairFy[o] + at, BEHIND ? ((-g) * Lx) / Lk : (g * Lx) / Lk);
        }
    }
    // Before the edge pass's block of nodes k..k+LANES-1: the last stage for the window's last
    // block that starts within it (the earlier ones are done), the second stage for the block
    // after it and the first for the one after that.
    RING_FORCE_INLINE void step(int k)
    {
        // b2: two past the window's last block that starts within this one; before the
        // window the count wraps to a huge number, out of range with the two below it.
        static_assert(RING_WINDOW1_FIRST >= 2 * LANES, "the pipeline's first stage starts within the ring");
        const unsigned b2 = static_cast<unsigned>(k + 3 * LANES - 1 - first) / LANES;
        if (b2 < BLOCKS) distances(static_cast<int>(b2));
        if (b2 - 1 < BLOCKS) exponentials(static_cast<int>(b2 - 1));
        if (b2 - 2 < BLOCKS) shares(static_cast<int>(b2 - 2));
    }
};

// What the edge pass carries from one block to the next: the contour edges' force shares
// (dax KA, KA day, dbx KB, KB dby), for the end shares of the next block's first node.
struct Carry {
    V aFx, aFy, bFx, bFy;
};

// Node 0's terms from block 0, for its force once the last block is known: the start shares
// of A-edge 0 and B-edge 0, and lateral edge 0's share.
struct NodeZero {
    double aFx, aFy, bFx, bFy, lFx, lFy;
};

// Parts (a) to (d) of the edge loop for A-edge, B-edge and lateral edge k..k+LANES-1 and the
// cells k..k+LANES-1, and the edge loop's force on each node n of the block, in the order that
// loop reaches it: the end share of contour edge n - 1 and the share of lateral edge n, then
// the start share of edge n, then for a window node its barrier pairs. Node 0's lane is redone
// once the last block is known (nodeZero).
template <class Coefficients>
RING_FORCE_INLINE void edgeBlock(const Positions &P, const Coefficients &c,
                                                     Terms &T, int k, Carry &before, NodeZero &zeroTerms,
                                                     const RingForces &forces, const RingMeasures *measured)
{
    const int at = PAD + k;
    const V zero(0.0);

    // (c) The lateral edge (its geometry from the lateral pass): two springs.
    const V ll = load(T.latLength + at), dlx = load(T.latDx + at), dly = load(T.latDy + at);
    const V latStiff1 = c.latStiff1(k), latStiff2 = c.latStiff2(k);
    const V e1 = ll - c.latRest1(k), e2 = ll - c.latRest2(k);
    store(T.energy[LATERAL_ENERGY] + at, (latStiff2 * e2) * e2 + (latStiff1 * e1) * e1);
    const V KL = ((latStiff2 + latStiff2) * e2 + (latStiff1 + latStiff1) * e1) / ll;
    const V lFx = dlx * KL, lFy = KL * dly;

    // (a) The A-edge: tension (quadratic below the short-edge threshold) and two springs.
    const Edge a = contourEdge(P.ax, P.ay, k);
    const V la = a.length;
    const V aTension = c.aTension(k), aRest2 = c.aRest2(k);
    const V thr = V(SHORT_EDGE) * aRest2;
    const M isShort = gt(thr, la);
    V tf = aTension, te = la * aTension;
    if (any(isShort)) {
        const V tensionLength = aTension * la;
        tf = select(isShort, tensionLength / thr, tf);
        te = select(isShort, (tensionLength * la) / thr, te);
    }
    const V aStiff1 = c.aStiff1(k), aStiff2 = c.aStiff2(k);
    const V d1 = la - c.aRest1(k), d2 = la - aRest2;
    store(T.energy[TENSION_ENERGY] + at, te);
    store(T.energy[SPRING_ENERGY] + at, (aStiff1 * d1) * d1 + (aStiff2 * d2) * d2);
    const V KA = (((aStiff1 + aStiff1) * d1 + (aStiff2 + aStiff2) * d2) + tf) / la;
    const V aFx = a.dx * KA, aFy = KA * a.dy;

    // (b) The B-edge: spring and tension.
    const Edge b = contourEdge(P.bx, P.by, k);
    const V lb = b.length;
    const V bStiff = c.bStiff(k), bTension = c.bTension(k);
    const V dB = lb - c.bRest(k);
    store(T.bQuarter + at, b.quarter);
    store(T.energy[B_ENERGY] + at, (bStiff * dB) * dB + lb * bTension);
    const V KB = (((bStiff + bStiff) * dB) / lb + bTension) / lb;
    const V bFx = b.dx * KB, bFy = KB * b.dy;

    // The edge loop's forces on the block's nodes: edge n - 1 is the lane before in this
    // block, or the last lane of the block before.
    V fax = aFx + ((zero - shiftIn(before.aFx, aFx)) + lFx);
    V fay = aFy + ((zero - shiftIn(before.aFy, aFy)) + lFy);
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

    store(forces.fax + k, fax);
    store(forces.fay + k, fay);
    store(forces.fbx + k, fbx);
    store(forces.fby + k, fby);
    before = {aFx, aFy, bFx, bFy};
    if (k == 0) zeroTerms = {lane0(aFx), lane0(aFy), lane0(bFx), lane0(bFy), lane0(lFx), lane0(lFy)};

    // (d) The cells: areas from the quarter terms, weights and energies.
    const V area = cellAreas(a.quarter, b.quarter, load(T.latQuarter + at), load(T.latQuarter + at + 1), k);
    const V cellStiff = c.cellStiff(k);
    const V dA = area - c.cellRest(k);
    store(T.cellWeight + at, dA * cellStiff);
    store(T.cellEnergy + at, (cellStiff * dA) * dA);
    if (measured) {
        store(measured->aLength + k, la);
        store(measured->bLength + k, lb);
        store(measured->cellArea + k, area);
    }
}

// Node 0's force from the edge loop: its start shares first (iteration 0), then in iteration
// 79 the end shares of edge 79 and the share of lateral edge 0.
inline void nodeZero(const NodeZero &z, const Carry &last, const RingForces &forces)
{
    forces.fax[0] = ((z.aFx + 0.0) - lastLane(last.aFx)) + z.lFx;
    forces.fay[0] = ((z.aFy + 0.0) - lastLane(last.aFy)) + z.lFy;
    forces.fbx[0] = ((z.bFx + 0.0) - lastLane(last.bFx)) - z.lFx;
    forces.fby[0] = ((z.bFy + 0.0) - lastLane(last.bFy)) - z.lFy;
}

// The cell loop's terms that hold for every node.
struct ForceTerms {
    V half, q, c1;  // 0.5, (S - enclRest) * enclCoef[0], enclCoef[1]
};

// The cell loop's forces on A[n] and B[n] for n = k..k+LANES-1: the shares of cells n - 1 and
// n and of the enclosed area, subtracted from what the edge loop left in the arrays. Returns
// (f - f) summed over the block's forces: 0 when every one is finite, NaN otherwise.
inline V forceBlock(const Positions &P, const Terms &T, const ForceTerms &F, int k, const RingForces &forces)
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
    return ((fax - fax) + (fay - fay)) + ((fbx - fbx) + (fby - fby));
}

// The edge pass over blocks from..to-1, and the sums that follow it a block behind: the
// energy of each block's nodes and its enclosed-area terms.
template <class Coefficients>
struct EdgePass {
    const Positions &P;
    const Coefficients &c;
    Terms &T;
    EnergySum &energy;
    const RingForces &forces;
    const RingMeasures *measured;
    Carry before = {V(0.0), V(0.0), V(0.0), V(0.0)};
    NodeZero zeroTerms = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};  // filled by block 0
    double S = 0.0;

    // The edge pass, with the barrier's stages between its blocks.
    template <class Window1, class Window2>
    RING_FORCE_INLINE void run(Window1 &w1, Window2 &w2)
    {
        for (int k = 0; k < RING_NODES; k += LANES) {
            w1.step(k);
            w2.step(k);
            edgeBlock(P, c, T, k, before, zeroTerms, forces, measured);
            if (k == 0) store(T.energy[LATERAL_ENERGY] + PAD + RING_NODES, load(T.energy[LATERAL_ENERGY] + PAD));  // node 79's
            if (k > 0) {
                energy.nodes(T, k - LANES);
                S = enclosedSum(S, T.bQuarter, k - LANES, LANES);
            }
        }
    }
};

// The whole evaluation. Tells whether every force is finite.
template <class Coefficients>
RING_FORCE_INLINE bool evaluateAt(const Positions &P, const RingParameters &p, const Coefficients &c,
                                  const RingForces &forces, const RingMeasures *measured)
{
    Terms T;
    EnergySum energy;
    for (int k = 0; k < RING_NODES; k += LANES) lateralBlock(P, T, k);
    wrap(T.latLength);
    wrap(T.latQuarter);
    const BarrierTerms B = barrierTerms(BARRIER_AMPLITUDE * p.cellStiff[0]);

    // The edge pass; the energy of each block's nodes and its enclosed-area terms follow a
    // block behind.
    EdgePass<Coefficients> edges = {P, c, T, energy, forces, measured};
    BarrierWindow<true> window1(P, B, T, RING_WINDOW1_FIRST);
    BarrierWindow<false> window2(P, B, T, RING_WINDOW2_FIRST);
    edges.run(window1, window2);
    Carry &before = edges.before;
    double &S = edges.S;
    energy.nodes(T, RING_NODES - LANES);
    S = enclosedSum(S, T.bQuarter, RING_NODES - LANES, LANES);
    nodeZero(edges.zeroTerms, before, forces);
    wrap(T.cellWeight);

    // The cell loop's forces, while the energy is finished: the enclosed-area terms, the cells.
    const double dS = S - p.enclRest[0];
    energy.enclosed((p.enclCoef[0] * dS) * dS, p.enclCoef[1] * p.enclRest[0]);
    const ForceTerms F = {V(0.5), V((S - p.enclRest[0]) * p.enclCoef[0]), V(p.enclCoef[1])};
    V notFinite(0.0);
    for (int k = 0; k < RING_NODES; k += LANES) {
        notFinite = notFinite + forceBlock(P, T, F, k, forces);
        energy.cells(T, k);
    }
    *forces.energy = energy.E;

    if (measured) {
        for (int j = 0; j < RING_NODES; j += LANES) store(measured->latLength + j, load(T.latLength + PAD + j + 1));
        *measured->enclosedArea = S;
    }
    return all(eq(notFinite, V(0.0)));
}

void evaluate(const RingState &state, const RingParameters &parameters, const RingForces &forces,
              const RingMeasures *measured)
{
    const Positions P(state);
    evaluateAt(P, parameters, CallerCoefficients{parameters}, forces, measured);
}

// ---- Projection ---------------------------------------------------------------------------

// A squared radius below this is certainly within `limit` (even after the square root's
// rounding), so that the root need not be taken; -inf where no such bound is safe to use.
inline double certainlyWithin(double limit)
{
    if (!(limit >= 0x1p-500 && limit <= 0x1p500)) return -HUGE_VAL;
    return (limit * limit) * (1.0 - 0x1p-40);
}

// One contour's radius limit: nodes strictly beyond it move along their ray onto it. A block
// whose squared radii are all certainly within is left as it is, as the rule leaves it.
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

// Projects nodes j..j+LANES-1, held in x, y (contour A) and u, v (contour B).
inline void projectLanes(V &x, V &y, V &u, V &v, int j, const RadiusLimits &limits)
{
    const V zero(0.0);
    radiusLimit(x, y, limits.aMax, limits.aWithin);
    radiusLimit(u, v, limits.bMax, limits.bWithin);
    // Nodes 0..39 keep x >= 0, nodes 40..79 x <= 0: a strict comparison, then +0.
    x = select(j < RING_NODES / 2 ? lt(x, zero) : gt(x, zero), zero, x);
}

void project(const RingState &state, const RingParameters &parameters)
{
    const RadiusLimits limits = radiusLimits(parameters);
    for (int j = 0; j < RING_NODES; j += LANES) {
        V x = load(state.ax + j), y = load(state.ay + j), u = load(state.bx + j), v = load(state.by + j);
        projectLanes(x, y, u, v, j, limits);
        store(state.ax + j, x);
        store(state.ay + j, y);
        store(state.bx + j, u);
        store(state.by + j, v);
    }
}

// ---- Relaxation ---------------------------------------------------------------------------

// A descent step's move and projection of nodes k..k+LANES-1 in place in the wrapped rows, from
// the step's forces in the caller's arrays.
inline void moveBlock(Positions &P, const RingForces &forces, int k, V h, const RadiusLimits &limits)
{
    const int at = PAD + k;
    V x = load(P.ax + at) + load(forces.fax + k) * h, y = load(P.ay + at) + load(forces.fay + k) * h;
    V u = load(P.bx + at) + load(forces.fbx + k) * h, v = load(P.by + at) + load(forces.fby + k) * h;
    projectLanes(x, y, u, v, k, limits);
    storeWrapped(P.ax, k, x);
    storeWrapped(P.ay, k, y);
    storeWrapped(P.bx, k, u);
    storeWrapped(P.by, k, v);
}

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
    const StackCoefficients coefficients(parameters);
    double threshold = *energy;
    double counter = 0.0;
    double moved = 0.0;  // steps that moved the ring
    while (stepCount > counter) {  // NaN ends the loop too
        counter = counter + 1.0;
        const bool finiteForces = evaluateAt(P, parameters, coefficients, stepForces, nullptr);
        // An equal energy passes, and so does a NaN threshold; a NaN energy or a non-finite
        // force fails, so that a broken step never moves NaN into the caller's ring.
        if (*energy > threshold || *energy != *energy || !finiteForces) {
            *accepted = 0.0;
            break;
        }
        for (int k = 0; k < RING_NODES; k += LANES) moveBlock(P, forces, k, h, limits);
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
        store(measures.cellArea + k, cellAreas(load(aQuarter + PAD + k), load(bQuarter + PAD + k),
                                                load(latQuarter + PAD + k), load(latQuarter + PAD + k + 1), k));
    }
    *measures.enclosedArea = enclosedSum(0.0, bQuarter, 0, RING_NODES);
}
