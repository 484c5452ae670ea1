// ringmech_layer_relax: the compiled body of ringmech.relax, for one ring and for many.
//   [ring, info, run] = ringmech_layer_relax(ring, coef, name, value, ...)
//   [ring, info, run] = ringmech_layer_relax(run, ring)
// A run of the relaxation (run_relax.cpp), taken and returned as run_entry.cpp describes.
#include "api_version.h"
#include "run.h"

RING_API_VERSION

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    layer::runCall(layer::RELAX_KIND, nlhs, plhs, nrhs, prhs);
}
