// Host binding shared by the four plug-ins: count checks, result creation, data pointers
// and the records built over them. Only host functions every MEX host provides are used.
#ifndef RINGMECH_PLUGINS_BINDING_H
#define RINGMECH_PLUGINS_BINDING_H

#include <stddef.h>

#include "mex.h"
#include "ring.h"

// Exact counts, the argument count first, each failing through the host's error call.
void checkCounts(int nlhs, int resultCount, int nrhs, int argumentCount);

// Creates result `slot` as a real rows x columns double matrix and stores it at once.
void createResult(mxArray *plhs[], int slot, size_t rows, size_t columns);

// Data pointers of every result in slot order, then of every argument in order.
void takePointers(int nlhs, mxArray *plhs[], double **results, int nrhs, const mxArray *prhs[],
                  double **arguments);

// The ring of arguments 0 to 3 and the coefficients of arguments 4 to 21.
RingState ringStateAt(double *const *arguments);
RingParameters ringParametersAt(double *const *arguments);

// The release code and target API a plug-in reports. MATLAB's own build links its version
// file, which defines this function, so it is defined here only for the other hosts.
#ifndef MATLAB_MEX_FILE
#define RING_API_VERSION(releaseCode, targetApi)                                            \
    extern "C" void mexfilerequiredapiversion(unsigned int *release, unsigned int *api)     \
    {                                                                                        \
        *release = (releaseCode);                                                            \
        *api = (targetApi);                                                                  \
    }
#else
#define RING_API_VERSION(releaseCode, targetApi)
#endif

#endif
