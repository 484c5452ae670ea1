// Name-value options as the layer's entries read them, each entry from its table in
// layer_tables.h.
#ifndef RINGMECH_LAYER_OPTIONS_H
#define RINGMECH_LAYER_OPTIONS_H

#include <stddef.h>


#include "layer_tables.h"
#include "mex.h"

namespace layer {

// Reads name-value pairs (arguments[0 .. nargs-1]; names matched without regard to case, a
// later pair over an earlier one): values[k] is the value given for names[k], or null.
// `before` counts the caller's arguments ahead of them, for the positions in its messages.
void readOptions(const char *caller, const char *const *names, int count,
                 const mxArray *const *arguments, int nargs, int before, const mxArray **values);

// One option's values as read.
struct OptionValue {
    const mxArray *given;  // null when not given
    const double *values;  // its elements (one value of `elements`), or one value per ring
    size_t count;          // the values: 1, or one per ring
    double own[4];         // the fallback's elements, or a flag's or a choice's value
    double operator[](size_t ring) const { return values[count == 1 ? 0 : ring]; }
};
enum { MOST_OPTIONS = 16 };

// Reads the options of a table (ENTRY_OPTION_ROWS of layer_tables.h; `choices`, its
// ENTRY_CHOICE_ROWS, name what its OPTION_CHOICE options take) into out[row]: the names
// first, then whether every required option was given, then each row in order: whether the
// option it needs was given, then its value (a choice's: the number of the name given).
// `rings` is the number of rings of a batch, whose PER_RING options may give one value per
// ring; 0 for a call of one ring.
void readTableOptions(const char *caller, const OptionRow *rows, const mxArray *const *arguments,
                      int nargs, int before, size_t rings, OptionValue *out,
                      const ChoiceRow *choices = nullptr);

}  // namespace layer

#endif
