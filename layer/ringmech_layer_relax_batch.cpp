// ringmech_layer_relax_batch: the compiled body of ringmech.relax for a batch of rings.
//   [ring, info, run, failure] = ringmech_layer_relax_batch(ring, coef, name, value, ...)
//   [ring, info, run, failure] = ringmech_layer_relax_batch(run)
// `ring` is a struct array of rings and `coef` a struct array of coefficient sets, as many of
// each or one of either for every element of the other. Each ring runs as ringmech.relax runs
// it alone; the rings are spread over 'Threads' threads. A ring or coefficient set that fails
// its checks fails that element only: its info holds the error, its ring is returned as given.
// `ring` and `info` are struct arrays of the batch's shape; failure is [] or a refusal of the
// whole call (options, counts). The batch goes in slices: `run` is [] when every ring ended,
// else a struct of the rings that go on (fields ring, coef, state, threads and index, their
// positions in the batch), which the .m file hands back for the next slice; each slice's ring
// and info replace those elements.
#include <math.h>
#include <string.h>

#include <vector>

#include "binding.h"
#include "descent.h"
#include "layer.h"

RING_API_VERSION

using namespace layer;

namespace {

const char *const CALLER = "ringmech.relax";

enum { ringmech_layer_relax_batch_RESULTS(RING_OUT_POSITION) OUT_COUNT };  // interfaces.h

// Ring-steps per slice and thread: about a tenth of a second on one core of a current x86-64
// machine, as a single ring's slice. But each ring takes at least RING_STEPS steps per slice
// (a slice costs about 0.1 ms per ring in the host's arrays, whatever it runs), unless that
// would make a slice longer than SLICE_MOST ring-steps per thread (a few seconds).
const double SLICE_STEPS = 65536.0, RING_STEPS = 1024.0, SLICE_MOST = 4194304.0;

const char *const INFO_NAMES[] = {"steps",    "accepted",  "energy", "forces", "maxForce", "stepLength",
                                  "halvings", "converged", "stop",   "error"};
const char *const RUN_NAMES[] = {"ring", "coef", "state", "threads", "index"};
const char *const FORCE_NAMES[] = {"fax", "fay", "fbx", "fby"};

// One element of the batch.
struct Element {
    bool failed = false;
    Refusal refusal;
    size_t ring = 0, coef = 0;  // its elements of the ring and coefficient arrays
    double index = 0;           // its position in the whole batch, from 1
    Descent d = {};
    mxArray *coordinates[4] = {}, *forces[4] = {};
};

bool isRunStruct(int nrhs, const mxArray *prhs[])
{
    if (nrhs != 1 || !mxIsStruct(prhs[0]) || mxGetNumberOfElements(prhs[0]) != 1 ||
        mxGetNumberOfFields(prhs[0]) != 5)
        return false;
    for (const char *name : RUN_NAMES)
        if (mxGetFieldNumber(prhs[0], name) < 0) return false;
    return true;
}

[[noreturn]] void badRun()
{
    refuse("badRun", CALLER,
           "an unfinished batch must come back as the previous slice returned it; received one "
           "that is not.");
}

bool realDoubles(const mxArray *a, size_t n)
{
    return a && mxIsDouble(a) && !mxIsComplex(a) && !mxIsSparse(a) && mxGetNumberOfElements(a) == n;
}

// The elements of `ring` and `coef` as many, or one of either: their count.
size_t batchCount(const mxArray *ring, const mxArray *coef)
{
    const size_t rings = mxGetNumberOfElements(ring), sets = mxGetNumberOfElements(coef);
    if (rings != sets && rings != 1 && sets != 1)
        refuse("badBatch", CALLER,
               "the rings and the coefficient sets must be as many, or one of them one; received "
               "%zu rings and %zu coefficient sets.",
               rings, sets);
    return rings == 1 ? sets : rings;
}

mxArray *infoStruct(size_t rows, size_t columns)
{
    return mxCreateStructMatrix(static_cast<mwSize>(rows), static_cast<mwSize>(columns), 10,
                                const_cast<const char **>(INFO_NAMES));
}

void fillInfo(mxArray *info, size_t k, const Element &e)
{
    const Descent &d = e.d;
    mxArray *forces = e.failed ? newEmpty() : newStruct(FORCE_NAMES, 4);
    double largest = NAN;
    if (!e.failed) {
        for (int c = 0; c < 4; ++c) setField(forces, FORCE_NAMES[c], e.forces[c]);
        const RingForces f = {mxGetPr(e.forces[0]), mxGetPr(e.forces[1]), mxGetPr(e.forces[2]),
                              mxGetPr(e.forces[3]), nullptr};
        largest = largestForce(f);
    }
    mxSetField(info, k, "steps", newScalar(e.failed ? 0.0 : d.done));
    mxSetField(info, k, "accepted", newScalar(e.failed ? 0.0 : d.accepted));
    mxSetField(info, k, "energy", newScalar(e.failed ? NAN : d.energy));
    mxSetField(info, k, "forces", forces);
    mxSetField(info, k, "maxForce", newScalar(largest));
    mxSetField(info, k, "stepLength", newScalar(e.failed ? NAN : d.stepLength));
    mxSetField(info, k, "halvings", newScalar(e.failed ? 0.0 : d.halved));
    mxSetField(info, k, "converged", mxCreateLogicalScalar(!e.failed && d.converged != 0.0));
    mxSetField(info, k, "stop",
               mxCreateString(e.failed ? "error" : descentStopName(static_cast<DescentStop>(d.stop))));
    mxSetField(info, k, "error", e.failed ? refusalStruct(e.refusal) : newEmpty());
}

}  // namespace

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    runEntry(nlhs, plhs, OUT_COUNT, [&](mxArray **out) {
        const bool resumed = isRunStruct(nrhs, prhs);
        if (!resumed && nrhs < 2)
            refuse("argumentCount", CALLER,
                   "needs rings, coefficient sets and the options StepLength and Steps; "
                   "received %s.",
                   counted(nrhs, "argument").c_str());
        const mxArray *rings = resumed ? mxGetField(prhs[0], 0, "ring") : prhs[0];
        const mxArray *sets = resumed ? mxGetField(prhs[0], 0, "coef") : prhs[1];
        if (!rings || !mxIsStruct(rings))
            refuse("badRing", CALLER,
                   "the rings must be a struct array with fields ax, ay, bx and by, 80 elements "
                   "each; received %s.",
                   received(rings).c_str());
        if (!sets || !mxIsStruct(sets))
            refuse("badCoefficients", CALLER,
                   "the coefficients must be a struct array of the 18 names (see "
                   "ringmech.coefficients); received %s.",
                   received(sets).c_str());
        const size_t n = batchCount(rings, sets);
        const bool oneRing = mxGetNumberOfElements(rings) == 1, oneSet = mxGetNumberOfElements(sets) == 1;

        std::vector<Element> elements(n);
        double threads = 1.0;
        if (resumed) {
            const mxArray *state = mxGetField(prhs[0], 0, "state");
            const mxArray *index = mxGetField(prhs[0], 0, "index");
            const mxArray *t = mxGetField(prhs[0], 0, "threads");
            if (!realDoubles(state, n * DESCENT_DOUBLES) || !realDoubles(index, n) || !realDoubles(t, 1))
                badRun();
            threads = mxGetPr(t)[0];
            if (!(threads >= 1.0 && threads < HUGE_VAL && floor(threads) == threads)) badRun();
            for (size_t k = 0; k < n; ++k) {
                memcpy(&elements[k].d, mxGetPr(state) + k * DESCENT_DOUBLES, sizeof(Descent));
                elements[k].index = mxGetPr(index)[k];
                if (!descentResumable(elements[k].d) || !(elements[k].index >= 1.0)) badRun();
            }
        } else {
            const std::vector<Descent> runs = readRelaxOptions(CALLER, prhs + 2, nrhs - 2, n, &threads);
            for (size_t k = 0; k < n; ++k) {
                elements[k].d = runs[k];
                elements[k].index = static_cast<double>(k + 1);
            }
        }

        // The checks, each ring and set once: an element fails with its ring's refusal, else
        // its set's. A resumed batch holds only rings that passed.
        const size_t ringCount = oneRing ? 1 : n, setCount = oneSet ? 1 : n;
        std::vector<Ring> checkedRings(ringCount);
        std::vector<Coefficients> checkedSets(setCount);
        std::vector<Refusal> ringRefusal(ringCount), setRefusal(setCount);
        std::vector<char> ringFailed(ringCount, 0), setFailed(setCount, 0);
        for (size_t j = 0; j < ringCount; ++j) try {
                checkedRings[j] = checkRingAt(CALLER, rings, j);
            } catch (const Refusal &r) {
                ringFailed[j] = 1;
                ringRefusal[j] = r;
            }
        for (size_t j = 0; j < setCount; ++j) try {
                checkCoefficientStructAt(CALLER, sets, j, checkedSets[j]);
            } catch (const Refusal &r) {
                setFailed[j] = 1;
                setRefusal[j] = r;
            }
        std::vector<RingParameters> parameters(setCount);
        for (size_t j = 0; j < setCount; ++j)
            if (!setFailed[j]) parameters[j] = parametersOf(checkedSets[j]);

        // The runs work on copies: nothing of the caller's is written.
        std::vector<DescentRing> work;
        work.reserve(n);
        for (size_t k = 0; k < n; ++k) {
            Element &e = elements[k];
            e.ring = oneRing ? 0 : k;
            e.coef = oneSet ? 0 : k;
            if (ringFailed[e.ring] || setFailed[e.coef]) {
                if (resumed) badRun();
                e.failed = true;
                e.refusal = ringFailed[e.ring] ? ringRefusal[e.ring] : setRefusal[e.coef];
                continue;
            }
            const Ring &r = checkedRings[e.ring];
            double *p[4], *f[4];
            for (int c = 0; c < 4; ++c) {
                e.coordinates[c] = newMatrix(mxGetM(r.field[c]), mxGetN(r.field[c]));
                p[c] = mxGetPr(e.coordinates[c]);
                memcpy(p[c], r.data[c], RING_NODES * sizeof(double));
                e.forces[c] = newMatrix(mxGetM(r.field[0]), mxGetN(r.field[0]));
                f[c] = mxGetPr(e.forces[c]);
            }
            work.push_back({ringStateOf(p), parameters[e.coef], {f[0], f[1], f[2], f[3], nullptr}, e.d, 0.0});
        }

        // Each ring's share of the slice: the slice of one thread, times the threads.
        const double used = threads < static_cast<double>(work.size()) ? threads : static_cast<double>(work.size());
        const double count = static_cast<double>(work.size());
        double budget = floor(SLICE_STEPS * used / count);
        const double most = floor(SLICE_MOST * used / count);
        if (budget < RING_STEPS) budget = RING_STEPS < most ? RING_STEPS : most;
        if (!(budget >= 1.0)) budget = 1.0;
        for (DescentRing &w : work) w.budget = budget;
        descendRings(ringKernelChosen(), work.data(), work.size(), static_cast<int>(used));

        // The results, in the batch's shape; the rings that go on, in `run`.
        const mxArray *shape = oneRing && n != 1 ? sets : rings;
        const size_t rows = mxGetM(shape), columns = n == 0 ? 0 : n / mxGetM(shape);
        mxArray *ringOut = newStructMatrix(rings, resumed ? 1 : rows, resumed ? n : columns);
        mxArray *infoOut = infoStruct(resumed ? 1 : rows, resumed ? n : columns);
        std::vector<size_t> going;
        for (size_t k = 0, w = 0; k < n; ++k) {
            Element &e = elements[k];
            if (!e.failed) {
                e.d = work[w++].d;
                if (e.d.stop == DESCENT_RUNNING) going.push_back(k);
            }
            if (e.d.stop == DESCENT_RUNNING && !e.failed) {
                // The ring that goes on keeps its own copy of the coordinates.
                mxArray *copies[4];
                for (int c = 0; c < 4; ++c) copies[c] = mxDuplicateArray(e.coordinates[c]);
                fillRing(ringOut, k, rings, e.ring, copies);
            } else {
                fillRing(ringOut, k, rings, e.ring, e.failed ? nullptr : e.coordinates);
            }
            fillInfo(infoOut, k, e);
        }
        out[OUT_ring] = ringOut;
        out[OUT_info] = infoOut;
        if (going.empty()) {
            out[OUT_run] = newEmpty();
            return;
        }
        const size_t m = going.size();
        mxArray *run = newStruct(RUN_NAMES, 5);
        mxArray *runRings = newStructMatrix(rings, 1, m);
        mxArray *runSets = mxCreateStructMatrix(1, static_cast<mwSize>(oneSet ? 1 : m), COEFFICIENTS,
                                                const_cast<const char **>(COEFFICIENT_NAMES));
        mxArray *state = newMatrix(DESCENT_DOUBLES, m), *index = newMatrix(1, m);
        for (size_t j = 0; j < m; ++j) {
            const Element &e = elements[going[j]];
            fillRing(runRings, j, rings, e.ring, e.coordinates);
            if (!oneSet || j == 0) fillCoefficients(runSets, oneSet ? 0 : j, checkedSets[e.coef]);
            memcpy(mxGetPr(state) + j * DESCENT_DOUBLES, &e.d, sizeof(Descent));
            mxGetPr(index)[j] = e.index;
        }
        setField(run, "ring", runRings);
        setField(run, "coef", runSets);
        setField(run, "state", state);
        setField(run, "threads", newScalar(threads));
        setField(run, "index", index);
        out[OUT_run] = run;
    });
}
