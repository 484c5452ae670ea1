// A balance of one ring under one set (balance.h).
#include "balance.h"

#include <cmath>
#include <string>

#include "entry.h"
#include "expect.h"
#include "model.h"
#include "query.h"
#include "single.h"

namespace fuzz {

namespace {

// The stops of one ring, in BalanceStop's order from 1 ('error' is a batch's only).
const char *const STOPS[] = {"balanced", "fold", "collapse", "drift", "unstable", "nonfinite", "steps", "time"};
const char *const EDGE_KINDS[] = {"A", "B", "lateral"};

double scalar(const mxArray *info, const char *name) { return scalarOf(info, name, "info"); }

// info.edge and info.cell: [] but for a collapse's edge and a fold's cell.
void expectEdgeAndCell(const mxArray *info, const std::string &stop)
{
    const mxArray *edge = fieldOf(info, "edge"), *cell = fieldOf(info, "cell");
    expect(emptyDouble(edge) == (stop != "collapse"), "info.edge is not [] but for a collapse");
    expect(emptyDouble(cell) == (stop != "fold"), "info.cell is not [] but for a fold");
    if (stop == "collapse") {
        expectStruct(edge, {"kind", "index", "length"}, "info.edge");
        bool known = false;
        for (const char *k : EDGE_KINDS) known = known || textOf(fieldOf(edge, "kind")) == k;
        const double index = scalarOf(edge, "index", "info.edge");
        expect(known && whole(index) && index >= 1.0 && index <= RING_NODES, "info.edge names no edge");
        scalarOf(edge, "length", "info.edge");
    }
    if (stop == "fold") {
        const double k = scalar(info, "cell");
        expect(whole(k) && k >= 1.0 && k <= RING_NODES, "info.cell names no cell");
    }
}

// How the report says the run ended, against the options and itself.
void expectEnd(const mxArray *info, const BalanceOptions &o, const RunSettings &s)
{
    expect(textRow(fieldOf(info, "stop")), "info.stop is not text");
    const std::string stop = textOf(fieldOf(info, "stop"));
    bool known = false;
    for (const char *name : STOPS) known = known || stop == name;
    expect(known, "info.stop is " + stop);
    const double steps = scalar(info, "steps"), evaluations = scalar(info, "evaluations");
    expect(whole(steps) && steps >= 0.0 && steps <= o.steps, "info.steps is not a count up to 'Steps'");
    expect(stop != "steps" || steps == o.steps, "a run ended 'steps' before 'Steps' steps");
    expect(whole(evaluations) && evaluations >= 0.0, "info.evaluations is not a count");
    const mxArray *stable = fieldOf(info, "stable");
    expect(stable && mxIsLogical(stable) && mxGetNumberOfElements(stable) == 1, "info.stable is not a logical scalar");
    expect(mxIsLogicalScalarTrue(stable) == (stop == "balanced"), "info.stable disagrees with info.stop " + stop);
    expect(stop != "balanced" || scalar(info, "residual") <= o.tolerance, "a balanced end with a residual above 'Tolerance'");
    expect(stop != "time" || s.timeLimit < INF, "a run without a time limit stopped at one");
    expect(realMatrix(fieldOf(info, "netForce"), 1, 2), "info.netForce is not 1 x 2");
    for (const char *name : {"residual", "maxForce", "energy", "unstableModes", "moved"}) scalar(info, name);
    expectEdgeAndCell(info, stop);
}

// A finished run against the balance run directly: every value.
void expectBalanced(const Followed &f, const mxArray *given, const Balanced &r)
{
    const mxArray *info = f.info();
    const layer::Balance &b = r.b;
    expectRingLike(f.ring(), given, r.ring, "the balanced ring");
    expectForces(fieldOf(info, "forces"), given, r.forces, "info.forces");
    const std::pair<const char *, double> scalars[] = {
        {"steps", b.done},       {"evaluations", b.evaluations}, {"residual", b.residual}, {"maxForce", b.maxForce},
        {"energy", r.energy},    {"unstableModes", b.unstableModes}, {"moved", b.moved}};
    for (const auto &s : scalars)
        expect(identical(valueOf(fieldOf(info, s.first)), s.second), std::string("info.") + s.first + " differs from the balance run directly");
    expect(identical(valuesOf(fieldOf(info, "netForce")), {b.netForceX, b.netForceY}), "info.netForce differs from the balance run directly");
    const std::string stop = textOf(fieldOf(info, "stop"));
    expect(b.stop >= 1.0 && b.stop <= 7.0 && stop == STOPS[static_cast<int>(b.stop) - 1],
           "info.stop is " + stop + ", the balance run directly's " + std::to_string(b.stop));
    if (stop == "collapse") {
        const mxArray *edge = fieldOf(info, "edge");
        expect(textOf(fieldOf(edge, "kind")) == EDGE_KINDS[static_cast<int>(b.edgeKind) - 1] &&
                   identical(valueOf(fieldOf(edge, "index")), b.edgeIndex + 1.0) && identical(valueOf(fieldOf(edge, "length")), b.edgeLength),
               "info.edge differs from the balance run directly");
    }
    expect(stop != "fold" || identical(scalar(info, "cell"), b.cell + 1.0), "info.cell differs from the balance run directly");
}

}  // namespace

Followed checkBalance(const std::vector<Array> &args, const std::vector<Array> &results)
{
    const BalanceOptions o = balanceOptions(args);
    const RunSettings s = runSettings(args);
    const Followed f = followRun(results, args[0], 1, s);
    expect(emptyDouble(f.run()), "one ring's balance ended with a run or a refusal");
    expectStruct(f.info(), singleReportFields(false), "info");
    expectEnd(f.info(), o, s);
    const double steps = scalar(f.info(), "steps");
    expect(f.progressSteps <= steps, "a slice's progress counted more steps than the run made");
    if (textOf(fieldOf(f.info(), "stop")) == "time") {
        // The fuzzer's time limits are 0 or never pass: the run ended before its first slice.
        expect(steps == 0.0 && scalar(f.info(), "evaluations") == 0.0 && std::isnan(scalar(f.info(), "residual")),
               "a run ended by a time limit of 0 made a step or evaluated its ring");
        ModelInput m = modelInput(args[0].get(), nullptr);
        expectRingLike(f.ring(), args[0].get(), m.ring, "the ring of a run that made no step");
        return f;
    }
    ModelInput m = modelInput(args[0].get(), args[1].get());
    expectBalanced(f, args[0].get(), balanceDirectly(m.ring, m.parameters(), o, RING_NODES));
    return f;
}

}  // namespace fuzz
