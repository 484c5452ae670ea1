// The parts of a balance run (balance.h), inside the layer: the coordinates its equations are
// written in, the linearisation's storage, and the cyclic band solver.
//
// Coordinates. The 320 unknowns are per node j the four dofs 4j + c, c = 0..3: two for A[j],
// two for B[j], each pair in a local basis of its node: (x, y) for a free node; (tangent,
// radius) for a node pressed on its radius limit, the radius fixed; (x, y) with x fixed for a
// node of contour A on the half-plane rule; both fixed for a node on both. A fixed dof has the
// equation d = 0 (the step then puts the node back on its constraint); a free one the force
// along its direction.
//
// The linearisation J of those equations is a cyclic band - a node's force depends on the
// nodes within REACH = 3 indices (edges, cells, the barrier's pairs) - plus the enclosed
// area's rank-one part -enclCoef(1) u u^T (u = dS/dB in the local bases). The solver orders
// the unknowns as an inner band (nodes 0..76, half-bandwidth 15, factored with partial
// pivoting) and a border (nodes 77..79 and one row for the rank-one part), closed by a dense
// Schur complement. Every loop runs in a fixed order, so the bits never depend on the machine.
#ifndef RINGMECH_LAYER_BALANCE_PARTS_H
#define RINGMECH_LAYER_BALANCE_PARTS_H

#include "ring.h"

namespace layer {
namespace balancing {

enum {
    DOFS = 4 * RING_NODES,
    REACH = 3,                   // nodes either side a node's force depends on
    ROW = 4 * (2 * REACH + 1),   // band entries per row: dofs of nodes j-3..j+3
    INNER = DOFS - 4 * REACH,    // the inner band's dofs: nodes 0..RING_NODES-REACH-1
    LOWER = 4 * REACH + 3,       // its half-bandwidth
    UPPER = 2 * LOWER,           // U's upper bandwidth after row interchanges
    LU_ROW = LOWER + UPPER + 1,  // stored entries per row of the inner factors
    EDGE = 4 * REACH + 1,        // the border: nodes 77..79 and the rank-one row
};

// A band matrix over the dofs: entry (p, q), q a dof of node(p) + o, o = -3..3 (cyclic), at
// a[p][4 (o + 3) + q % 4].
struct BandMatrix {
    double a[DOFS][ROW];
};

// The factors of M = band + rho u u^T, as the augmented system [M0 u; u^T -1/rho] (no
// rank-one row when rho is 0).
struct Factors {
    double lu[INNER][LU_ROW];  // row i, column j at [i][j - i + LOWER]
    int pivot[INNER];          // the row interchanged with row k at step k
    double y[EDGE][INNER];     // the inner block's solves of the border's columns
    double lower[EDGE][INNER];  // the border's rows in the inner columns
    double schur[EDGE][EDGE];  // the border's Schur complement, factored
    int schurPivot[EDGE];
    int edge;                  // border size: 12, or 13 with the rank-one row
    int singular;              // 1 when a pivot was 0 or not finite
    int negatives;             // symmetric, unpivoted factoring: negative eigenvalues of M
};

// The dofs' frame, read from x + h F as inspect reads it: each dof's direction in its node's
// plane, whether it is fixed, and which constraint each node meets.
struct Frame {
    double dx[DOFS], dy[DOFS];
    double fixed[DOFS];          // 1.0 for a fixed dof
    double curvature[DOFS];      // a tangent dof's (e . F) / r: the circle's share of its J entry
    double onLimit[2 * RING_NODES];  // node j of A at [j], of B at [RING_NODES + j]: on its limit
    double onAxis[RING_NODES];   // node j of A on the half-plane rule
    double residual;             // max |P(x + h F) - x| / h, NaN if any is NaN
};

// A ring's four coordinate arrays, its forces and its measures, in the scratch storage.
struct RingCopy {
    double c[4][RING_NODES];
    RingState state() { return {c[0], c[1], c[2], c[3]}; }
};
struct ForceCopy {
    double c[4][RING_NODES];
    double energy;
    RingForces forces() { return {c[0], c[1], c[2], c[3], &energy}; }
};
struct MeasureCopy {
    double aLength[RING_NODES], bLength[RING_NODES], latLength[RING_NODES], cellArea[RING_NODES];
    double enclosedArea;
    RingMeasures measures() { return {aLength, bLength, latLength, cellArea, &enclosedArea}; }
};

// Reads the frame of `ring` with forces f; stepped receives P(ring + h f).
void readFrame(const RingState &ring, const RingForces &f, const RingParameters &parameters,
               double h, Frame &frame, const RingState &stepped);

// G: the force along each free dof's direction, 0 on a fixed one.
void frameForces(const Frame &frame, const RingForces &f, double *g);

// out = ring + sum of d along the dofs' directions; the nodes of the frame's constraints put
// back on them (the projection's formulas, applied whatever the side), then projected.
void frameMove(RingKernel kernel, const Frame &frame, const RingState &ring, const double *d,
               const RingParameters &parameters, const RingState &out);

// u: dS/dB of `ring` along each free dof of contour B (0 elsewhere).
void frameAreaGradient(const Frame &frame, const RingState &ring, double *u);

// Factors M = band + rho u u^T; `symmetric`: no row interchanges, and count M's negative
// eigenvalues (M must then be symmetric).
void factorBand(const BandMatrix &m, double rho, const double *u, bool symmetric, Factors &f);

// x = M^{-1} b (x and b of DOFS doubles; may not overlap).
void solveBand(const Factors &f, const double *b, double *x);

// y = M x with M = band + rho u u^T.
void multiplyBand(const BandMatrix &m, double rho, const double *u, const double *x, double *y);

// The band index of column dof q in row dof p, or -1 outside the band.
int bandIndex(int p, int q);

// Scratch storage of the linearisation: the rings and forces of the central differences.
struct DifferenceScratch {
    RingCopy plus, minus;
    ForceCopy fPlus, fMinus;
    MeasureCopy mPlus, mMinus;
};

// J of the frame's equations at `ring` (forces f, enclosed area S) by central differences of
// step eps in grouped columns, without the rank-one part; returns the evaluations made.
double differenceJacobian(RingKernel kernel, int barrier, const RingState &ring,
                          const RingParameters &parameters, const Frame &frame, double S,
                          double eps, BandMatrix &J, DifferenceScratch &s);

// M = (1/dt) I - J on the free dofs (the Newton matrix of a step of length dt), or with
// symmetric, M = shift I - (J + J^T)/2 (the stability matrix); the identity on fixed dofs.
void frameMatrix(const BandMatrix &J, const Frame &frame, double diagonal, bool symmetric,
                 BandMatrix &M);

}  // namespace balancing
}  // namespace layer

#endif
