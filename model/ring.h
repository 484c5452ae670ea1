// The ring model: a closed ring of RING_NODES four-sided cells between contour A (outside)
// and contour B (inside). Records hold pointers to the caller's arrays. The operations are
// plain functions that read and write those arrays and keep nothing between calls (but for
// which variant this CPU runs: see ringKernelChosen in dispatch.cpp).
//
// Where things are:
//   the equations      doc/model.md, by section: the ring and its numbering (1), energy and
//                      forces (2), the crossing barrier (3), the projection (4), the
//                      relaxation (5), the initial ring (6), the coefficients (7), the
//                      exponential (8), the balance and the terms (9)
//   the written order  reference.cpp: every formula as the model evaluates it
//   the lane kernel    lane_kernel.inc: the same, LANES edges or nodes at a time, compiled
//                      once per instruction set (scalar.cpp, sse2.cpp, avx2.cpp, avx512.cpp,
//                      neon.cpp), over the lane operations of lanes_*.h
//   the batch          lane_batch.inc: relaxRings with one ring per lane, in the same files
//   the variants       RING_KERNEL_VARIANTS below, their list; variants.h: the operations
//                      every variant defines, and their constants
//   the dispatch       dispatch.cpp: one row per variant, the variant this CPU runs, and the
//                      operations below; choice.cpp: the setting that narrows the choice
//   the setup          setup.cpp, with its table of directions (setup_table.cpp)
//   the inspection     inspect.cpp: what state a ring is in (ringmech.inspect)
//   the node rules     rules.h: the projection's rules on one node, the largest and the net
//                      force: what the reference, the inspection and the layer's runs share
//   the barrier's pairs barrier.cpp: each pair's force, and the reaction on its lateral edge
//   the terms          terms.cpp: the forces term by term, E~, what holds a ring back
//   the logarithm      log.cpp: the model's own, for E~
//   the platforms      platform.h, with the rounding rule every file follows
//
// Numbering (indices wrap modulo RING_NODES, n = (i + 1) mod RING_NODES):
//   A-edge i:       A[i] -> A[n]          B-edge i: B[i] -> B[n]
//   lateral edge i: A[i] -> B[i]          cell i:   A[i], A[n], B[n], B[i]
// Every signed area is positive for a counter-clockwise boundary. The plug-ins agree bit for
// bit on shared quantities because they all run this code.
#ifndef RINGMECH_MODEL_RING_H
#define RINGMECH_MODEL_RING_H

enum { RING_NODES = 80 };

// Positions of the ring, RING_NODES doubles each.
struct RingState {
    double *ax;  // x of contour-A node i
    double *ay;  // y of contour-A node i
    double *bx;  // x of contour-B node i
    double *by;  // y of contour-B node i
};

// The coefficients, in the order the force plug-ins take them (arguments 5 to 22, counted
// from 1): the one list of them, X(name, elements) for each. Per-edge arrays are indexed by
// edge, per-cell arrays by cell, lateral arrays by the lateral edge itself. Each of
// RING_ROW_COEFFICIENTS holds RING_NODES doubles (a row the lane kernel reads per node);
// each of RING_FEW_COEFFICIENTS the few doubles it names.
#define RING_ROW_COEFFICIENTS(X)                                                              \
    X(aTension, RING_NODES)   /* tension of A-edge i (quadratic below 0.06 * aRest2[i]) */    \
    X(aStiff1, RING_NODES)    /* stiffness of spring 1 on A-edge i */                          \
    X(aRest1, RING_NODES)     /* rest length of spring 1 on A-edge i */                        \
    X(aStiff2, RING_NODES)    /* stiffness of spring 2 on A-edge i */                          \
    X(aRest2, RING_NODES)     /* rest length of spring 2 on A-edge i */                        \
    X(latStiff1, RING_NODES)  /* stiffness of spring 1 on lateral edge i */                    \
    X(latRest1, RING_NODES)   /* rest length of spring 1 on lateral edge i */                  \
    X(latStiff2, RING_NODES)  /* stiffness of spring 2 on lateral edge i */                    \
    X(latRest2, RING_NODES)   /* rest length of spring 2 on lateral edge i */                  \
    X(bStiff, RING_NODES)     /* stiffness of the spring on B-edge i */                        \
    X(bTension, RING_NODES)   /* tension of B-edge i */                                        \
    X(bRest, RING_NODES)      /* rest length of the spring on B-edge i */                      \
    X(cellStiff, RING_NODES)  /* area stiffness of cell i; 5000 * element 0: barrier amplitude */ \
    X(cellRest, RING_NODES)   /* preferred area of cell i */
