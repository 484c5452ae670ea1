// ringmech.relax's run, from its arguments or as handed back, and its slices (relax_run.h).
#include "relax_run.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

#include <chrono>
#include <initializer_list>
#include <string>

#include "arrays.h"
#include "options.h"

namespace layer {

namespace {

// Ring-steps per slice and thread: about a tenth of a second on one core of a current x86-64
// machine. But each ring takes at least RING_STEPS steps per slice (a slice costs the host
// some time), unless that would make a slice longer than SLICE_MOST ring-steps per thread (a
// few seconds). Recorded rings per slice (80 x 4 doubles each), so that a slice's trace stays
// small.
const double SLICE_STEPS = 65536.0, RING_STEPS = 1024.0, SLICE_MOST = 4194304.0;
const size_t SLICE_RINGS = 4096;

const char *const RUN_FIELDS[] = {"positions", "forces",   "state", "coef",   "failed",
                                  "failures",  "settings", "form",  "single", "check"};
enum { RUN_FIELD_COUNT = sizeof RUN_FIELDS / sizeof RUN_FIELDS[0], POSITIONS = 4 * RING_NODES };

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

// A failed ring's run: it never ran, and its report says so. It keeps the batch's record
// options, which the entry reads from the first ring's run.
Descent failedRun(const Descent &given)
{
    Descent d = {};
    d.recordEvery = given.recordEvery;
    d.recordRings = given.recordRings;
    d.energy = NAN;
    d.stepLength = NAN;
    d.stop = DESCENT_ERROR;
    return d;
}

// Every ring's coordinates into the run; a ring that fails its checks fails alone in a batch
// (one ring for every set: each of them).
void takeRings(const char *caller, const Rings &given, bool batch, RelaxRun &run,
               std::vector<Refusal> &refusal)
{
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
                memcpy(&run.positions[j * RELAX_STRIDE + c * RING_NODES], data[c], RING_NODES * sizeof(double));
        if (one) return;
    }
}

// Room for the positions and forces of `rings` rings, zero.
void allocateRings(RelaxRun &run, size_t rings)
{
    double *all = run.one;
    if (rings > 1) {
        run.heap.assign(2 * RELAX_STRIDE * rings, 0.0);
        all = run.heap.data();
    } else {
        memset(run.one, 0, sizeof run.one);
    }
    run.positions = all;
    run.forces = all + RELAX_STRIDE * (rings > 1 ? rings : 1);
}

// The expanded scalars of a checked set kept in the run's storage (which has room for
// them), so that the set's parameters may point there after the check's scratch is gone.
void keepExpansions(const Coefficients &c, RelaxRun &run, const double *kept[COEFFICIENTS])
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
void reserveExpansions(RelaxRun &run, size_t sets, const Coefficients &first)
{
    size_t each = 0;
    for (int k = 0; k < COEFFICIENTS; ++k) each += first.values[k] == first.expanded[k] ? 1 : 0;
    if (each > 0) run.storage.reserve((sets == 1 ? each : sets * COEFFICIENTS) * RING_NODES);
}

// Every ring's coefficient set: one for all when one set without a column per ring serves
// every ring, else one per ring, each pointing into the values given. A set that fails its
// checks fails its rings alone in a batch.
void takeSets(const char *caller, const mxArray *coef, bool batch, RelaxRun &run,
              std::vector<Refusal> &refusal)
{
    Coefficients c;
    const double *kept[COEFFICIENTS];
    const auto fail = [&](const Refusal &r, size_t first, size_t last) {
        if (!batch) throw r;
        for (size_t j = first; j < last; ++j)
            if (refusal[j].identifier.empty()) refusal[j] = r;
    };
    if (!mxIsStruct(coef) || mxGetNumberOfElements(coef) == 1) {
        try {
            checkCoefficientStruct(caller, coef, c, run.rings);
        } catch (const Refusal &r) {
            fail(r, 0, run.rings);
            run.sets.assign(1, RingParameters());
            return;
        }
        reserveExpansions(run, 1, c);
        keepExpansions(c, run, kept);
        const size_t count = perRing(c) ? run.rings : 1;
        run.sets.clear();
        for (size_t k = 0; k < count; ++k) run.sets.push_back(parametersFor(c, k, kept));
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

// A 64-bit hash of the run's arrays, as two doubles of 32 bits each: a run that comes back
// with another value anywhere is refused.
void hashInto(uint64_t &h, const double *p, size_t n)
{
    for (size_t k = 0; k < n; ++k) {
        uint64_t bits;
        memcpy(&bits, &p[k], sizeof bits);
        h = (h ^ bits) * 0x100000001b3ull;
        h ^= h >> 29;
    }
}

// The hash of a run whose sets are packed in `coef` (`columns` columns).
uint64_t runHash(const RelaxRun &run, const double *coef, size_t columns)
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (size_t k = 0; k < run.rings; ++k) {
        hashInto(h, &run.positions[k * RELAX_STRIDE], POSITIONS);
        hashInto(h, &run.forces[k * RELAX_STRIDE], POSITIONS);
    }
    hashInto(h, reinterpret_cast<const double *>(run.runs.data()), run.runs.size() * DESCENT_DOUBLES);
    hashInto(h, coef, columns * PACKED_COEFFICIENTS);
    hashInto(h, run.failed.data(), run.failed.size());
    const double rest[6] = {run.settings.threads,        run.settings.progress,
                            run.settings.timeLimit,      run.started,
                            static_cast<double>(run.form), run.single ? 1.0 : 0.0};
    hashInto(h, rest, 6);
    for (const Refusal &r : run.refusals)
        for (const std::string *text : {&r.identifier, &r.message}) {
            const double length = static_cast<double>(text->size());
            hashInto(h, &length, 1);
            for (unsigned char c : *text) {
                const double x = c;
                hashInto(h, &x, 1);
            }
        }
    return h;
}

// The machine's steady clock in seconds: only differences of it are used.
double now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

[[noreturn]] void badRun(const char *caller)
{
    refuse("badRun", caller,
           "an unfinished run must come back as the previous slice returned it, with the same "
           "rings; received one that is not.");
}

// The refusals of a handed-back run's failed rings: as many as it has failed rings, each a
// message and an identifier (the hash then holds them to what the slice handed out).
void readFailures(const char *caller, const mxArray *failures, RelaxRun &run)
{
    size_t count = 0;
    for (double f : run.failed) count += f != 0.0 ? 1 : 0;
    if (!failures || !mxIsStruct(failures) || mxGetNumberOfElements(failures) != count ||
        mxGetNumberOfFields(failures) != 2)
        badRun(caller);
    for (size_t k = 0; k < count; ++k) {
        const mxArray *m = mxGetField(failures, k, "message"), *i = mxGetField(failures, k, "identifier");
        if (!m || !i || !isTextRow(m) || !isTextRow(i)) badRun(caller);
        run.refusals.push_back({textOf(i), textOf(m)});
    }
}

// Field `name` of a handed-back run: a real double matrix of rows x columns, or refused.
const double *runField(const char *caller, const mxArray *run, const char *name, size_t rows, size_t columns)
{
    const mxArray *v = mxGetField(run, 0, name);
    if (!v || !isRealDouble(v) || mxGetNumberOfDimensions(v) != 2 || mxGetM(v) != rows || mxGetN(v) != columns)
        badRun(caller);
    return mxGetPr(v);
}

}  // namespace

void startRelax(RelaxRun &run, const char *caller, int nrhs, const mxArray *const prhs[])
{
    if (nrhs < 2)
        refuse("argumentCount", caller,
               "needs a ring, a coefficient set and the options StepLength and Steps; received %s.",
               counted(nrhs, "argument").c_str());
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
        takeRings(caller, given, false, run, refusal);
        takeSets(caller, coef, false, run, refusal);
    }
    run.runs = readRelaxOptions(caller, prhs + 2, nrhs - 2, run.rings, batch, run.settings);
    run.started = now();
    if (batch) {
        takeRings(caller, given, true, run, refusal);
        takeSets(caller, coef, true, run, refusal);
    }
    for (size_t k = 0; k < run.rings; ++k)
        if (!refusal[k].identifier.empty()) {
            run.failed[k] = 1.0;
            run.runs[k] = failedRun(run.runs[k]);
            run.refusals.push_back(refusal[k]);
        }
}

