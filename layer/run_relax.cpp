// ringmech.relax's run as a kind of run (run.h): each ring's state a Descent (descent.h), made
// from its options; its slices through descendRings; its report.
#include <math.h>
#include <stddef.h>
#include <string.h>

#include <vector>

#include "run.h"

namespace layer {

namespace {

RING_LAYER_TABLES(ringmech_layer_relax)
#define LAYER_RELAX_ROW(name, kind, elements, presence, fallback, scope, needs) RELAX_##name,
enum { ringmech_layer_relax_OPTIONS(LAYER_RELAX_ROW) RELAX_OPTION_COUNT };
#undef LAYER_RELAX_ROW

// Recorded rings per slice (80 x 4 doubles each), so that a slice's trace stays small.
const size_t SLICE_RINGS = 4096;

#define LAYER_AT(field) static_cast<int>(offsetof(Descent, field) / sizeof(double))
// The report: steps, accepted, energy, forces, maxForce, stepLength, halvings, converged, stop.
const FieldRow REPORT[] = {{FIELD_NUMBER, LAYER_AT(done)},       {FIELD_NUMBER, LAYER_AT(accepted)},
                           {FIELD_NUMBER, LAYER_AT(energy)},     {FIELD_FORCES, 0},
                           {FIELD_MAX_FORCE, 0},                 {FIELD_NUMBER, LAYER_AT(stepLength)},
                           {FIELD_NUMBER, LAYER_AT(halved)},     {FIELD_LOGICAL, LAYER_AT(converged)},
                           {FIELD_STOP, LAYER_AT(stop)}};

Descent descentOf(const double *state)
{
    Descent d;
    memcpy(&d, state, sizeof d);
    return d;
}

void start(const char *caller, const OptionValue *v, size_t count, double *states)
{
    const OptionValue &steps = v[RELAX_Steps];
    if (v[RELAX_RecordRings].own[0] != 0.0)
        for (size_t k = 0; k < steps.count; ++k)
            if (steps.values[k] == HUGE_VAL)
                refuse("badOption", caller,
                       "'RecordRings' needs a finite 'Steps': the rings of a run without end would "
                       "fill the memory.");
    for (size_t k = 0; k < count; ++k) {
        const Descent d = descentStart(v[RELAX_StepLength][k], steps[k], v[RELAX_Energy][k], v[RELAX_Halvings][0],
                                       v[RELAX_ForceTolerance][0], v[RELAX_CheckEvery][0],
                                       v[RELAX_RecordEvery][0], v[RELAX_RecordRings][0] != 0.0);
        memcpy(states + k * DESCENT_DOUBLES, &d, sizeof d);
    }
}

// A ring that failed its checks: nothing run, stop 'error'. It keeps its trace settings, so
// that a batch whose every ring failed still has the trace it asked for.
void fail(double *state)
{
    const Descent started = descentOf(state);
    Descent d = {};
    d.energy = NAN;
    d.stepLength = NAN;
    d.stop = DESCENT_ERROR;
    d.recordEvery = started.recordEvery;
    d.recordRings = started.recordRings;
    memcpy(state, &d, sizeof d);
}

bool resumable(const double *state) { return descentResumable(descentOf(state)); }

void slice(Run &run, const size_t *rings, size_t count, double budget, int threads,
           std::vector<DescentTrace> &traces)
{
    std::vector<DescentRing> work;
    work.reserve(count);
    const size_t records = SLICE_RINGS / count;
    for (size_t j = 0; j < count; ++j) {
        const size_t k = rings[j];
        const Descent d = descentOf(run.state(k));
        const size_t traceLimit = d.recordRings == 0.0 ? static_cast<size_t>(-1) : records > 0 ? records : 1;
        work.push_back({runRing(run, k), runSet(run, k), runForces(run, k, nullptr), d, budget, &traces[k], traceLimit});
    }
    descendRings(ringKernelChosen(), work.data(), work.size(), threads);
    for (size_t j = 0; j < count; ++j) memcpy(run.state(rings[j]), &work[j].d, sizeof(Descent));
}

int traced(const double *state)
{
    const Descent d = descentOf(state);
    return d.recordEvery > 0.0 ? (d.recordRings != 0.0 ? 2 : 1) : 0;
}

const char *stopName(int stop) { return descentStopName(static_cast<DescentStop>(stop)); }

void lapse(Run &run, size_t k, DescentTrace &trace)
{
    Descent d = descentOf(run.state(k));
    descentEnd(d, DESCENT_TIME, runRing(run, k), &trace);
    memcpy(run.state(k), &d, sizeof d);
}

}  // namespace

// A slice: 65536 ring-steps per thread, at least 1024 per ring, at most 4194304 per thread.
const RunKind RELAX_KIND = {
    "ringmech.relax", ringmech_layer_relax_OPTION_ROWS, ringmech_layer_relax_CHOICE_ROWS,
    ringmech_layer_relax_FIELD_NAMES, REPORT, sizeof REPORT / sizeof REPORT[0], DESCENT_DOUBLES, LAYER_AT(stop),
    LAYER_AT(done), LAYER_AT(energy), DESCENT_STOPS, stopName, DESCENT_TIME, DESCENT_ERROR, 65536.0, 1024.0,
    4194304.0, start, fail, resumable, slice, traced, lapse};

}  // namespace layer
