// The fields of a run's report as ringmech.relax's and ringmech.balance's help texts give
// them: each a number, a flag, the stop, the forces, a pair, an edge or a cell; and how a
// batch's report holds them, one ring a column (rows of one value per ring, forces 80 x N,
// pairs 2 x N, an edge or a cell as {at, values}: the rings that have one and theirs).
#ifndef RINGMECH_FUZZ_LAYER_FIELDS_H
#define RINGMECH_FUZZ_LAYER_FIELDS_H

#include <cstddef>
#include <string>
#include <vector>

#include "values.h"

namespace fuzz {

enum FieldKind { NUMBER, LOGICAL, STOP, FORCE_FIELDS, PAIR, EDGE, INDEX };
// What a ring that failed its checks (and never ran) reports: anything, 0, NaN, or nothing.
enum FailedValue { ANY, ZERO, NOT_A_NUMBER, ABSENT };
struct ReportField {
    const char *name;
    FieldKind kind;
    FailedValue failed;
};

// This entry's report fields, in order (they must be the table's, trace and error aside).
const std::vector<ReportField> &reportFields();

// A batch report's rows for n rings: each field in its shape, and `fields` and `logicals`
// naming the fields and the flags among them.
void expectRowShapes(const mxArray *report, std::size_t n);
// Ring k's values in the rows against `info`, its report alone (any two NaNs equal).
void expectRowAsAlone(const mxArray *report, std::size_t k, const mxArray *info, const std::string &what);
// Ring k's values in the rows of a ring that failed its checks.
void expectRowFailed(const mxArray *report, std::size_t k, const std::string &what);
// The name report.stop gives ring k.
std::string stopOf(const mxArray *report, std::size_t k);

}  // namespace fuzz

#endif
