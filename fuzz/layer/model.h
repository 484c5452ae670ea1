// What the model gives when called directly on copies of an entry's arguments: the ring and
// coefficients as the model reads them, a relaxation made step by step by the rules of
// ringmech.relax's help, and a balance's options.
#ifndef RINGMECH_FUZZ_LAYER_MODEL_H
#define RINGMECH_FUZZ_LAYER_MODEL_H

#include <string>
#include <vector>

#include "balanced.h"
#include "values.h"

namespace fuzz {

// Copies of a checked ring's coordinates (column `column` of a ring set) and of a
// coefficient set's elements (a scalar expanded).
struct ModelInput {
    Values ring[4];
    Values coef[RING_COEFFICIENT_COUNT];
    RingState state() { return {ring[0].data(), ring[1].data(), ring[2].data(), ring[3].data()}; }
    RingParameters parameters() const;
};
ModelInput modelInput(const mxArray *ring, const mxArray *coef, std::size_t column = 0);

// A relaxation's options, as ringmech.relax's help gives them, from a call of one ring (of
// a batch, the first value of a value per ring); those of the whole run last.
struct RelaxOptions {
    double stepLength, steps, energy, halvings, tolerance, checkEvery, recordEvery;
    bool rings;
    double threads, progress, timeLimit;
};
RelaxOptions relaxOptions(const std::vector<Array> &args);

// A balance's options, as ringmech.balance's help gives them (of a batch, the first value of
// a value per ring): Tolerance, StepLength, Steps, MinEdge and Barrier ('conservative' in
// any case, else 'specified').
BalanceOptions balanceOptions(const std::vector<Array> &args);

// One recorded step: its number, the energy and largest force of the ring it evaluated, the
// step length that moved it, and the ring after it.
struct Row {
    double step, energy, maxForce, stepLength;
    Values ring[4];
};

struct Relaxed {
    ModelInput m;  // the ring as the run leaves it
    Values forces[4];
    double energy, accepted = 1.0, steps = 0.0, halvings = 0.0, stepLength;
    std::string stop;
    std::vector<Row> trace;
};

// The run step by step, one relaxRing call per step (chained calls give the bits of one long
// call): calls of at most CheckEvery steps with a tolerance, the tolerance checked after each
// call, a halving after a rejected call while halvings are left, the end at a step that
// leaves every coordinate unchanged, every k-th accepted step and the last one recorded.
Relaxed relaxByStep(const mxArray *ring, const mxArray *coef, const RelaxOptions &o);

}  // namespace fuzz

#endif
