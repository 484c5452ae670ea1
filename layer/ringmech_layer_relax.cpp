// ringmech_layer_relax: the compiled body of ringmech.relax, for one ring and for many.
//   [ring, info, run] = ringmech_layer_relax(ring, coef, name, value, ...)
//   [ring, info, run] = ringmech_layer_relax(run, ring)
// ring is one ring, a ring set (a struct whose fields are 80 x N, a ring per column) or a
// struct array of rings; coef one coefficient set, one whose values may hold a column per
// ring, or a struct array of sets (relax_run.h). A run goes in slices of a bounded number of
// steps: while it goes on, `run` is the unfinished run, which the .m file hands back with the
// same `ring` argument for the next slice (and can be interrupted between them), ring is []
// and info a struct of where the run stands (`progress`) and the slice's `trace`. When every
// ring has ended:
//   - one ring under one set: ring is the relaxed ring, info its report, run [];
//   - else run is a struct of `report`, the report of every ring one column each
//     (relaxReportRows), and ring the relaxed ring set for a ring set, or a struct of the
//     rings' ax, ay, bx, by, 80 x N each, for the .m file to put into its rings.
// When the call is refused, ring and info are [] and run the refusal (a struct of message
// and identifier): the run's place, so that the end of one ring's run is run [] alone.
#include <math.h>
#include <string.h>

#include <vector>

#include "api_version.h"
#include "arrays.h"
#include "interfaces.h"
#include "layer_tables.h"
#include "refusals.h"
#include "relax_run.h"
#include "reports.h"

RING_API_VERSION

using namespace layer;

namespace {

const char *const CALLER = "ringmech.relax";

RING_ENTRY_POSITIONS(ringmech_layer_relax)

// The coordinates of every ring, c = 0..3: ax, ay, bx, by; one ring's shaped like its own.
void coordinatesOf(const RelaxRun &run, mxArray *coordinates[4])
{
    for (int c = 0; c < 4; ++c) {
        const mxArray *like = run.single ? run.given[c] : nullptr;
        coordinates[c] = like ? newMatrix(mxGetM(like), mxGetN(like)) : newMatrix(RING_NODES, run.rings);
        for (size_t k = 0; k < run.rings; ++k)
            memcpy(mxGetPr(coordinates[c]) + k * RING_NODES, ringCoordinates(run, k, c),
                   RING_NODES * sizeof(double));
    }
}

// The ring of a run of one ring, or the rings of a batch (relaxed ring set, or plain).
mxArray *ringsOut(const RelaxRun &run, const mxArray *rings)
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
mxArray *singleReport(const RelaxRun &run)
{
    const mxArray *ax = run.given[0];
    mxArray *f[4];
    for (int c = 0; c < 4; ++c) f[c] = matrixOf(ringForces(run, 0, c), mxGetM(ax), mxGetN(ax));
    return relaxReport(run.runs[0], f);
}

}  // namespace

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    runEntry(nlhs, plhs, OUT_COUNT, [&](mxArray **out) {
        const bool resumed = isRelaxRun(nrhs, prhs);
        RelaxRun run;
        if (resumed)
            resumeRelax(run, CALLER, prhs[0], prhs[1]);
        else
            startRelax(run, CALLER, nrhs, prhs);
        const mxArray *rings = resumed ? prhs[1] : prhs[0];
        std::vector<DescentTrace> traces(run.rings);
        sliceRelax(run, traces);
        const bool traced = !run.runs.empty() && run.runs[0].recordEvery > 0.0;
        mxArray *trace = nullptr;
        if (traced) {
            std::vector<const DescentTrace *> slice;
            for (const DescentTrace &t : traces) slice.push_back(&t);
            trace = traceStruct(slice.data(), slice.size(), run.runs[0].recordRings != 0.0, !run.single);
        }
        if (relaxRunning(run)) {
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
        setField(out[OUT_run], "report", relaxReportRows(run, rings, trace));
    });
}
