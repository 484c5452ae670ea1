// ringmech_layer_relax_batch: the compiled body of ringmech.relax for a batch of rings.
//   [ring, info, ended, run, failure] = ringmech_layer_relax_batch(ring, coef, name, value, ...)
//   [ring, info, ended, run, failure] = ringmech_layer_relax_batch(run, ring)
// `ring` is a struct array of rings and `coef` a struct array of coefficient sets, as many of
// each or one of either for every element of the other. Each ring runs as ringmech.relax runs
// it alone; the rings are spread over 'Threads' threads. A ring or coefficient set that fails
// its checks fails that element only: its info holds the error, its ring is returned as given.
// failure is [] or a refusal of the whole call (options, counts).
// The batch goes in slices. Each call returns the rings that ended in it, with their info,
// as 1 x e struct arrays, and `ended`, their positions in the batch (from 1). `run` is []
// once every ring has ended, else the rings that go on, packed into plain arrays (fields
// coef, positions, state, from, index, threads), which the .m file hands back with the same
// `ring` argument for the next slice: so a slice costs the host nothing per ring that goes on.
#include <math.h>
#include <string.h>

#include <vector>

#include "interfaces.h"
#include "api_version.h"
#include "descent.h"
#include "layer.h"

RING_API_VERSION

using namespace layer;

