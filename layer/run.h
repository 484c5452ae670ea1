// A run of the layer: one ring or many, each ring's coordinates, forces, coefficients and the
// state of its run in plain arrays, run slice after slice on the run's threads. Two kinds of
// run share it, each described by a RunKind: the relaxation of ringmech.relax (descent.h,
// run_relax.cpp) and the balance of ringmech.balance (balance.h, run_balance.cpp). Between
// two slices the run goes to the .m file as a struct of plain arrays (the same for one ring
// and for many, whatever their number: no host array per ring), which hands it back for the
// next slice; a run that comes back changed is refused. run_entry.cpp is the compiled body of
// both entries, and says what they take and return.
#ifndef RINGMECH_LAYER_RUN_H
#define RINGMECH_LAYER_RUN_H

#include <math.h>
#include <stddef.h>

#include <vector>

#include "checks.h"
#include "descent.h"
#include "layer_tables.h"
#include "mex.h"
#include "options.h"
#include "refusals.h"

namespace layer {

// A ring's coordinates (or forces) in the run: 64 bytes apart from the next ring's, so that
// threads moving neighbouring rings share no cache line.
enum { RUN_STRIDE = 4 * RING_NODES + 8 };

// What the options say of the whole run, not of each ring's.
struct RunSettings {
    double threads;    // 'Threads'
    double progress;   // 'Progress': 1 to print the run's progress between slices
    double timeLimit;  // 'TimeLimit' in seconds: Inf for none
};

// How a report gives one of its fields from a ring's state s (reports.cpp).
enum FieldType {
    FIELD_NUMBER,     // s[at]
    FIELD_LOGICAL,    // true where s[at] is not 0
    FIELD_STOP,       // the name of the stop s[at]
    FIELD_FORCES,     // a struct of fax, fay, fbx, fby: the ring's forces, shaped like its ax
    FIELD_MAX_FORCE,  // their largest absolute component (NaN where any is NaN, or for a
                      // ring that failed its checks)
    FIELD_PAIR,       // [s[at], s[at + 1]]
    FIELD_EDGE,       // the edge s[at .. at + 2] names (a BalanceEdge, its index from 0, its
                      // length): a struct of kind ('A', 'B' or 'lateral'), index (from 1)
                      // and length; [] where s[at] is NaN
    FIELD_INDEX,      // s[at] + 1, a number from 1; [] where s[at] is NaN
};
struct FieldRow {
    FieldType type;
    int at;
};

struct Run;

// What a kind of run adds to the run.
struct RunKind {
    const char *caller;         // the function whose run it is, for messages: "ringmech.relax"
    const OptionRow *options;   // its entry's tables (layer_tables.h); the options Threads,
    const ChoiceRow *choices;   // Progress and TimeLimit among them
    const char *const *fields;  // its report's fields, then those of trace and error
    const FieldRow *types;      // how each of the report's fields is given
    int reported;               // the report's fields: those before trace or error
    int stateDoubles;           // the doubles of one ring's state (a Descent, a Balance)
    int stopAt, doneAt, energyAt;  // where a state holds its stop, its steps made, its energy
    int stops;                     // its stops, 0 running: stopName(0 .. stops - 1)
    const char *(*stopName)(int stop);
    double timeStop, errorStop;  // its stops 'time' and 'error'
    // A slice's steps per thread: about a tenth of a second on one core of a current x86-64
    // machine. But each ring takes at least ringSteps steps per slice (a slice costs the host
    // some time), unless that would make a slice longer than sliceMost steps per thread (a
    // few seconds).
    double sliceSteps, ringSteps, sliceMost;
    // The states of `count` rings from the options read (values[row], rows in the table's
    // order): a run that has not begun. May refuse what the rows alone cannot judge.
    void (*start)(const char *caller, const OptionValue *values, size_t count, double *states);
    // The state of a ring that failed its checks: it never ran, and its report says so.
    void (*fail)(double *state);
    // Whether the state of a running ring handed back is one a slice left: every value in its
    // range, so that the next slice ends.
    bool (*resumable)(const double *state);
    // The next slice of the `count` rings `rings` (all running): at most `budget` steps each,
    // on up to `threads` threads; traces[k] receives ring k's records.
    void (*slice)(Run &run, const size_t *rings, size_t count, double budget, int threads,
                  std::vector<DescentTrace> &traces);
    // Whether a run of this state keeps a trace: 0 none, 1 its records, 2 the records and the
    // ring after each. Null: never.
    int (*traced)(const double *state);
    // Ends ring k, still running when its time limit passed, as a run of the steps it made
    // (its last step recorded in `trace`). Null: its stop becomes timeStop, nothing else.
    void (*lapse)(Run &run, size_t k, DescentTrace &trace);
};
extern const RunKind RELAX_KIND, BALANCE_KIND;

struct Run {
    const RunKind *kind;
    RingForm form = RINGS_ONE;   // of the rings given
    bool single = false;         // one ring under one set: its report is one struct
    size_t rings = 0;
    RunSettings settings = {1.0, 0.0, HUGE_VAL};
    double started = 0.0;         // when the run began: seconds of the machine's steady clock
    double *positions = nullptr;  // RUN_STRIDE doubles per ring: ax, ay, bx, by
    double *forces = nullptr;     // the same, zero until a ring is evaluated
    std::vector<double> states;   // kind->stateDoubles per ring
    std::vector<RingParameters> sets;  // ring k runs under sets[0] (one for all) or sets[k]
    std::vector<double> storage;       // what `sets` points to that is the run's own: a run's
                                       // packed sets handed back, or scalars expanded
    std::vector<double> failed;  // per ring: 1 when its ring or set failed its checks
    const mxArray *given[4] = {};       // one ring: its ax, ay, bx, by as given
    std::vector<Refusal> refusals;      // the refusals of those rings, in their order

