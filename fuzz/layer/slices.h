// The slices of ringmech_layer_relax's and ringmech_layer_balance's runs: a run followed from
// the results of its first call, each unfinished run handed back as it was returned with the
// first call's rings, every slice's results checked on the way.
#ifndef RINGMECH_FUZZ_LAYER_SLICES_H
#define RINGMECH_FUZZ_LAYER_SLICES_H

#include <cstddef>
#include <string>
#include <vector>

#include "model.h"
#include "values.h"

namespace fuzz {

using ringtest::CallResult;

// The fields of an unfinished run (in order), and of a batch's report beyond the table's.
extern const std::vector<std::string> RUN_FIELDS;
extern const std::vector<std::string> BATCH_REPORT_EXTRA;

// A balance's state: its 27 doubles and the energy of its last evaluation, per ring.
const std::size_t BALANCE_STATE_ROWS = 28;

// What the options say of the whole run: 'Threads', 'Progress' and 'TimeLimit' as given, or
// their defaults (1, false, Inf).
struct RunSettings {
    double threads, progress, timeLimit;
};
RunSettings runSettings(const std::vector<Array> &args);

// The entry's call with its own result count: a host error fails the check.
std::vector<Array> callEntry(const std::vector<Array> &args);

// A run at its end: the last call's results (ring, info, run), the trace of every slice
// joined (null without one), and the runs that went between the slices.
struct Followed {
    std::vector<Array> results;
    Array trace;
    std::vector<Array> runs;
    double progressSteps = 0.0;  // the accepted steps the last unfinished slice reported
    const mxArray *ring() const { return results[0].get(); }
    const mxArray *info() const { return results[1].get(); }
    const mxArray *run() const { return results[2].get(); }
};
// Follows an accepted call's results (of `rings` rings; 1 for one ring under one set) to the
// end. Each unfinished slice must return no ring, an info of where the run stands (progress)
// and of its trace, and a run of RUN_FIELDS: its arrays shaped for `rings` rings, its
// settings those of `s` and a start the same in every slice (a balance's state of
// BALANCE_STATE_ROWS rows). The run handed back with `ringArgument` must be accepted.
Followed followRun(std::vector<Array> results, const Array &ringArgument, std::size_t rings, const RunSettings &s);

// The traces of consecutive slices as one: rows of records one after another.
Array joinTraces(const std::vector<Array> &traces);
// The names of a trace's fields: with a column `ring` in a batch, with the rings' coordinates
// with RecordRings.
std::vector<std::string> traceFields(bool ringColumn, bool rings);
// A trace of those fields, n rows: n x 1 columns and 80 x n coordinates.
void expectTraceShape(const mxArray *trace, bool ringColumn, bool rings, const std::string &what);

}  // namespace fuzz

#endif
