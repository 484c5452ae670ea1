// The accepted results of setup, coefficients, forces, measure and inspect against the model
// called directly on copies of the arguments, bit for bit, and variant's against the model's
// own answer.
#ifndef RINGMECH_FUZZ_LAYER_CHECKS_H
#define RINGMECH_FUZZ_LAYER_CHECKS_H

#include <vector>

#include "values.h"

namespace fuzz {

void checkSetup(const std::vector<Array> &args, const mxArray *s);
void checkCoefficients(const std::vector<Array> &args, const mxArray *coef);
void checkForces(const std::vector<Array> &args, const std::vector<Array> &results);
void checkMeasure(const std::vector<Array> &args, const mxArray *m);
void checkInspect(const std::vector<Array> &args, const mxArray *s);
void checkVariant(const mxArray *v);

}  // namespace fuzz

#endif
