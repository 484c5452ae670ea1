// ringmech_layer_relax: the compiled body of ringmech.relax.
//   [ring, info] = ringmech_layer_relax(ring, coef, name, value, ...)
//   [ring, info] = ringmech_layer_relax(run)
// When the run ended in this call, `ring` is the relaxed ring and `info` its report. Else
// `ring` is [] and `info` is either a refusal (a struct of message and identifier, which the
// .m file raises), or a struct of one field, batch, when the rings or the coefficient sets
// are a struct array (a batch, for ringmech_layer_relax_batch), or a struct of `run`, the
// unfinished run (a struct of ring, coef and state), and `slice`, the report so far: a run goes in slices of a bounded number of steps,
// and the .m file hands `run` back for the next slice (and can be interrupted between them).
// Each slice's report holds its part of the trace.
#include <math.h>
#include <string.h>

#include "interfaces.h"
#include "api_version.h"
#include "descent.h"
#include "layer.h"

RING_API_VERSION

using namespace layer;

namespace {

const char *const CALLER = "ringmech.relax";

enum { ringmech_layer_relax_RESULTS(RING_OUT_POSITION) OUT_COUNT };  // interfaces.h

// Steps per slice: about a tenth of a second on one core of a current x86-64 machine.
const double SLICE_STEPS = 65536.0;
// Recorded rings per slice (80 x 4 doubles each), so that a slice's trace stays small.
const size_t SLICE_RINGS = 4096;

// A run handed back by the .m file: a struct of exactly the fields ring, coef and state.
bool isRun(int nrhs, const mxArray *prhs[])
{
    return nrhs == 1 && mxIsStruct(prhs[0]) && mxGetNumberOfElements(prhs[0]) == 1 &&
           mxGetNumberOfFields(prhs[0]) == 3 && mxGetFieldNumber(prhs[0], "ring") >= 0 &&
           mxGetFieldNumber(prhs[0], "coef") >= 0 && mxGetFieldNumber(prhs[0], "state") >= 0;
}

mxArray *column(const std::vector<DescentRecord> &records, double DescentRecord::*field)
{
    mxArray *c = newMatrix(records.size(), 1);
    double *p = mxGetPr(c);
    for (size_t k = 0; k < records.size(); ++k) p[k] = records[k].*field;
    return c;
}

mxArray *traceStruct(const DescentTrace &trace, bool rings)
{
    static const char *const names[] = {"step", "energy", "maxForce", "stepLength", "ax", "ay", "bx", "by"};
    mxArray *t = newStruct(names, rings ? 8 : 4);
    setField(t, "step", column(trace.records, &DescentRecord::step));
    setField(t, "energy", column(trace.records, &DescentRecord::energy));
    setField(t, "maxForce", column(trace.records, &DescentRecord::maxForce));
    setField(t, "stepLength", column(trace.records, &DescentRecord::stepLength));
    if (rings) {
        const size_t n = trace.records.size();
        for (int c = 0; c < 4; ++c) {
            mxArray *a = newMatrix(RING_NODES, n);
            double *p = mxGetPr(a);
            for (size_t k = 0; k < n; ++k)
                memcpy(p + k * RING_NODES, trace.rings.data() + (4 * k + c) * RING_NODES,
                       RING_NODES * sizeof(double));
            setField(t, names[4 + c], a);
        }
    }
    return t;
}

}  // namespace

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    runEntry(nlhs, plhs, OUT_COUNT, [&](mxArray **out) {
        const bool resumed = isRun(nrhs, prhs);
        // A struct array of rings or of coefficient sets is a batch, for the .m file to hand
        // to ringmech_layer_relax_batch (told here, where it costs nothing).
        const auto many = [](const mxArray *a) { return mxIsStruct(a) && mxGetNumberOfElements(a) != 1; };
        if (!resumed && nrhs >= 2 && (many(prhs[0]) || many(prhs[1]))) {
            static const char *const batchName[] = {"batch"};
            mxArray *batch = newStruct(batchName, 1);
            setField(batch, "batch", mxCreateLogicalScalar(true));
            out[OUT_ring] = newEmpty();
            out[OUT_info] = batch;
            return;
        }
        if (!resumed && nrhs < 2)
            refuse("argumentCount", CALLER,
                   "needs a ring, a coefficient set and the options StepLength and Steps; "
                   "received %s.",
                   counted(nrhs, "argument").c_str());
        const mxArray *ringArgument = resumed ? mxGetField(prhs[0], 0, "ring") : prhs[0];
        const Ring ring = checkRing(CALLER, ringArgument);
        Coefficients c;
        checkCoefficientStruct(CALLER, resumed ? mxGetField(prhs[0], 0, "coef") : prhs[1], c);
        Descent d;
        if (resumed) {
            const mxArray *state = mxGetField(prhs[0], 0, "state");
            bool ok = state && mxIsDouble(state) && !mxIsComplex(state) && !mxIsSparse(state) &&
                      mxGetNumberOfElements(state) == DESCENT_DOUBLES;
            if (ok) {
                memcpy(&d, mxGetPr(state), sizeof d);
                ok = descentResumable(d);
            }
            if (!ok)
                refuse("badRun", CALLER,
                       "an unfinished run must come back as the previous slice returned it; "
                       "received a state that is not one.");
        } else {
            d = readRelaxOptions(CALLER, prhs + 2, nrhs - 2, 0, nullptr)[0];
        }

        // The run works on copies: nothing of the caller's is written.
        mxArray *coordinates[4];
        double *positions[4];
        for (int k = 0; k < 4; ++k) {
            coordinates[k] = newMatrix(mxGetM(ring.field[k]), mxGetN(ring.field[k]));
            positions[k] = mxGetPr(coordinates[k]);
            memcpy(positions[k], ring.data[k], RING_NODES * sizeof(double));
        }
        mxArray *f[4];
        double *force[4];
        for (int k = 0; k < 4; ++k) {
            f[k] = newMatrix(mxGetM(ring.field[0]), mxGetN(ring.field[0]));
            force[k] = mxGetPr(f[k]);
        }
        const RingState state = ringStateOf(positions);
        const RingParameters parameters = parametersOf(c);
        const RingForces forces = {force[0], force[1], force[2], force[3], nullptr};
        DescentTrace trace;
        const bool rings = d.recordRings != 0.0;
        descend(ringKernelChosen(), state, parameters, forces, d, SLICE_STEPS, &trace,
                rings ? SLICE_RINGS : static_cast<size_t>(-1));

        static const char *const infoNames[] = {"steps",      "accepted", "energy",    "forces",
                                                "maxForce",   "stepLength", "halvings", "converged",
                                                "stop",       "trace"};
        const bool traced = d.recordEvery > 0.0;
        mxArray *info = newStruct(infoNames, traced ? 10 : 9);
        fillReport(info, 0, d, f);
        if (traced) setField(info, "trace", traceStruct(trace, rings));
        mxArray *relaxed = ringLike(ringArgument, coordinates);
        if (d.stop != DESCENT_RUNNING) {
            out[OUT_ring] = relaxed;
            out[OUT_info] = info;
            return;
        }
        out[OUT_ring] = newEmpty();
        static const char *const runNames[] = {"ring", "coef", "state"};
        mxArray *run = newStruct(runNames, 3);
        setField(run, "ring", relaxed);
        setField(run, "coef", coefficientStruct(c));
        mxArray *saved = newMatrix(1, DESCENT_DOUBLES);
        memcpy(mxGetPr(saved), &d, sizeof d);
        setField(run, "state", saved);
        static const char *const goingOn[] = {"run", "slice"};
        mxArray *more = newStruct(goingOn, 2);
        setField(more, "run", run);
        setField(more, "slice", info);
        out[OUT_info] = more;
    });
}