bool isRelaxRun(int nrhs, const mxArray *const prhs[])
{
    return nrhs == 2 && mxIsStruct(prhs[0]) && mxGetNumberOfElements(prhs[0]) == 1 &&
           mxGetFieldNumber(prhs[0], "check") >= 0 && mxGetFieldNumber(prhs[0], "state") >= 0;
}

void resumeRelax(RelaxRun &run, const char *caller, const mxArray *given, const mxArray *rings)
{
    const mxArray *s = mxGetField(given, 0, "state"), *coef = mxGetField(given, 0, "coef");
    if (mxGetNumberOfFields(given) != RUN_FIELD_COUNT || !s || !isRealDouble(s) || !coef || !isRealDouble(coef))
        badRun(caller);
    const size_t n = mxGetN(s), sets = mxGetN(coef);
    run.rings = n;
    if (n == 0 || (sets != 1 && sets != n)) badRun(caller);
    const double *state = runField(caller, given, "state", DESCENT_DOUBLES, n);
    const double *positions = runField(caller, given, "positions", POSITIONS, n);
    const double *forces = runField(caller, given, "forces", POSITIONS, n);
    const double *packed = runField(caller, given, "coef", PACKED_COEFFICIENTS, sets);
    const double *failed = runField(caller, given, "failed", 1, n);
    const double *scalars[4];
    const char *const names[4] = {"settings", "form", "single", "check"};
    const size_t columns[4] = {4, 1, 1, 2};
    for (int k = 0; k < 4; ++k) scalars[k] = runField(caller, given, names[k], 1, columns[k]);
    run.settings = {scalars[0][0], scalars[0][1], scalars[0][2]};
    run.started = scalars[0][3];
    // Only the values a slice hands out (the hash reads them as given, but the run keeps
    // them as numbers: +0, never -0).
    const double form = scalars[1][0], single = scalars[2][0];
    if (!(form == RINGS_ONE || form == RINGS_SET || form == RINGS_ARRAY) || signbit(form) ||
        !(single == 0.0 || single == 1.0) || signbit(single))
        badRun(caller);
    run.form = static_cast<RingForm>(static_cast<int>(form));
    run.single = single != 0.0;
    allocateRings(run, n);
    for (size_t k = 0; k < n; ++k) {
        memcpy(&run.positions[k * RELAX_STRIDE], positions + k * POSITIONS, POSITIONS * sizeof(double));
        memcpy(&run.forces[k * RELAX_STRIDE], forces + k * POSITIONS, POSITIONS * sizeof(double));
    }
    run.runs.resize(n);
    memcpy(run.runs.data(), state, n * sizeof(Descent));
    run.storage.assign(packed, packed + sets * PACKED_COEFFICIENTS);
    for (size_t j = 0; j < sets; ++j) run.sets.push_back(unpackedCoefficients(&run.storage[j * PACKED_COEFFICIENTS]));
    run.failed.assign(failed, failed + n);
    readFailures(caller, mxGetField(given, 0, "failures"), run);
    const uint64_t h = runHash(run, packed, sets);
    if (static_cast<double>(h >> 32) != scalars[3][0] || static_cast<double>(h & 0xffffffffu) != scalars[3][1])
        badRun(caller);
    for (const Descent &d : run.runs)
        if (d.stop == DESCENT_RUNNING && !descentResumable(d)) badRun(caller);
    // The rings the first call was given: their form and count, so that the result is built
    // like them.
    const bool ok = rings && mxIsStruct(rings) &&
                    (run.form == RINGS_ARRAY ? mxGetNumberOfElements(rings) == n
                                             : mxGetNumberOfElements(rings) == 1);
    if (!ok) badRun(caller);
    if (run.form != RINGS_ARRAY) try {
            const Rings r = ringsOf(caller, rings, false);
            if (r.form != run.form || (r.form == RINGS_SET && r.count != n)) badRun(caller);
            if (r.form == RINGS_ONE) {
                const Ring one = checkRing(caller, rings);
                for (int c = 0; c < 4; ++c) run.given[c] = one.field[c];
            }
        } catch (const Refusal &) {
            badRun(caller);
        }
}

