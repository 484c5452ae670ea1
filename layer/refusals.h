// Refusals: how the layer's compiled entries turn down their arguments. A refusal is thrown
// inside an entry's body and handed back to its .m file as the entry's last result, a struct
// of message and identifier, which the .m file raises (runEntry); the messages say what was
// received, in the words of received().
#ifndef RINGMECH_LAYER_REFUSALS_H
#define RINGMECH_LAYER_REFUSALS_H

#include <new>
#include <string>

#include "arrays.h"
#include "mex.h"

namespace layer {

// A refusal: the identifier ringmech:<mnemonic> and its message, "caller: sentence".
struct Refusal {
    std::string identifier, message;
};

// Throws a Refusal whose sentence is `format` filled in as printf does.
[[noreturn]] void refuse(const char *mnemonic, const char *caller, const char *format, ...);

// The refusal as a struct of message and identifier, for error() in the .m file.
mxArray *refusalStruct(const Refusal &refusal);

// "the double -1", "the text 'Stepz'", "a 1x79 double array", "a 1x80 complex double
// array", "a 1x1 struct with fields ax, ay", "a 1x1 cell": what a message says it received.
std::string received(const mxArray *value);
// "1 argument", "3 arguments".
std::string counted(int n, const char *noun);
// A number as the messages print it: up to 15 significant digits; Inf, -Inf, NaN.
std::string number(double x);

// Runs an entry whose `count` results are its own results and then `failure`: body fills
// the results before it; failure is [] after a normal end (unless body set it), or the
// refusal struct, the results then [], when body refused its arguments. The body runs in a
// try block, so that a refusal anywhere in it becomes the `failure` result instead of a host
// error. The host's own error calls (a wrong result count, memory running out) still end the
// call at once.
template <class Body>
void runEntry(int nlhs, mxArray *plhs[], int count, Body body)
{
    if (nlhs != count) mexErrMsgTxt("Incorrect number of output arguments.");
    for (int k = 0; k < count; ++k) plhs[k] = nullptr;
    bool outOfMemory = false;
    try {
        body(plhs);
        if (!plhs[count - 1]) plhs[count - 1] = newEmpty();
    } catch (const Refusal &refusal) {
        // Anything the body created is freed by the host when the call returns.
        for (int k = 0; k < count - 1; ++k) plhs[k] = newEmpty();
        plhs[count - 1] = refusalStruct(refusal);
    } catch (const std::bad_alloc &) {
        outOfMemory = true;  // raised below, once the body's own storage is released
    }
    if (outOfMemory) mexErrMsgIdAndTxt("ringmech:outOfMemory", "%s", "Out of memory.");
}

}  // namespace layer

#endif
