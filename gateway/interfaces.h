// The interfaces of every compiled entry, written once: each one's arguments, its results and
// the host functions it may call. The entries (plugins/, arrays/, layer/) take their argument
// tables, positions and counts from here; so do the tests' host calls, the golden file's
// generator and the fuzzers. The golden file itself (matlab/+ringmech/golden.txt) states the
// interfaces on its own, and the golden check compares the two.
//
// An entry's arguments are a list ENTRY_ARGUMENTS(READ, WRITTEN) of READ(name, elements) and
// WRITTEN(name, elements): `elements` is how many the entry reads (0: never read, not
// checked); WRITTEN marks an argument the entry writes in place. Its results are a list
// ENTRY_RESULTS(X) of X(name); ENTRY_COLUMNS says whether it takes one ring per column. The
// entries themselves are those of entries.h, written from entries.txt. The layer's entries
// check their own arguments (structs, names and values): their lists name the leading
// arguments, with 0 elements, and `options` for the name-value pairs that may follow.
//
// A batch entry (ringmech_relax_batch) takes one ring per column: argument k is an
// `elements` x N matrix, or `elements` x 1 for every ring, where N is the number of columns
// of the first argument; the ring's positions (the first four arguments) have exactly N.
#ifndef RINGMECH_GATEWAY_INTERFACES_H
#define RINGMECH_GATEWAY_INTERFACES_H

#include <stddef.h>

#include "entries.h"
#include "ring.h"

// ---- Host functions ---------------------------------------------------------------------------
//
// The four plug-ins and the array entries (ringmech_relax, ringmech_relax_batch,
// ringmech_balance) call exactly these (their entry sources and the binding they share); the
// layer's entries call these and the second list.
// scripts/check-host-functions reads both lists from this file, one quoted string per line.
#define RING_PLUGIN_HOST_FUNCTIONS                                                           \
    "mexErrMsgTxt mexErrMsgIdAndTxt mxCreateDoubleMatrix mxGetPr mxGetM mxGetN "             \
    "mxGetNumberOfElements mxIsDouble mxIsComplex mxIsSparse"
#define RING_LAYER_HOST_FUNCTIONS                                                            \
    RING_PLUGIN_HOST_FUNCTIONS " "                                                           \
    "mxIsStruct mxGetNumberOfFields mxGetFieldNameByNumber mxGetField mxGetFieldNumber "     \
    "mxGetFieldByNumber "                                                                    \
    "mxCreateStructMatrix mxSetField mxIsChar mxArrayToString mxFree mxCreateString "        \
    "mxGetClassName mxGetNumberOfDimensions mxGetDimensions mxGetScalar mxIsNumeric "        \
    "mxIsLogical mxIsLogicalScalarTrue mxIsCell mxCreateLogicalScalar mxDuplicateArray"

// ---- Arguments and results --------------------------------------------------------------------

// The ring's positions, RING_NODES each, as X(name, elements).
#define RING_STATE_LIST(X) X(ax, RING_NODES) X(ay, RING_NODES) X(bx, RING_NODES) X(by, RING_NODES)

// [fax, fay, fbx, fby, energy] = RING_FORCES(ax, ay, bx, by, <18 coefficients>, stepLength):
// the positions written in place (the projection); stepLength is never read.
#define RING_FORCES_ARGUMENTS(READ, WRITTEN)                                                 \
    RING_STATE_LIST(WRITTEN) RING_COEFFICIENTS(READ) READ(stepLength, 0)
#define RING_FORCES_RESULTS(X) X(fax) X(fay) X(fbx) X(fby) X(energy)
#define RING_FORCES_COLUMNS false

// [fax, fay, fbx, fby, accepted] = RING_RELAX(ax, ay, bx, by, <18 coefficients>, stepLength,
// stepCount, energy): the positions and the energy written in place.
#define RING_RELAX_ARGUMENTS(READ, WRITTEN)                                                  \
    RING_STATE_LIST(WRITTEN) RING_COEFFICIENTS(READ) READ(stepLength, 1) READ(stepCount, 1)  \
    WRITTEN(energy, 1)
#define RING_RELAX_RESULTS(X) X(fax) X(fay) X(fbx) X(fby) X(accepted)
#define RING_RELAX_COLUMNS false

// [aLength, bLength, latLength, cellArea, enclosedArea] = RING_MEASURE(ax, ay, bx, by)
#define RING_MEASURE_ARGUMENTS(READ, WRITTEN) RING_STATE_LIST(READ)
#define RING_MEASURE_RESULTS(X) X(aLength) X(bLength) X(latLength) X(cellArea) X(enclosedArea)
#define RING_MEASURE_COLUMNS false