bool relaxRunning(const RelaxRun &run)
{
    for (const Descent &d : run.runs)
        if (d.stop == DESCENT_RUNNING) return true;
    return false;
}

void sliceRelax(RelaxRun &run, std::vector<DescentTrace> &traces)
{
    if (now() - run.started >= run.settings.timeLimit) {  // false for a limit of Inf
        for (size_t k = 0; k < run.rings; ++k) {  // each ring still going ends as a run of its steps
            double *p = &run.positions[k * RELAX_STRIDE];
            const RingState ring = {p, p + RING_NODES, p + 2 * RING_NODES, p + 3 * RING_NODES};
            if (run.runs[k].stop == DESCENT_RUNNING) descentEnd(run.runs[k], DESCENT_TIME, ring, &traces[k]);
        }
        return;
    }
    std::vector<DescentRing> work;
    std::vector<size_t> worked;
    for (size_t k = 0; k < run.rings; ++k) {
        if (run.runs[k].stop != DESCENT_RUNNING) continue;
        double *p = &run.positions[k * RELAX_STRIDE], *f = &run.forces[k * RELAX_STRIDE];
        const RingState state = {p, p + RING_NODES, p + 2 * RING_NODES, p + 3 * RING_NODES};
        const RingForces view = {f, f + RING_NODES, f + 2 * RING_NODES, f + 3 * RING_NODES, nullptr};
        work.push_back({state, run.sets[run.sets.size() == 1 ? 0 : k], view, run.runs[k], 0.0, &traces[k], 0});
        worked.push_back(k);
    }
    if (work.empty()) return;
    // Each ring's share of the slice: the slice of one thread, times the threads.
    const double count = static_cast<double>(work.size());
    const double used = run.settings.threads < count ? run.settings.threads : count;
    double budget = floor(SLICE_STEPS * used / count);
    const double most = floor(SLICE_MOST * used / count);
    if (budget < RING_STEPS) budget = RING_STEPS < most ? RING_STEPS : most;
    if (!(budget >= 1.0)) budget = 1.0;
    const size_t records = SLICE_RINGS / work.size();
    for (DescentRing &w : work) {
        w.budget = budget;
        w.traceLimit = w.d.recordRings == 0.0 ? static_cast<size_t>(-1) : records > 0 ? records : 1;
    }
    descendRings(ringKernelChosen(), work.data(), work.size(), static_cast<int>(used));
    for (size_t j = 0; j < work.size(); ++j) run.runs[worked[j]] = work[j].d;
}