#define RING_FEW_COEFFICIENTS(X)                                                              \
    X(enclCoef, 2)    /* quadratic and linear enclosed-area coefficients */                    \
    X(enclRest, 1)    /* preferred enclosed area */                                            \
    X(aRadiusMax, 1)  /* radius limit of contour A */                                          \
    X(bRadiusMax, 1)  /* radius limit of contour B */
#define RING_COEFFICIENTS(X) RING_ROW_COEFFICIENTS(X) RING_FEW_COEFFICIENTS(X)

#define RING_COEFFICIENT_ONE(name, elements) +1
enum { RING_COEFFICIENT_COUNT = 0 RING_COEFFICIENTS(RING_COEFFICIENT_ONE) };
#undef RING_COEFFICIENT_ONE

// Each coefficient's name and element count, in argument order.
struct RingCoefficient {
    const char *name;
    int elements;
};
#define RING_COEFFICIENT_ROW(name, elements) {#name, elements},
inline constexpr RingCoefficient RING_COEFFICIENT_TABLE[RING_COEFFICIENT_COUNT] = {
    RING_COEFFICIENTS(RING_COEFFICIENT_ROW)};
#undef RING_COEFFICIENT_ROW

// The coefficients of one evaluation: a pointer to each one's elements.
struct RingParameters {
#define RING_COEFFICIENT_FIELD(name, elements) const double *name;
    RING_COEFFICIENTS(RING_COEFFICIENT_FIELD)
#undef RING_COEFFICIENT_FIELD
};

// A RingParameters over arrays in argument order: coefficient k at arrays[k].
inline RingParameters ringParametersFrom(const double *const *arrays)
{
    RingParameters p;
    int k = 0;
#define RING_COEFFICIENT_TAKE(name, elements) p.name = arrays[k++];
    RING_COEFFICIENTS(RING_COEFFICIENT_TAKE)
#undef RING_COEFFICIENT_TAKE
    return p;
}

// Result of one evaluation. Must not share storage with the inputs.
struct RingForces {
    double *fax;     // x force on A[i], RING_NODES doubles
    double *fay;     // y force on A[i]
    double *fbx;     // x force on B[i]
    double *fby;     // y force on B[i]
    double *energy;  // 1 double: total energy
};

// Geometric measures of a ring.
struct RingMeasures {
    double *aLength;       // length of A-edge i, RING_NODES doubles
    double *bLength;       // length of B-edge i
    double *latLength;     // length of lateral edge (i + 1) mod RING_NODES
    double *cellArea;      // signed area of cell i
    double *enclosedArea;  // 1 double: signed area of contour B
};

// ---- The crossing barrier's windows ------------------------------------------------------
//
// Contour-B node i of window 1 meets the lateral edges i - 1, i - 2, i - 3 behind it; node i
// of window 2 the lateral edges i + 1, i + 2, i + 3 ahead of it. No index wraps: the edges
// stay within 13..67. The windows are mirror images under i -> 80 - i.
enum {
    RING_WINDOW1_FIRST = 16,
    RING_WINDOW1_LAST = 34,
    RING_WINDOW2_FIRST = 46,
    RING_WINDOW2_LAST = 64,
    RING_WINDOW_EDGES = 3,  // lateral edges per window node
};

