// A relaxation as ringmech.relax runs it: calls of relaxRing chained into one run, with
// step-length halvings after a rejected step, a force tolerance checked every few steps, an
// end at the first step that leaves the ring unchanged, and a trace of every k-th accepted
// step. The run goes in slices of a bounded number of steps; each slice goes on exactly where
// the one before stopped, so the bits are those of the chained calls whatever the slicing.
#ifndef RINGMECH_LAYER_DESCENT_H
#define RINGMECH_LAYER_DESCENT_H

#include <stddef.h>

#include <vector>

#include "ring.h"
#include "rules.h"

namespace layer {

// How a run ended. Running: not yet.
enum DescentStop {
    DESCENT_RUNNING = 0,
    DESCENT_STEPS,       // the step limit was reached
    DESCENT_TOLERANCE,   // the largest force component met the tolerance
    DESCENT_REJECTED,    // a rejected step ended it, after any halvings
    DESCENT_STATIONARY,  // a step left every coordinate unchanged, bit for bit
    DESCENT_NONFINITE,   // a rejected end whose energy or a force was NaN or infinite
    DESCENT_TIME,        // still going when the run's time limit passed, between two slices
    DESCENT_ERROR,       // never ran: the ring or its coefficient set failed its checks
    DESCENT_STOPS
};
const char *descentStopName(DescentStop stop);  // "steps", "tolerance", ...

// A run's options and where it stands, as plain doubles (so that the .m file can hand them
// back for the next slice).
struct Descent {
    // Options.
    double steps;        // the most accepted steps: a whole number >= 0, or +inf
    double halvings;     // the most halvings of the step length
    double tolerance;    // the force tolerance; NaN when none
    double checkEvery;   // with a tolerance: the steps of each call between checks
    double recordEvery;  // 0: no trace; else every recordEvery-th accepted step is recorded
    double recordRings;  // 1: the trace holds the ring after each recorded step
    // Where the run stands.
    double stepLength;
    double energy;       // the threshold of the next step: the energy of the last evaluation
    double done;         // accepted steps (steps that passed the energy check)
    double halved;       // halvings made
    double callLeft;     // steps left in the current call of relaxRing; 0: none begun
    double callSize;     // the steps that call was given
    double accepted;     // the flag of the last call
    double converged;    // 1 when the tolerance was met
    double stop;         // a DescentStop
    double lastStep;     // the last accepted step, and what a trace records of it
    double lastEnergy;
    double lastMaxForce;
    double lastStepLength;
    double lastRecorded;  // the last step recorded in the trace
};
enum { DESCENT_DOUBLES = sizeof(Descent) / sizeof(double) };

// A run that has not begun, from its options and the caller's energy threshold.
Descent descentStart(double stepLength, double steps, double energy, double halvings,
                     double tolerance, double checkEvery, double recordEvery, bool recordRings);

// Whether a Descent handed back by the .m file is one a slice left running: every value in
// its range, so that the next slice ends.
bool descentResumable(const Descent &d);

// One recorded step: its number, the energy and largest force component of the ring it
// evaluated (what a run ending there reports), and the step length that moved it.
struct DescentRecord {
    double step, energy, maxForce, stepLength;
};

// The trace of one slice: its records, and with recordRings the ring after each (ax, ay, bx,
// by, 80 doubles each, per record).
struct DescentTrace {
    std::vector<DescentRecord> records;
    std::vector<double> rings;
};

// Ends a run still going between two slices (its time limit passed) as `stop`, as every end
// does: its last accepted step recorded in `trace` (with the ring, `ring` as it stands).
void descentEnd(Descent &d, DescentStop stop, const RingState &ring, DescentTrace *trace);

// Runs the next slice of a run on `ring` (the caller's copy, moved in place) with the variant
// `kernel`: at most `budget` steps, and fewer once `trace` holds `traceLimit` records. The
// forces are those of the last evaluation (forces.energy is not used: d.energy is).
void descend(RingKernel kernel, const RingState &ring, const RingParameters &parameters,
             const RingForces &forces, Descent &d, double budget, DescentTrace *trace,
             size_t traceLimit);

// One ring of a batch: the ring (moved in place), its coefficients, its forces' storage, its
// run, the most steps it may take in this slice, and its trace (null: none) with the most
// records the slice may add to it.
struct DescentRing {
    RingState ring;
    RingParameters parameters;
    RingForces forces;
    Descent d;
    double budget;
    DescentTrace *trace;
    size_t traceLimit;
};

// descend on each of `count` rings, spread over up to `threads` threads (the calling thread
// one of them): each free thread takes the next ring. A ring's results are those descend
// gives it alone, whatever the threads and the order the rings finish in; the rings must not
// share storage they write. Threads that cannot be started leave their share to the others.
// Memory running out on any thread (a trace) throws std::bad_alloc here, once every thread
// has stopped. Returns the threads that ran. Where the variant's batch lanes pay
// (ringKernelBatchFaster), the rings go through descendRingsInLanes.
int descendRings(RingKernel kernel, DescentRing *rings, size_t count, int threads);

// descendRings with each thread's rings relaxed together: each thread keeps several runs in
// flight and makes the next call of relaxRing of each of them in one relaxRings call (one
// relaxRing call each when only a few are left), so that the variant's lanes relax several
// rings at once. Every run makes the calls descend makes alone, with the same arguments in
// the same order, so every ring's results are its run alone, bit for bit.
int descendRingsInLanes(RingKernel kernel, DescentRing *rings, size_t count, int threads);

// The largest absolute force component, NaN when any is NaN (the model's rule).
inline double largestForce(const double *fax, const double *fay, const double *fbx, const double *fby)
{
    return ringLargestForce(fax, fay, fbx, fby);
}
inline double largestForce(const RingForces &f) { return ringLargestForce(f); }

}  // namespace layer

#endif
