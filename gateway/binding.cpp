// Host binding shared by the four plug-ins and the array entries.
#include "binding.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

namespace {
// Raises PLUGIN:mnemonic with a message that is passed as data, never as a format.
void raise(const char *plugin, const char *mnemonic, const char *message)
{
    // A longer identifier is cut to fit. The host's error call does not return, so code after a
    // raise can rely on the check having passed.
    char identifier[96];
    snprintf(identifier, sizeof identifier, "%s:%s", plugin, mnemonic);
    mexErrMsgIdAndTxt(identifier, "%s", message);
}
}  // namespace

void checkCall(const Interface &entry, int nlhs, int nrhs, const mxArray *prhs[])
{
    // The counts come first because the loops below index both prhs and the entry's table up to
    // nrhs.
    if (nrhs != entry.argumentCount) mexErrMsgTxt("Incorrect number of input arguments.");
    if (nlhs != entry.resultCount) mexErrMsgTxt("Incorrect number of output arguments.");
    const char *plugin = entry.name;
    const Argument *arguments = entry.arguments;
    enum { MOST_ARGUMENTS = 32 };  // every plug-in has fewer; nrhs is checked above
    // Kept as half-open byte ranges, begin included and end not.
    uintptr_t begin[MOST_ARGUMENTS], end[MOST_ARGUMENTS];  // storage of each checked argument
    char message[256];
    for (int k = 0; k < nrhs && k < MOST_ARGUMENTS; ++k) {
        const Argument &a = arguments[k];
        const mxArray *p = prhs[k];
        // An argument that is never read keeps this empty range, which the sharing check below
        // skips; its type and size are not looked at.
        begin[k] = end[k] = 0;
        if (a.elements == 0) continue;
        const size_t count = mxGetNumberOfElements(p);
        if (!mxIsDouble(p) || mxIsComplex(p) || mxIsSparse(p) || count < a.elements) {
            snprintf(message, sizeof message,
                     "Argument %d (%s) must be a real double array with at least %zu element%s.",
                     k + 1, a.name, a.elements, a.elements == 1 ? "" : "s");
            raise(plugin, "invalidArgument", message);
        }
        begin[k] = reinterpret_cast<uintptr_t>(mxGetPr(p));
        // The range covers the whole array, not just the elements required, so an overlap in the
        // surplus is found too.
        end[k] = begin[k] + count * sizeof(double);
    }
    // A second pass, since a written argument must be compared with those after it as well as
    // those before. Two arguments that are merely read may share storage.
    for (int w = 0; w < nrhs && w < MOST_ARGUMENTS; ++w) {
        if (!arguments[w].written) continue;
        for (int k = 0; k < nrhs && k < MOST_ARGUMENTS; ++k) {
            // Two ranges overlap when each begins before the other ends. Bytes 1000 to 1160 and
            // 1160 to 1320 only touch and pass; 1000 to 1160 and 1080 to 1240 are refused.
            if (k == w || begin[k] == end[k] || !(begin[w] < end[k] && begin[k] < end[w])) continue;
            // The message names the pair in argument order, whichever of the two is written; w + 1
            // then tells which one that is.
            const int first = k < w ? k : w, second = k < w ? w : k;
            snprintf(message, sizeof message,
                     "Arguments %d (%s) and %d (%s) share storage; %s writes argument %d in "
                     "place, so pass arrays that no other argument shares.",
                     first + 1, arguments[first].name, second + 1, arguments[second].name, plugin,
                     w + 1);
            raise(plugin, "sharedArgument", message);
        }
    }
}

size_t checkBatchCall(const Interface &entry, int nlhs, int nrhs, const mxArray *prhs[])
{
    if (nrhs != entry.argumentCount) mexErrMsgTxt("Incorrect number of input arguments.");
    if (nlhs != entry.resultCount) mexErrMsgTxt("Incorrect number of output arguments.");
    enum { POSITIONS = 4 };  // the ring's positions: exactly N columns
    size_t rings = 0;
    char message[256];
    for (int k = 0; k < nrhs; ++k) {
        const Argument &a = entry.arguments[k];
        const mxArray *p = prhs[k];
        const bool real = mxIsDouble(p) && !mxIsComplex(p) && !mxIsSparse(p);
        const size_t rows = mxGetM(p), columns = mxGetN(p);
        // The first argument sets the ring count that the later ones are held to, so it must be
        // handled first. If it is unfit, rings stays 0 and the call is refused in this same pass.
        // A matrix with the right rows and no columns is accepted and gives 0 rings.
        if (k == 0 && real && rows == a.elements) rings = columns;
        // With 5 rings, a position needs 5 columns, while a later argument may have 5 or 1.
        const bool fits = columns == rings || (k >= POSITIONS && columns == 1);
        if (real && rows == a.elements && fits) continue;
        const char *plural = a.elements == 1 ? "" : "s";
        if (k == 0)
            snprintf(message, sizeof message,
                     "Argument 1 (%s) must be a real double matrix of %zu row%s, one column per "
                     "ring.", a.name, a.elements, plural);
        else if (k < POSITIONS || rings == 1)
            snprintf(message, sizeof message,
                     "Argument %d (%s) must be a real double matrix of %zu row%s and %zu "
                     "column%s, as argument 1 (%s) has.",
                     k + 1, a.name, a.elements, plural, rings, rings == 1 ? "" : "s",
                     entry.arguments[0].name);
        else
            snprintf(message, sizeof message,
                     "Argument %d (%s) must be a real double matrix of %zu row%s and %zu "
                     "columns (one per ring) or 1 column (for every ring).",
                     k + 1, a.name, a.elements, plural, rings);
        raise(entry.name, "invalidArgument", message);
    }
    return rings;
}

void createResult(mxArray *plhs[], int slot, size_t rows, size_t columns)
{
    plhs[slot] = mxCreateDoubleMatrix(static_cast<mwSize>(rows), static_cast<mwSize>(columns), mxREAL);
}

void createCopy(mxArray *plhs[], int slot, const mxArray *argument)
{
    // For an array of more than two dimensions mxGetN gives the product of all but the first, so
    // rows times columns still equals the element count copied below.
    createResult(plhs, slot, mxGetM(argument), mxGetN(argument));
    const size_t count = mxGetNumberOfElements(argument);
    if (count > 0)  // an empty array may have no data at all
        memcpy(mxGetPr(plhs[slot]), mxGetPr(argument), count * sizeof(double));
}

void takePointers(int nlhs, mxArray *plhs[], double **results, int nrhs, const mxArray *prhs[],
                  double **arguments)
{
    // The results must have been created by now, as their pointers are read from plhs. The
    // argument pointers lead to the caller's own storage, so writing through one changes the
    // caller's array.
    for (int k = 0; k < nlhs; ++k) results[k] = mxGetPr(plhs[k]);
    for (int k = 0; k < nrhs; ++k) arguments[k] = mxGetPr(prhs[k]);
}

RingState ringStateAt(double *const *arguments)
{
    return {arguments[0], arguments[1], arguments[2], arguments[3]};
}

RingParameters ringParametersAt(double *const *arguments)
{
    // Skips the four position pointers, so the coefficients start at argument 4.
    return ringParametersFrom(arguments + 4);
}