    // Where positions and forces are: a batch's on the heap, one ring's here. A large block
    // from the heap would make the host's many small ones slower for the rest of the call.
    std::vector<double> heap;
    double one[2 * RUN_STRIDE];

    explicit Run(const RunKind &k) : kind(&k) {}
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;

    double *state(size_t k) { return &states[k * kind->stateDoubles]; }
    const double *state(size_t k) const { return &states[k * kind->stateDoubles]; }
    bool running(size_t k) const { return state(k)[kind->stopAt] == 0.0; }
};

// The run of a first call, FUNCTION(ring, coef, name, value, ...): the rings, the sets and the
// options checked. In a batch a ring whose ring or set fails its checks fails alone:
// `refusals` holds its refusal, in the order of the rings.
void startRun(Run &run, int nrhs, const mxArray *const prhs[]);
// Whether the arguments are a run handed back: (run, rings).
bool isRun(int nrhs, const mxArray *const prhs[]);
// A run handed back with the rings of its first call, refused (badRun) unless it is as the
// last slice returned it, of this kind, and the rings are of its form and count.
void resumeRun(Run &run, const mxArray *given, const mxArray *rings);

// The next slice of every ring still running, on the run's threads: traces[k] receives ring
// k's records of the slice. The slice ends after a bounded number of steps or when every
// ring has ended. Once the run's time limit has passed, a slice runs nothing: every ring
// still going ends there, 'time'.
void sliceRun(Run &run, std::vector<DescentTrace> &traces);
bool runRunning(const Run &run);

// Where a run that goes on stands, for the .m file to print ('Progress'): a struct of steps
// (the steps of every ring), energy and maxForce (of one ring; NaN for many), finished and
// rings (how many of them have ended), and seconds (since the run began).
mxArray *progressStruct(const Run &run);

// The run as the .m file hands it back: fields positions, forces, state, coef, failed,
// failures, settings (threads, progress, time limit, start), form, single and check.
mxArray *runStruct(const Run &run);
// The refusals of the rings that failed, a struct array of message and identifier.
mxArray *failuresOf(const Run &run);

// Ring k's coordinates (c = 0..3: ax, ay, bx, by) or forces in the run.
inline const double *ringCoordinates(const Run &run, size_t k, int c)
{
    return &run.positions[k * RUN_STRIDE + c * RING_NODES];
}
inline const double *ringForces(const Run &run, size_t k, int c)
{
    return &run.forces[k * RUN_STRIDE + c * RING_NODES];
}
// Ring k as the model takes it: its coordinates, moved in place; its forces, with the energy
// in `energy` (may be null); its coefficients.
RingState runRing(Run &run, size_t k);
RingForces runForces(Run &run, size_t k, double *energy);
inline const RingParameters &runSet(const Run &run, size_t k) { return run.sets[run.sets.size() == 1 ? 0 : k]; }

// Between the run's own files: the machine's steady clock in seconds (only differences of it
// are used), and room for the positions and forces of `rings` rings, zero.
double runClock();
void allocateRings(Run &run, size_t rings);

// The compiled body of the entry of `kind` (run_entry.cpp).
void runCall(const RunKind &kind, int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]);

}  // namespace layer

#endif
