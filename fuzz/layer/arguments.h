// One argument of a call from the input: a kind (byte % 24), then what that kind reads.
//   0, 18, 19  the plain call's argument at this position (a ring, a coefficient set, a
//              radius, an option name, a valid value for the option named before it: in a
//              batch one per ring, or not; after a run, the rings to go on with)
//   1   a ring struct           2   a coefficient struct       3   a name (text)
//   4   a double scalar         5   a double matrix            6   logical
//   7   int32                   8   single                     9   cell
//   10  complex double          11  sparse double              12  an empty double
//   13  another struct (struct arrays, no fields, a refusal's fields)
//   14  the very array of an earlier argument                  15  a run to go on with
//   16  a valid value of any option                            17  a char matrix or column
//   20  a struct array of rings 21  a ring set                 22  a struct array of sets
//   23  a set with a column per ring (for the rings of the first argument)
#ifndef RINGMECH_FUZZ_LAYER_ARGUMENTS_H
#define RINGMECH_FUZZ_LAYER_ARGUMENTS_H

#include <vector>

#include "values.h"

namespace fuzz {

// Argument k, after `earlier`, the default values from d.
Array makeArgument(Input &in, int k, const std::vector<Array> &earlier, const std::vector<Values> &d);

}  // namespace fuzz

#endif
