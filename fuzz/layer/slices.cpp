// ringmech_layer_relax's slices (slices.h).
#include "slices.h"

#include "arrays.h"
#include "entry.h"
#include "expect.h"
#include "query.h"
#include "rings.h"

namespace fuzz {

const std::vector<std::string> RUN_FIELDS = {"positions", "forces", "state",  "coef",   "failed",
                                             "failures",  "threads", "form",  "single", "check"};
const std::vector<std::string> BATCH_REPORT_EXTRA = {"stopNames", "failed", "failures"};

std::vector<Array> callEntry(const std::vector<Array> &args)
{
    const CallResult r = ringtest::plugin(entry().name).call(entry().results, args);
    expect(r.ok, "the call raised a host error: [" + r.identifier + "] " + r.message);
    expect(r.results.size() == static_cast<std::size_t>(entry().results), "wrong number of results");
    for (const Array &a : r.results) expect(static_cast<bool>(a), "a result was left unset");
    return r.results;
}

namespace {

// An unfinished run as a slice returns it, for `rings` rings.
void expectRun(const mxArray *run, std::size_t rings, double threads, std::size_t stateRows)
{
    expectStruct(run, RUN_FIELDS, "an unfinished run");
    const auto shaped = [&](const char *name, std::size_t rows, std::size_t columns) {
        expect(realMatrix(fieldOf(run, name), rows, columns), std::string("run.") + name + " has the wrong shape");
    };
    shaped("positions", 4 * RING_NODES, rings);
    shaped("forces", 4 * RING_NODES, rings);
    shaped("state", stateRows, rings);
    const mxArray *coef = fieldOf(run, "coef");
    expect(realDouble(coef) && mxGetM(coef) == packedCount() && (mxGetN(coef) == 1 || mxGetN(coef) == rings),
           "run.coef is not one packed set or one per ring");
    shaped("failed", 1, rings);
    std::size_t failed = 0;
    for (double f : valuesOf(fieldOf(run, "failed"))) {
        expect(f == 0.0 || f == 1.0, "run.failed holds other than 0 and 1");
        failed += f == 1.0 ? 1 : 0;
    }
    const mxArray *failures = fieldOf(run, "failures");
    expect(failures && mxIsStruct(failures) && mxGetNumberOfElements(failures) == failed,
           "run.failures is not one refusal per failed ring");
    for (const char *name : {"threads", "form", "single"}) shaped(name, 1, 1);
    expect(identical(valueOf(fieldOf(run, "threads")), threads), "run.threads is not the call's threads");
    shaped("check", 1, 2);
}

// An unfinished slice's results; its trace, or null.
Array expectSlice(const std::vector<Array> &results, std::size_t rings, double threads, std::size_t &stateRows)
{
    expect(emptyDouble(results[0].get()), "an unfinished slice returned a ring");
    expect(emptyDouble(results[3].get()), "an unfinished slice's failure is not empty");
    const mxArray *state = fieldOf(results[2].get(), "state");
    if (stateRows == 0 && state) stateRows = mxGetM(state);
    expectRun(results[2].get(), rings, threads, stateRows);
    const mxArray *info = results[1].get();
    if (emptyDouble(info)) return Array();
    expectStruct(info, {"trace"}, "an unfinished slice's info");
    return Array::adopt(mxDuplicateArray(fieldOf(info, "trace")));
}

}  // namespace

Followed followRun(std::vector<Array> results, const Array &ringArgument, std::size_t rings, double threads)
{
    Followed f;
    std::vector<Array> traces;
    std::size_t stateRows = 0;
    for (int turn = 0; oneStruct(results[2].get()) && hasFields(results[2].get(), {"state"}); ++turn) {
        expect(turn < 1000, "a relaxation runs on");
        if (Array trace = expectSlice(results, rings, threads, stateRows)) traces.push_back(trace);
        f.runs.push_back(results[2]);
        results = callEntry({results[2], ringArgument});
        const mxArray *failure = results[3].get();
        expect(emptyDouble(failure), "the run a slice returned was refused: " + textOf(fieldOf(failure, "message")));
    }
    const mxArray *end = results[2].get();
    const mxArray *last = emptyDouble(end) ? results[1].get() : fieldOf(end, "report");
    if (last && mxIsStruct(last) && fieldOf(last, "trace")) traces.push_back(Array::adopt(mxDuplicateArray(fieldOf(last, "trace"))));
    f.results = results;
    if (!traces.empty()) f.trace = joinTraces(traces);
    return f;
}

std::vector<std::string> traceFields(bool ringColumn, bool rings)
{
    std::vector<std::string> names = {"step", "energy", "maxForce", "stepLength"};
    if (ringColumn) names.insert(names.begin(), "ring");
    if (rings) names.insert(names.end(), RING_FIELDS, RING_FIELDS + 4);
    return names;
}

void expectTraceShape(const mxArray *trace, bool ringColumn, bool rings, const std::string &what)
{
    const std::vector<std::string> names = traceFields(ringColumn, rings);
    expectStruct(trace, names, what);
    const std::size_t n = mxGetM(fieldOf(trace, "step"));
    for (const std::string &name : names) {
        const bool ring = name.size() == 2;
        expect(realMatrix(fieldOf(trace, name), ring ? RING_NODES : n, ring ? n : 1), what + "." + name + " has the wrong shape");
    }
}

Array joinTraces(const std::vector<Array> &traces)
{
    const std::vector<std::string> names = fieldNames(traces[0].get());
    Fields fields;
    for (const std::string &name : names) {
        Values all;
        for (const Array &t : traces) {
            expect(fieldNames(t.get()) == names, "the slices' traces have other fields");
            const Values v = valuesOf(fieldOf(t.get(), name));
            all.insert(all.end(), v.begin(), v.end());
        }
        const bool ring = name.size() == 2;
        fields.push_back({name, Array::matrix(ring ? RING_NODES : all.size(), ring ? all.size() / RING_NODES : 1, all)});
    }
    return Array::structure(fields);
}

}  // namespace fuzz
