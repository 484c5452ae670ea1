// What each of the layer's compiled entries takes and gives beyond its arguments, written
// once: its name-value options, the fields of what it returns, and the identifiers of its
// refusals (ringmech:<mnemonic>). The entries read their options and build their results
// from here; the fuzzers take their names from here, and the Octave suite checks the help
// texts against it (tests/octave/test_entry_tables.m reads this file, one row a line).
//
// ENTRY_OPTIONS(X) lists X(name, kind, elements, presence, fallback, scope, needs):
//   kind      how a value is checked and what a refusal says it must be (OptionKind below);
//   elements  how many elements a value has (1: a scalar);
//   presence  OPTION_REQUIRED or OPTION_OPTIONAL;
//   fallback  the value of each element when the option is not given;
//   scope     OPTION_PER_RING when a batch may give one value per ring, else OPTION_SHARED;
//   needs     the option it applies only together with, or NONE.
// ENTRY_CHOICES(X) lists X(option, name): the names an OPTION_CHOICE option takes, in order
// (matched without regard to case); its fallback is the number of the name it takes when not
// given, from 0.
// ENTRY_FIELDS(X) lists X(name): the fields of its result, in order (used with
// RING_FIELD_NAME only).
// ENTRY_REFUSALS(X) lists X(mnemonic): every refusal it may hand back (and outOfMemory,
// which every entry raises when memory runs out).
#ifndef RINGMECH_GATEWAY_LAYER_TABLES_H
#define RINGMECH_GATEWAY_LAYER_TABLES_H

#include "ring.h"

// ---- ringmech.setup ---------------------------------------------------------------------------
#define ringmech_layer_setup_CHOICES(X)
#define ringmech_layer_setup_OPTIONS(X)                                                        \
    X(ProfileAmp, OPTION_VECTOR, 3, OPTION_OPTIONAL, 0.0, OPTION_SHARED, NONE)                 \
    X(ProfileWidth, OPTION_VECTOR, 3, OPTION_OPTIONAL, 1.0, OPTION_SHARED, NONE)               \
    X(Uniform, OPTION_VECTOR, 4, OPTION_OPTIONAL, 0.0, OPTION_SHARED, NONE)                    \
    X(Pair, OPTION_VECTOR, 2, OPTION_OPTIONAL, 0.0, OPTION_SHARED, NONE)
// The ring, then RING_SETUP's results after its positions, under their names.
#define ringmech_layer_setup_FIELDS(X)                                                         \
    X(ring) X(aLength) X(aLengthCopy) X(profile0) X(profile1) X(uniform0) X(bLength)           \
    X(profile2) X(uniform1) X(latLength) X(uniform2) X(cellArea) X(uniform3) X(enclosedArea)   \
    X(pairOut)
#define ringmech_layer_setup_REFUSALS(X)                                                       \
    X(argumentCount) X(badRadius) X(badOptions) X(unknownOption) X(badOption)

// ---- Coefficient sets -------------------------------------------------------------------------
// Every entry that takes a coefficient set checks it alike: each coefficient a real double of
// its size (ring.h), and these, radius limits, each value positive (Inf: no limit), or
// ringmech:badCoefficient. Any other value a study might give on purpose (a negative
// tension or stiffness, say) is taken as it comes.
#define RING_COEFFICIENT_LIMITS(X) X(aRadiusMax) X(bRadiusMax)

// ---- ringmech.coefficients --------------------------------------------------------------------
// Its result's fields are the 18 coefficients of ring.h (RING_COEFFICIENTS).
#define ringmech_layer_coefficients_CHOICES(X)
#define ringmech_layer_coefficients_OPTIONS(X)
#define ringmech_layer_coefficients_FIELDS(X) RING_COEFFICIENTS(RING_COEFFICIENT_AS_FIELD)
#define RING_COEFFICIENT_AS_FIELD(name, elements) RING_FIELD_NAME(name)
#define ringmech_layer_coefficients_REFUSALS(X)                                                \
    X(badCoefficients) X(coefficientNames) X(badCoefficient)

// ---- ringmech.forces ---------------------------------------------------------------------------
#define ringmech_layer_forces_CHOICES(X)
#define ringmech_layer_forces_OPTIONS(X)
#define ringmech_layer_forces_FIELDS(X) X(fax) X(fay) X(fbx) X(fby)
#define ringmech_layer_forces_REFUSALS(X)                                                      \
    X(argumentCount) X(badRing) X(badCoefficients) X(coefficientNames) X(badCoefficient)

