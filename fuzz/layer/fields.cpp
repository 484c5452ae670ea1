// The fields of a run's report (fields.h).
#include "fields.h"

#include <cmath>

#include "bytes.h"
#include "entry.h"
#include "expect.h"
#include "query.h"

namespace fuzz {

namespace {

// Checks a batch's report column by column: its shapes, a ring's values against the report of that
// ring run alone, and what a failed ring must show. The table that reportFields() picks for the
// entry drives all three, its kind choosing the shape and the comparison, its failed value the
// content for a ring that never ran. expectRowShapes has to come first, because the other two
// index the rows without testing their size.
const char *const FORCE_NAMES[] = {"fax", "fay", "fbx", "fby"};
const char *const EDGE_FIELDS[] = {"kind", "index", "length"};

std::vector<std::string> split(const std::string &list)
{
    // Starting from one empty name keeps the positions true: "a,,b" gives three names, the middle
    // one empty, and an empty text gives one empty name rather than none.
    std::vector<std::string> names(1);
    for (char c : list) c == ',' ? names.push_back("") : names.back().push_back(c);
    return names;
}

const mxArray *row(const mxArray *report, const ReportField &f) { return fieldOf(report, f.name); }

// Where ring k stands among the rings of an {at, values} field, or -1.
long positionIn(const mxArray *some, std::size_t k)
{
    const Values at = valuesOf(fieldOf(some, "at"));
    // Rings are counted from 0 here and from 1 in .at: with .at = [2 5], k = 4 is found at j = 1.
    for (std::size_t j = 0; j < at.size(); ++j)
        if (at[j] == k + 1.0) return static_cast<long>(j);
    return -1;
}

// An {at, values} field of n rings: the rings from 1, increasing; one value each.
void expectSome(const mxArray *some, const ReportField &f, std::size_t n, const std::string &what)
{
    expectStruct(some, {"at", "values"}, what);
    const mxArray *at = fieldOf(some, "at"), *values = fieldOf(some, "values");
    // No columns at all is allowed, for a batch in which no ring has the value, but the row must
    // then still be 1 x 0.
    expect(realDouble(at) && mxGetM(at) == 1 && mxGetN(at) <= n, what + ".at is not a row of rings");
    double last = 0.0;
    for (double x : valuesOf(at)) {
        // With `last` starting at 0, the strict comparison also rules out ring 0 and duplicates,
        // so positionIn finds at most one match.
        expect(whole(x) && x > last && x <= n, what + ".at holds a value that is not a ring's number");
        last = x;
    }
    const bool edges = f.kind == EDGE;
    expect(values && mxGetM(values) == 1 && mxGetN(values) == mxGetN(at) &&
               (edges ? mxIsStruct(values) && fieldNames(values) == std::vector<std::string>(EDGE_FIELDS, EDGE_FIELDS + 3)
                      : realDouble(values)),
           what + ".values is not one " + (edges ? "edge" : "cell") + " per ring of .at");
}

}  // namespace

const std::vector<ReportField> &reportFields()
{
    static const std::vector<ReportField> relax = {
        {"steps", NUMBER, ZERO},       {"accepted", NUMBER, ZERO},           {"energy", NUMBER, NOT_A_NUMBER},
        {"forces", FORCE_FIELDS, ANY},       {"maxForce", NUMBER, NOT_A_NUMBER},   {"stepLength", NUMBER, NOT_A_NUMBER},
        {"halvings", NUMBER, ZERO},    {"converged", LOGICAL, ZERO},         {"stop", STOP, ANY}};
    static const std::vector<ReportField> balance = {
        {"steps", NUMBER, ZERO},        {"evaluations", NUMBER, ZERO}, {"stop", STOP, ANY},
        {"residual", NUMBER, NOT_A_NUMBER}, {"maxForce", NUMBER, ANY}, {"netForce", PAIR, ANY},
        {"energy", NUMBER, ANY},        {"forces", FORCE_FIELDS, ANY},       {"stable", LOGICAL, ZERO},
        {"unstableModes", NUMBER, ANY}, {"edge", EDGE, ABSENT},        {"cell", INDEX, ABSENT},
        {"moved", NUMBER, ANY}};
    // The lambda initializes a static reference, so the comparison with the entry's table runs
    // once, on the first call. Trace and error are added only to the names compared, so loops over
    // reportFields() do not meet them.
    static const std::vector<ReportField> &fields = [&]() -> const std::vector<ReportField> & {
        const std::vector<ReportField> &f = isEntry(BALANCE) ? balance : relax;
        std::vector<std::string> names;
        for (const ReportField &r : f) names.push_back(r.name);
        names.push_back(isEntry(BALANCE) ? "error" : "trace");
        if (isEntry(RELAX)) names.push_back("error");
        expect(names == entry().fields, "the entry's table lists other report fields than its help");
        return f;
    }();
    return fields;
}

void expectRowShapes(const mxArray *report, std::size_t n)
{
    std::string fields, logicals;
    for (const ReportField &f : reportFields()) {
        const std::string what = std::string("report.") + f.name;
        // Both lists follow the table's order, and the report's texts must match them exactly,
        // with commas and no spaces.
        fields += (fields.empty() ? "" : ",") + std::string(f.name);
        if (f.kind == LOGICAL) logicals += (logicals.empty() ? "" : ",") + std::string(f.name);
        if (f.kind == FORCE_FIELDS) {
            expectStruct(row(report, f), {FORCE_NAMES, FORCE_NAMES + 4}, what);
            for (const char *c : FORCE_NAMES) expect(realMatrix(fieldOf(row(report, f), c), RING_NODES, n), what + " is not 80 x rings");
        } else if (f.kind == EDGE || f.kind == INDEX) {
            expectSome(row(report, f), f, n, what);
        } else {
            // Flags and stops are held as real doubles in a batch, so one test of shape covers
            // them along with the numbers.
            expect(realMatrix(row(report, f), f.kind == PAIR ? 2 : 1, n), what + " is not " + (f.kind == PAIR ? "2" : "1") + " x rings");
        }
    }
    expect(textOf(fieldOf(report, "fields")) == fields, "report.fields does not name the report's fields: " + textOf(fieldOf(report, "fields")));
    expect(textOf(fieldOf(report, "logicals")) == logicals, "report.logicals does not name its flags: " + textOf(fieldOf(report, "logicals")));
    expect(textRow(fieldOf(report, "stopNames")), "report.stopNames is not text");
}

void expectRowAsAlone(const mxArray *report, std::size_t k, const mxArray *info, const std::string &what)
{
    for (const ReportField &f : reportFields()) {
        const mxArray *r = row(report, f), *alone = fieldOf(info, f.name);
        const std::string differs = what + ": report." + f.name + " differs from its run alone";
        const auto column = [&](const mxArray *a, std::size_t rows) {
            // MATLAB stores matrices by column, so ring k starts after k * rows elements: with
            // rows = 2, k = 3 reads elements 6 and 7.
            const double *p = mxGetPr(a) + k * rows;
            return Values(p, p + rows);
        };
        switch (f.kind) {
        case NUMBER: expect(ringtest::sameBits(mxGetPr(r)[k], valueOf(alone)), differs); break;
        case LOGICAL: expect(mxGetPr(r)[k] == (mxIsLogicalScalarTrue(alone) ? 1.0 : 0.0), differs); break;
        case STOP: expect(stopOf(report, k) == textOf(alone), differs + ": " + stopOf(report, k) + ", alone " + textOf(alone)); break;
        case PAIR: expect(ringtest::sameBits(column(r, 2), valuesOf(alone)), differs); break;
        case FORCE_FIELDS:
            for (const char *c : FORCE_NAMES) expect(ringtest::sameBits(column(fieldOf(r, c), RING_NODES), valuesOf(fieldOf(alone, c))), differs);
            break;
        // Edges and cells: the ring must be listed in .at exactly when its run alone gives
        // something other than []. When neither has one, there is nothing more to compare.
        default: {
            const long j = positionIn(r, k);
            expect((j >= 0) == !emptyDouble(alone), differs + " (one has it, the other not)");
            if (j < 0) break;
            const mxArray *values = fieldOf(r, "values");
            if (f.kind == INDEX) expect(identical(mxGetPr(values)[j], valueOf(alone)), differs);
            for (const char *e : EDGE_FIELDS)
                if (f.kind == EDGE) expect(bytesOf(mxGetField(values, j, e)) == bytesOf(fieldOf(alone, e)), differs);
        }
        }
    }
}

void expectRowFailed(const mxArray *report, std::size_t k, const std::string &what)
{
    for (const ReportField &f : reportFields()) {
        const std::string wrong = what + " failed, yet its report." + f.name + " is of a run";
        // Absent means that the ring is not listed in .at. A field marked ANY matches none of
        // these three tests, so the loop leaves it unchecked.
        if (f.failed == ABSENT) expect(positionIn(row(report, f), k) < 0, wrong);
        if (f.failed == ZERO) expect(mxGetPr(row(report, f))[k] == 0.0, wrong);
        if (f.failed == NOT_A_NUMBER) expect(std::isnan(mxGetPr(row(report, f))[k]), wrong);
    }
    expect(stopOf(report, k) == "error", what + " failed, yet stopped at '" + stopOf(report, k) + "'");
}

std::string stopOf(const mxArray *report, std::size_t k)
{
    const std::vector<std::string> list = split(textOf(fieldOf(report, "stopNames")));
    const double s = mxGetPr(fieldOf(report, "stop"))[k];
    // The number is tested before it becomes an index. 1 stands for the first name, so with three
    // names 1 to 3 pass, and 3 picks list[2].
    expect(whole(s) && s >= 1.0 && s <= list.size(), "report.stop is not a number of a name in stopNames");
    return list[static_cast<std::size_t>(s) - 1];
}

}  // namespace fuzz