namespace {

const char *const CALLER = "ringmech.relax";

enum { ringmech_layer_relax_batch_RESULTS(RING_OUT_POSITION) OUT_COUNT };  // interfaces.h

// Ring-steps per slice and thread: about a tenth of a second on one core of a current x86-64
// machine, as a single ring's slice. But each ring takes at least RING_STEPS steps per slice
// (its slice costs the host some arrays when it ends), unless that would make a slice longer
// than SLICE_MOST ring-steps per thread (a few seconds).
const double SLICE_STEPS = 65536.0, RING_STEPS = 1024.0, SLICE_MOST = 4194304.0;

const char *const INFO_NAMES[] = {"steps",    "accepted",  "energy", "forces", "maxForce", "stepLength",
                                  "halvings", "converged", "stop",   "error"};
const char *const RUN_NAMES[] = {"coef", "positions", "state", "from", "index", "threads"};
enum {
    RUN_FIELDS = 6,
    POSITIONS = 4 * RING_NODES,
    STRIDE = POSITIONS + 8  // a ring's coordinates (or forces) in a buffer: 64 bytes apart, so
                            // that threads moving neighbouring rings share no cache line
};

// A coefficient set packed into one column: coefficient c, every element of it (a scalar
// expanded), from row COEFFICIENT_OFFSET[c].
size_t coefficientOffset(int c)
{
    size_t offset = 0;
    for (int k = 0; k < c; ++k) offset += COEFFICIENT_ELEMENTS[k];
    return offset;
}
const size_t PACKED_COEFFICIENTS = coefficientOffset(COEFFICIENTS);

void pack(const Coefficients &c, double *column)
{
    for (int k = 0; k < COEFFICIENTS; ++k)
        memcpy(column + coefficientOffset(k), c.values[k], COEFFICIENT_ELEMENTS[k] * sizeof(double));
}

RingParameters unpacked(const double *column)
{
    const double *values[COEFFICIENTS];
    for (int k = 0; k < COEFFICIENTS; ++k) values[k] = column + coefficientOffset(k);
    return ringParametersFrom(values);
}

// One element of the batch.
struct Element {
    bool failed = false;
    Refusal refusal;
    size_t ring = 0;     // its element of the ring argument
    size_t set = 0;      // its parameters
    double index = 0;    // its position in the whole batch, from 1
    Descent d = {};
};

bool isRun(int nrhs, const mxArray *prhs[])
{
    if (nrhs != 2 || !mxIsStruct(prhs[0]) || mxGetNumberOfElements(prhs[0]) != 1 ||
        mxGetNumberOfFields(prhs[0]) != RUN_FIELDS)
        return false;
    for (const char *name : RUN_NAMES)
        if (mxGetFieldNumber(prhs[0], name) < 0) return false;
    return true;
}

[[noreturn]] void badRun()
{
    refuse("badRun", CALLER,
           "an unfinished batch must come back as the previous slice returned it, with the same "
           "rings; received one that is not.");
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

// An array of the shape of `like` holding `data` (RING_NODES doubles).
mxArray *vectorLike(const mxArray *like, const double *data)
{
    mxArray *a = newMatrix(mxGetM(like), mxGetN(like));
    memcpy(mxGetPr(a), data, RING_NODES * sizeof(double));
    return a;
}

void fillInfo(mxArray *info, size_t k, const Element &e, const Ring &shape, const double *forces)
{
    if (!e.failed) {
        mxArray *f[4];
        for (int c = 0; c < 4; ++c) f[c] = vectorLike(shape.field[0], forces + c * RING_NODES);
        fillReport(info, k, e.d, f);
        mxSetField(info, k, "error", newEmpty());
        return;
    }
    // A failed element ran nothing: its report says so, with the refusal.
    mxSetField(info, k, "steps", newScalar(0.0));
    mxSetField(info, k, "accepted", newScalar(0.0));
    mxSetField(info, k, "energy", newScalar(NAN));
    mxSetField(info, k, "forces", newEmpty());
    mxSetField(info, k, "maxForce", newScalar(NAN));
    mxSetField(info, k, "stepLength", newScalar(NAN));
    mxSetField(info, k, "halvings", newScalar(0.0));
    mxSetField(info, k, "converged", mxCreateLogicalScalar(false));
    mxSetField(info, k, "stop", mxCreateString("error"));
    mxSetField(info, k, "error", refusalStruct(e.refusal));
}

}  // namespace

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    runEntry(nlhs, plhs, OUT_COUNT, [&](mxArray **out) {
        const bool resumed = isRun(nrhs, prhs);
        if (!resumed && nrhs < 2)
            refuse("argumentCount", CALLER,
                   "needs rings, coefficient sets and the options StepLength and Steps; "
                   "received %s.",
                   counted(nrhs, "argument").c_str());
        const mxArray *rings = resumed ? prhs[1] : prhs[0];
        if (!rings || !mxIsStruct(rings)) {
            if (resumed) badRun();
            refuse("badRing", CALLER,
                   "the rings must be a struct array with fields ax, ay, bx and by, 80 elements "
                   "each; received %s.",
                   received(rings).c_str());
        }
        std::vector<Element> elements;
        std::vector<double> positions;         // the rings' coordinates, STRIDE apart
        std::vector<RingParameters> parameters;
        std::vector<Coefficients> sets;        // a first call's checked sets
        const double *packed = nullptr;        // a resumed batch's sets, packed
        bool shared = false;                   // one set for every ring
        double threads = 1.0;
        if (resumed) {
            const mxArray *run = prhs[0];
            const mxArray *state = mxGetField(run, 0, "state"), *index = mxGetField(run, 0, "index");
            const mxArray *from = mxGetField(run, 0, "from"), *t = mxGetField(run, 0, "threads");
            const mxArray *p = mxGetField(run, 0, "positions"), *coef = mxGetField(run, 0, "coef");
            const size_t m = index ? mxGetNumberOfElements(index) : 0;
            if (!realDoubles(index, m) || !realDoubles(state, m * DESCENT_DOUBLES) || !realDoubles(from, m) ||
                !realDoubles(t, 1) || !realDoubles(p, m * POSITIONS) || m == 0)
                badRun();
            shared = realDoubles(coef, PACKED_COEFFICIENTS) && m != 1;
            if (!shared && !realDoubles(coef, m * PACKED_COEFFICIENTS)) badRun();
            threads = mxGetPr(t)[0];
            if (!(threads >= 1.0 && threads < HUGE_VAL && floor(threads) == threads)) badRun();
            packed = mxGetPr(coef);
            const size_t available = mxGetNumberOfElements(rings);
            elements.resize(m);
            double last = 0.0;  // positions in the batch: whole and increasing, as handed back
            for (size_t k = 0; k < m; ++k) {
                Element &e = elements[k];
                memcpy(&e.d, mxGetPr(state) + k * DESCENT_DOUBLES, sizeof(Descent));
                e.index = mxGetPr(index)[k];
                const double r = mxGetPr(from)[k];
                const bool position = e.index > last && e.index < HUGE_VAL && floor(e.index) == e.index;
                last = e.index;
                if (!descentResumable(e.d) || !position ||
                    !(r >= 1.0 && r <= static_cast<double>(available) && floor(r) == r))
                    badRun();
                e.ring = static_cast<size_t>(r) - 1;
                e.set = shared ? 0 : k;
            }
            positions.resize(m * STRIDE);
            for (size_t k = 0; k < m; ++k)
                memcpy(&positions[k * STRIDE], mxGetPr(p) + k * POSITIONS, POSITIONS * sizeof(double));
            for (size_t j = 0; j < (shared ? 1 : m); ++j) parameters.push_back(unpacked(packed + j * PACKED_COEFFICIENTS));
        } else {
            const mxArray *coef = prhs[1];
            if (!mxIsStruct(coef))
                refuse("badCoefficients", CALLER,
                       "the coefficients must be a struct array of the 18 names (see "
                       "ringmech.coefficients); received %s.",
                       received(coef).c_str());
            const size_t n = batchCount(rings, coef);
            const bool oneRing = mxGetNumberOfElements(rings) == 1;
            shared = mxGetNumberOfElements(coef) == 1;
            const std::vector<Descent> runs = readRelaxOptions(CALLER, prhs + 2, nrhs - 2, n, &threads);
            // The checks, each ring and set once: an element fails with its ring's refusal,
            // else its set's.
            const size_t ringCount = oneRing ? 1 : n, setCount = shared ? 1 : n;
            std::vector<Ring> checked(ringCount);
            std::vector<Refusal> ringRefusal(ringCount), setRefusal(setCount);
            std::vector<char> ringFailed(ringCount, 0), setFailed(setCount, 0);
            sets.resize(setCount);
            for (size_t j = 0; j < ringCount; ++j) try {
                    checked[j] = checkRingAt(CALLER, rings, j);
                } catch (const Refusal &r) {
                    ringFailed[j] = 1;
                    ringRefusal[j] = r;
                }
            for (size_t j = 0; j < setCount; ++j) try {
                    checkCoefficientStructAt(CALLER, coef, j, sets[j]);
                } catch (const Refusal &r) {
                    setFailed[j] = 1;
                    setRefusal[j] = r;
                }
            for (size_t j = 0; j < setCount; ++j)
                parameters.push_back(setFailed[j] ? RingParameters() : parametersOf(sets[j]));
            elements.resize(n);
            positions.resize(n * STRIDE);
            for (size_t k = 0; k < n; ++k) {
                Element &e = elements[k];
                e.ring = oneRing ? 0 : k;
                e.set = shared ? 0 : k;
                e.index = static_cast<double>(k + 1);
                e.d = runs[k];
                if (ringFailed[e.ring] || setFailed[e.set]) {
                    e.failed = true;
                    e.refusal = ringFailed[e.ring] ? ringRefusal[e.ring] : setRefusal[e.set];
                    continue;
                }
                for (int c = 0; c < 4; ++c)
                    memcpy(&positions[k * STRIDE + c * RING_NODES], checked[e.ring].data[c],
                           RING_NODES * sizeof(double));
            }
        }

        // The runs, on the buffers above: nothing of the caller's is written.
        const size_t n = elements.size();
        std::vector<double> forces(n * STRIDE, 0.0);
        std::vector<DescentRing> work;
        std::vector<size_t> worked;
        work.reserve(n);
        for (size_t k = 0; k < n; ++k) {
            Element &e = elements[k];
            if (e.failed) continue;
            double *p = &positions[k * STRIDE], *f = &forces[k * STRIDE];
            const RingState state = {p, p + RING_NODES, p + 2 * RING_NODES, p + 3 * RING_NODES};
            const RingForces view = {f, f + RING_NODES, f + 2 * RING_NODES, f + 3 * RING_NODES, nullptr};
            work.push_back({state, parameters[e.set], view, e.d, 0.0});
            worked.push_back(k);
        }
        // Each ring's share of the slice: the slice of one thread, times the threads.
        const double used = threads < static_cast<double>(work.size()) ? threads : static_cast<double>(work.size());
        if (!work.empty()) {
            const double count = static_cast<double>(work.size());
            double budget = floor(SLICE_STEPS * used / count);
            const double most = floor(SLICE_MOST * used / count);
            if (budget < RING_STEPS) budget = RING_STEPS < most ? RING_STEPS : most;
            if (!(budget >= 1.0)) budget = 1.0;
            for (DescentRing &w : work) w.budget = budget;
            descendRings(ringKernelChosen(), work.data(), work.size(), static_cast<int>(used));
        }
        for (size_t j = 0; j < work.size(); ++j) elements[worked[j]].d = work[j].d;

        // The rings that ended, in the order of the batch; those that go on, packed.
        std::vector<size_t> ended, going;
        for (size_t k = 0; k < n; ++k)
            (elements[k].failed || elements[k].d.stop != DESCENT_RUNNING ? ended : going).push_back(k);
        mxArray *ringOut = newStructMatrix(rings, 1, ended.size());
        mxArray *infoOut = mxCreateStructMatrix(1, static_cast<mwSize>(ended.size()), 10,
                                                const_cast<const char **>(INFO_NAMES));
        mxArray *where = newMatrix(1, ended.size());
        for (size_t j = 0; j < ended.size(); ++j) {
            const Element &e = elements[ended[j]];
            mxGetPr(where)[j] = e.index;
            if (e.failed) {
                fillRing(ringOut, j, rings, e.ring, nullptr);
                fillInfo(infoOut, j, e, Ring(), nullptr);
                continue;
            }
            Ring shape;
            try {
                shape = checkRingAt(CALLER, rings, e.ring);
            } catch (const Refusal &) {
                badRun();  // only a resumed batch's rings can have changed
            }
            mxArray *coordinates[4];
            for (int c = 0; c < 4; ++c)
                coordinates[c] = vectorLike(shape.field[c], &positions[ended[j] * STRIDE + c * RING_NODES]);
            fillRing(ringOut, j, rings, e.ring, coordinates);
            fillInfo(infoOut, j, e, shape, &forces[ended[j] * STRIDE]);
        }
        out[OUT_ring] = ringOut;
        out[OUT_info] = infoOut;
        out[OUT_ended] = where;
        if (going.empty()) {
            out[OUT_run] = newEmpty();
            return;
        }
        const size_t m = going.size();
        const bool oneSet = shared && m > 1;
        mxArray *coef = newMatrix(PACKED_COEFFICIENTS, oneSet ? 1 : m);
        mxArray *p = newMatrix(POSITIONS, m), *state = newMatrix(DESCENT_DOUBLES, m);
        mxArray *from = newMatrix(1, m), *index = newMatrix(1, m);
        for (size_t j = 0; j < m; ++j) {
            const Element &e = elements[going[j]];
            if (!oneSet || j == 0) {
                double *column = mxGetPr(coef) + j * PACKED_COEFFICIENTS;
                if (resumed)
                    memcpy(column, packed + e.set * PACKED_COEFFICIENTS, PACKED_COEFFICIENTS * sizeof(double));
                else
                    pack(sets[e.set], column);
            }
            memcpy(mxGetPr(p) + j * POSITIONS, &positions[going[j] * STRIDE], POSITIONS * sizeof(double));
            memcpy(mxGetPr(state) + j * DESCENT_DOUBLES, &e.d, sizeof(Descent));
            mxGetPr(from)[j] = static_cast<double>(e.ring + 1);
            mxGetPr(index)[j] = e.index;
        }
        mxArray *run = newStruct(RUN_NAMES, RUN_FIELDS);
        setField(run, "coef", coef);
        setField(run, "positions", p);
        setField(run, "state", state);
        setField(run, "from", from);
        setField(run, "index", index);
        setField(run, "threads", newScalar(threads));
        out[OUT_run] = run;
    });
}
