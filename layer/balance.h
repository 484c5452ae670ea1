// A ring's balance: a run that looks for a ring where the forces vanish up to the constraints
// (the radius limits and the half-plane rule), or says why it cannot. The method is
// pseudo-transient continuation on dx/dt = F: each step solves (I/dt - J) d = G on the free
// coordinates, with the constraints the forces press on as equations, J by central
// differences in grouped columns, dt growing while the residual falls; at the tolerance a
// stability test, and a kick off a saddle. doc/model.md section 9 has the method, the endings
// and their order. The run goes in slices of method steps over a state of plain doubles; a
// slice can end after any step and the next one goes on with the same bits.
#ifndef RINGMECH_LAYER_BALANCE_H
#define RINGMECH_LAYER_BALANCE_H

#include "balance_parts.h"
#include "ring.h"

namespace layer {

// How a run ended. Running: not yet.
enum BalanceStop {
    BALANCE_RUNNING = 0,
    BALANCE_BALANCED,   // the residual within the tolerance, and stable
    BALANCE_FOLD,       // a step that short would still turn a cell area negative
    BALANCE_COLLAPSE,   // an edge shorter than minEdge
    BALANCE_DRIFT,      // the ring moved further than its own size
    BALANCE_UNSTABLE,   // at the tolerance, unstable, and the kicks did not leave it
    BALANCE_NONFINITE,  // a force or the energy NaN or infinite
    BALANCE_STEPS,      // the step limit was reached
    BALANCE_TIME,       // still going when the run's time limit passed, between two slices
    BALANCE_ERROR,      // never ran: the ring or its coefficient set failed its checks
    BALANCE_STOPS
};
const char *balanceStopName(BalanceStop stop);  // "balanced", "fold", ...

// The forces a run balances: the plug-ins' own, or with the barrier's reaction on the lateral
// edge's nodes (the full gradient of the barrier's energy).
enum BalanceBarrier { BALANCE_SPECIFIED = 0, BALANCE_CONSERVATIVE = 1 };

// Which edge a collapse names (edgeKind).
enum BalanceEdge { BALANCE_EDGE_A = 1, BALANCE_EDGE_B = 2, BALANCE_EDGE_LATERAL = 3 };

// A run's options and where it stands, as plain doubles (the .m file hands them back for the
// next slice). Node, edge and cell numbers are the model's, from 0; NaN where none applies.
struct Balance {
    // Options.
    double tolerance;   // on the residual max |P(x + h F) - x| / h
    double stepLength;  // h: of the residual and of the active set read from x + h F; also the
                        // first dt, and the shortest a trial step is cut to
    double steps;       // the most method steps: a whole number >= 0
    double minEdge;     // an edge shorter than this ends the run as a collapse
    double barrier;     // a BalanceBarrier
    // Where the run stands.
    double done;         // method steps made (accepted steps and kicks)
    double evaluations;  // force evaluations made
    double dt;           // the next step's pseudo-time step
    double kicks;        // kicks off a saddle made
    double departRate;   // after a kick, while the ring leaves the saddle: the growth rate found
                         // there (dt doubles up to 1/(2 rate)); 0 otherwise
    double departFrom;   // the residual just after that kick
    double departPeak;   // the largest residual since
    double centreX;      // the start ring's centroid (of its 160 nodes)
    double centreY;
    double size;         // the start ring's size: its largest node distance from that centroid
    double stop;         // a BalanceStop
    // What the run found (set at every step; final once stop is set).
    double residual;     // of the ring, as inspect defines it
    double maxForce;     // its largest force component
    double netForceX;    // its net force
    double netForceY;
    double moved;        // the distance its centroid moved from the start's
    double stable;       // 1 balanced and stable; 0 otherwise
    double unstableModes;  // at a stability test that found growth: the negative eigenvalues of
                           // the symmetric part (doc/model.md 9.3); 0 otherwise
    double edgeKind;     // collapse: a BalanceEdge; else NaN
    double edgeIndex;    // collapse: the edge (a lateral edge by itself, as its coefficients)
    double edgeLength;   // collapse: its length
    double cell;         // fold: the cell whose area would turn negative
};
enum { BALANCE_DOUBLES = sizeof(Balance) / sizeof(double) };

// Defaults of the options.
const double BALANCE_DEFAULT_TOLERANCE = 1e-8;
const double BALANCE_DEFAULT_STEP_LENGTH = 0.005;
const double BALANCE_DEFAULT_STEPS = 1000;
const double BALANCE_DEFAULT_MIN_EDGE = 1e-4;

// A run that has not begun.
Balance balanceStart(double tolerance, double stepLength, double steps, double minEdge,
                     BalanceBarrier barrier);

// Whether a Balance handed back by the .m file is one a slice left running: every value in
// its range.
bool balanceResumable(const Balance &b);

// Scratch storage of one run, the caller's (about 0.4 MB: keep it off a thread's stack; one
// per thread). Nothing in it carries over between slices.
struct BalanceWork {
    balancing::RingCopy trial, stepped;
    balancing::ForceCopy trialForces;
    balancing::MeasureCopy measures, trialMeasures;
    balancing::Frame frame, trialFrame;
    balancing::DifferenceScratch differences;
    balancing::BandMatrix jacobian, matrix;
    balancing::Factors factors;
    double g[balancing::DOFS], d[balancing::DOFS], u[balancing::DOFS], v[balancing::DOFS];
};

// The forces a run balances, for `ring`: the evaluation's through `kernel`, and with the
// conservative barrier the barrier's reaction added. measured may be null.
void balanceForces(RingKernel kernel, BalanceBarrier barrier, const RingState &ring,
                   const RingParameters &parameters, const RingForces &forces,
                   const RingMeasures *measured);

// Runs the next slice of a run on `ring` (the caller's copy, moved in place): at most `budget`
// method steps, each step's forces through `kernel` (every variant gives the same bits). On
// return `forces` hold the forces (and energy) of the ring as it is now, as balanceForces
// gives them.
void balance(RingKernel kernel, const RingState &ring, const RingParameters &parameters,
             const RingForces &forces, Balance &b, double budget, BalanceWork &work);

}  // namespace layer

#endif
