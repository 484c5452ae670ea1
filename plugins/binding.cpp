// Host binding shared by the four plug-ins.
#include "binding.h"

void checkCounts(int nlhs, int resultCount, int nrhs, int argumentCount)
{
    if (nrhs != argumentCount) mexErrMsgTxt("Incorrect number of input arguments.");
    if (nlhs != resultCount) mexErrMsgTxt("Incorrect number of output arguments.");
}

void createResult(mxArray *plhs[], int slot, size_t rows, size_t columns)
{
    plhs[slot] = mxCreateDoubleMatrix(static_cast<mwSize>(rows), static_cast<mwSize>(columns), mxREAL);
}

void takePointers(int nlhs, mxArray *plhs[], double **results, int nrhs, const mxArray *prhs[],
                  double **arguments)
{
    for (int k = 0; k < nlhs; ++k) results[k] = mxGetPr(plhs[k]);
    for (int k = 0; k < nrhs; ++k) arguments[k] = mxGetPr(prhs[k]);
}

RingState ringStateAt(double *const *arguments)
{
    return {arguments[0], arguments[1], arguments[2], arguments[3]};
}

RingParameters ringParametersAt(double *const *arguments)
{
    double *const *a = arguments + 4;
    return {a[0], a[1], a[2],  a[3],  a[4],  a[5],  a[6],  a[7],  a[8],
            a[9], a[10], a[11], a[12], a[13], a[14], a[15], a[16], a[17]};
}
