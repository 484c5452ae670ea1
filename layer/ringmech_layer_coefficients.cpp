// ringmech_layer_coefficients: the compiled body of ringmech.coefficients (with arguments),
// which raises `failure` when it is not empty.
//   [coef, failure] = ringmech_layer_coefficients(name, value, ...)
//   [coef, failure] = ringmech_layer_coefficients(s)
#include "api_version.h"
#include "checks.h"
#include "interfaces.h"
#include "reports.h"

RING_API_VERSION

using namespace layer;

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    runEntry(nlhs, plhs, ringmech_layer_coefficients_INTERFACE.resultCount, [&](mxArray **out) {
        Coefficients c;
        checkCoefficients("ringmech.coefficients", prhs, nrhs, 0, c);
        out[0] = coefficientStruct(c);
    });
}
