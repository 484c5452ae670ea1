// A relaxation of one ring under one set (single.h).
#include "single.h"

#include <cmath>

#include "balance.h"
#include "bytes.h"
#include "entry.h"
#include "expect.h"
#include "model.h"
#include "options.h"
#include "query.h"

namespace fuzz {

// Judges a finished run of one ring, first by itself and then against a second source. checkSingle
// follows the first call's slices to the end, and checkInfo with expectStop holds the counts, stop
// reason, forces and trace against each other and the options. Then the stop reason picks the
// reference: a run stopped by time is compared with a repeat call, any other with the rings,
// report and trace of relaxByStep. The repeat goes through checkSingle again, so it is held to the
// model itself.
std::vector<std::string> singleReportFields(bool traced)
{
    std::vector<std::string> names;
    for (const std::string &f : entry().fields)
        if (f != "trace" && f != "error") names.push_back(f);
    if (traced) names.push_back("trace");
    return names;
}

namespace {

const char *const STOPS[] = {"steps", "tolerance", "rejected", "stationary", "nonfinite", "time"};

double scalar(const mxArray *info, const char *name) { return scalarOf(info, name, "info"); }

// How the report says the run stopped, against its counts and the options.
void expectStop(const mxArray *info, const RelaxOptions &o)
{
    const double steps = scalar(info, "steps"), accepted = scalar(info, "accepted");
    const double energy = scalar(info, "energy"), maxForce = scalar(info, "maxForce");
    const mxArray *converged = fieldOf(info, "converged");
    expect(converged && mxIsLogical(converged) && mxGetNumberOfElements(converged) == 1,
           "info.converged is not a logical scalar");
    expect(textRow(fieldOf(info, "stop")), "info.stop is not text");
    const std::string stop = textOf(fieldOf(info, "stop"));
    bool known = false;
    for (const char *s : STOPS) known = known || stop == s;
    expect(known, "info.stop is " + stop);
    // Checked in both directions: converged must be true at 'tolerance' and false at each other
    // stop.
    expect(mxIsLogicalScalarTrue(converged) == (stop == "tolerance"), "info.converged disagrees with info.stop");
    // A NaN tolerance stands for none given, as an infinite time limit does below.
    expect(!std::isnan(o.tolerance) || stop != "tolerance", "a run without a tolerance stopped at one");
    expect(o.timeLimit < INF || stop != "time", "a run without a time limit stopped at one");
    if (stop == "rejected" || stop == "nonfinite") {
        expect(accepted == 0.0, "a rejected end with info.accepted 1");
        // Written as !(maxForce < INF) so that a NaN force counts as broken too; maxForce >= INF
        // would let it through.
        const bool broken = !std::isfinite(energy) || !(maxForce < INF);
        // With accepted 0, the energy and force decide which of the two names is right: an energy
        // of NaN must say 'nonfinite', finite values must say 'rejected'.
        expect(broken == (stop == "nonfinite"), "info.stop " + stop + " disagrees with the energy and forces");
    }
    if (stop == "steps") expect(steps == o.steps && accepted == 1.0, "a run stopped at 'steps' before them");
    if (stop == "stationary") expect(accepted == 1.0 && steps > 0.0, "a stationary end without a step");
}

// The report of a finished run of one ring: it must hold together.
void checkInfo(const mxArray *info, const mxArray *trace, const RelaxOptions &o, const mxArray *given, const mxArray *ring)
{
    expectStruct(info, singleReportFields(o.recordEvery > 0.0), "info");
    const double steps = scalar(info, "steps"), halvings = scalar(info, "halvings");
    expect(whole(steps) && steps >= 0.0 && steps <= o.steps, "info.steps is out of range");
    expect(scalar(info, "accepted") == 0.0 || scalar(info, "accepted") == 1.0, "info.accepted is not 0 or 1");
    expect(whole(halvings) && halvings >= 0.0 && halvings <= o.halvings, "info.halvings is out of range");
    double h = o.stepLength;
    // Halved one division at a time, because the result is compared exactly: a step length of 1
    // with 3 halvings gives 0.5, 0.25, 0.125. The range check on halvings comes first and bounds
    // this loop.
    for (double k = 0; k < halvings; k += 1.0) h = h / 2.0;
    expect(identical(scalar(info, "stepLength"), h), "info.stepLength is not the step length halved");
    const mxArray *forces = fieldOf(info, "forces");
    // No expected values are passed here; expectRelaxed compares the forces with the model's
    // later.
    expectForces(forces, given, nullptr, "info.forces");
    Values f[4];
    // Fields are taken by position, so this code need not know the names of the force fields.
    for (int c = 0; c < 4; ++c) f[c] = valuesOf(fieldOf(forces, mxGetFieldNameByNumber(forces, c)));
    expect(ringtest::sameBits(scalar(info, "maxForce"), largest(f)), "info.maxForce is not the largest force component");
    expectStop(info, o);
    if (!trace) return;
    expectTraceShape(trace, false, o.rings, "info.trace");
    const Values recorded = valuesOf(fieldOf(trace, "step"));
    // For a run of 5 steps, recorded steps 1, 3, 5 pass; 0, 6 or a repeated 3 fail.
    for (std::size_t k = 0; k < recorded.size(); ++k)
        expect(whole(recorded[k]) && recorded[k] >= 1.0 && recorded[k] <= steps && (k == 0 || recorded[k] > recorded[k - 1]),
               "info.trace.step is out of range or does not increase");
    // With no accepted step there is no last row to look at. The trace must then be empty already,
    // since no value passes both >= 1 and <= 0 in the loop above.
    if (steps == 0.0) return;
    // The last accepted step is recorded, with the ring after it (the returned ring).
    expect(!recorded.empty() && recorded.back() == steps, "the last accepted step is not in the trace");
    for (int c = 0; c < 4 && o.rings; ++c) {
        const Values column = valuesOf(fieldOf(trace, RING_FIELDS[c]));
        // A coordinate's trace has one column per recorded step, stored column after column, so
        // its last RING_NODES values are the last ring. The check that recorded is not empty must
        // come before this, or end() - RING_NODES would point before the start.
        expect(identical(Values(column.end() - RING_NODES, column.end()), coordinatesOf(ring, c)),
               "the trace's last ring is not the returned ring");
    }
}

// The rows of the trace against the step-by-step run's.
void expectTrace(const mxArray *trace, const Relaxed &r)
{
    const std::size_t n = mxGetM(fieldOf(trace, "step"));
    // The row counts must agree before the loop, which indexes r.trace by the rows of the returned
    // trace.
    expect(n == r.trace.size(), "the trace has other rows than the model's run");
    for (std::size_t k = 0; k < n; ++k) {
        const Row &row = r.trace[k];
        // The order here must match names below, as both are read with the same index c.
        const Values want = {row.step, row.energy, row.maxForce, row.stepLength};
        const char *const names[] = {"step", "energy", "maxForce", "stepLength"};
        for (int c = 0; c < 4; ++c)
            expect(ringtest::sameBits(mxGetPr(fieldOf(trace, names[c]))[k], want[c]),
                   "trace row " + std::to_string(k + 1) + " differs from the model's run");
        // Rings are compared only if the trace holds them, which the presence of the ax field
        // tells.
        for (int c = 0; c < 4 && fieldOf(trace, "ax"); ++c) {
            // Column k starts k * RING_NODES values in: with 80 nodes, the ring of the third row
            // (k = 2) starts at value 160.
            const double *column = mxGetPr(fieldOf(trace, RING_FIELDS[c])) + k * RING_NODES;
            expect(identical(Values(column, column + RING_NODES), row.ring[c]),
                   "the ring of trace row " + std::to_string(k + 1) + " differs from the model's run");
        }
    }
}

// A finished run against the step-by-step run: every value, and the trace.
void expectRelaxed(const Followed &f, const mxArray *given, const Relaxed &r)
{
    const mxArray *info = f.info();
    expectRingLike(f.ring(), given, r.m.ring, "the relaxed ring");
    expectForces(fieldOf(info, "forces"), given, r.forces, "info.forces");
    const std::pair<const char *, double> scalars[] = {{"energy", r.energy},     {"accepted", r.accepted},
                                                      {"steps", r.steps},       {"halvings", r.halvings},
                                                      {"stepLength", r.stepLength}};
    // maxForce is not in this list because checkInfo has tied it to info.forces, and those are
    // compared with the model's just above.
    for (const auto &s : scalars)
        expect(identical(valueOf(fieldOf(info, s.first)), s.second), std::string("info.") + s.first + " differs from the model");
    expect(textOf(fieldOf(info, "stop")) == r.stop, "info.stop is " + textOf(fieldOf(info, "stop")) + ", the model's run " + r.stop);
    if (f.trace) expectTrace(f.trace.get(), r);
}

// A run that its time limit ended against a run of the steps it made ('Steps' the report's,
// no time limit): the same ring, report but for the stop, and trace, bit for bit.
void expectAsItsSteps(const std::vector<Array> &args, const Followed &f)
{
    // How many steps fit into a time limit depends on the clock, so the run is made again with the
    // count it reported. The ring and the set come first, then the options as name and value
    // pairs.
    std::vector<Array> again = {args[0], args[1]};
    for (std::size_t k = 2; k + 1 < args.size(); k += 2) {
        const std::string name = textOf(args[k].get());
        // Skips the name and its value together. Without a limit the repeat may not stop at 'time'
        // (expectStop), so checkSingle takes the model's branch for it and does not come back
        // here.
        if (sameName(name, "TimeLimit")) continue;
        again.push_back(args[k]);
        again.push_back(sameName(name, "Steps") ? Array::scalar(valueOf(fieldOf(f.info(), "steps"))) : args[k + 1]);
    }
    const Followed g = checkSingle(again, callEntry(again));
    expect(bytesOf(f.ring()) == bytesOf(g.ring()), "the ring of a run ended by time differs from a run of its steps");
    for (const std::string &name : singleReportFields(false))
        expect(name == "stop" || bytesOf(fieldOf(f.info(), name)) == bytesOf(fieldOf(g.info(), name)),
               "info." + name + " of a run ended by time differs from a run of its steps");
    // Both runs must have a trace or both none; the bytes are read only when there is one.
    expect(!f.trace == !g.trace && (!f.trace || bytesOf(f.trace.get()) == bytesOf(g.trace.get())),
           "the trace of a run ended by time differs from a run of its steps");
}

}  // namespace

Followed checkOne(const std::vector<Array> &args, const std::vector<Array> &results)
{
    return isEntry(BALANCE) ? checkBalance(args, results) : checkSingle(args, results);
}

Followed checkSingle(const std::vector<Array> &args, const std::vector<Array> &results)
{
    const RelaxOptions o = relaxOptions(args);
    // Must come first: the results may be those of an unfinished slice, and the checks below read
    // the ring and report of the end.
    const Followed f = followRun(results, args[0], 1, runSettings(args));
    // For one ring the third result is an empty double at the end; a struct there would be an
    // unfinished run or a refusal.
    expect(emptyDouble(f.run()), "one ring's run ended with a run or a refusal");
    expectRingLike(f.ring(), args[0].get(), nullptr, "the relaxed ring");
    expect((o.recordEvery > 0.0) == static_cast<bool>(f.trace), "a trace without RecordEvery, or none with it");
    checkInfo(f.info(), f.trace.get(), o, args[0].get(), f.ring());
    // progressSteps comes from the last unfinished slice and is 0 when the first call already
    // finished the run.
    expect(f.progressSteps <= valueOf(fieldOf(f.info(), "steps")), "a slice's progress counted more steps than the run made");
    if (textOf(fieldOf(f.info(), "stop")) == "time")
        expectAsItsSteps(args, f);
    else
        expectRelaxed(f, args[0].get(), relaxByStep(args[0].get(), args[1].get(), o));
    return f;
}

}  // namespace fuzz
