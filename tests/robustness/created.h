// Counts the result arrays a plug-in creates on the calling thread: the test executable
// exports its own mxCreateDoubleMatrix, which the loaded plug-ins bind to before the stand-in
// host's, and forwards every call to the host.
#ifndef RINGMECH_TESTS_ROBUSTNESS_CREATED_H
#define RINGMECH_TESTS_ROBUSTNESS_CREATED_H

namespace ringtest {
// Arrays created through mxCreateDoubleMatrix on this thread since it started.
long createdArrays();
// True once a plug-in's creation went through the counting hook (it is bound at all).
bool creationHookBound();
}  // namespace ringtest

#endif
