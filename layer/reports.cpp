// Rings, coefficient sets and a relaxation's report as the entries return them (reports.h).
#include "reports.h"

#include <math.h>
#include <string.h>

#include <string>

#include "arrays.h"
#include "layer_tables.h"

namespace layer {

namespace {
const char *const RING_FIELDS[4] = {"ax", "ay", "bx", "by"};
}

mxArray *ringLike(const mxArray *ring, mxArray *const coordinates[4])
{
    mxArray *out = newStructMatrix(ring, 1, 1);
    fillRing(out, 0, ring, 0, coordinates);
    return out;
}

void fillRing(mxArray *out, size_t element, const mxArray *rings, size_t from,
              mxArray *const coordinates[4])
{
    const int count = mxGetNumberOfFields(rings);
    for (int k = 0; k < count; ++k) {
        const char *name = mxGetFieldNameByNumber(rings, k);
        int which = -1;
        for (int c = 0; c < 4; ++c)
            if (coordinates && strcmp(name, RING_FIELDS[c]) == 0) which = c;
        if (which >= 0) {
            mxSetField(out, element, name, coordinates[which]);
        } else {
            const mxArray *v = mxGetField(rings, from, name);
            if (v) mxSetField(out, element, name, mxDuplicateArray(v));
        }
    }
}

mxArray *coefficientStruct(const Coefficients &c)
{
    mxArray *s = newStruct(COEFFICIENT_NAMES, COEFFICIENTS);
    for (int k = 0; k < COEFFICIENTS; ++k)
        setField(s, COEFFICIENT_NAMES[k], matrixOf(c.values[k], 1, COEFFICIENT_ELEMENTS[k]));
    return s;
}

namespace {
RING_LAYER_TABLES(ringmech_layer_relax)
// The report's fields: every field of the table but the last two, trace and error.
const int REPORT_FIELDS = sizeof ringmech_layer_relax_FIELD_NAMES / sizeof(const char *) - 3;
}  // namespace

mxArray *relaxReport(const Descent &d, mxArray *const forces[4])
{
    static const char *const names[] = {"fax", "fay", "fbx", "fby"};
    mxArray *f = newStruct(names, 4);
    for (int c = 0; c < 4; ++c) setField(f, names[c], forces[c]);
    const RingForces view = {mxGetPr(forces[0]), mxGetPr(forces[1]), mxGetPr(forces[2]), mxGetPr(forces[3]), nullptr};
    const bool traced = d.recordEvery > 0.0;
    mxArray *info = newStruct(ringmech_layer_relax_FIELD_NAMES, REPORT_FIELDS + (traced ? 1 : 0));
    setField(info, "steps", newScalar(d.done));
    setField(info, "accepted", newScalar(d.accepted));
    setField(info, "energy", newScalar(d.energy));
    setField(info, "forces", f);
    setField(info, "maxForce", newScalar(largestForce(view)));
    setField(info, "stepLength", newScalar(d.stepLength));
    setField(info, "halvings", newScalar(d.halved));
    setField(info, "converged", mxCreateLogicalScalar(d.converged != 0.0));
    setField(info, "stop", mxCreateString(descentStopName(static_cast<DescentStop>(d.stop))));
    return info;
}

mxArray *traceStruct(const DescentTrace *const *traces, size_t count, bool recordRings, bool ringColumn)
{
    static const char *const names[] = {"ring", "step", "energy", "maxForce", "stepLength", "ax", "ay", "bx", "by"};
    const int first = ringColumn ? 0 : 1, columns = recordRings ? 9 : 5;
    size_t n = 0;
    for (size_t r = 0; r < count; ++r) n += traces[r]->records.size();
    mxArray *t = newStruct(names + first, columns - first);
    double *p[9];
    for (int c = first; c < columns; ++c) {
        mxArray *a = c < 5 ? newMatrix(n, 1) : newMatrix(RING_NODES, n);
        setField(t, names[c], a);
        p[c] = mxGetPr(a);
    }
    size_t row = 0;
    for (size_t r = 0; r < count; ++r) {
        const DescentTrace &trace = *traces[r];
        for (size_t k = 0; k < trace.records.size(); ++k, ++row) {
            const DescentRecord &e = trace.records[k];
            const double values[5] = {static_cast<double>(r + 1), e.step, e.energy, e.maxForce, e.stepLength};
            for (int c = first; c < 5; ++c) p[c][row] = values[c];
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
    for (int c = 0; c < 4; ++c) field[c] = mxGetFieldNumber(rings, RING_FIELDS[c]);
    for (size_t k = 0; k < n; ++k)
        for (int c = 0; c < 4; ++c) {
            const mxArray *v = mxGetFieldByNumber(rings, k, field[c]);
            mxGetPr(rows)[4 * k + c] = v && mxGetM(v) == 1 ? 1.0 : 0.0;
        }
    return rows;
}

}  // namespace

mxArray *relaxReportRows(const RelaxRun &run, const mxArray *rings, mxArray *trace)
{
    const size_t n = run.rings;
    // The report's fields, then the names of the stops, the failed rings, the given rows
    // and the trace.
    const char *names[REPORT_FIELDS + 5];
    for (int f = 0; f < REPORT_FIELDS; ++f) names[f] = ringmech_layer_relax_FIELD_NAMES[f];
    const char *const more[] = {"stopNames", "failed", "failures", "rows", "trace"};
    int count = REPORT_FIELDS;
    for (const char *name : more)
        if ((strcmp(name, "rows") != 0 || run.form != RINGS_SET) && (strcmp(name, "trace") != 0 || trace))
            names[count++] = name;
    enum { FORCES = 3 };  // the field that is a struct
    mxArray *rows = newStruct(names, count);
    double *p[REPORT_FIELDS];
    for (int f = 0; f < REPORT_FIELDS; ++f) {
        if (f == FORCES) continue;
        mxArray *a = newMatrix(1, n);
        setField(rows, names[f], a);
        p[f] = mxGetPr(a);
    }
    static const char *const forceNames[] = {"fax", "fay", "fbx", "fby"};
    mxArray *forces = newStruct(forceNames, 4);
    for (int c = 0; c < 4; ++c) {
        mxArray *a = newMatrix(RING_NODES, n);
        for (size_t k = 0; k < n; ++k)
            memcpy(mxGetPr(a) + k * RING_NODES, ringForces(run, k, c), RING_NODES * sizeof(double));
        setField(forces, forceNames[c], a);
    }
    setField(rows, "forces", forces);
    for (size_t k = 0; k < n; ++k) {
        const Descent &d = run.runs[k];
        const double largest = run.failed[k] != 0.0 ? NAN
                                                     : largestForce(ringForces(run, k, 0), ringForces(run, k, 1),
                                                                    ringForces(run, k, 2), ringForces(run, k, 3));
        const double values[REPORT_FIELDS] = {d.done,       d.accepted, d.energy,    0.0,         largest,
                                              d.stepLength, d.halved,   d.converged, d.stop + 1.0};
        for (int f = 0; f < REPORT_FIELDS; ++f)
            if (f != FORCES) p[f][k] = values[f];
    }
    std::string stops;
    for (int s = 0; s < DESCENT_STOPS; ++s)
        stops += (s ? "," : "") + std::string(descentStopName(static_cast<DescentStop>(s)));
    setField(rows, "stopNames", mxCreateString(stops.c_str()));
    setField(rows, "failed", matrixOf(run.failed.data(), 1, n));
    setField(rows, "failures", failuresOf(run));
    if (run.form != RINGS_SET) setField(rows, "rows", rowsOf(rings));
    if (trace) setField(rows, "trace", trace);
    return rows;
}

}  // namespace layer