// 1 for a node of window 1, 2 for a node of window 2, 0 for every other node.
inline int ringWindowOf(int i)
{
    if (i >= RING_WINDOW1_FIRST && i <= RING_WINDOW1_LAST) return 1;
    if (i >= RING_WINDOW2_FIRST && i <= RING_WINDOW2_LAST) return 2;
    return 0;
}

// ---- Operations ---------------------------------------------------------------------------

// The exponential used by every operation of the model (the barrier and the setup's
// profiles): the model's own, written in plain IEEE operations so that it gives the same
// bits in every kernel variant and on every CPU, within 1 ulp of exp over the whole double
// range; 0 below about -745.1, +inf above about 709.8, NaN for NaN.
double ringExp(double x);

// The model's natural logarithm (log.cpp), written the same way: within 1 ulp over the whole
// double range, subnormals included; -inf at 0, +inf at +inf, NaN below 0 and for NaN.
double ringLog(double x);

// Cell areas (RING_NODES doubles) and enclosed area of a ring, in one pass.
void ringAreas(const RingState &state, double *cellArea, double *enclosedArea);

// Energy and forces of a ring. Clears all five outputs, then accumulates into them.
void evaluateRing(const RingState &state, const RingParameters &parameters,
                  const RingForces &forces);

// evaluateRing that also hands out the measures it computes on the way (lengths of A-edge i,
// B-edge i and lateral edge i + 1, the cell areas and the enclosed area), to be checked
// against measureRing. evaluateRing keeps them on its stack.
void evaluateRingMeasured(const RingState &state, const RingParameters &parameters,
                          const RingForces &forces, const RingMeasures &measured);

// Projects the ring in place onto the radius limits and the half-plane rule of contour A.
void projectRing(const RingState &state, const RingParameters &parameters);

// Up to stepCount descent steps in place: evaluate, check the energy against the previous
// step's (the first against *energy), move by stepLength * force, project.
// The reject rule: a step is rejected, and the ring not moved, when its energy is above the
// threshold, or NaN, or a force is not finite. An equal energy passes, and so does any
// energy but NaN against a NaN threshold. So a broken step never moves NaN into the ring.
// energy is read and written: on entry the first step's threshold, during each step the
// evaluation's energy accumulator, on return the energy of the last evaluated state (as
// passed when no step ran). forces.energy is not used: the evaluations write their energy
// through `energy`, so it may be null. *accepted is 0.0 after a rejected step, else 1.0.
// When acceptedSteps is not null, *acceptedSteps receives the number of steps that moved the
// ring (0.0 when none did); no other result depends on it.
void relaxRing(const RingState &state, const RingParameters &parameters, double stepLength,
               double stepCount, double *energy, const RingForces &forces, double *accepted,
               double *acceptedSteps = nullptr);

// The arguments of one relaxRing call, for relaxRings.
struct RingRelaxation {
    RingState state;
    RingParameters parameters;
    double stepLength;
    double stepCount;
    double *energy;
    RingForces forces;       // forces.energy is not used
    double *accepted;
    double *acceptedSteps;  // may be null
};

// relaxRing on each of `count` rings: every ring's results are those relaxRing gives it
// alone, bit for bit. The lane variants relax one ring per lane, several at once. The rings
// must not share storage they write; they may share their coefficients.
void relaxRings(const RingRelaxation *rings, int count);

// Edge lengths, cell areas and enclosed area of a ring; writes every output element.
void measureRing(const RingState &state, const RingMeasures &measures);

// Results of the initial-ring setup: the new ring, its measures, the profiles, the uniform
// arrays and the copied pair. Every array holds RING_NODES doubles unless marked otherwise.
struct RingSetup {
    RingState ring;         // both contours on circles about the origin
    RingMeasures measures;  // measures of that ring
    double *aLengthCopy;    // the same values as measures.aLength
    double *profile0;       // Gaussian profiles over the ring
    double *profile1;
    double *profile2;       // amplitude 2 everywhere unless width 2 is positive
    double *uniform0;       // every element uniformValue0
    double *uniform1;
    double *uniform2;
    double *uniform3;
    double *pairOut;        // 2 doubles: a copy of pairIn
};