mxArray *runStruct(const RelaxRun &run)
{
    const size_t n = run.rings;
    mxArray *s = newStruct(RUN_FIELDS, RUN_FIELD_COUNT);
    mxArray *positions = newMatrix(POSITIONS, n), *forces = newMatrix(POSITIONS, n);
    for (size_t k = 0; k < n; ++k) {
        memcpy(mxGetPr(positions) + k * POSITIONS, &run.positions[k * RELAX_STRIDE], POSITIONS * sizeof(double));
        memcpy(mxGetPr(forces) + k * POSITIONS, &run.forces[k * RELAX_STRIDE], POSITIONS * sizeof(double));
    }
    setField(s, "positions", positions);
    setField(s, "forces", forces);
    setField(s, "state", matrixOf(reinterpret_cast<const double *>(run.runs.data()), DESCENT_DOUBLES, n));
    mxArray *coef = newMatrix(PACKED_COEFFICIENTS, run.sets.size());
    for (size_t j = 0; j < run.sets.size(); ++j) packParameters(run.sets[j], mxGetPr(coef) + j * PACKED_COEFFICIENTS);
    setField(s, "coef", coef);
    setField(s, "failed", matrixOf(run.failed.data(), 1, n));
    setField(s, "failures", failuresOf(run));
    const double settings[4] = {run.settings.threads, run.settings.progress, run.settings.timeLimit, run.started};
    setField(s, "settings", matrixOf(settings, 1, 4));
    setField(s, "form", newScalar(static_cast<double>(run.form)));
    setField(s, "single", newScalar(run.single ? 1.0 : 0.0));
    const uint64_t h = runHash(run, mxGetPr(coef), run.sets.size());
    const double check[2] = {static_cast<double>(h >> 32), static_cast<double>(h & 0xffffffffu)};
    setField(s, "check", matrixOf(check, 1, 2));
    return s;
}

mxArray *progressStruct(const RelaxRun &run)
{
    static const char *const names[] = {"steps", "energy", "maxForce", "finished", "rings", "seconds"};
    double steps = 0.0, finished = 0.0;
    for (const Descent &d : run.runs) {
        steps += d.done;
        finished += d.stop != DESCENT_RUNNING ? 1.0 : 0.0;
    }
    const bool one = run.rings == 1;
    const double values[6] = {steps,
                              one ? run.runs[0].energy : NAN,
                              one ? largestForce(ringForces(run, 0, 0), ringForces(run, 0, 1), ringForces(run, 0, 2),
                                                 ringForces(run, 0, 3))
                                  : NAN,
                              finished,
                              static_cast<double>(run.rings),
                              now() - run.started};
    mxArray *p = newStruct(names, 6);
    for (int k = 0; k < 6; ++k) setField(p, names[k], newScalar(values[k]));
    return p;
}

mxArray *failuresOf(const RelaxRun &run)
{
    static const char *const names[] = {"message", "identifier"};
    const size_t n = run.refusals.size();
    mxArray *all = mxCreateStructMatrix(1, static_cast<mwSize>(n), 2, const_cast<const char **>(names));
    for (size_t k = 0; k < n; ++k) {
        mxSetField(all, k, "message", mxCreateString(run.refusals[k].message.c_str()));
        mxSetField(all, k, "identifier", mxCreateString(run.refusals[k].identifier.c_str()));
    }
    return all;
}

}  // namespace layer