// ---- ringmech.relax -----------------------------------------------------------------------------
// In the order the options are checked. A batch takes one value per ring of the PER_RING
// ones; RecordRings needs a finite Steps too.
#define ringmech_layer_relax_CHOICES(X)
#define ringmech_layer_relax_OPTIONS(X)                                                        \
    X(StepLength, OPTION_POSITIVE, 1, OPTION_REQUIRED, 0.0, OPTION_PER_RING, NONE)             \
    X(Steps, OPTION_STEPS, 1, OPTION_REQUIRED, 0.0, OPTION_PER_RING, NONE)                     \
    X(Energy, OPTION_REAL, 1, OPTION_OPTIONAL, HUGE_VAL, OPTION_PER_RING, NONE)                \
    X(Halvings, OPTION_COUNT, 1, OPTION_OPTIONAL, 0.0, OPTION_SHARED, NONE)                    \
    X(ForceTolerance, OPTION_NONNEGATIVE, 1, OPTION_OPTIONAL, NAN, OPTION_SHARED, NONE)        \
    X(CheckEvery, OPTION_WHOLE_POSITIVE, 1, OPTION_OPTIONAL, 100.0, OPTION_SHARED,             \
      ForceTolerance)                                                                          \
    X(RecordEvery, OPTION_POSITIVE_COUNT, 1, OPTION_OPTIONAL, 0.0, OPTION_SHARED, NONE)        \
    X(RecordRings, OPTION_FLAG, 1, OPTION_OPTIONAL, 0.0, OPTION_SHARED, RecordEvery)           \
    X(Threads, OPTION_POSITIVE_COUNT, 1, OPTION_OPTIONAL, 1.0, OPTION_SHARED, NONE)            \
    X(Progress, OPTION_FLAG, 1, OPTION_OPTIONAL, 0.0, OPTION_SHARED, NONE)                     \
    X(TimeLimit, OPTION_NONNEGATIVE, 1, OPTION_OPTIONAL, HUGE_VAL, OPTION_SHARED, NONE)
// info: every ring's report; trace with RecordEvery only, error in a batch only.
#define ringmech_layer_relax_FIELDS(X)                                                         \
    X(steps) X(accepted) X(energy) X(forces) X(maxForce) X(stepLength) X(halvings)             \
    X(converged) X(stop) X(trace) X(error)
#define ringmech_layer_relax_REFUSALS(X)                                                       \
    X(argumentCount) X(badRing) X(badCoefficients) X(coefficientNames) X(badCoefficient)       \
    X(missingOption) X(badOption) X(badOptions) X(unknownOption) X(badBatch) X(badRun)

// ---- ringmech.balance ---------------------------------------------------------------------------
// In the order the options are checked. A batch takes one value per ring of the PER_RING
// ones. Steps: the core's default (BALANCE_DEFAULT_STEPS).
#define ringmech_layer_balance_OPTIONS(X)                                                      \
    X(Tolerance, OPTION_FINITE_NONNEGATIVE, 1, OPTION_OPTIONAL, 1e-8, OPTION_PER_RING, NONE)   \
    X(StepLength, OPTION_POSITIVE, 1, OPTION_OPTIONAL, 0.005, OPTION_PER_RING, NONE)           \
    X(Steps, OPTION_COUNT, 1, OPTION_OPTIONAL, 1000.0, OPTION_PER_RING, NONE)                  \
    X(MinEdge, OPTION_FINITE_NONNEGATIVE, 1, OPTION_OPTIONAL, 1e-4, OPTION_PER_RING, NONE)     \
    X(Barrier, OPTION_CHOICE, 1, OPTION_OPTIONAL, 0.0, OPTION_SHARED, NONE)                    \
    X(Threads, OPTION_POSITIVE_COUNT, 1, OPTION_OPTIONAL, 1.0, OPTION_SHARED, NONE)            \
    X(Progress, OPTION_FLAG, 1, OPTION_OPTIONAL, 0.0, OPTION_SHARED, NONE)                     \
    X(TimeLimit, OPTION_NONNEGATIVE, 1, OPTION_OPTIONAL, HUGE_VAL, OPTION_SHARED, NONE)
// The forces balanced (BalanceBarrier, in its order).
#define ringmech_layer_balance_CHOICES(X) X(Barrier, specified) X(Barrier, conservative)
// info: every ring's report; error in a batch only.
#define ringmech_layer_balance_FIELDS(X)                                                       \
    X(steps) X(evaluations) X(stop) X(residual) X(maxForce) X(netForce) X(energy) X(forces)    \
    X(stable) X(unstableModes) X(edge) X(cell) X(moved) X(error)
#define ringmech_layer_balance_REFUSALS(X)                                                     \
    X(argumentCount) X(badRing) X(badCoefficients) X(coefficientNames) X(badCoefficient)       \
    X(badOption) X(badOptions) X(unknownOption) X(badBatch) X(badRun)

// ---- ringmech.measure ---------------------------------------------------------------------------
#define ringmech_layer_measure_CHOICES(X)
#define ringmech_layer_measure_OPTIONS(X)
#define ringmech_layer_measure_FIELDS(X)                                                       \
    X(aLength) X(bLength) X(latLength) X(cellArea) X(enclosedArea) X(lateral)
#define ringmech_layer_measure_REFUSALS(X) X(argumentCount) X(badRing)

// ---- ringmech.inspect ---------------------------------------------------------------------------
#define ringmech_layer_inspect_CHOICES(X)
#define ringmech_layer_inspect_OPTIONS(X)                                                      \
    X(StepLength, OPTION_POSITIVE, 1, OPTION_OPTIONAL, 0.005, OPTION_SHARED, NONE)             \
    X(Terms, OPTION_FLAG, 1, OPTION_OPTIONAL, 0.0, OPTION_SHARED, NONE)
