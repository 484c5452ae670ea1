// A run of many rings (batch.h).
#include "batch.h"

#include <cmath>

#include "alone.h"
#include "entry.h"
#include "expect.h"
#include "fields.h"
#include "model.h"
#include "options.h"
#include "oracle.h"
#include "query.h"
#include "single.h"

namespace fuzz {

namespace {

// What a batch's end must look like: no info, the report of every ring in columns (and, but
// for a ring set, which coordinates given were rows), the rings as a ring set like the one
// given or as a struct of four 80 x n matrices.
void expectBatchShapes(const Followed &f, const mxArray *given, std::size_t n, bool traced, bool rings)
{
    expect(emptyDouble(f.info()), "a batch ended with an info");
    expectStruct(f.run(), {"report"}, "a batch's end");
    const mxArray *report = fieldOf(f.run(), "report");
    std::size_t count = 0;
    const bool set = ringForm(given, count) == FORM_SET;
    std::vector<std::string> names = singleReportFields(false);
    names.insert(names.end(), BATCH_REPORT_EXTRA.begin(), BATCH_REPORT_EXTRA.end());
    if (!set) names.push_back("rows");
    if (traced) names.push_back("trace");
    expectStruct(report, names, "the batch's report");
    if (!set) expectRows(report, given);
    expectRowShapes(report, n);
    expect(realMatrix(fieldOf(report, "failed"), 1, n), "report.failed is not 1 x rings");
    if (set) {
        expectRingLike(f.ring(), given, nullptr, "the ring set at the end");
    } else {
        expectStruct(f.ring(), {RING_FIELDS, RING_FIELDS + 4}, "the batch's rings");
        for (const char *c : RING_FIELDS) expect(realMatrix(fieldOf(f.ring(), c), RING_NODES, n), "the batch's rings are not 80 x rings");
    }
    expect(traced == static_cast<bool>(f.trace), "a batch's trace without RecordEvery, or none with it");
    if (traced) expectTraceShape(f.trace.get(), true, rings, "the batch's trace");
}

// Ring k's column of a batch's field (a 1 x n row or 80 x n matrix), or its trace rows.
Values columnOf(const mxArray *a, std::size_t k, std::size_t rows)
{
    const double *p = mxGetPr(a) + k * rows;
    return Values(p, p + rows);
}

Values traceRows(const mxArray *trace, const std::string &name, double ring)
{
    Values rows;
    const Values which = valuesOf(fieldOf(trace, "ring"));
    const bool coordinates = name.size() == 2;
    for (std::size_t r = 0; r < which.size(); ++r)
        if (which[r] == ring) {
            const Values v = coordinates ? columnOf(fieldOf(trace, name), r, RING_NODES) : Values{mxGetPr(fieldOf(trace, name))[r]};
            rows.insert(rows.end(), v.begin(), v.end());
        }
    return rows;
}

// Ring k's report, rings and trace against its run alone, bit for bit, but any two NaNs
// count as equal: a variant's lanes, which a batch may run in, may hand on another NaN than
// one ring's run does (the compiler may order a commutative operation's operands either way).
void expectAsAlone(const Followed &f, std::size_t k, const Alone &a, const std::string &what)
{
    expectRowAsAlone(fieldOf(f.run(), "report"), k, a.info.get(), what);
    for (int c = 0; c < 4; ++c)
        expect(ringtest::sameBits(columnOf(fieldOf(f.ring(), RING_FIELDS[c]), k, RING_NODES), valuesOf(fieldOf(a.ring.get(), RING_FIELDS[c]))),
               what + ": its ring differs from its run alone");
    if (!f.trace) return;
    for (const std::string &name : fieldNames(a.trace.get()))
        expect(ringtest::sameBits(traceRows(f.trace.get(), name, k + 1.0), valuesOf(fieldOf(a.trace.get(), name))),
               what + ": its trace's " + name + " differs from its run alone");
}

// A ring that failed: its refusal the one it gets alone, its report of a run that never ran.
void expectFailedAlone(const Followed &f, std::size_t k, std::size_t failedBefore, const Alone &a, bool sameMessage,
                       const mxArray *given, const std::string &what)
{
    const mxArray *report = fieldOf(f.run(), "report"), *failures = fieldOf(report, "failures");
    expect(mxGetPr(fieldOf(report, "failed"))[k] == 1.0, what + " ran; alone it is refused: " + a.message);
    expect(failedBefore < mxGetNumberOfElements(failures) && hasFields(failures, {"message", "identifier"}),
           what + ": report.failures does not hold its refusal");
    const std::string id = textOf(mxGetField(failures, failedBefore, "identifier"));
    const std::string message = textOf(mxGetField(failures, failedBefore, "message"));
    expect(id == a.identifier, what + " failed with " + id + ", alone with " + a.identifier);
    expect(!sameMessage || message == a.message, what + " failed with \"" + message + "\", alone with \"" + a.message + "\"");
    expectRowFailed(report, k, what);
    std::size_t count = 0;
    for (int c = 0; c < 4 && ringForm(given, count) == FORM_SET; ++c)
        expect(identical(columnOf(fieldOf(f.ring(), RING_FIELDS[c]), k, RING_NODES), columnOf(fieldOf(given, RING_FIELDS[c]), k, RING_NODES)),
               what + " failed, and its ring is not the one given");
    if (f.trace) expect(traceRows(f.trace.get(), "step", k + 1.0).empty(), what + " failed, yet has trace rows");
}

}  // namespace

void expectRows(const mxArray *report, const mxArray *given)
{
    Values rows;
    for (std::size_t k = 0; k < mxGetNumberOfElements(given); ++k)
        for (const char *c : RING_FIELDS) {
            const mxArray *v = mxGetField(given, k, c);
            rows.push_back(v && mxGetM(v) == 1 ? 1.0 : 0.0);
        }
    expectValues(fieldOf(report, "rows"), 4, mxGetNumberOfElements(given), rows, "report.rows");
}

Followed checkBatch(const std::vector<Array> &args, const std::vector<Array> &results)
{
    std::size_t n = 0;
    bool batch = false;
    relaxPair(args[0].get(), args[1].get(), n, batch);
    const mxArray *recordRings = optionValue(args, "RecordRings");
    const Followed f = followRun(results, args[0], n, runSettings(args));
    const bool traced = optionValue(args, "RecordEvery") && n > 0;
    expectBatchShapes(f, args[0].get(), n, traced, recordRings && mxGetScalar(recordRings) != 0.0);
    const mxArray *report = fieldOf(f.run(), "report");
    std::size_t failed = 0;
    double steps = 0.0;
    for (double s : valuesOf(fieldOf(report, "steps"))) steps += s;
    expect(f.progressSteps <= steps, "a slice's progress counted more steps than the batch made");
    for (std::size_t k = 0; k < n; ++k) {
        bool sameMessage = true;
        const Alone a = runAlone(aloneArguments(args, k, n, &sameMessage));
        const std::string what = "ring " + std::to_string(k + 1) + " of the batch";
        if (a.refused) {
            expectFailedAlone(f, k, failed++, a, sameMessage, args[0].get(), what);
            continue;
        }
        expect(mxGetPr(fieldOf(report, "failed"))[k] == 0.0, what + " failed; alone it runs");
        expectAsAlone(f, k, a, what);
    }
    expect(failed == mxGetNumberOfElements(fieldOf(report, "failures")), "report.failures holds other refusals than the failed rings'");
    return f;
}

}  // namespace fuzz
