// What the layer's entries return beyond plain arrays: rings built like the caller's,
// coefficient sets as structs, and a run's report and trace.
#ifndef RINGMECH_LAYER_REPORTS_H
#define RINGMECH_LAYER_REPORTS_H

#include <stddef.h>

#include "checks.h"
#include "descent.h"
#include "mex.h"
#include "run.h"

namespace layer {

// A copy of `ring` (every field, in its order) whose ax, ay, bx, by are `coordinates`.
mxArray *ringLike(const mxArray *ring, mxArray *const coordinates[4]);
// Sets element `element` of `out` (fields of `rings`) to element `from` of `rings` with its
// ax, ay, bx, by replaced by `coordinates`, or with every field copied when that is null.
void fillRing(mxArray *out, size_t element, const mxArray *rings, size_t from,
              mxArray *const coordinates[4]);

// The set as a struct of 1xN rows, each scalar expanded, fields in the order of the table.
mxArray *coefficientStruct(const Coefficients &c);

// The report of a run of one ring (ringmech.relax's or ringmech.balance's info): the fields
// of the kind's table but trace and error, from the ring's state and the forces of its last
// evaluation (handed over; shaped like the ring's ax), with room for trace when it has one.
mxArray *runReport(const Run &run, mxArray *const forces[4]);
// The records of a trace as a struct of n x 1 columns step, energy, maxForce and stepLength
// (with `ring`, a column of the ring each record belongs to, from 1, when `rings` is not
// null), and, with recordRings, ax, ay, bx, by: 80 x n, the ring after each record.
mxArray *traceStruct(const DescentTrace *const *traces, size_t count, bool recordRings, bool ringColumn);

// The report of every ring of an ended batch, one column per ring, for the .m file to make
// into a struct array: each field of the report (runReport), as fields lists them (a
// comma-separated list), by its FieldType: a number, flag or stop a 1 x N row (a flag 0 or
// 1, listed in logicals; a stop the number of its name in stopNames, a comma-separated
// list); a pair 2 x N; the forces a struct of fax, fay, fbx, fby, 80 x N each; a field that
// only some rings have (an edge, an index) a struct of at (those rings, from 1) and values
// (theirs, 1 x K). Then failed (1 for a ring that failed its checks, whose report says it
// never ran), failures (the refusals of those rings, in their order), rows (4 x N, or 4 x 1
// for one ring under many sets: 1 where that ring's ax, ay, bx or by as given is a row, so
// that the .m file shapes what it puts back like it; not for a ring set) and trace (a trace
// handed over: the last slice's).
mxArray *runReportRows(const Run &run, const mxArray *rings, mxArray *trace);

}  // namespace layer

#endif
