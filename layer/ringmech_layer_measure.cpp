// ringmech_layer_measure: the compiled body of ringmech.measure, which raises `failure` when
// it is not empty.
//   [m, failure] = ringmech_layer_measure(ring)
#include "interfaces.h"
#include "api_version.h"
#include "layer.h"

RING_API_VERSION

using namespace layer;

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    runEntry(nlhs, plhs, ringmech_layer_measure_INTERFACE.resultCount, [&](mxArray **out) {
        const char *caller = "ringmech.measure";
        if (nrhs != 1)
            refuse("argumentCount", caller, "takes one argument, the ring; received %s.",
                   counted(nrhs, "argument").c_str());
        const Ring ring = checkRing(caller, prhs[0]);
        static const char *const names[] = {"aLength",  "bLength",      "latLength",
                                            "cellArea", "enclosedArea", "lateral"};
        mxArray *m = newStruct(names, 6);
        mxArray *a[6];
        for (int k = 0; k < 6; ++k) a[k] = k == 4 ? newMatrix(1, 1) : newMatrix(1, RING_NODES);
        measureRing(ringStateOf(ring.data),
                    {mxGetPr(a[0]), mxGetPr(a[1]), mxGetPr(a[2]), mxGetPr(a[3]), mxGetPr(a[4])});
        // Element k of lateral: lateral edge k, as the lateral coefficients are indexed.
        const double *latLength = mxGetPr(a[2]);
        double *lateral = mxGetPr(a[5]);
        for (int k = 0; k < RING_NODES; ++k) lateral[k] = latLength[(k + RING_NODES - 1) % RING_NODES];
        for (int k = 0; k < 6; ++k) setField(m, names[k], a[k]);
        out[0] = m;
    });
}
