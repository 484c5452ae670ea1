// ringmech_layer_balance: the compiled body of ringmech.balance, for one ring and for many.
//   [ring, info, run] = ringmech_layer_balance(ring, coef, name, value, ...)
//   [ring, info, run] = ringmech_layer_balance(run, ring)
// A run of the balance (run_balance.cpp), taken and returned as run_entry.cpp describes.
#include "api_version.h"
#include "run.h"

RING_API_VERSION

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    layer::runCall(layer::BALANCE_KIND, nlhs, plhs, nrhs, prhs);
}
