// The model called directly (model.h).
#include "model.h"

#include <cmath>

#include "entry.h"
#include "expect.h"
#include "options.h"
#include "query.h"
#include "rings.h"

namespace fuzz {

// Computes what a relaxation should return by calling relaxRing for one step at a time. modelInput
// copies one ring and its coefficients out of the MATLAB arrays, and parameters() passes on
// pointers into those copies. relaxOptions and balanceOptions read the call's options, with a
// fallback for those not given. relaxByStep then runs turns of steps through a Stepper, which
// holds the state and the trace, and decides after each turn whether to stop, halve or go on.
RingParameters ModelInput::parameters() const
{
    const double *at[RING_COEFFICIENT_COUNT];
    for (int c = 0; c < RING_COEFFICIENT_COUNT; ++c) at[c] = coef[c].data();
    return ringParametersFrom(at);
}

ModelInput modelInput(const mxArray *ring, const mxArray *coef, std::size_t column)
{
    ModelInput m;
    for (int c = 0; c < 4; ++c) {
        const Values all = coordinatesOf(ring, c);
        // Rings lie one after another in column order: at 80 nodes each, column 2 takes elements
        // 160 to 239.
        m.ring[c].assign(all.begin() + column * RING_NODES, all.begin() + (column + 1) * RING_NODES);
    }
    for (int c = 0; c < RING_COEFFICIENT_COUNT && coef; ++c) {
        m.coef[c] = valuesOf(fieldOf(coef, COEFFICIENT_NAMES[c]));
        if (m.coef[c].size() == 1) m.coef[c].assign(COEFFICIENT_ELEMENTS[c], m.coef[c][0]);
    }
    return m;
}

RelaxOptions relaxOptions(const std::vector<Array> &args)
{
    const auto given = [&](const char *name, double fallback) { return givenOr(args, name, fallback); };
    // NaN stands for no tolerance given, which relaxByStep tests with isnan; a tolerance of 0
    // still counts as given.
    return {given("StepLength", 0.0), given("Steps", 0.0),       given("Energy", INF),
            given("Halvings", 0.0),   given("ForceTolerance", QNAN), given("CheckEvery", 100.0),
            given("RecordEvery", 0.0), given("RecordRings", 0.0) != 0.0,
            given("Threads", 1.0),    given("Progress", 0.0),      given("TimeLimit", INF)};
}

BalanceOptions balanceOptions(const std::vector<Array> &args)
{
    const auto given = [&](const char *name, double fallback) { return givenOr(args, name, fallback); };
    const mxArray *barrier = optionValue(args, "Barrier");
    return {given("Tolerance", 1e-8), given("StepLength", 0.005), given("Steps", 1000.0), given("MinEdge", 1e-4),
            barrier && sameName(textOf(barrier), "conservative")};
}

namespace {

// The run's state between steps, and how it ends.
struct Stepper {
    const RelaxOptions &o;
    Relaxed r;
    Row last = {};

    Relaxed finish(const char *stop)
    {
        r.stop = stop;
        // With RecordEvery 7 and 10 steps, step 7 was recorded as it was made and step 10 is added
        // here; a last step already recorded is not repeated.
        if (o.recordEvery > 0.0 && r.steps > 0.0 && (r.trace.empty() || r.trace.back().step != last.step))
            r.trace.push_back(last);
        return r;
    }
    // One step; false when it was rejected. *moved tells whether it moved any coordinate.
    bool step(const RingParameters &p, const RingForces &forces, bool *moved)
    {
        const ModelInput before = r.m;
        relaxRing(r.m.state(), p, r.stepLength, 1.0, &r.energy, forces, &r.accepted);
        // A rejected step leaves *moved as the caller set it, true, so that it is not taken for a
        // stationary ring; `last` still describes the last accepted step.
        if (r.accepted == 0.0) return false;
        r.steps += 1.0;
        last = {r.steps, r.energy, largest(r.forces), r.stepLength, {}};
        for (int c = 0; c < 4; ++c) last.ring[c] = r.m.ring[c];
        if (o.recordEvery > 0.0 && std::fmod(r.steps, o.recordEvery) == 0.0) r.trace.push_back(last);
        *moved = false;
        for (int c = 0; c < 4; ++c) *moved = *moved || !identical(before.ring[c], r.m.ring[c]);
        return true;
    }
};

}  // namespace

Relaxed relaxByStep(const mxArray *ring, const mxArray *coef, const RelaxOptions &o)
{
    Stepper s = {o, {}};
    Relaxed &r = s.r;
    r.m = modelInput(ring, coef);
    for (Values &f : r.forces) f.assign(RING_NODES, 0.0);
    r.energy = o.energy;
    r.stepLength = o.stepLength;
    const bool tolerance = !std::isnan(o.tolerance);
    const RingParameters p = r.m.parameters();
    const RingForces forces = {r.forces[0].data(), r.forces[1].data(), r.forces[2].data(), r.forces[3].data(), nullptr};
    for (long turn = 0;; ++turn) {
        expect(turn < 100000, "a relaxation that should be short runs on");
        double size = o.steps - r.steps;
        // A turn ends where the tolerance is due to be tested: Steps 10 with CheckEvery 4 gives
        // turns of 4, 4 and 2 steps when none is rejected.
        if (tolerance && o.checkEvery < size) size = o.checkEvery;
        if (size == 0.0) return s.finish("steps");
        bool rejected = false, moved = true;
        for (double k = 0; k < size && !rejected && moved; k += 1.0) rejected = !s.step(p, forces, &moved);
        if (!moved) return s.finish(tolerance && s.last.maxForce <= o.tolerance ? "tolerance" : "stationary");
        const double f = largest(r.forces);
        if (tolerance && f <= o.tolerance) return s.finish("tolerance");
        // With StepLength 8e-4 and Halvings 2, the first two rejections lead to 4e-4 and 2e-4, and
        // a third ends the run. The next turn is sized anew from the steps accepted so far.
        if (rejected && r.halvings < o.halvings) {
            r.stepLength = r.stepLength / 2.0;
            r.halvings += 1.0;
        } else if (rejected) {
            return s.finish(std::isfinite(r.energy) && f < INF ? "rejected" : "nonfinite");
        } else if (r.steps >= o.steps) {
            return s.finish("steps");
        }
    }
}

}  // namespace fuzz
