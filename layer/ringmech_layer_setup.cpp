// ringmech_layer_setup: the compiled body of ringmech.setup, which raises `failure` when it is
// not empty.
//   [s, failure] = ringmech_layer_setup(aRadius, bRadius, name, value, ...)
#include <math.h>

#include "api_version.h"
#include "arrays.h"
#include "interfaces.h"
#include "layer_tables.h"
#include "options.h"
#include "refusals.h"

RING_API_VERSION

using namespace layer;

namespace {

const char *const CALLER = "ringmech.setup";
RING_LAYER_TABLES(ringmech_layer_setup)
#define SETUP_ROW(name, kind, elements, presence, fallback, scope, needs) OPTION_##name,
enum { ringmech_layer_setup_OPTIONS(SETUP_ROW) OPTION_COUNT };
#undef SETUP_ROW

// RING_SETUP's results, by name: OUT_ax ... OUT_pairOut.
RING_ENTRY_POSITIONS(RING_SETUP)

}  // namespace

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    runEntry(nlhs, plhs, ringmech_layer_setup_INTERFACE.resultCount, [&](mxArray **out) {
        if (nrhs < 2)
            refuse("argumentCount", CALLER, "needs aRadius and bRadius, then options; received %s.",
                   counted(nrhs, "argument").c_str());
        const char *radiusNames[] = {"aRadius", "bRadius"};
        for (int k = 0; k < 2; ++k)
            if (!isRealScalar(prhs[k]))
                refuse("badRadius", CALLER, "%s must be a real double scalar; received %s.",
                       radiusNames[k], received(prhs[k]).c_str());
        const double a = mxGetPr(prhs[0])[0], b = mxGetPr(prhs[1])[0];
        for (int k = 0; k < 2; ++k)
            if (!((k == 0 ? a : b) > 0.0 && (k == 0 ? a : b) < HUGE_VAL))
                refuse("badRadius", CALLER, "%s must be finite and positive; received %s.", radiusNames[k],
                       received(prhs[k]).c_str());
        if (!(b < a))
            refuse("badRadius", CALLER,
                   "bRadius must be smaller than aRadius: contour B lies inside contour A; received "
                   "aRadius %s and bRadius %s.",
                   number(a).c_str(), number(b).c_str());
        OptionValue v[MOST_OPTIONS];
        readTableOptions(CALLER, ringmech_layer_setup_OPTION_ROWS, prhs + 2, nrhs - 2, 2, 0, v);

        // RING_SETUP's results: rows of 80 but the enclosed area (1x1) and the pair (1x2).
        mxArray *r[OUT_COUNT];
        double *p[OUT_COUNT];
        for (int k = 0; k < OUT_COUNT; ++k) {
            r[k] = newMatrix(1, k == OUT_enclosedArea ? 1 : k == OUT_pairOut ? 2 : RING_NODES);
            p[k] = mxGetPr(r[k]);
        }
        RingSetup setup;
        setup.ring = {p[OUT_ax], p[OUT_ay], p[OUT_bx], p[OUT_by]};
        setup.measures = {p[OUT_aLength], p[OUT_bLength], p[OUT_latLength], p[OUT_cellArea], p[OUT_enclosedArea]};
        setup.aLengthCopy = p[OUT_aLengthCopy];
        setup.profile0 = p[OUT_profile0];
        setup.profile1 = p[OUT_profile1];
        setup.uniform0 = p[OUT_uniform0];
        setup.profile2 = p[OUT_profile2];
        setup.uniform1 = p[OUT_uniform1];
        setup.uniform2 = p[OUT_uniform2];
        setup.uniform3 = p[OUT_uniform3];
        setup.pairOut = p[OUT_pairOut];
        const double *uniform = v[OPTION_Uniform].values;
        setupRing(a, b, v[OPTION_ProfileAmp].values,
                  v[OPTION_ProfileWidth].values, uniform[0], uniform[1], uniform[2], uniform[3],
                  v[OPTION_Pair].values, setup);

        // The ring, then every other result under its name, in the order of RING_SETUP.
        static const char *const ringNames[] = {"ax", "ay", "bx", "by"};
        mxArray *ring = newStruct(ringNames, 4);
        for (int k = OUT_ax; k <= OUT_by; ++k) setField(ring, ringNames[k], r[k]);
        mxArray *s = newStruct(ringmech_layer_setup_FIELD_NAMES, OUT_COUNT - 3);
        setField(s, "ring", ring);
        for (int k = OUT_by + 1; k < OUT_COUNT; ++k) setField(s, RING_SETUP_OUT[k], r[k]);
        out[0] = s;
    });
}
