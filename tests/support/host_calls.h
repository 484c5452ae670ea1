// Calling the built plug-ins through the stand-in host's loader: opening them, their argument
// tables (from interfaces.h) and refusal sentences (written down here on their own),
// host arguments made from test rings, reading results back, and snapshots of host arrays.
#ifndef RINGMECH_TESTS_SUPPORT_HOST_CALLS_H
#define RINGMECH_TESTS_SUPPORT_HOST_CALLS_H

#include <string>
#include <vector>

#include "interfaces.h"
#include "rings.h"
#include "standin.h"

namespace ringtest {

using standin::Array;
using standin::ArrayClass;
using standin::CallResult;

// ---- The plug-in files ------------------------------------------------------------------------

std::string standinPath(const std::string &name);  // build/standin/NAME.so
std::string octavePath(const std::string &name);   // build/octave/NAME.mex

// The stand-in flavour of a plug-in, opened once per test program.
const standin::Plugin &plugin(const std::string &name);

// True when the CI environment variable says that every test must run, unless this build
// switched the Octave flavour off on purpose.
bool inCi();

// ---- Argument tables and refusal sentences ------------------------------------------------------

// One argument position: name, elements the model reads (0: never read) and whether the
// plug-in writes it in place.
struct Slot {
    const char *name;
    std::size_t needed;
    bool written;
};

struct PluginTable {
    const char *name;
    int results;
    std::vector<Slot> slots;
    bool batch;  // one ring per column: each slot's `needed` is the rows of a column
};

const PluginTable &forcesTable();
const PluginTable &relaxTable();
const PluginTable &measureTable();
const PluginTable &setupTable();
// ringmech_relax, the layer's compiled helper: RING_RELAX's arguments, none written, and
// eleven results.
const PluginTable &helperRelaxTable();
// The plug-ins that check element counts (the four and ringmech_relax).
std::vector<const PluginTable *> allTables();
// ringmech_relax_batch: ringmech_relax's arguments and results, one ring per column.
const PluginTable &batchRelaxTable();

// The sentences the plug-ins refuse a bad or a shared argument with.
std::string invalidMessage(int slot, const Slot &s);
std::string sharedMessage(const PluginTable &t, int a, int b);
// The sentence a batch entry refuses argument `slot` with, for `rings` rings (the columns of
// the first argument, or 0 when the first argument itself is refused).
std::string batchInvalidMessage(const PluginTable &t, int slot, std::size_t rings);

// Valid arguments of a plug-in, every one a fresh host array (row vectors), from
// ringArgumentValues(seed) or, for RING_SETUP, from the seed directly; for a batch entry
// three rings (seeds seed to seed + 2) as columns, every other coefficient shared.
std::vector<Array> validArguments(const PluginTable &t, std::uint64_t seed = 1);

// ---- Host arguments from test rings -------------------------------------------------------------

// A host array of rows x columns holding `values` and, beyond them, `tail`.
Array hostArray(const Values &values, std::size_t rows, std::size_t columns, double tail = 0.0);

// Host arrays holding each of `values`, as rows.
std::vector<Array> hostRows(const std::vector<Values> &values);

// Arguments 0 to 21 of RING_FORCES and RING_RELAX: the positions as rows x columns arrays
// (elements beyond 79 set to `tail`), the coefficients as rows.
std::vector<Array> hostRingArguments(const Ring &ring, const Coefficients &c, std::size_t rows = 1,
                                     std::size_t columns = RING_NODES, double tail = 0.0);
std::vector<Array> forcesArguments(const Ring &ring, const Coefficients &c, double stepLength = 0.0);
std::vector<Array> relaxArguments(const Ring &ring, const Coefficients &c, double stepLength,
                                  double stepCount, double energy);
std::vector<Array> measureArguments(const Ring &ring);

// The nine arguments of RING_SETUP.
struct SetupInput {
    double aRadius = 1.0, bRadius = 0.8;
    Values profileAmp = {1.5, -0.75, 2.0}, profileWidth = {0.9, 1.7, 0.6};
    double uniform[4] = {0.25, -3.0, 1e-3, 42.0};
    Values pairIn = {0.125, -6.5};

    std::vector<Array> arguments() const;
};

// ---- Results ----------------------------------------------------------------------------------

// The first 80 elements of each of arrays 0 to 3 as a ring.
Ring ringOf(const std::vector<Array> &arrays);
// Results 0 to 3 as forces (first 80 elements) and result 4 as the energy.
Forces forcesOf(const CallResult &call);
// Elements 0 to 79 of a host array.
Values nodeValues(const Array &a);
// The values of every array, one after another.
Values valuesOf(const std::vector<Array> &arrays);
// Everything a successful call leaves behind: its results, then every argument.
std::vector<Values> outcome(const CallResult &r, const std::vector<Array> &args);

// ---- Arguments of any class, byte for byte ------------------------------------------------------

std::size_t elementBytes(ArrayClass cls);

// An argument and the number of bytes of its data, so that arrays of any class can be
// compared before and after a call.
struct Held {
    Array array;
    std::size_t bytes;
};

Held held(const Array &a);
// A host array of any class whose bytes are not zero, so that a plug-in reading them as
// doubles gets no tidy zeros.
Held makeHeld(ArrayClass cls, std::size_t rows, std::size_t columns, bool complex = false,
              bool sparse = false);
std::vector<Held> heldAll(const std::vector<Array> &args);
std::vector<Array> arraysOf(const std::vector<Held> &h);

using Bytes = std::vector<unsigned char>;
std::vector<Bytes> bytesOf(const std::vector<Held> &args);

}  // namespace ringtest

#endif
