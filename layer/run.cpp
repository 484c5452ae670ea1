// A run from its arguments, and its slices (run.h).
#include "run.h"

#include <math.h>
#include <string.h>

#include <chrono>
#include <string>

#include "arrays.h"

namespace layer {

double runClock()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

namespace {

// The counts of rings and sets as many, or one of them one: their batch's count.
size_t batchCount(const char *caller, size_t rings, size_t sets)
{
    if (rings != sets && rings != 1 && sets != 1)
        refuse("badBatch", caller,
               "the rings and the coefficient sets must be as many, or one of them one; received "
               "%zu rings and %zu coefficient sets.",
               rings, sets);
    return rings == 1 ? sets : rings;
}

// Every ring's coordinates into the run; a ring that fails its checks fails alone in a batch
// (one ring for every set: each of them).
void takeRings(const Rings &given, bool batch, Run &run, std::vector<Refusal> &refusal)
{
    const char *caller = run.kind->caller;
    const bool one = given.form == RINGS_ONE;
    for (size_t k = 0; k < run.rings; ++k) {
        const double *data[4];
        try {
            if (one) {
                const Ring r = checkRingAt(caller, given.given, 0);
                for (int c = 0; c < 4; ++c) data[c] = r.data[c], run.given[c] = r.field[c];
            } else {
                ringData(caller, given, k, data);
            }
        } catch (const Refusal &r) {
            if (!batch) throw;
            for (size_t j = k; j < (one ? run.rings : k + 1); ++j) refusal[j] = r;
            if (one) return;
            continue;
        }
        for (size_t j = k; j < (one ? run.rings : k + 1); ++j)
            for (int c = 0; c < 4; ++c)
                memcpy(&run.positions[j * RUN_STRIDE + c * RING_NODES], data[c], RING_NODES * sizeof(double));
        if (one) return;
    }
}

// The expanded scalars of a checked set kept in the run's storage (which has room for
// them), so that the set's parameters may point there after the check's scratch is gone.
void keepExpansions(const Coefficients &c, Run &run, const double *kept[COEFFICIENTS])
{
    for (int k = 0; k < COEFFICIENTS; ++k) {
        kept[k] = nullptr;
        if (c.values[k] != c.expanded[k]) continue;
        const size_t at = run.storage.size();
        run.storage.insert(run.storage.end(), c.expanded[k], c.expanded[k] + RING_NODES);
        kept[k] = &run.storage[at];
    }
}

// Room for the expanded scalars of `sets` coefficient sets when `first` has any (of one set,
// as many as it has; of many, as many as any set may have), reserved so that what is kept
// there never moves; none (no block taken) when it has none.
void reserveExpansions(Run &run, size_t sets, const Coefficients &first)
{
    size_t each = 0;
    for (int k = 0; k < COEFFICIENTS; ++k) each += first.values[k] == first.expanded[k] ? 1 : 0;
    if (each > 0) run.storage.reserve((sets == 1 ? each : sets * COEFFICIENTS) * RING_NODES);
}

// One set for every ring: one for all when it has no column per ring, else one per ring,
// each pointing into the values given.
void takeOneSet(const mxArray *coef, Run &run)
{
    Coefficients c;
    const double *kept[COEFFICIENTS];
    checkCoefficientStruct(run.kind->caller, coef, c, run.rings);
    reserveExpansions(run, 1, c);
    keepExpansions(c, run, kept);
    const size_t count = perRing(c) ? run.rings : 1;
    run.sets.clear();
    for (size_t k = 0; k < count; ++k) run.sets.push_back(parametersFor(c, k, kept));
}

// Every ring's coefficient set: one set for all (takeOneSet), or a struct array of sets, one
// per ring. A set that fails its checks fails its rings alone in a batch.
void takeSets(const mxArray *coef, bool batch, Run &run, std::vector<Refusal> &refusal)
{
    const char *caller = run.kind->caller;
    const auto fail = [&](const Refusal &r, size_t first, size_t last) {
        if (!batch) throw r;
        for (size_t j = first; j < last; ++j)
            if (refusal[j].identifier.empty()) refusal[j] = r;
    };
    if (!mxIsStruct(coef) || mxGetNumberOfElements(coef) == 1) {
        try {
            takeOneSet(coef, run);
        } catch (const Refusal &r) {
            fail(r, 0, run.rings);
            run.sets.assign(1, RingParameters());
        }
        return;
    }
    run.sets.assign(run.rings, RingParameters());
    SetFields fields;
    try {
        fields = setFieldsOf(caller, coef);
    } catch (const Refusal &r) {
        fail(r, 0, run.rings);
        return;
    }
    Coefficients c;
    const double *kept[COEFFICIENTS];
    for (size_t k = 0; k < run.rings; ++k) {
        try {
            checkCoefficientStructAt(caller, coef, k, fields, c);
        } catch (const Refusal &r) {
            fail(r, k, k + 1);
            continue;
        }
        if (run.storage.capacity() == 0) reserveExpansions(run, run.rings, c);  // nothing kept yet
        keepExpansions(c, run, kept);
        run.sets[k] = parametersFor(c, 0, kept);
    }
}

// The value of the table's row `name` (one for the whole run).
double settingOf(const Run &run, const OptionValue *values, const char *name)
{
    int row = 0;
    while (strcmp(run.kind->options[row].name, name) != 0) ++row;
    return values[row][0];
}

// The options (arguments[0 .. count-1], after the ring and the coefficients), read from the
// kind's table: one state for one ring, or one per ring of a batch, and the settings.
void readRunOptions(Run &run, const mxArray *const *arguments, int count, bool batch)
{
    const RunKind &kind = *run.kind;
    OptionValue v[MOST_OPTIONS];
    readTableOptions(kind.caller, kind.options, arguments, count, 2, batch ? run.rings : 0, v, kind.choices);
    run.states.assign(run.rings * kind.stateDoubles, 0.0);
    if (run.rings > 0) kind.start(kind.caller, v, run.rings, run.state(0));
    run.settings = {settingOf(run, v, "Threads"), settingOf(run, v, "Progress"), settingOf(run, v, "TimeLimit")};
}

// A first call with too few arguments: what it needs, the table's required options among it.
[[noreturn]] void tooFew(const RunKind &kind, int nrhs)
{
    std::vector<const char *> required;
    for (const OptionRow *row = kind.options; row->name; ++row)
        if (row->presence == OPTION_REQUIRED) required.push_back(row->name);
    std::string needs = required.empty() ? "a ring and a coefficient set" : "a ring, a coefficient set and the option";
    if (required.size() > 1) needs += "s";
    for (size_t k = 0; k < required.size(); ++k)
        needs += std::string(k == 0 ? " " : k + 1 == required.size() ? " and " : ", ") + required[k];
    refuse("argumentCount", kind.caller, "needs %s; received %s.", needs.c_str(), counted(nrhs, "argument").c_str());
}

}  // namespace

void allocateRings(Run &run, size_t rings)
{
    double *all = run.one;
    if (rings > 1) {
        run.heap.assign(2 * RUN_STRIDE * rings, 0.0);
        all = run.heap.data();
    } else {
        memset(run.one, 0, sizeof run.one);
    }
    run.positions = all;
    run.forces = all + RUN_STRIDE * (rings > 1 ? rings : 1);
}

void startRun(Run &run, int nrhs, const mxArray *const prhs[])
{
    const char *caller = run.kind->caller;
    if (nrhs < 2) tooFew(*run.kind, nrhs);
    const mxArray *coef = prhs[1];
    const bool manySets = mxIsStruct(coef) && mxGetNumberOfElements(coef) != 1;
    const Rings given = ringsOf(caller, prhs[0], manySets);
    const bool batch = manySets || given.form != RINGS_ONE;
    if (batch && !mxIsStruct(coef))
        refuse("badCoefficients", caller,
               "the coefficients must be a struct array of the 18 names (see ringmech.coefficients); "
               "received %s.",
               received(coef).c_str());
    run.form = given.form;
    run.single = !batch;
    run.rings = batch ? batchCount(caller, given.count, mxGetNumberOfElements(coef)) : 1;
    allocateRings(run, run.rings);
    run.failed.assign(run.rings, 0.0);
    std::vector<Refusal> refusal(run.rings);
    // One ring: its checks in the order they have always run, the options last; a batch reads
    // its options first, and a ring or set that fails its checks fails alone.
    if (!batch) {
        takeRings(given, false, run, refusal);
        takeSets(coef, false, run, refusal);
    }
    readRunOptions(run, prhs + 2, nrhs - 2, batch);
    run.started = runClock();
    if (batch) {
        takeRings(given, true, run, refusal);
        takeSets(coef, true, run, refusal);
    }
    for (size_t k = 0; k < run.rings; ++k)
        if (!refusal[k].identifier.empty()) {
            run.failed[k] = 1.0;
            run.kind->fail(run.state(k));
            run.refusals.push_back(refusal[k]);
        }
}

RingState runRing(Run &run, size_t k)
{
    double *p = &run.positions[k * RUN_STRIDE];
    return {p, p + RING_NODES, p + 2 * RING_NODES, p + 3 * RING_NODES};
}

RingForces runForces(Run &run, size_t k, double *energy)
{
    double *f = &run.forces[k * RUN_STRIDE];
    return {f, f + RING_NODES, f + 2 * RING_NODES, f + 3 * RING_NODES, energy};
}

bool runRunning(const Run &run)
{
    for (size_t k = 0; k < run.rings; ++k)
        if (run.running(k)) return true;
    return false;
}

void sliceRun(Run &run, std::vector<DescentTrace> &traces)
{
    const RunKind &kind = *run.kind;
    const bool late = runClock() - run.started >= run.settings.timeLimit;  // false for a limit of Inf
    std::vector<size_t> running;
    for (size_t k = 0; k < run.rings; ++k) {
        if (!run.running(k)) continue;
        if (!late) running.push_back(k);
        else if (kind.lapse) kind.lapse(run, k, traces[k]);
        else run.state(k)[kind.stopAt] = kind.timeStop;
    }
    if (running.empty()) return;
    // Each ring's share of the slice: the slice of one thread, times the threads.
    const double count = static_cast<double>(running.size());
    const double used = run.settings.threads < count ? run.settings.threads : count;
    double budget = floor(kind.sliceSteps * used / count);
    const double most = floor(kind.sliceMost * used / count);
    if (budget < kind.ringSteps) budget = kind.ringSteps < most ? kind.ringSteps : most;
    if (!(budget >= 1.0)) budget = 1.0;
    kind.slice(run, running.data(), running.size(), budget, static_cast<int>(used), traces);
}

mxArray *progressStruct(const Run &run)
{
    static const char *const names[] = {"steps", "energy", "maxForce", "finished", "rings", "seconds"};
    const RunKind &kind = *run.kind;
    double steps = 0.0, finished = 0.0;
    for (size_t k = 0; k < run.rings; ++k) {
        steps += run.state(k)[kind.doneAt];
        finished += run.running(k) ? 0.0 : 1.0;
    }
    const bool one = run.rings == 1;
    const double values[6] = {steps,
                              one ? run.state(0)[kind.energyAt] : NAN,
                              one ? largestForce(ringForces(run, 0, 0), ringForces(run, 0, 1), ringForces(run, 0, 2),
                                                 ringForces(run, 0, 3))
                                  : NAN,
                              finished,
                              static_cast<double>(run.rings),
                              runClock() - run.started};
    mxArray *p = newStruct(names, 6);
    for (int k = 0; k < 6; ++k) setField(p, names[k], newScalar(values[k]));
    return p;
}

}  // namespace layer