// Builds the initial ring. profileAmp and profileWidth hold 3 doubles, pairIn 2.
void setupRing(double aRadius, double bRadius, const double *profileAmp,
               const double *profileWidth, double uniformValue0, double uniformValue1,
               double uniformValue2, double uniformValue3, const double *pairIn,
               const RingSetup &setup);

// ---- Kernel variants --------------------------------------------------------------------
//
// Every operation above runs one of these variants, and every variant gives the same bits:
//   reference    the written order, one node at a time (reference.cpp): the definition the
//                others are held to; never optimised, never chosen.
//   scalar       the lane kernel one double at a time, on any CPU.
//   sse2, avx2   the lane kernel two and four doubles at a time, on x86-64.
//   avx512       the lane kernel eight doubles at a time, on x86-64 CPUs with AVX-512F.
//   neon         the lane kernel two doubles at a time, on aarch64.
// The operations above run the widest lane variant the CPU supports: AVX-512 where the CPU
// and the operating system have it, else AVX2 where they have that, else the SSE2 of every
// x86-64 CPU; NEON on every aarch64 CPU; scalar elsewhere. The environment variable
// RINGMECH_KERNEL, read once per process, may name a narrower lane variant the CPU runs
// (for a CPU that slows its clock on 512-bit code, say); any other value is ignored with one
// warning on standard error. The *With forms run a given variant, for comparing them.
//
// The variants, listed once: VARIANT(ENUMERATOR, name, TARGET) each, in RingKernel's order,
// TARGET the targets that build it (ANY, X86_64 or AARCH64: platform.h's RING_IF_*). The enum
// below, the variants' declarations (variants.h), the dispatch table (dispatch.cpp) and the
// build's list of sources (CMakeLists.txt: model/<name>.cpp) are all made from this list.
#define RING_KERNEL_VARIANTS(VARIANT)      \
    VARIANT(REFERENCE, reference, ANY)     \
    VARIANT(SCALAR, scalar, ANY)           \
    VARIANT(SSE2, sse2, X86_64)            \
    VARIANT(AVX2, avx2, X86_64)            \
    VARIANT(AVX512, avx512, X86_64)        \
    VARIANT(NEON, neon, AARCH64)

enum RingKernel {
#define RING_KERNEL_ENUMERATOR(ENUMERATOR, name, TARGET) RING_KERNEL_##ENUMERATOR,
    RING_KERNEL_VARIANTS(RING_KERNEL_ENUMERATOR)
#undef RING_KERNEL_ENUMERATOR
    RING_KERNEL_COUNT
};

const char *ringKernelName(RingKernel kernel);  // "reference", "scalar", ... as listed above
bool ringKernelAvailable(RingKernel kernel);     // built for this target and runs on this CPU
RingKernel ringKernelChosen();                   // the variant the operations above run
RingKernel ringKernelWidest();                   // the widest this CPU runs, whatever is asked
// Whether relaxRings with this variant relaxes many rings faster than one relaxRing call per
// ring, by enough to pay for handing its rings over in batches: for the AVX-512 lanes alone
// (measured 1.25-1.28 times one call per ring; the AVX2 lanes 1.04: doc/performance.md).
bool ringKernelBatchFaster(RingKernel kernel);

// The variant a setting of RINGMECH_KERNEL asks for: the lane variant it names, where that
// is available, else `widest`. A null or empty setting asks for nothing. When a setting is
// not followed, `warning` (at least `size` chars) receives one line saying why; else "".
RingKernel ringKernelFromSetting(const char *setting, RingKernel widest, char *warning, int size);

// The operations through one variant, which must be available. measured may be null.
void evaluateRingWith(RingKernel kernel, const RingState &state, const RingParameters &parameters,
                      const RingForces &forces, const RingMeasures *measured);
