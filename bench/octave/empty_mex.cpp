// An empty MEX file for the per-call comparison: it does what every RING_RELAX call does
// besides its checks and its model work, creating the same five results (four shaped like
// argument 1, one 1 x 1) and taking the data pointer of every result and argument.
#include "mex.h"

// The pointers are taken, not dropped: each is stored where the compiler must assume it is read.
static double *volatile taken = nullptr;

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    if (nlhs != 5 || nrhs < 1) mexErrMsgTxt("bench_empty_mex takes arguments and returns 5 results.");
    const mwSize rows = mxGetM(prhs[0]), columns = mxGetN(prhs[0]);
    for (int k = 0; k < 4; ++k) plhs[k] = mxCreateDoubleMatrix(rows, columns, mxREAL);
    plhs[4] = mxCreateDoubleMatrix(1, 1, mxREAL);
    const int count = nrhs < 59 ? nrhs : 59;
    for (int k = 0; k < 5; ++k) taken = mxGetPr(plhs[k]);
    for (int k = 0; k < count; ++k) taken = mxGetPr(prhs[k]);
}
