/* Stand-in MEX host: the part of the host interface that the ringmech plug-ins use, with the
   C signatures of the established API, so that the same plug-in sources build against this
   header, against Octave's and against MATLAB's. Implemented by libringhost (host.cpp). */
#ifndef RINGMECH_STANDIN_MEX_H
#define RINGMECH_STANDIN_MEX_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct mxArray_tag mxArray; /* opaque host array */
typedef size_t mwSize;              /* element counts (unsigned, as in MATLAB) */
typedef size_t mwIndex;
typedef bool mxLogical;

typedef enum { mxREAL = 0, mxCOMPLEX = 1 } mxComplexity;

/* A new real double matrix of m x n elements, every element 0. */
mxArray *mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity flag);
/* Pointer to the first element of an array's data. */
double *mxGetPr(const mxArray *pa);
size_t mxGetM(const mxArray *pa);
size_t mxGetN(const mxArray *pa);
size_t mxGetNumberOfElements(const mxArray *pa);
bool mxIsDouble(const mxArray *pa);
bool mxIsComplex(const mxArray *pa);
bool mxIsSparse(const mxArray *pa);

/* Structs, text, logical values and classes, used by the layer's compiled entries only. A
   struct's fields belong to it: mxSetField hands the value over, mxGetField lends it. */
bool mxIsStruct(const mxArray *pa);
bool mxIsChar(const mxArray *pa);
bool mxIsNumeric(const mxArray *pa);
bool mxIsLogical(const mxArray *pa);
bool mxIsLogicalScalarTrue(const mxArray *pa);
bool mxIsCell(const mxArray *pa);
const char *mxGetClassName(const mxArray *pa);
mwSize mxGetNumberOfDimensions(const mxArray *pa);
const mwSize *mxGetDimensions(const mxArray *pa);
double mxGetScalar(const mxArray *pa); /* element 0 as a double; 0 for an empty array */
int mxGetNumberOfFields(const mxArray *pa);
const char *mxGetFieldNameByNumber(const mxArray *pa, int n);
int mxGetFieldNumber(const mxArray *pa, const char *name); /* -1 when absent */
mxArray *mxGetField(const mxArray *pa, mwIndex i, const char *name);
mxArray *mxGetFieldByNumber(const mxArray *pa, mwIndex i, int n);
void mxSetField(mxArray *pa, mwIndex i, const char *name, mxArray *value);
mxArray *mxCreateStructMatrix(mwSize m, mwSize n, int nfields, const char **names);
mxArray *mxCreateString(const char *text);
mxArray *mxCreateLogicalScalar(mxLogical value);
mxArray *mxDuplicateArray(const mxArray *pa);
char *mxArrayToString(const mxArray *pa); /* NULL unless a char array; free with mxFree */
void mxFree(void *p);

/* Both abandon the plug-in call: control returns to the host's caller of mexFunction. */
void mexErrMsgTxt(const char *message);
void mexErrMsgIdAndTxt(const char *identifier, const char *format, ...);

/* The entry point every plug-in defines. */
void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]);

#ifdef __cplusplus
}
#endif

#endif