void projectRingWith(RingKernel kernel, const RingState &state, const RingParameters &parameters);
void relaxRingWith(RingKernel kernel, const RingState &state, const RingParameters &parameters,
                   double stepLength, double stepCount, double *energy, const RingForces &forces,
                   double *accepted, double *acceptedSteps = nullptr);
void relaxRingsWith(RingKernel kernel, const RingRelaxation *rings, int count);
void measureRingWith(RingKernel kernel, const RingState &state, const RingMeasures &measures);
void setupRingWith(RingKernel kernel, double aRadius, double bRadius, const double *profileAmp,
                   const double *profileWidth, double uniformValue0, double uniformValue1,
                   double uniformValue2, double uniformValue3, const double *pairIn,
                   const RingSetup &setup);
// y[k] = ringExp(x[k]) for k < count, computed several at a time as the barrier does.
void ringExpWith(RingKernel kernel, const double *x, double *y, int count);

// ---- Inspection ---------------------------------------------------------------------------

// The barrier's pairs: each window node with its RING_WINDOW_EDGES lateral edges.
enum {
    RING_BARRIER_PAIRS = 2 * (RING_WINDOW1_LAST - RING_WINDOW1_FIRST + 1) * RING_WINDOW_EDGES
};

// What state a ring is in (ringmech.inspect). Every array is the caller's.
struct RingInspection {
    RingForces forces;      // forces and energy of the ring
    RingMeasures measures;  // its measures
    RingState stepped;      // the ring moved by stepLength times its forces, then projected
    double *aLimit;         // RING_NODES: 1.0 where that projection met contour A's limit
    double *bLimit;         // RING_NODES: 1.0 where it met contour B's limit
    double *halfPlane;      // RING_NODES: 1.0 where it met contour A's half-plane rule
    double *aThreshold;     // RING_NODES: the short-edge threshold of A-edge i (0.06 aRest2[i])
    double *maxForce;       // 1 double: the largest |force component|, NaN if any is NaN
    double *netForce;       // 2 doubles: the sums of every node's x and y forces
    double *residual;       // 1 double: max |stepped - ring| / stepLength, NaN if any is NaN
    double *pairS;          // RING_BARRIER_PAIRS: s of each pair, as the barrier forms it:
                            // window 1's nodes in order, each with edges i-1, i-2, i-3,
                            // then window 2's with edges i+1, i+2, i+3
};

// Fills an inspection of the ring; the forces and measures through the chosen variant or
// through `kernel`, which must be available.
void inspectRing(const RingState &state, const RingParameters &parameters, double stepLength,
                 const RingInspection &inspection);
void inspectRingWith(RingKernel kernel, const RingState &state, const RingParameters &parameters,
                     double stepLength, const RingInspection &inspection);

// ---- The crossing barrier, pair by pair (barrier.cpp) ---------------------------------------
//
// Scalar code with ringExp: the same bits on every variant. The pairs in the order of
// RingInspection.pairS.

// Each pair's s (RING_BARRIER_PAIRS doubles, as pairS), the size of its force on B[i],
// g = 500 amp x / (x + 1)^2, and its energy amp x / (x + 1), as the evaluation saturates them.
void ringBarrierPairs(const RingState &state, const RingParameters &parameters, double *s,
                      double *force, double *energy);

// Which forces of minus the gradient of the barrier's energy ringBarrierForces adds: on the
// window node B[i] (what the evaluation gives, formed as it forms it), and on the lateral
// edge's own nodes A[k] and B[k] (the reaction the evaluation leaves out; doc/model.md 9.4).
enum { RING_BARRIER_ON_NODE = 1, RING_BARRIER_ON_EDGE = 2 };

// Adds the chosen parts of every pair's forces to forces' four arrays, pair by pair
// (forces.energy is not used).
void ringBarrierForces(const RingState &state, const RingParameters &parameters, int parts,
                       const RingForces &forces);

