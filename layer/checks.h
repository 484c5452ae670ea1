// The checks of what the layer's entries take: rings and coefficient sets, alone or many. A
// value that fails refuses the call (refusals.h); in a batch the element alone fails.
#ifndef RINGMECH_LAYER_CHECKS_H
#define RINGMECH_LAYER_CHECKS_H

#include <stddef.h>

#include <vector>

#include "mex.h"
#include "refusals.h"
#include "ring.h"

namespace layer {

// ---- Rings ------------------------------------------------------------------------------------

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

// What a relaxation or a measurement takes as its rings: one ring; a ring set, a 1x1 struct
// whose fields ax, ay, bx, by are real double matrices of 80 rows and one column per ring
// (two or more); or a struct array of rings, each element checked on its own.
enum RingForm { RINGS_ONE, RINGS_SET, RINGS_ARRAY };
struct Rings {
    RingForm form;
    size_t count;
    const mxArray *given;
};
// The form and count of `rings`. Refuses a ring set whose fields differ, and what is not a
// struct: as a ring's check words it, or, in a batch (`batch`: the coefficient sets are a
// struct array), as a batch's.
Rings ringsOf(const char *caller, const mxArray *rings, bool batch);
// Ring k's ax, ay, bx, by; one ring or a struct array's element is checked here.
void ringData(const char *caller, const Rings &rings, size_t k, const double *data[4]);

// ---- Coefficient sets -------------------------------------------------------------------------

// The 18 coefficients, in the order RING_FORCES takes them, and how many elements each has.
// Both follow RING_COEFFICIENTS (ring.h).
enum { COEFFICIENTS = RING_COEFFICIENT_COUNT };
extern const char *const COEFFICIENT_NAMES[COEFFICIENTS];
extern const size_t COEFFICIENT_ELEMENTS[COEFFICIENTS];
// Every coefficient of one set packed into one column: coefficient c from row
// coefficientOffset(c), PACKED_COEFFICIENTS rows in all.
size_t coefficientOffset(int c);
#define LAYER_ADD_ELEMENTS(name, elements) +elements
enum { PACKED_COEFFICIENTS = 0 RING_COEFFICIENTS(LAYER_ADD_ELEMENTS) };
#undef LAYER_ADD_ELEMENTS

// A checked coefficient set: each value's elements, a scalar given for an 80-element
// coefficient expanded into `expanded`. In a packed set a value may hold a column per ring.
struct Coefficients {
    const double *values[COEFFICIENTS];
    size_t counts[COEFFICIENTS];   // elements given per ring: 1 for an expanded scalar
    size_t columns[COEFFICIENTS];  // 1, or one per ring
    double expanded[COEFFICIENTS][RING_NODES];
};
// One struct or name-value pairs (arguments[0 .. count-1]); `before` counts the caller's
// arguments ahead of them, for the positions in its messages.
void checkCoefficients(const char *caller, const mxArray *const *arguments, int count, int before,
                       Coefficients &out);
// A coefficient set given as the struct argument of ringmech.forces or ringmech.relax (or
// null: an unset field, refused). With `rings` > 1, each value may also hold one column per
// ring (a matrix of its elements' rows and `rings` columns): a packed set.
void checkCoefficientStruct(const char *caller, const mxArray *coefficients, Coefficients &out,
                            size_t rings = 1);
// Where the 18 coefficients are in a struct array of coefficient sets: their field numbers,
// found once for every element. Refuses fields that are not the 18 names.
struct SetFields {
    int number[COEFFICIENTS];
};
SetFields setFieldsOf(const char *caller, const mxArray *sets);
// The checks of element `element` of a struct array of coefficient sets.
void checkCoefficientStructAt(const char *caller, const mxArray *sets, size_t element,
                              const SetFields &fields, Coefficients &out);
RingParameters parametersOf(const Coefficients &c);
// The coefficients of ring `ring` (its columns of a packed set), each a pointer into the
// values given, or into `expanded` where that is not null (an expanded scalar kept elsewhere).
RingParameters parametersFor(const Coefficients &c, size_t ring, const double *const expanded[COEFFICIENTS]);
// A ring's coefficients packed into one column, and back.
void packParameters(const RingParameters &p, double *column);
RingParameters unpackedCoefficients(const double *column);
// Whether any value of the set holds a column per ring.
bool perRing(const Coefficients &c);

}  // namespace layer

#endif