// [ax, ay, bx, by, aLength, aLengthCopy, profile0, profile1, uniform0, bLength, profile2,
//  uniform1, latLength, uniform2, cellArea, uniform3, enclosedArea, pairOut] =
//     RING_SETUP(aRadius, bRadius, profileAmp, profileWidth, uniformValue0, uniformValue1,
//                uniformValue2, uniformValue3, pairIn)
#define RING_SETUP_ARGUMENTS(READ, WRITTEN)                                                  \
    READ(aRadius, 1) READ(bRadius, 1) READ(profileAmp, 3) READ(profileWidth, 3)              \
    READ(uniformValue0, 1) READ(uniformValue1, 1) READ(uniformValue2, 1)                     \
    READ(uniformValue3, 1) READ(pairIn, 2)
#define RING_SETUP_RESULTS(X)                                                                \
    X(ax) X(ay) X(bx) X(by) X(aLength) X(aLengthCopy) X(profile0) X(profile1) X(uniform0)    \
    X(bLength) X(profile2) X(uniform1) X(latLength) X(uniform2) X(cellArea) X(uniform3)      \
    X(enclosedArea) X(pairOut)
#define RING_SETUP_COLUMNS false

// [ax, ay, bx, by, fax, fay, fbx, fby, energy, accepted, steps] = ringmech_relax(<RING_RELAX's
// 25 arguments>): RING_RELAX on copies, nothing of the caller's written.
#define ringmech_relax_ARGUMENTS(READ, WRITTEN)                                              \
    RING_STATE_LIST(READ) RING_COEFFICIENTS(READ) READ(stepLength, 1) READ(stepCount, 1)     \
    READ(energy, 1)
#define ringmech_relax_RESULTS(X)                                                            \
    X(ax) X(ay) X(bx) X(by) X(fax) X(fay) X(fbx) X(fby) X(energy) X(accepted) X(steps)
#define ringmech_relax_COLUMNS false

// [ax, ay, bx, by, fax, fay, fbx, fby, energy, accepted, steps] = ringmech_relax_batch(<the same
// 25 arguments, one ring per column>): ringmech_relax on each column, nothing written; each
// argument's `elements` are the rows of one column.
#define ringmech_relax_batch_ARGUMENTS(READ, WRITTEN) ringmech_relax_ARGUMENTS(READ, WRITTEN)
#define ringmech_relax_batch_RESULTS(X) ringmech_relax_RESULTS(X)
#define ringmech_relax_batch_COLUMNS true

// [ax, ay, bx, by, fax, fay, fbx, fby, energy, stop, steps, evaluations, residual, maxForce,
//  netForce, moved, stable, unstableModes, edge, cell] = ringmech_balance(ax, ay, bx, by,
//  <18 coefficients>, tolerance, stepLength, stepLimit, minEdge, barrier): a balance run to
// its end (layer/balance.h) on copies, nothing of the caller's written; the golden file's
// balances. Its results are the run's: stop a BalanceStop, netForce 1 x 2, edge 1 x 3 (its
// kind, index from 0 and length), cell from 0 (NaN where none applies).
#define ringmech_balance_ARGUMENTS(READ, WRITTEN)                                            \
    RING_STATE_LIST(READ) RING_COEFFICIENTS(READ) READ(tolerance, 1) READ(stepLength, 1)    \
    READ(stepLimit, 1) READ(minEdge, 1) READ(barrier, 1)
#define ringmech_balance_RESULTS(X)                                                          \
    X(ax) X(ay) X(bx) X(by) X(fax) X(fay) X(fbx) X(fby) X(energy) X(stop) X(steps)           \
    X(evaluations) X(residual) X(maxForce) X(netForce) X(moved) X(stable) X(unstableModes)  \
    X(edge) X(cell)
#define ringmech_balance_COLUMNS false

