// The compiled body of a run's entry, for one ring and for many (ringmech_layer_relax and
// ringmech_layer_balance, one RunKind each):
//   [ring, info, run] = ENTRY(ring, coef, name, value, ...)
//   [ring, info, run] = ENTRY(run, ring)
// ring is one ring, a ring set (a struct whose fields are 80 x N, a ring per column) or a
// struct array of rings; coef one coefficient set, one whose values may hold a column per
// ring, or a struct array of sets (run.h). A run goes in slices of a bounded number of steps:
// while it goes on, `run` is the unfinished run, which the .m file hands back with the same
// `ring` argument for the next slice (and can be interrupted between them), ring is [] and
// info a struct of where the run stands (`progress`) and, with a trace, the slice's `trace`.
// When every ring has ended:
//   - one ring under one set: ring is the ring the run ended with, info its report, run [];
//   - else run is a struct of `report`, the report of every ring one column each
//     (runReportRows), and ring the ring set for a ring set, or a struct of the rings' ax,
//     ay, bx, by, 80 x N each, for the .m file to put into its rings.
// When the call is refused, ring and info are [] and run the refusal (a struct of message
// and identifier): the run's place, so that the end of one ring's run is run [] alone.
#include <string.h>

#include <vector>

#include "arrays.h"
#include "interfaces.h"
#include "refusals.h"
#include "reports.h"
#include "run.h"

namespace layer {

namespace {

enum { OUT_ring, OUT_info, OUT_run, OUT_COUNT };
static_assert(ringmech_layer_relax_INTERFACE.resultCount == OUT_COUNT &&
                  ringmech_layer_balance_INTERFACE.resultCount == OUT_COUNT,
              "the run's entries return ring, info and run");

// The coordinates of every ring, c = 0..3: ax, ay, bx, by; one ring's shaped like its own.
void coordinatesOf(const Run &run, mxArray *coordinates[4])
{
    for (int c = 0; c < 4; ++c) {
        const mxArray *like = run.single ? run.given[c] : nullptr;
        coordinates[c] = like ? newMatrix(mxGetM(like), mxGetN(like)) : newMatrix(RING_NODES, run.rings);
        for (size_t k = 0; k < run.rings; ++k)
            memcpy(mxGetPr(coordinates[c]) + k * RING_NODES, ringCoordinates(run, k, c),
                   RING_NODES * sizeof(double));
    }
}

// The ring of a run of one ring, or the rings of a batch (a ring set, or plain).
mxArray *ringsOut(const Run &run, const mxArray *rings)
{
    mxArray *coordinates[4];
    coordinatesOf(run, coordinates);
    if (run.form != RINGS_ARRAY && (run.single || run.form == RINGS_SET)) return ringLike(rings, coordinates);
    static const char *const names[] = {"ax", "ay", "bx", "by"};
    mxArray *plain = newStruct(names, 4);
    for (int c = 0; c < 4; ++c) setField(plain, names[c], coordinates[c]);
    return plain;
}

// The report of a run of one ring: the forces shaped like the ring's ax.
mxArray *singleReport(const Run &run)
{
    const mxArray *ax = run.given[0];
    mxArray *f[4];
    for (int c = 0; c < 4; ++c) f[c] = matrixOf(ringForces(run, 0, c), mxGetM(ax), mxGetN(ax));
    return runReport(run, f);
}

// The slice's trace (null without one): whether the run keeps one, from its first ring (the
// trace options are the same for every ring, and a failed ring keeps them).
mxArray *sliceTrace(const Run &run, const std::vector<DescentTrace> &traces)
{
    const int traced = run.rings > 0 && run.kind->traced ? run.kind->traced(run.state(0)) : 0;
    if (!traced) return nullptr;
    std::vector<const DescentTrace *> slice;
    for (const DescentTrace &t : traces) slice.push_back(&t);
    return traceStruct(slice.data(), slice.size(), traced == 2, !run.single);
}

}  // namespace

void runCall(const RunKind &kind, int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    runEntry(nlhs, plhs, OUT_COUNT, [&](mxArray **out) {
        const bool resumed = isRun(nrhs, prhs);
        Run run(kind);
        if (resumed)
            resumeRun(run, prhs[0], prhs[1]);
        else
            startRun(run, nrhs, prhs);
        const mxArray *rings = resumed ? prhs[1] : prhs[0];
        std::vector<DescentTrace> traces(run.rings);
        sliceRun(run, traces);
        mxArray *trace = sliceTrace(run, traces);
        if (runRunning(run)) {
            static const char *const sliceNames[] = {"progress", "trace"};
            out[OUT_ring] = newEmpty();
            out[OUT_info] = newStruct(sliceNames, trace ? 2 : 1);
            setField(out[OUT_info], "progress", progressStruct(run));
            if (trace) setField(out[OUT_info], "trace", trace);
            out[OUT_run] = runStruct(run);
            return;
        }
        out[OUT_ring] = ringsOut(run, rings);
        if (run.single) {
            out[OUT_info] = singleReport(run);
            if (trace) mxSetField(out[OUT_info], 0, "trace", trace);
            return;  // run: [] (runEntry)
        }
        static const char *const reportName[] = {"report"};
        out[OUT_info] = newEmpty();
        out[OUT_run] = newStruct(reportName, 1);
        setField(out[OUT_run], "report", runReportRows(run, rings, trace));
    });
}

}  // namespace layer
