// Host binding shared by the four plug-ins and the array entries (ringmech_relax,
// ringmech_relax_batch): count checks, argument checks against the entry's table in
// interfaces.h, result creation, data pointers and the records built over them. Only host
// functions every MEX host provides are used.
#ifndef RINGMECH_GATEWAY_BINDING_H
#define RINGMECH_GATEWAY_BINDING_H

#include <stddef.h>

#include "interfaces.h"
#include "mex.h"
#include "api_version.h"
#include "ring.h"

// Checks a call of `entry` before anything is created, each check failing through the host's
// error call: exact counts, the argument count first; then every read argument a real, full
// double array with at least the elements the model reads (ENTRY:invalidArgument), and no
// written argument sharing storage with any other (ENTRY:sharedArgument).
void checkCall(const Interface &entry, int nlhs, int nrhs, const mxArray *prhs[]);

// Checks a call of a batch entry (one ring per column, interfaces.h) and returns N, the number
// of rings: exact counts as checkCall, then every argument in order a real, full double
// matrix of its `elements` rows and N columns, the first four exactly N, every other N or 1
// (ENTRY:invalidArgument). Nothing is written, so arguments may share storage.
size_t checkBatchCall(const Interface &entry, int nlhs, int nrhs, const mxArray *prhs[]);

// Creates result `slot` as a real rows x columns double matrix and stores it at once.
void createResult(mxArray *plhs[], int slot, size_t rows, size_t columns);

// Creates result `slot` as a copy of a checked argument: the same rows and columns and every
// element, so that the model may work on the copy and leave the argument as it was.
void createCopy(mxArray *plhs[], int slot, const mxArray *argument);

// Data pointers of every result in slot order, then of every argument in order.
void takePointers(int nlhs, mxArray *plhs[], double **results, int nrhs, const mxArray *prhs[],
                  double **arguments);

// The ring of arguments 0 to 3 and the coefficients of arguments 4 to 21, as the force
// plug-ins and ringmech_relax take them (interfaces.h).
RingState ringStateAt(double *const *arguments);
RingParameters ringParametersAt(double *const *arguments);

#endif
