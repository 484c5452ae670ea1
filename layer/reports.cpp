// Rings, coefficient sets and a run's report as the entries return them (reports.h).
#include "reports.h"

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "arrays.h"

namespace layer {

namespace {
// Turns rings, coefficient sets and run results into the MATLAB structs the entries return.
// Reports are driven by a table: a RunKind names the fields, and a FieldRow says where a field's
// number stands in a ring's state and how to convert it. runReport does this for one ring through
// reportValue, while runReportRows does it for a batch through reportRow, with a column per ring
// instead of a struct per ring. In the state, indices count from 0 and NaN marks an edge or index
// that is absent; on the way out indices count from 1. Arrays put into a struct belong to it from
// then on.
const char *const RING_FIELDS[4] = {"ax", "ay", "bx", "by"};
}

mxArray *ringLike(const mxArray *ring, mxArray *const coordinates[4])
{
    mxArray *out = newStructMatrix(ring, 1, 1);
    fillRing(out, 0, ring, 0, coordinates);
    return out;
}

// Goes by the given ring's own field names, so fields other than the four coordinates are carried
// over too. The coordinate arrays are handed over, not copied, so one set of them can serve only
// one element. mxSetField does not free what a field held before, so `element` should still be
// unfilled.
void fillRing(mxArray *out, size_t element, const mxArray *rings, size_t from,
              mxArray *const coordinates[4])
{
    const int count = mxGetNumberOfFields(rings);
    for (int k = 0; k < count; ++k) {
        const char *name = mxGetFieldNameByNumber(rings, k);
        // Stays -1 for a field that is not a coordinate, and for all fields when `coordinates` is
        // null: the ring is then copied whole.
        int which = -1;
        for (int c = 0; c < 4; ++c)
            if (coordinates && strcmp(name, RING_FIELDS[c]) == 0) which = c;
        if (which >= 0) {
            mxSetField(out, element, name, coordinates[which]);
        } else {
            const mxArray *v = mxGetField(rings, from, name);
            // The source still owns its value, so the new struct needs a duplicate. A field never
            // set reads as null and is left unset.
            if (v) mxSetField(out, element, name, mxDuplicateArray(v));
        }
    }
}

mxArray *coefficientStruct(const Coefficients &c)
{
    mxArray *s = newStruct(COEFFICIENT_NAMES, COEFFICIENTS);
    // A coefficient given as one number has values[k] pointing at its expansion, so it comes out
    // as a full row and not as the scalar.
    for (int k = 0; k < COEFFICIENTS; ++k)
        setField(s, COEFFICIENT_NAMES[k], matrixOf(c.values[k], 1, COEFFICIENT_ELEMENTS[k]));
    return s;
}

namespace {

const char *const FORCE_NAMES[4] = {"fax", "fay", "fbx", "fby"};
const char *const EDGE_NAMES[3] = {"kind", "index", "length"};
const char *const EDGE_KINDS[3] = {"A", "B", "lateral"};  // BALANCE_EDGE_A, _B, _LATERAL

// Element `element` of `edges` (fields EDGE_NAMES): the edge e[0 .. 2] names.
void setEdge(mxArray *edges, size_t element, const double *e)
{
    // Converting a NaN to int is undefined in C++, so both callers leave out an edge whose first
    // number is NaN. Example: e = {3, 11, 0.5} becomes kind "lateral", index 12, length 0.5.
    const int kind = static_cast<int>(e[0]);
    mxSetField(edges, element, "kind", mxCreateString(kind >= 1 && kind <= 3 ? EDGE_KINDS[kind - 1] : "?"));
    mxSetField(edges, element, "index", newScalar(e[1] + 1.0));
    mxSetField(edges, element, "length", newScalar(e[2]));
}

mxArray *newEdges(size_t count)
{
    return mxCreateStructMatrix(1, static_cast<mwSize>(count), 3, const_cast<const char **>(EDGE_NAMES));
}

// One field of a ring's report from its state s and its forces f (handed over).
mxArray *reportValue(const RunKind &kind, const FieldRow &row, const double *s, mxArray *const f[4])
{
    // Read before the type is known, so row.at must be a valid place in the state even for the two
    // force types, which do not use the value.
    const double v = s[row.at];
    switch (row.type) {
    case FIELD_NUMBER: return newScalar(v);
    case FIELD_LOGICAL: return mxCreateLogicalScalar(v != 0.0);
    case FIELD_STOP: return mxCreateString(kind.stopName(static_cast<int>(v)));
    case FIELD_FORCES: {
        // The struct takes over the four arrays, so a kind can have only one field of this type.
        // FIELD_MAX_FORCE may still come after it, because the arrays live on inside the report.
        mxArray *forces = newStruct(FORCE_NAMES, 4);
        for (int c = 0; c < 4; ++c) setField(forces, FORCE_NAMES[c], f[c]);
        return forces;
    }
    case FIELD_MAX_FORCE: return newScalar(largestForce(mxGetPr(f[0]), mxGetPr(f[1]), mxGetPr(f[2]), mxGetPr(f[3])));
    case FIELD_PAIR: return matrixOf(s + row.at, 1, 2);
    case FIELD_EDGE: {
        // Only NaN differs from itself: a ring without such an edge reports an empty value.
        if (v != v) return newEmpty();
        mxArray *edge = newEdges(1);
        setEdge(edge, 0, s + row.at);
        return edge;
    }
    default: return v != v ? newEmpty() : newScalar(v + 1.0);  // FIELD_INDEX
    }
}

}  // namespace

mxArray *runReport(const Run &run, mxArray *const forces[4])
{
    const RunKind &kind = *run.kind;
    // A traced run gets one more field, whose name must follow the reported ones in kind.fields.
    // The loop below does not set it.
    const bool traced = kind.traced && kind.traced(run.state(0)) != 0;
    mxArray *info = newStruct(kind.fields, kind.reported + (traced ? 1 : 0));
    for (int f = 0; f < kind.reported; ++f)
        setField(info, kind.fields[f], reportValue(kind, kind.types[f], run.state(0), forces));
    return info;
}

mxArray *traceStruct(const DescentTrace *const *traces, size_t count, bool recordRings, bool ringColumn)
{
    static const char *const names[] = {"ring", "step", "energy", "maxForce", "stepLength", "ax", "ay", "bx", "by"};
    // `first` and `columns` bound a range of `names`. With rings recorded but no ring column it is
    // 1 to 8, so 8 fields from "step" to "by", and p[0] stays unset.
    const int first = ringColumn ? 0 : 1, columns = recordRings ? 9 : 5;
    size_t n = 0;
    for (size_t r = 0; r < count; ++r) n += traces[r]->records.size();
    mxArray *t = newStruct(names + first, columns - first);
    double *p[9];
    for (int c = first; c < columns; ++c) {
        mxArray *a = c < 5 ? newMatrix(n, 1) : newMatrix(RING_NODES, n);
        setField(t, names[c], a);
        // The data is written through these pointers after the array has gone into the struct, so
        // setField must keep the array itself.
        p[c] = mxGetPr(a);
    }
    // Runs on across the traces: the records stand ring after ring, not sorted by step.
    size_t row = 0;
    for (size_t r = 0; r < count; ++r) {
        const DescentTrace &trace = *traces[r];
        for (size_t k = 0; k < trace.records.size(); ++k, ++row) {
            const DescentRecord &e = trace.records[k];
            const double values[5] = {static_cast<double>(r + 1), e.step, e.energy, e.maxForce, e.stepLength};
            for (int c = first; c < 5; ++c) p[c][row] = values[c];
            // A record's coordinates are four blocks of RING_NODES in trace.rings. For k = 2 and
            // "ay" (c = 6) that is block 4 * 2 + 1 = 9, copied to column `row` of the matrix.
            for (int c = 5; c < columns; ++c)
                memcpy(p[c] + row * RING_NODES, trace.rings.data() + (4 * k + (c - 5)) * RING_NODES,
                       RING_NODES * sizeof(double));
        }
    }
    return t;
}

namespace {

// Which of the given rings' coordinates are rows, 4 per ring (rings.ax(k) is row 4k).
mxArray *rowsOf(const mxArray *rings)
{
    const size_t n = mxGetNumberOfElements(rings);
    mxArray *rows = newMatrix(4, n);
    int field[4];
    // The elements of a struct array share their fields, so one lookup by name serves all rings.
    for (int c = 0; c < 4; ++c) field[c] = mxGetFieldNumber(rings, RING_FIELDS[c]);
    for (size_t k = 0; k < n; ++k)
        for (int c = 0; c < 4; ++c) {
            // A ring without the field (one its checks refused): MATLAB leaves a field
            // number of -1 undefined, so it is not asked.
            const mxArray *v = field[c] >= 0 ? mxGetFieldByNumber(rings, k, field[c]) : nullptr;
            mxGetPr(rows)[4 * k + c] = v && mxGetM(v) == 1 ? 1.0 : 0.0;
        }
    return rows;
}

// The forces of every ring, 80 x N each.
mxArray *forceRows(const Run &run)
{
    mxArray *forces = newStruct(FORCE_NAMES, 4);
    for (int c = 0; c < 4; ++c) {
        mxArray *a = newMatrix(RING_NODES, run.rings);
        for (size_t k = 0; k < run.rings; ++k)
            memcpy(mxGetPr(a) + k * RING_NODES, ringForces(run, k, c), RING_NODES * sizeof(double));
        setField(forces, FORCE_NAMES[c], a);
    }
    return forces;
}

// A field only some rings have (FIELD_EDGE, FIELD_INDEX): at, those rings from 1, and values.
mxArray *someRows(const Run &run, const FieldRow &row)
{
    // Filled by the test that fails for NaN. Three rings with the stored indices NaN, 4, NaN give
    // at = 2 and values = 5.
    std::vector<double> at;
    for (size_t k = 0; k < run.rings; ++k)
        if (run.state(k)[row.at] == run.state(k)[row.at]) at.push_back(static_cast<double>(k + 1));
    static const char *const names[] = {"at", "values"};
    mxArray *some = newStruct(names, 2);
    mxArray *values = row.type == FIELD_EDGE ? newEdges(at.size()) : newMatrix(1, at.size());
    for (size_t j = 0; j < at.size(); ++j) {
        const double *s = run.state(static_cast<size_t>(at[j]) - 1);
        if (row.type == FIELD_EDGE)
            setEdge(values, j, s + row.at);
        else
            mxGetPr(values)[j] = s[row.at] + 1.0;
    }
    setField(some, "at", matrixOf(at.data(), 1, at.size()));
    setField(some, "values", values);
    return some;
}

// One field of every ring's report (runReportRows).
mxArray *reportRow(const Run &run, const FieldRow &row)
{
    if (row.type == FIELD_FORCES) return forceRows(run);
    if (row.type == FIELD_EDGE || row.type == FIELD_INDEX) return someRows(run, row);
    // The result has a column per ring. A pair takes two rows, so the ring at k = 2 fills p[4] and
    // p[5].
    const size_t n = run.rings, rows = row.type == FIELD_PAIR ? 2 : 1;
    mxArray *a = newMatrix(rows, n);
    double *p = mxGetPr(a);
    for (size_t k = 0; k < n; ++k) {
        const double *s = run.state(k);
        // A failed ring gets NaN here, since a largest force worked out from its unused forces
        // would look like a result.
        if (row.type == FIELD_MAX_FORCE)
            p[k] = run.failed[k] != 0.0 ? NAN
                                        : largestForce(ringForces(run, k, 0), ringForces(run, k, 1),
                                                       ringForces(run, k, 2), ringForces(run, k, 3));
        else
            for (size_t r = 0; r < rows; ++r) p[k * rows + r] = s[row.at + r] + (row.type == FIELD_STOP ? 1.0 : 0.0);
    }
    return a;
}

void addTo(std::string &list, const char *name) { list += (list.empty() ? "" : ",") + std::string(name); }

}  // namespace

mxArray *runReportRows(const Run &run, const mxArray *rings, mxArray *trace)
{
    const RunKind &kind = *run.kind;
    // The report's fields, then the lists of them, the failed rings, the given rows and the
    // trace.
    std::vector<const char *> names(kind.fields, kind.fields + kind.reported);
    // The conditions for "rows" and "trace" must match those of the setField calls at the end, so
    // that no field is set that the struct lacks.
    for (const char *name : {"fields", "logicals", "stopNames", "failed", "failures", "rows", "trace"})
        if ((strcmp(name, "rows") != 0 || run.form != RINGS_SET) && (strcmp(name, "trace") != 0 || trace))
            names.push_back(name);
    mxArray *rows = newStruct(names.data(), static_cast<int>(names.size()));
    std::string fields, logicals, stops;
    for (int f = 0; f < kind.reported; ++f) {
        setField(rows, kind.fields[f], reportRow(run, kind.types[f]));
        addTo(fields, kind.fields[f]);
        // Logical fields leave reportRow as double matrices, so this list is what tells them from
        // plain numbers.
        if (kind.types[f].type == FIELD_LOGICAL) addTo(logicals, kind.fields[f]);
    }
    // Listed in the order of the stop codes from 0. Code 2 is stored as 3 in its row and so picks
    // the third name.
    for (int stop = 0; stop < kind.stops; ++stop) addTo(stops, kind.stopName(stop));
    setField(rows, "fields", mxCreateString(fields.c_str()));
    setField(rows, "logicals", mxCreateString(logicals.c_str()));
    setField(rows, "stopNames", mxCreateString(stops.c_str()));
    setField(rows, "failed", matrixOf(run.failed.data(), 1, run.rings));
    // Holds the failed rings only, in ring order: its j-th element belongs to the j-th nonzero of
    // "failed".
    setField(rows, "failures", failuresOf(run));
    if (run.form != RINGS_SET) setField(rows, "rows", rowsOf(rings));
    if (trace) setField(rows, "trace", trace);
    return rows;
}

}  // namespace layer