// ---- What holds a ring back: the forces term by term (terms.cpp) -------------------------
//
// The forces are minus the gradient of another function than E: of E~ (doc/model.md 2.7),
// whose terms are E's with A tension, A springs, lateral springs and B tension as they are,
// the A tension below its threshold a(L^2/thr + thr)/2, the cells and the enclosed area's
// quadratic term halved, the B spring 2 k (L - r - r ln(L/|r|)) (2 k L for r = 0), the
// enclosed area's linear term 2 enclCoef(2) S, and no barrier.

enum RingTerm {
    RING_TERM_A_TENSION,
    RING_TERM_A_SPRINGS,
    RING_TERM_LATERAL,
    RING_TERM_B_SPRING,
    RING_TERM_B_TENSION,
    RING_TERM_CELLS,
    RING_TERM_ENCLOSED,
    RING_TERM_BARRIER,
    RING_TERM_COUNT
};
const char *ringTermName(RingTerm term);  // "aTension", "aSprings", ...

// One term of a ring, every array the caller's (RING_NODES doubles each).
struct RingTermParts {
    RingForces force;     // the term's share of the forces, formed as the evaluation forms it;
                          // force.energy: its share of E
    RingForces gradient;  // minus the gradient of its share of E; gradient.energy: its share
                          // of E~ (0 for the barrier)
};
void ringTermParts(const RingState &state, const RingParameters &parameters, RingTerm term,
                   const RingTermParts &parts);

// How a ring stands, in words (ringTerms' verdict): nonfinite first, then the others in the
// order they are listed.
enum RingVerdict {
    RING_BALANCED,   // the residual within 1e-8
    RING_COLLAPSING, // an edge below a quarter of its rest length, shortening along the forces
    RING_DRIFTING,   // a net force that the limits do not take, above 1e-3 of the largest force
    RING_STALLED,    // E does not fall along the forces: grad E . F >= 0
    RING_MOVING,     // none of these: E falls along the forces
    RING_NONFINITE,  // the residual, the largest force component or E is NaN or infinite
};
const char *ringVerdictName(RingVerdict verdict);  // "balanced", ...

// One term's figures.
struct RingTermFigures {
    double maxForce;  // its largest force component
    double net[2];    // its net force: x then y, added node by node
    double energy;    // its share of E
    double tilde;     // its share of E~
};

// What holds a ring back (ringmech.inspect's terms), from the ring's forces as the evaluation
// gives them and the step x + h F as inspect takes it. Nodes, edges and pairs from 0.
struct RingTerms {
    RingTermFigures term[RING_TERM_COUNT];
    double energy, tilde;        // the terms' shares summed in term order
    double slope, tildeSlope;    // grad E . F and grad E~ . F: their rates along the forces
    double residual;             // as inspectRing's
    double maxForce, net[2];     // of all the forces
    double barrierNode;          // the barrier's largest force on a node (its size)
    double strongPairs;          // the pairs whose force exceeds 1e-3 of any term's largest
    double strong[RING_BARRIER_PAIRS];  // component: 1.0 for each of them
    double deepestPair, deepestS;       // the pair of largest s
    double limitNodes;           // nodes held by a limit (radius or half-plane) in the step
    double carried[2];           // the force the limits take: on each such node its force's
                                 // share normal to the limits that hold it
    double carriedNode;          // the largest of those on a node (its size)
    double shortestKind;         // the edge shortest against its rest length: 1 A, 2 B, 3
    double shortestEdge;         // lateral (lateral edge k by itself); its length over its rest
    double shortestRatio;        // length (aRest1, bRest, latRest1), and its rate of change
    double shortestRate;         // along the forces; kind 0, edge 0, ratio Inf and rate NaN
                                 // when no edge has a rest length > 0 and a length
    double verdict;              // a RingVerdict
};
void ringTerms(const RingState &state, const RingParameters &parameters, double stepLength,
               RingTerms &terms);

#endif