#define ringmech_layer_inspect_FIELDS(X)                                                       \
    X(maxForce) X(netForce) X(residual) X(limitNodesA) X(limitNodesB) X(halfPlaneNodes)        \
    X(shortestAEdge) X(shortAEdges) X(shortestBEdge) X(smallestCell) X(negativeCells)          \
    X(activePairs) X(deepestPair) X(terms)
// state.terms, with 'Terms' true only: the eight terms under ringTermName's names, in
// RingTerm's order, then the whole ring's figures, the limits', the shortest edge's and the
// verdict; below them the fields of each: a term's, the barrier's (its forces too), the
// whole ring's, the limits' and the shortest edge's.
#define ringmech_layer_inspect_TERMS_FIELDS(X)                                                 \
    X(aTension) X(aSprings) X(lateral) X(bSpring) X(bTension) X(cells) X(enclosed) X(barrier)  \
    X(total) X(limits) X(shortest) X(verdict)
#define ringmech_layer_inspect_TERM_FIELDS(X) X(maxForce) X(netForce) X(energy) X(tilde)
#define ringmech_layer_inspect_BARRIER_FIELDS(X)                                               \
    ringmech_layer_inspect_TERM_FIELDS(X) X(nodeForce) X(strongPairs)
#define ringmech_layer_inspect_TOTAL_FIELDS(X)                                                 \
    ringmech_layer_inspect_TERM_FIELDS(X) X(slope) X(tildeSlope)
#define ringmech_layer_inspect_LIMITS_FIELDS(X) X(nodes) X(carried) X(nodeForce)
#define ringmech_layer_inspect_SHORTEST_FIELDS(X) X(kind) X(edge) X(ratio) X(rate)
#define ringmech_layer_inspect_REFUSALS(X)                                                     \
    X(argumentCount) X(badRing) X(badCoefficients) X(coefficientNames) X(badCoefficient)       \
    X(badOption) X(badOptions) X(unknownOption)

// ---- ringmech.variant ---------------------------------------------------------------------------
#define ringmech_layer_variant_CHOICES(X)
#define ringmech_layer_variant_OPTIONS(X)
#define ringmech_layer_variant_FIELDS(X) X(chosen) X(widest) X(available)
#define ringmech_layer_variant_REFUSALS(X) X(argumentCount)

// ---- The records ------------------------------------------------------------------------------

// How an option's value is checked, and the words of its refusal.
enum OptionKind {
    OPTION_POSITIVE,        // a positive finite real double scalar
    OPTION_STEPS,           // a whole number >= 0 or Inf
    OPTION_REAL,            // a real double scalar
    OPTION_COUNT,           // a whole number >= 0
    OPTION_NONNEGATIVE,     // a real double scalar >= 0
    OPTION_POSITIVE_COUNT,  // a whole number >= 1
    OPTION_WHOLE_POSITIVE,  // a whole number > 0 (the same numbers, in other words)
    OPTION_FLAG,            // true or false (a logical, or the double 0 or 1)
    OPTION_VECTOR,          // a real double vector of `elements` elements
    OPTION_FINITE_NONNEGATIVE,  // a finite real double scalar >= 0
    OPTION_CHOICE,          // one of the names of ENTRY_CHOICES (its number, from 0)
};

enum OptionPresence { OPTION_REQUIRED, OPTION_OPTIONAL };
enum OptionScope { OPTION_SHARED, OPTION_PER_RING };

// One option, as the tables above give it.
struct OptionRow {
    const char *name;
    OptionKind kind;
    int elements;
    OptionPresence presence;
    double fallback;
    OptionScope scope;
    const char *needs;  // the name of the option it needs, or "NONE"
};

// One name of an OPTION_CHOICE option.
struct ChoiceRow {
    const char *option, *name;
};

#define RING_OPTION_ROW(name, kind, elements, presence, fallback, scope, needs)               \
    {#name, kind, elements, presence, fallback, scope, #needs},
#define RING_CHOICE_ROW(option, name) {#option, #name},
#define RING_REFUSAL_NAME(mnemonic) #mnemonic,
#define RING_FIELD_NAME(name) #name,

// ENTRY_OPTION_ROWS, ENTRY_CHOICE_ROWS, ENTRY_FIELD_NAMES, ENTRY_REFUSAL_NAMES for a layer
// entry (use in the entry's own source or a test, after math.h for NAN and HUGE_VAL).
#define RING_LAYER_TABLES(entry)                                                               \
    inline const OptionRow entry##_OPTION_ROWS[] = {entry##_OPTIONS(RING_OPTION_ROW){}};       \
    inline const ChoiceRow entry##_CHOICE_ROWS[] = {entry##_CHOICES(RING_CHOICE_ROW){}};       \
    inline const char *const entry##_FIELD_NAMES[] = {entry##_FIELDS(RING_FIELD_NAME) nullptr}; \
    inline const char *const entry##_REFUSAL_NAMES[] = {entry##_REFUSALS(RING_REFUSAL_NAME) nullptr};

#endif
