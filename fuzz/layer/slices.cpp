// The slices of a run (slices.h).
#include "slices.h"

#include <cmath>

#include "arrays.h"
#include "entry.h"
#include "expect.h"
#include "options.h"
#include "query.h"
#include "rings.h"

namespace fuzz {

// Takes a run from its first call's results to its end, handing each returned run back with the
// same ring argument until the third result no longer has a state field. Each unfinished slice is
// checked on the way, and Between carries what must stay the same or may not fall from one slice
// to the next. The pieces of the trace are collected and joined into one, so callers can judge a
// sliced run like one made in a single call. The first call must have been made already, for
// instance with callEntry.
const std::vector<std::string> RUN_FIELDS = {"positions", "forces",   "state", "coef",   "failed",
                                             "failures",  "settings", "form",  "single", "check"};
const std::vector<std::string> BATCH_REPORT_EXTRA = {"fields", "logicals", "stopNames", "failed", "failures"};

RunSettings runSettings(const std::vector<Array> &args)
{
    const auto given = [&](const char *name, double fallback) { return givenOr(args, name, fallback); };
    // The fallbacks stand for options not given. expectSettings expects these three values,
    // defaults included, in run.settings.
    return {given("Threads", 1.0), given("Progress", 0.0), given("TimeLimit", INF)};
}

std::vector<Array> callEntry(const std::vector<Array> &args)
{
    const CallResult r = ringtest::plugin(entry().name).call(entry().results, args);
    expect(r.ok, "the call raised a host error: [" + r.identifier + "] " + r.message);
    expect(r.results.size() == static_cast<std::size_t>(entry().results), "wrong number of results");
    // Callers index the results and look into them without a test for null, so each one must be
    // set.
    for (const Array &a : r.results) expect(static_cast<bool>(a), "a result was left unset");
    return r.results;
}

namespace {

// What the slices of one run share, and where the last one left it.
struct Between {
    std::size_t rings;
    // A reference: the settings must outlive this struct, as followRun's parameter does.
    const RunSettings &o;
    // 0 until the first slice's state has been seen; expectSlice then fixes it.
    std::size_t stateRows = 0;
    // NaN in started and form means that no slice has been checked yet, while the counts start at
    // 0 so that a first slice's count of 0 or more passes.
    double started = QNAN, form = QNAN, steps = 0.0, finished = 0.0, seconds = 0.0;
};

// Whether x is `before` (bit for bit) or, at the first slice (`before` NaN), `first` holds.
bool sameAsBefore(double x, double before, bool first) { return std::isnan(before) ? first : identical(x, before); }

// The run's own values: its settings (the call's threads, progress and time limit, and its
// start on the steady clock) and form the same in every slice, single 1 for one ring.
void expectSettings(const mxArray *run, Between &b)
{
    const mxArray *settings = fieldOf(run, "settings");
    expect(realMatrix(settings, 1, 4), "run.settings is not 1 x 4");
    const Values v = valuesOf(settings);
    expect(identical(Values(v.begin(), v.begin() + 3), {b.o.threads, b.o.progress, b.o.timeLimit}),
           "run.settings do not hold the call's threads, progress and time limit");
    // The first slice only needs a finite start; later ones must repeat it bit for bit.
    expect(sameAsBefore(v[3], b.started, std::isfinite(v[3])), "run.settings' start is not the same in every slice");
    const double form = scalarOf(run, "form", "run");
    expect(sameAsBefore(form, b.form, true), "run.form is not the same in every slice");
    expect(identical(scalarOf(run, "single", "run"), b.rings == 1 ? 1.0 : 0.0), "run.single is not 1 for one ring alone");
    // Stored after the checks, so that this slice is compared with the one before and not with
    // itself.
    b.started = v[3];
    b.form = form;
}

// An unfinished run as a slice returns it.
void expectRun(const mxArray *run, Between &b)
{
    expectStruct(run, RUN_FIELDS, "an unfinished run");
    const std::size_t rings = b.rings;
    const auto shaped = [&](const char *name, std::size_t rows, std::size_t columns) {
        expect(realMatrix(fieldOf(run, name), rows, columns), std::string("run.") + name + " has the wrong shape");
    };
    shaped("positions", 4 * RING_NODES, rings);
    shaped("forces", 4 * RING_NODES, rings);
    // A balance has a fixed number of state rows. For the other entry the first slice sets the
    // number and later slices must keep it.
    expect(!isEntry(BALANCE) || b.stateRows == BALANCE_STATE_ROWS, "run.state has other rows than a balance's state");
    shaped("state", b.stateRows, rings);
    const mxArray *coef = fieldOf(run, "coef");
    // One column is a set shared by all rings; otherwise there is a column per ring.
    expect(realDouble(coef) && mxGetM(coef) == packedCount() && (mxGetN(coef) == 1 || mxGetN(coef) == rings),
           "run.coef is not one packed set or one per ring");
    shaped("failed", 1, rings);
    std::size_t failed = 0;
    for (double f : valuesOf(fieldOf(run, "failed"))) {
        expect(f == 0.0 || f == 1.0, "run.failed holds other than 0 and 1");
        // Counts the failed rings for the check below: failed values 0, 1, 1 need a struct array
        // of two refusals.
        failed += f == 1.0 ? 1 : 0;
    }
    const mxArray *failures = fieldOf(run, "failures");
    expect(failures && mxIsStruct(failures) && mxGetNumberOfElements(failures) == failed,
           "run.failures is not one refusal per failed ring");
    shaped("check", 1, 2);
    expectSettings(run, b);
}

// Where a run stands after a slice: its accepted steps and finished rings never fewer than
// the slice before's, its seconds never less; the energy and largest force of one ring (NaN
// for many).
void expectProgress(const mxArray *p, Between &b)
{
    static const char *const names[] = {"steps", "energy", "maxForce", "finished", "rings", "seconds"};
    expectStruct(p, {names, names + 6}, "info.progress");
    Values v;
    // v follows the order of names, so v[0] is steps, v[3] finished, v[4] rings and v[5] seconds.
    for (const char *name : names) v.push_back(scalarOf(p, name, "info.progress"));
    expect(whole(v[0]) && v[0] >= b.steps, "info.progress.steps is not a count, or fell");
    expect(b.rings == 1 || (std::isnan(v[1]) && std::isnan(v[2])), "info.progress of a batch gives an energy or force");
    // finished must stay below rings, since a run with every ring finished would not be handed
    // back as unfinished. For one ring it can only be 0.
    expect(whole(v[3]) && v[3] >= b.finished && v[3] < v[4] && v[4] == b.rings, "info.progress counts other rings");
    // A NaN fails the first comparison, so it needs no test of its own.
    expect(v[5] >= b.seconds && v[5] < INF, "info.progress.seconds is not a time, or fell");
    b.steps = v[0], b.finished = v[3], b.seconds = v[5];
}

// An unfinished slice's results; its trace, or null.
Array expectSlice(const std::vector<Array> &results, Between &b)
{
    expect(emptyDouble(results[0].get()), "an unfinished slice returned a ring");
    const mxArray *state = fieldOf(results[2].get(), "state");
    // Must run before expectRun, which compares the shape of state with this row count.
    if (b.stateRows == 0 && state) b.stateRows = mxGetM(state);
    expectRun(results[2].get(), b);
    const mxArray *info = results[1].get();
    const bool traced = oneStruct(info) && fieldOf(info, "trace");
    expectStruct(info, traced ? std::vector<std::string>{"progress", "trace"} : std::vector<std::string>{"progress"},
                 "an unfinished slice's info");
    expectProgress(fieldOf(info, "progress"), b);
    // The trace belongs to info, so a deep copy is adopted; the returned Array then has its own
    // and outlives these results.
    return traced ? Array::adopt(mxDuplicateArray(fieldOf(info, "trace"))) : Array();
}

}  // namespace

Followed followRun(std::vector<Array> results, const Array &ringArgument, std::size_t rings, const RunSettings &o)
{
    Followed f;
    std::vector<Array> traces;
    Between b = {rings, o};
    // Only an unfinished run has a state field. At the end the third result is an empty double for
    // one ring, or a struct with a report for a batch, and the loop stops.
    for (int turn = 0; oneStruct(results[2].get()) && hasFields(results[2].get(), {"state"}); ++turn) {
        // A cap on the slices, so that a run that never finishes is reported instead of looping
        // forever.
        expect(turn < 1000, "a relaxation runs on");
        // A slice without a trace gives an empty Array, which tests false and adds nothing to
        // join.
        if (Array trace = expectSlice(results, b)) traces.push_back(trace);
        f.runs.push_back(results[2]);
        // results is the function's own copy of the vector, so the caller's first results stay as
        // they were.
        results = callEntry({results[2], ringArgument});
        if (const mxArray *refusal = refusalOf(results))
            fail("the run a slice returned was refused: " + textOf(fieldOf(refusal, "message")));
    }
    const mxArray *end = results[2].get();
    // The last piece of the trace is in info for one ring, but in the report of the third result
    // for a batch.
    const mxArray *last = emptyDouble(end) ? results[1].get() : fieldOf(end, "report");
    if (last && mxIsStruct(last) && fieldOf(last, "trace")) traces.push_back(Array::adopt(mxDuplicateArray(fieldOf(last, "trace"))));
    f.results = results;
    f.progressSteps = b.steps;
    // With no pieces f.trace stays empty, which checkSingle reads as a run without a trace.
    // joinTraces needs at least one.
    if (!traces.empty()) f.trace = joinTraces(traces);
    return f;
}

std::vector<std::string> traceFields(bool ringColumn, bool rings)
{
    std::vector<std::string> names = {"step", "energy", "maxForce", "stepLength"};
    // The ring column goes to the front and the coordinates to the end, so with both the order is
    // ring, step, energy, maxForce, stepLength, then the four coordinates.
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
        // Coordinate fields are told from the others by their two-letter names, so another column
        // with a two-letter name would be taken for one. With 3 rows, step must be 3 x 1 and ax
        // RING_NODES x 3.
        const bool ring = name.size() == 2;
        expect(realMatrix(fieldOf(trace, name), ring ? RING_NODES : n, ring ? n : 1), what + "." + name + " has the wrong shape");
    }
}

Array joinTraces(const std::vector<Array> &traces)
{
    // The first piece sets the fields and their order; the others must match it exactly.
    const std::vector<std::string> names = fieldNames(traces[0].get());
    Fields fields;
    for (const std::string &name : names) {
        Values all;
        for (const Array &t : traces) {
            expect(fieldNames(t.get()) == names, "the slices' traces have other fields");
            const Values v = valuesOf(fieldOf(t.get(), name));
            // Values are stored column by column, so appending them adds rows to a plain column
            // and whole rings to a coordinate. Pieces of 2 and 3 rows give a step of 5 x 1 and,
            // with 80 nodes, 400 values of ax that become 80 x 5.
            all.insert(all.end(), v.begin(), v.end());
        }
        const bool ring = name.size() == 2;
        fields.push_back({name, Array::matrix(ring ? RING_NODES : all.size(), ring ? all.size() / RING_NODES : 1, all)});
    }
    return Array::structure(fields);
}

}  // namespace fuzz
