/*
 * Turns test rings, coefficients and seeds into host arrays in the order the plug-ins take them,
 * and turns call results back into rings, forces and plain values. The argument tables, built once
 * from the interface descriptions, tell validArguments which arrays to make and give the refusal
 * sentences their names and sizes. Opened plug-ins and tables sit in function-local statics, so
 * references and pointers to them stay good until the program ends. To check that a call left its
 * arguments alone, wrap them as Held, take bytesOf before and after the call, and compare.
 */
#include "host_calls.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

namespace ringtest {

// ---- The plug-in files ------------------------------------------------------------------------

std::string standinPath(const std::string &name)
{
    return std::string(RINGMECH_STANDIN_DIR) + "/" + name + ".so";
}

std::string octavePath(const std::string &name)
{
    return std::string(RINGMECH_OCTAVE_DIR) + "/" + name + ".mex";
}

const standin::Plugin &plugin(const std::string &name)
{
    static std::map<std::string, std::unique_ptr<standin::Plugin>> opened;
    // A new name gets a null slot first. If opening throws, the slot stays null and the next call
    // for that name tries again.
    auto &slot = opened[name];
    if (!slot) slot = std::make_unique<standin::Plugin>(standinPath(name));
    return *slot;
}

bool inCi()
{
#ifdef RINGMECH_OCTAVE_SWITCHED_OFF
    return false;
#else
    const char *ci = std::getenv("CI");
    // The null test comes first because building a std::string from a null pointer is undefined.
    // The match is exact, so "1" or "TRUE" counts as false.
    return ci && std::string(ci) == "true";
#endif
}

// ---- Argument tables and refusal sentences ------------------------------------------------------

namespace {
// The table of one entry of interfaces.h; every entry's made once, on the first call.
const PluginTable &tableOf(const Interface &entry)
{
    // Keyed by the address of the interface, not by its name, so callers must pass the very
    // objects that RING_INTERFACES lists.
    static const std::map<const Interface *, PluginTable> made = [] {
        std::map<const Interface *, PluginTable> tables;
        for (const Interface *e : RING_INTERFACES) {
            // The slots start empty and are filled in argument order, so slot k describes argument
            // k, counted from zero.
            PluginTable t{e->name, e->resultCount, {}, e->batch};
            for (int k = 0; k < e->argumentCount; ++k)
                t.slots.push_back({e->arguments[k].name, e->arguments[k].elements, e->arguments[k].written});
            tables.emplace(e, t);
        }
        return tables;
    }();
    // Throws std::out_of_range for an interface that is not in the list, for example a copy of
    // one.
    return made.at(&entry);
}
}  // namespace

const PluginTable &forcesTable() { return tableOf(RING_FORCES_INTERFACE); }
const PluginTable &relaxTable() { return tableOf(RING_RELAX_INTERFACE); }
const PluginTable &measureTable() { return tableOf(RING_MEASURE_INTERFACE); }
const PluginTable &setupTable() { return tableOf(RING_SETUP_INTERFACE); }
const PluginTable &helperRelaxTable() { return tableOf(ringmech_relax_INTERFACE); }
const PluginTable &batchRelaxTable() { return tableOf(ringmech_relax_batch_INTERFACE); }

std::vector<const PluginTable *> allTables()
{
    // The batch table stays out because its `needed` counts rows, which invalidMessage would
    // wrongly report as elements.
    return {&forcesTable(), &relaxTable(), &measureTable(), &setupTable(), &helperRelaxTable()};
}

std::string invalidMessage(int slot, const Slot &s)
{
    // Slots count from 0 and the sentence from 1: slot 0 with 80 needed gives "Argument 1 (...)
    // ... at least 80 elements."
    return "Argument " + std::to_string(slot + 1) + " (" + s.name +
           ") must be a real double array with at least " + std::to_string(s.needed) +
           (s.needed == 1 ? " element." : " elements.");
}

std::string sharedMessage(const PluginTable &t, int a, int b)
{
    // Sorting makes the order of a and b irrelevant. For slots 5 and 2 with only 5 written, the
    // sentence names arguments 3 and 6 and says that 6 is written. At least one of the two must be
    // a written slot.
    const int first = std::min(a, b), second = std::max(a, b);
    // The sentence names the written argument of the pair, the first one if both are.
    const int writes = t.slots[first].written ? first : second;
    return "Arguments " + std::to_string(first + 1) + " (" + t.slots[first].name + ") and " +
           std::to_string(second + 1) + " (" + t.slots[second].name + ") share storage; " +
           t.name + " writes argument " + std::to_string(writes + 1) +
           " in place, so pass arrays that no other argument shares.";
}

std::string batchInvalidMessage(const PluginTable &t, int slot, std::size_t rings)
{
    const Slot &s = t.slots[slot];
    const std::string start = "Argument " + std::to_string(slot + 1) + " (" + s.name +
                              ") must be a real double matrix of " + std::to_string(s.needed) +
                              (s.needed == 1 ? " row" : " rows");
    // The first argument sets the number of rings, so its own refusal can't name a column count.
    if (slot == 0) return start + ", one column per ring.";
    // Slots 1 to 3 are positions and must match argument 1. With one ring, "one per ring" and "one
    // for every ring" are the same, so the other slots get this sentence too.
    if (slot < 4 || rings == 1)
        return start + " and " + std::to_string(rings) + (rings == 1 ? " column" : " columns") +
               ", as argument 1 (" + t.slots[0].name + ") has.";
    return start + " and " + std::to_string(rings) +
           " columns (one per ring) or 1 column (for every ring).";
}

std::vector<Array> validArguments(const PluginTable &t, std::uint64_t seed)
{
    std::vector<Array> args;
    const std::string name = t.name;
    if (name == "RING_SETUP") {
        Random j(seed, ARGUMENT_STREAM);
        const double ra = 1.0 + 0.3 * j.jitter();
        // A braced list is evaluated left to right, so the draws keep a fixed order; moving an
        // entry changes the values of a seed. The first radius lies in [0.7, 1.3) and the second
        // is 0.6 to 0.8 of it.
        args = {Array::scalar(ra), Array::scalar(ra * (0.7 + 0.1 * j.jitter())),
                Array::row({1.0 + j.jitter(), 2.0, 0.5}), Array::row({0.8, 1.5 + j.jitter(), 1.0}),
                Array::scalar(0.1 * j.jitter()), Array::scalar(2.0), Array::scalar(-3.5),
                Array::scalar(j.jitter()), Array::row({7.0, j.jitter()})};
        return args;
    }
    if (t.batch) {
        // Three rings, one per column; every other coefficient one column for all three.
        const std::size_t rings = 3;
        // Indexed as each[ring][argument].
        std::vector<std::vector<Values>> each;
        for (std::size_t j = 0; j < rings; ++j) each.push_back(ringArgumentValues(seed + j));
        for (std::size_t k = 0; k < 22; ++k) {
            // Positions (k < 4) and odd k get three columns, even k from 4 on get one, taken from
            // the first ring. So k = 4 is shared and k = 5 is not, which covers both accepted
            // shapes.
            const std::size_t rows = each[0][k].size(), columns = k < 4 || k % 2 == 1 ? rings : 1;
            Values v;
            for (std::size_t j = 0; j < columns; ++j) v.insert(v.end(), each[j][k].begin(), each[j][k].end());
            args.push_back(Array::matrix(rows, columns, v));
        }
        // Step length and step count differ from ring to ring, while the last argument is one
        // value for all three.
        args.push_back(Array::row({2e-4, 1e-3, 5e-3}));
        args.push_back(Array::row({20.0, 3.0, 7.0}));
        args.push_back(Array::scalar(HUGE_VAL));
        return args;
    }
    const std::vector<Values> ring = ringArgumentValues(seed);
    // The name decides the length of the list: 4 arguments for RING_MEASURE, 23 for RING_FORCES
    // and 25 for the two relax entries.
    const std::size_t used = name == "RING_MEASURE" ? 4 : 22;
    for (std::size_t k = 0; k < used; ++k) args.push_back(Array::row(ring[k]));
    if (name == "RING_FORCES") args.push_back(Array::scalar(1e-3));
    if (name == "RING_RELAX" || name == "ringmech_relax") {
        args.push_back(Array::scalar(2e-4));
        args.push_back(Array::scalar(20.0));
        args.push_back(Array::scalar(HUGE_VAL));
    }
    return args;
}

// ---- Host arguments from test rings -------------------------------------------------------------

Array hostArray(const Values &values, std::size_t rows, std::size_t columns, double tail)
{
    // Filling with `tail` first leaves it wherever `values` runs out: 80 values in a 1 x 100 array
    // leave elements 80 to 99 as tail. Values that don't fit are dropped.
    Values all(rows * columns, tail);
    for (std::size_t k = 0; k < values.size() && k < all.size(); ++k) all[k] = values[k];
    return Array::matrix(rows, columns, all);
}

std::vector<Array> hostRows(const std::vector<Values> &values)
{
    std::vector<Array> a;
    for (const Values &v : values) a.push_back(Array::row(v));
    return a;
}

std::vector<Array> hostRingArguments(const Ring &ring, const Coefficients &c, std::size_t rows,
                                     std::size_t columns, double tail)
{
    std::vector<Array> args;
    for (int k = 0; k < 4; ++k) args.push_back(hostArray(ring.coordinate(k), rows, columns, tail));
    // The order of ordered() must be the plug-ins' argument order, since the arrays are told apart
    // by position alone.
    for (const Values *v : c.ordered()) args.push_back(Array::row(*v));
    return args;
}

std::vector<Array> forcesArguments(const Ring &ring, const Coefficients &c, double stepLength)
{
    std::vector<Array> args = hostRingArguments(ring, c);
    args.push_back(Array::scalar(stepLength));
    return args;
}

std::vector<Array> relaxArguments(const Ring &ring, const Coefficients &c, double stepLength,
                                  double stepCount, double energy)
{
    std::vector<Array> args = hostRingArguments(ring, c);
    args.push_back(Array::scalar(stepLength));
    args.push_back(Array::scalar(stepCount));
    args.push_back(Array::scalar(energy));
    return args;
}

std::vector<Array> measureArguments(const Ring &ring)
{
    std::vector<Array> args;
    for (int k = 0; k < 4; ++k) args.push_back(Array::row(ring.coordinate(k)));
    return args;
}

std::vector<Array> SetupInput::arguments() const
{
    // The four uniform values become separate scalars, arguments 5 to 8, which puts pairIn ninth.
    return {Array::scalar(aRadius), Array::scalar(bRadius), Array::row(profileAmp),
            Array::row(profileWidth), Array::scalar(uniform[0]), Array::scalar(uniform[1]),
            Array::scalar(uniform[2]), Array::scalar(uniform[3]), Array::row(pairIn)};
}

// ---- Results ----------------------------------------------------------------------------------

Ring ringOf(const std::vector<Array> &arrays)
{
    Ring r;
    for (int k = 0; k < 4; ++k) {
        // Needs at least RING_NODES values in each of the first four arrays; extra ones, such as a
        // tail, are ignored. The local copy gives both iterators the same vector.
        const Values v = arrays[k].values();
        r.coordinate(k).assign(v.begin(), v.begin() + RING_NODES);
    }
    return r;
}

Forces forcesOf(const CallResult &call)
{
    Forces f;
    for (int k = 0; k < 4; ++k) {
        const Values v = call.results[k].values();
        f.component(k).assign(v.begin(), v.begin() + RING_NODES);
    }
    f.energy = call.results[4].values()[0];
    return f;
}

Values nodeValues(const Array &a)
{
    const Values v = a.values();
    return Values(v.begin(), v.begin() + RING_NODES);
}

Values valuesOf(const std::vector<Array> &arrays)
{
    Values all;
    for (const Array &a : arrays) {
        const Values v = a.values();
        all.insert(all.end(), v.begin(), v.end());
    }
    return all;
}

std::vector<Values> outcome(const CallResult &r, const std::vector<Array> &args)
{
    std::vector<Values> o;
    // An empty result handle becomes an empty entry instead of being skipped, so result k stays at
    // index k.
    for (const Array &a : r.results) o.push_back(a ? a.values() : Values{});
    for (const Array &a : args) o.push_back(a.values());
    return o;
}

// ---- Arguments of any class, byte for byte ------------------------------------------------------

std::size_t elementBytes(ArrayClass cls)
{
    switch (cls) {
    case ArrayClass::Double: return 8;
    case ArrayClass::Single:
    case ArrayClass::Int32: return 4;
    case ArrayClass::Logical: return 1;
    case ArrayClass::Char: return 2;
    case ArrayClass::Cell:
    case ArrayClass::Struct: return sizeof(void *);
    }
    // Reached only by a class that the switch doesn't list.
    return 8;
}

// Counts 8 bytes per element, which fits real double arrays only: 80 elements give 640. Other
// classes and complex arrays get their count from makeHeld.
Held held(const Array &a) { return {a, a.size() * 8}; }

Held makeHeld(ArrayClass cls, std::size_t rows, std::size_t columns, bool complex, bool sparse)
{
    Array a = Array::make(cls, rows, columns, complex, sparse);
    // A complex element takes twice the room: a 2 x 3 complex Single array has 2 * 3 * 4 * 2 = 48
    // bytes.
    const std::size_t bytes = rows * columns * elementBytes(cls) * (complex ? 2 : 1);
    auto *p = reinterpret_cast<unsigned char *>(a.data());
    // The bytes run 63, 76, 89 and so on, modulo 256. As 13 is odd, the pattern repeats only after
    // 256 bytes, so shifted or swapped data shows up in a comparison.
    for (std::size_t k = 0; k < bytes; ++k) p[k] = static_cast<unsigned char>(0x3f + 13 * k);
    return {a, bytes};
}

std::vector<Held> heldAll(const std::vector<Array> &args)
{
    std::vector<Held> h;
    for (const Array &a : args) h.push_back(held(a));
    return h;
}

std::vector<Array> arraysOf(const std::vector<Held> &h)
{
    std::vector<Array> a;
    for (const Held &x : h) a.push_back(x.array);
    return a;
}

std::vector<Bytes> bytesOf(const std::vector<Held> &args)
{
    std::vector<Bytes> s;
    for (const Held &h : args) {
        const auto *p = reinterpret_cast<const unsigned char *>(h.array.data());
        // Copies the bytes out, so a snapshot keeps its contents when a later call writes to the
        // array.
        s.emplace_back(p, p + h.bytes);
    }
    return s;
}

}  // namespace ringtest