// The layer's entries: [results..., failure] = ENTRY(arguments...), failure [] or a refusal
// for the .m file to raise. What each takes and gives beyond its arguments (options, result
// fields, refusals) is in layer_tables.h.
#define ringmech_layer_setup_ARGUMENTS(READ, WRITTEN) READ(aRadius, 0) READ(bRadius, 0) READ(options, 0)
#define ringmech_layer_setup_RESULTS(X) X(s) X(failure)
#define ringmech_layer_setup_COLUMNS false
#define ringmech_layer_coefficients_ARGUMENTS(READ, WRITTEN) READ(options, 0)
#define ringmech_layer_coefficients_RESULTS(X) X(coef) X(failure)
#define ringmech_layer_coefficients_COLUMNS false
#define ringmech_layer_forces_ARGUMENTS(READ, WRITTEN) READ(ring, 0) READ(coef, 0)
#define ringmech_layer_forces_RESULTS(X) X(forces) X(energy) X(projected) X(failure)
#define ringmech_layer_forces_COLUMNS false
#define ringmech_layer_relax_ARGUMENTS(READ, WRITTEN) READ(ring, 0) READ(coef, 0) READ(options, 0)
#define ringmech_layer_relax_RESULTS(X) X(ring) X(info) X(run)
#define ringmech_layer_relax_COLUMNS false
#define ringmech_layer_balance_ARGUMENTS(READ, WRITTEN) READ(ring, 0) READ(coef, 0) READ(options, 0)
#define ringmech_layer_balance_RESULTS(X) X(ring) X(info) X(run)
#define ringmech_layer_balance_COLUMNS false
#define ringmech_layer_measure_ARGUMENTS(READ, WRITTEN) READ(ring, 0)
#define ringmech_layer_measure_RESULTS(X) X(m) X(failure)
#define ringmech_layer_measure_COLUMNS false
#define ringmech_layer_inspect_ARGUMENTS(READ, WRITTEN) READ(ring, 0) READ(coef, 0) READ(options, 0)
#define ringmech_layer_inspect_RESULTS(X) X(state) X(failure)
#define ringmech_layer_inspect_COLUMNS false
#define ringmech_layer_variant_ARGUMENTS(READ, WRITTEN) READ(options, 0)
#define ringmech_layer_variant_RESULTS(X) X(v) X(failure)
#define ringmech_layer_variant_COLUMNS false

// ---- Tables -------------------------------------------------------------------------------------

// One argument slot: its name, how many elements the entry reads from it (0: never read, not
// checked) and whether the entry writes it in place.
struct Argument {
    const char *name;
    size_t elements;
    bool written;
};

// Where an entry's sources live (entries.txt).
enum EntryFolder { FOLDER_PLUGINS, FOLDER_ARRAYS, FOLDER_LAYER };

// One compiled entry.
struct Interface {
    const char *name;
    const Argument *arguments;
    int argumentCount;
    const char *const *results;
    int resultCount;
    const char *hostFunctions;  // the names, separated by single spaces
    EntryFolder folder;
    int api;                    // target API: 73 or 80
    bool batch;                 // one ring per column (see the top of this file)
};

#define RING_READ_ROW(name, elements) {#name, elements, false},
#define RING_WRITTEN_ROW(name, elements) {#name, elements, true},
#define RING_RESULT_ROW(name) #name,

// What each folder's entries may call.
#define RING_HOSTS_plugins RING_PLUGIN_HOST_FUNCTIONS
#define RING_HOSTS_arrays RING_PLUGIN_HOST_FUNCTIONS
#define RING_HOSTS_layer RING_LAYER_HOST_FUNCTIONS
#define RING_FOLDER_plugins FOLDER_PLUGINS
#define RING_FOLDER_arrays FOLDER_ARRAYS
#define RING_FOLDER_layer FOLDER_LAYER

// ENTRY_IN, ENTRY_OUT: its arguments and result names in order; ENTRY_INTERFACE: the record.
#define RING_ENTRY_TABLES(entry, folder, api)                                                \
    inline constexpr Argument entry##_IN[] = {entry##_ARGUMENTS(RING_READ_ROW, RING_WRITTEN_ROW)}; \
    inline constexpr const char *entry##_OUT[] = {entry##_RESULTS(RING_RESULT_ROW)};         \
    inline constexpr Interface entry##_INTERFACE = {                                         \
        #entry, entry##_IN, static_cast<int>(sizeof entry##_IN / sizeof(Argument)),          \
        entry##_OUT, static_cast<int>(sizeof entry##_OUT / sizeof(const char *)),            \
        RING_HOSTS_##folder, RING_FOLDER_##folder, api, entry##_COLUMNS};

RING_ENTRY_LIST(RING_ENTRY_TABLES)

// Every compiled entry, in the order of entries.txt.
#define RING_INTERFACE_POINTER(entry, folder, api) &entry##_INTERFACE,
inline constexpr const Interface *RING_INTERFACES[] = {RING_ENTRY_LIST(RING_INTERFACE_POINTER)};
inline constexpr int RING_INTERFACE_COUNT = sizeof RING_INTERFACES / sizeof RING_INTERFACES[0];

// Positions in a gateway: IN_<argument> and OUT_<result>, then IN_COUNT and OUT_COUNT, for
// `entry` (use inside the gateway's own namespace).
#define RING_IN_POSITION(name, elements) IN_##name,
#define RING_OUT_POSITION(name) OUT_##name,
#define RING_ENTRY_POSITIONS(entry)                                                          \
    enum { entry##_ARGUMENTS(RING_IN_POSITION, RING_IN_POSITION) IN_COUNT };                 \
    enum { entry##_RESULTS(RING_OUT_POSITION) OUT_COUNT };

#endif
