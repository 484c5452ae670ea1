// ringmech_layer_measure: the compiled body of ringmech.measure, which raises `failure` when
// it is not empty.
//   [m, failure] = ringmech_layer_measure(ring)
// For a ring set (a struct whose fields are 80 x N, a ring per column) each measure holds a
// column per ring: 80 x N, the enclosed area 1 x N.
#include "api_version.h"
#include "arrays.h"
#include "checks.h"
#include "interfaces.h"
#include "layer_tables.h"
#include "refusals.h"

RING_API_VERSION

using namespace layer;

namespace {
const char *const CALLER = "ringmech.measure";
RING_LAYER_TABLES(ringmech_layer_measure)
enum { A_LENGTH, B_LENGTH, LAT_LENGTH, CELL_AREA, ENCLOSED_AREA, LATERAL, MEASURES };
}  // namespace

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    runEntry(nlhs, plhs, ringmech_layer_measure_INTERFACE.resultCount, [&](mxArray **out) {
        if (nrhs != 1)
            refuse("argumentCount", CALLER, "takes one argument, the ring; received %s.",
                   counted(nrhs, "argument").c_str());
        const Rings rings = ringsOf(CALLER, prhs[0], false);
        if (rings.form == RINGS_ARRAY) checkRing(CALLER, prhs[0]);  // one ring or a ring set only
        const size_t n = rings.count;
        const bool set = rings.form == RINGS_SET;
        const double *data[4];
        if (!set) ringData(CALLER, rings, 0, data);  // one ring: checked before any result
        mxArray *m = newStruct(ringmech_layer_measure_FIELD_NAMES, MEASURES);
        double *a[MEASURES];
        for (int k = 0; k < MEASURES; ++k) {
            const size_t rows = k == ENCLOSED_AREA ? 1 : RING_NODES;
            mxArray *v = set ? newMatrix(rows, n) : newMatrix(1, rows);
            setField(m, ringmech_layer_measure_FIELD_NAMES[k], v);
            a[k] = mxGetPr(v);
        }
        for (size_t r = 0; r < n; ++r) {
            if (set) ringData(CALLER, rings, r, data);
            const RingState ring = {const_cast<double *>(data[0]), const_cast<double *>(data[1]),
                                    const_cast<double *>(data[2]), const_cast<double *>(data[3])};
            const size_t at = r * RING_NODES;
            measureRing(ring, {a[A_LENGTH] + at, a[B_LENGTH] + at, a[LAT_LENGTH] + at, a[CELL_AREA] + at,
                               a[ENCLOSED_AREA] + r});
            // Element k of lateral: lateral edge k, as the lateral coefficients are indexed.
            for (int k = 0; k < RING_NODES; ++k)
                a[LATERAL][at + k] = a[LAT_LENGTH][at + (k + RING_NODES - 1) % RING_NODES];
        }
        out[0] = m;
    });
}
