// ringmech.relax's run: one ring or many, each ring's coordinates, forces, coefficients and
// run (descent.h) in plain arrays, relaxed slice after slice. Between two slices the run goes
// to the .m file as a struct of plain arrays (the same for one ring and for many, whatever
// their number: no host array per ring), which hands it back for the next slice; a run that
// comes back changed is refused.
#ifndef RINGMECH_LAYER_RELAX_RUN_H
#define RINGMECH_LAYER_RELAX_RUN_H

#include <math.h>
#include <stddef.h>

#include <vector>

#include "checks.h"
#include "descent.h"
#include "mex.h"
#include "options.h"
#include "refusals.h"

namespace layer {

// A ring's coordinates (or forces) in the run: 64 bytes apart from the next ring's, so that
// threads moving neighbouring rings share no cache line.
enum { RELAX_STRIDE = 4 * RING_NODES + 8 };

struct RelaxRun {
    RingForm form = RINGS_ONE;   // of the rings given
    bool single = false;         // one ring under one set: its report is one struct
    size_t rings = 0;
    RelaxSettings settings = {1.0, 0.0, HUGE_VAL};
    double started = 0.0;        // when the run began: seconds of the machine's steady clock
    double *positions = nullptr;  // RELAX_STRIDE doubles per ring: ax, ay, bx, by
    double *forces = nullptr;     // the same, zero until a ring is evaluated
    std::vector<Descent> runs;
    std::vector<RingParameters> sets;  // ring k runs under sets[0] (one for all) or sets[k]
    std::vector<double> storage;       // what `sets` points to that is the run's own: a run's
                                       // packed sets handed back, or scalars expanded
    std::vector<double> failed;  // per ring: 1 when its ring or set failed its checks
    const mxArray *given[4] = {};       // one ring: its ax, ay, bx, by as given
    std::vector<Refusal> refusals;      // the refusals of those rings, in their order

    // Where positions and forces are: a batch's on the heap, one ring's here. A large block
    // from the heap would make the host's many small ones slower for the rest of the call.
    std::vector<double> heap;
    double one[2 * RELAX_STRIDE];

    RelaxRun() = default;
    RelaxRun(const RelaxRun &) = delete;
    RelaxRun &operator=(const RelaxRun &) = delete;
};

// The run of a first call, ringmech.relax(ring, coef, name, value, ...): the rings, the sets
// and the options checked. In a batch a ring whose ring or set fails its checks fails alone:
// `refusals` holds its refusal, in the order of the rings.
void startRelax(RelaxRun &run, const char *caller, int nrhs, const mxArray *const prhs[]);
// Whether the arguments are a run handed back: (run, rings).
bool isRelaxRun(int nrhs, const mxArray *const prhs[]);
// A run handed back with the rings of its first call, refused (badRun) unless it is as the
// last slice returned it and the rings are of its form and count.
void resumeRelax(RelaxRun &run, const char *caller, const mxArray *given, const mxArray *rings);

// The next slice of every ring still running, on the run's threads: traces[k] receives ring
// k's records of the slice. The slice ends after a bounded number of steps (about a tenth of
// a second on one core, a few seconds at most) or when every ring has ended. Once the run's
// time limit has passed, a slice runs nothing: every ring still going ends there, 'time'.
void sliceRelax(RelaxRun &run, std::vector<DescentTrace> &traces);
bool relaxRunning(const RelaxRun &run);

// Where a run that goes on stands, for the .m file to print ('Progress'): a struct of steps
// (the accepted steps of every ring), energy and maxForce (of one ring; NaN for many),
// finished and rings (how many of them have ended), and seconds (since the run began).
mxArray *progressStruct(const RelaxRun &run);

// The run as the .m file hands it back: fields positions, forces, state, coef, failed,
// failures, settings (threads, progress, time limit, start), form, single and check.
mxArray *runStruct(const RelaxRun &run);
// The refusals of the rings that failed, a struct array of message and identifier.
mxArray *failuresOf(const RelaxRun &run);
// Ring k's coordinates (c = 0..3: ax, ay, bx, by) or forces in the run.
inline const double *ringCoordinates(const RelaxRun &run, size_t k, int c)
{
    return &run.positions[k * RELAX_STRIDE + c * RING_NODES];
}
inline const double *ringForces(const RelaxRun &run, size_t k, int c)
{
    return &run.forces[k * RELAX_STRIDE + c * RING_NODES];
}

}  // namespace layer

#endif
