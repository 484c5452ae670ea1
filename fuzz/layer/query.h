// Reading host arrays: what a value is (class, shape, text) and its elements.
#ifndef RINGMECH_FUZZ_LAYER_QUERY_H
#define RINGMECH_FUZZ_LAYER_QUERY_H

#include <cstddef>
#include <string>
#include <vector>

#include "values.h"

namespace fuzz {

extern const char *const RING_FIELDS[4];  // ax, ay, bx, by

bool realDouble(const mxArray *a);  // real, full double of any size
bool realScalar(const mxArray *a);
bool realMatrix(const mxArray *a, std::size_t rows, std::size_t columns);
bool emptyDouble(const mxArray *a);  // 0 x 0
bool vectorShape(const mxArray *a);  // one dimension 1
bool whole(double x);                // finite and whole
double valueOf(const mxArray *a);    // the first element
Values valuesOf(const mxArray *a);
bool identical(const Values &a, const Values &b);  // bit for bit, NaNs included
bool identical(double a, double b);

bool oneStruct(const mxArray *a);
const mxArray *fieldOf(const mxArray *s, const char *name);  // of element 0
const mxArray *fieldOf(const mxArray *s, const std::string &name);
std::vector<std::string> fieldNames(const mxArray *s);
bool hasFields(const mxArray *s, const std::vector<std::string> &names);

// A char row: what the layer takes as a name; its text as the host hands it to a plug-in
// (C text, up to a NUL character).
bool textRow(const mxArray *a, std::string *text = nullptr);
std::string textOf(const mxArray *a);
// Names compared without regard to case.
bool sameName(const std::string &a, const std::string &b);
// Which of `names` `name` is (in any case), or -1.
int nameIndex(const std::string &name, const std::vector<std::string> &names);

}  // namespace fuzz

#endif
