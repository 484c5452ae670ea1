// What the layer's compiled entries share: refusals (handed back to the .m file, which raises
// them), descriptions of received values for their messages, the checks of rings,
// coefficient sets and options, and the results they build.
#ifndef RINGMECH_LAYER_LAYER_H
#define RINGMECH_LAYER_LAYER_H

#include <stddef.h>

#include <new>
#include <string>

#include <vector>

#include "descent.h"
#include "mex.h"
#include "ring.h"

namespace layer {

// A refusal: the identifier ringmech:<mnemonic> and its message, "caller: sentence".
struct Refusal {
    std::string identifier, message;
};

// Throws a Refusal whose sentence is `format` filled in as printf does.
[[noreturn]] void refuse(const char *mnemonic, const char *caller, const char *format, ...);

// "the double -1", "the text 'Stepz'", "a 1x79 double array", "a 1x80 complex double
// array", "a 1x1 struct with fields ax, ay", "a 1x1 cell": what a message says it received.
std::string received(const mxArray *value);
// "1 argument", "3 arguments".
std::string counted(int n, const char *noun);

// Runs an entry whose `count` results are its own results and then `failure`: body fills
// the results before it; failure is [] after a normal end (unless body set it), or a struct
// with fields message and identifier, the results then [], when body refused its arguments.
template <class Body>
void runEntry(int nlhs, mxArray *plhs[], int count, Body body);

// A ring: a 1x1 struct whose fields ax, ay, bx, by are real double vectors of 80 elements.
struct Ring {
    const mxArray *field[4];  // ax, ay, bx, by
    double *data[4];          // their elements (only read)
};
// A null ring (a struct's field that was never set) is refused too.
Ring checkRing(const char *caller, const mxArray *ring);
// The same checks of element `element` of a struct array of rings.
Ring checkRingAt(const char *caller, const mxArray *rings, size_t element);
RingState ringStateOf(double *const data[4]);

// The 18 coefficients, in the order RING_FORCES takes them, and how many elements each has.
// Both follow RING_COEFFICIENTS (ring.h).
enum { COEFFICIENTS = RING_COEFFICIENT_COUNT };
extern const char *const COEFFICIENT_NAMES[COEFFICIENTS];
extern const size_t COEFFICIENT_ELEMENTS[COEFFICIENTS];

// A checked coefficient set: each value's elements, a scalar given for an 80-element
// coefficient expanded into `expanded`.
struct Coefficients {
    const double *values[COEFFICIENTS];
    size_t counts[COEFFICIENTS];  // elements given: 1 for an expanded scalar
    double expanded[COEFFICIENTS][RING_NODES];
};
// One struct or name-value pairs (arguments[0 .. count-1]); `before` counts the caller's
// arguments ahead of them, for the positions in its messages.
void checkCoefficients(const char *caller, const mxArray *const *arguments, int count, int before,
                       Coefficients &out);
// A coefficient set given as the struct argument of ringmech.forces or ringmech.relax (or
// null: an unset field of a run, refused).
void checkCoefficientStruct(const char *caller, const mxArray *coefficients, Coefficients &out);
// The same checks of element `element` of a struct array of coefficient sets.
void checkCoefficientStructAt(const char *caller, const mxArray *sets, size_t element, Coefficients &out);
RingParameters parametersOf(const Coefficients &c);
// The set as a struct of 1xN rows, each scalar expanded, fields in the order above.
mxArray *coefficientStruct(const Coefficients &c);
// The same in element `element` of a struct array with the 18 fields.
void fillCoefficients(mxArray *sets, size_t element, const Coefficients &c);

// Reads name-value options (names matched without regard to case, a later pair over an
// earlier one): values[k] is the value given for names[k], or null.
void readOptions(const char *caller, const char *const *names, int count,
                 const mxArray *const *arguments, int nargs, int before, const mxArray **values);

// A real double scalar, non-sparse: the checks the options make.
bool isRealScalar(const mxArray *value);

// The options of ringmech.relax (arguments[0 .. count-1], after the ring and the
// coefficients), checked in the order it has always checked them: one run per ring. With
// `threads` null, one ring's run. Else a batch of `rings` rings: 'StepLength', 'Steps' and
// 'Energy' may give one value per ring (a vector of `rings`), 'RecordEvery' and
// 'RecordRings' are refused, and *threads receives 'Threads' (default 1). A single ring's
// call accepts 'Threads' too and has no use for it.
std::vector<Descent> readRelaxOptions(const char *caller, const mxArray *const *arguments, int count,
                                      size_t rings, double *threads);

// ---- Results ---------------------------------------------------------------------------------

mxArray *newMatrix(size_t rows, size_t columns);
mxArray *newScalar(double value);
mxArray *newEmpty();
// A 1x1 struct with these fields, unset.
mxArray *newStruct(const char *const *names, int count);
void setField(mxArray *s, const char *name, mxArray *value);
// Element k of a relaxation's report (ringmech.relax's info, a struct with these fields at
// least): steps, accepted, energy, forces (a struct of `forces`, fax, fay, fbx, fby, handed
// over), maxForce, stepLength, halvings, converged and stop, from the run `d`.
void fillReport(mxArray *info, size_t k, const Descent &d, mxArray *const forces[4]);
// A copy of `ring` (every field, in its order) whose ax, ay, bx, by are `coordinates`.
mxArray *ringLike(const mxArray *ring, mxArray *const coordinates[4]);
// A struct array of rows x columns elements with the fields of `like`, unset.
mxArray *newStructMatrix(const mxArray *like, size_t rows, size_t columns);
// Sets element `element` of `out` (fields of `rings`) to element `from` of `rings` with its
// ax, ay, bx, by replaced by `coordinates`, or with every field copied when that is null.
void fillRing(mxArray *out, size_t element, const mxArray *rings, size_t from,
              mxArray *const coordinates[4]);

// ---- runEntry ----------------------------------------------------------------------------
// The body runs in a try block, so that a refusal anywhere in it becomes the `failure` result
// instead of a host error. The host's own error calls (a wrong result count, memory running
// out) still end the call at once.
mxArray *refusalStruct(const Refusal &refusal);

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
