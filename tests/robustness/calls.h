// Shared pieces of the robustness tests: the four plug-ins' argument tables (written down
// here on their own, not taken from the binding), valid default arguments, snapshots of
// host arrays and bit-for-bit comparison of whole calls.
#ifndef RINGMECH_TESTS_ROBUSTNESS_CALLS_H
#define RINGMECH_TESTS_ROBUSTNESS_CALLS_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ring.h"
#include "standin.h"

namespace robust {

using standin::Array;
using standin::ArrayClass;
using Values = std::vector<double>;

const double INF = HUGE_VAL;
const double QNAN = std::nan("");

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
};

inline std::vector<Slot> ringSlots()
{
    const std::size_t N = RING_NODES;
    return {{"ax", N, true},        {"ay", N, true},        {"bx", N, true},
            {"by", N, true},        {"aTension", N, false}, {"aStiff1", N, false},
            {"aRest1", N, false},   {"aStiff2", N, false},  {"aRest2", N, false},
            {"latStiff1", N, false}, {"latRest1", N, false}, {"latStiff2", N, false},
            {"latRest2", N, false}, {"bStiff", N, false},   {"bTension", N, false},
            {"bRest", N, false},    {"cellStiff", N, false}, {"cellRest", N, false},
            {"enclCoef", 2, false}, {"enclRest", 1, false}, {"aRadiusMax", 1, false},
            {"bRadiusMax", 1, false}};
}

inline const PluginTable &forcesTable()
{
    static const PluginTable t = [] {
        PluginTable p{"RING_FORCES", 5, ringSlots()};
        p.slots.push_back({"stepLength", 0, false});
        return p;
    }();
    return t;
}

inline const PluginTable &relaxTable()
{
    static const PluginTable t = [] {
        PluginTable p{"RING_RELAX", 5, ringSlots()};
        p.slots.push_back({"stepLength", 1, false});
        p.slots.push_back({"stepCount", 1, false});
        p.slots.push_back({"energy", 1, true});
        return p;
    }();
    return t;
}

inline const PluginTable &measureTable()
{
    static const PluginTable t{"RING_MEASURE", 5,
                               {{"ax", 80, false}, {"ay", 80, false}, {"bx", 80, false},
                                {"by", 80, false}}};
    return t;
}

inline const PluginTable &setupTable()
{
    static const PluginTable t{"RING_SETUP", 18,
                               {{"aRadius", 1, false}, {"bRadius", 1, false},
                                {"profileAmp", 3, false}, {"profileWidth", 3, false},
                                {"uniformValue0", 1, false}, {"uniformValue1", 1, false},
                                {"uniformValue2", 1, false}, {"uniformValue3", 1, false},
                                {"pairIn", 2, false}}};
    return t;
}

inline std::vector<const PluginTable *> allTables()
{
    return {&forcesTable(), &relaxTable(), &measureTable(), &setupTable()};
}

// The sentences the plug-ins refuse a bad or a shared argument with.
inline std::string invalidMessage(int slot, const Slot &s)
{
    return "Argument " + std::to_string(slot + 1) + " (" + s.name +
           ") must be a real double array with at least " + std::to_string(s.needed) +
           (s.needed == 1 ? " element." : " elements.");
}

inline std::string sharedMessage(const PluginTable &t, int a, int b)
{
    const int first = std::min(a, b), second = std::max(a, b);
    // The sentence names the written argument of the pair, the first one if both are.
    const int writes = t.slots[first].written ? first : second;
    return "Arguments " + std::to_string(first + 1) + " (" + t.slots[first].name + ") and " +
           std::to_string(second + 1) + " (" + t.slots[second].name + ") share storage; " +
           t.name + " writes argument " + std::to_string(writes + 1) +
           " in place, so pass arrays that no other argument shares.";
}

#ifdef RINGMECH_STANDIN_DIR
inline std::string pluginPath(const char *name)
{
    return std::string(RINGMECH_STANDIN_DIR) + "/" + name + ".so";
}
#endif

// ---- Values -----------------------------------------------------------------------------------

// Deterministic values in [-1, 1).
class Jitter {
public:
    explicit Jitter(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 7) {}
    double next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * 0x1p-52 - 1.0;
    }

private:
    std::uint64_t state_;
};

// A perturbed counter-clockwise ring, contour A near radius ra outside contour B near rb,
// node 0 at the bottom; then the 18 coefficients in argument order, moderate and varying
// along the ring, with radius limits that bind on some nodes. 22 arrays in all.
inline std::vector<Values> ringArguments(std::uint64_t seed, double ra = 1.0, double rb = 0.8)
{
    Jitter j(seed);
    const double pi = 3.14159265358979323846, step = 2.0 * pi / RING_NODES;
    std::vector<Values> v(22, Values(RING_NODES));
    for (int i = 0; i < RING_NODES; ++i) {
        const double ta = -pi / 2 + step * (i + 0.2 * j.next());
        const double tb = -pi / 2 + step * (i + 0.2 * j.next());
        const double a = ra * (1.0 + 0.02 * j.next()), b = rb * (1.0 + 0.02 * j.next());
        v[0][i] = a * std::cos(ta);
        v[1][i] = a * std::sin(ta);
        v[2][i] = b * std::cos(tb);
        v[3][i] = b * std::sin(tb);
    }
    const double edge = 2.0 * std::sin(pi / RING_NODES);
    const double base[14] = {0.05, 2.0, edge * ra, 1.0, edge * ra * 1.1, 1.0, ra - rb, 0.5,
                             (ra - rb) * 0.9, 3.0, 0.02, edge * rb, 20.0,
                             0.5 * std::sin(2.0 * pi / RING_NODES) * (ra * ra - rb * rb)};
    for (int k = 0; k < 14; ++k)
        for (double &x : v[4 + k]) x = base[k] * (1.0 + 0.2 * j.next());
    v[18] = {0.5, 0.1};
    v[19] = {40.0 * rb * rb * std::sin(2.0 * pi / RING_NODES) * (1.0 + 0.05 * j.next())};
    v[20] = {ra * 1.01};
    v[21] = {rb * 1.01};
    return v;
}

// Valid arguments of a plug-in, every one a fresh host array (row vectors).
inline std::vector<Array> validArguments(const PluginTable &t, std::uint64_t seed = 1)
{
    std::vector<Array> args;
    const std::string name = t.name;
    if (name == "RING_SETUP") {
        Jitter j(seed);
        const double ra = 1.0 + 0.3 * j.next();
        args = {Array::scalar(ra), Array::scalar(ra * (0.7 + 0.1 * j.next())),
                Array::row({1.0 + j.next(), 2.0, 0.5}), Array::row({0.8, 1.5 + j.next(), 1.0}),
                Array::scalar(0.1 * j.next()), Array::scalar(2.0), Array::scalar(-3.5),
                Array::scalar(j.next()), Array::row({7.0, j.next()})};
        return args;
    }
    const std::vector<Values> ring = ringArguments(seed);
    const std::size_t used = name == "RING_MEASURE" ? 4 : 22;
    for (std::size_t k = 0; k < used; ++k) args.push_back(Array::row(ring[k]));
    if (name == "RING_FORCES") args.push_back(Array::scalar(1e-3));
    if (name == "RING_RELAX") {
        args.push_back(Array::scalar(2e-4));
        args.push_back(Array::scalar(20.0));
        args.push_back(Array::scalar(INF));
    }
    return args;
}

// ---- Snapshots and comparisons --------------------------------------------------------------

inline std::size_t elementBytes(ArrayClass cls)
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
    return 8;
}

// An argument and the number of bytes of its data, so that arrays of any class can be
// compared before and after a call.
struct Held {
    Array array;
    std::size_t bytes;
};

inline Held held(const Array &a) { return {a, a.size() * 8}; }

inline Held makeHeld(ArrayClass cls, std::size_t rows, std::size_t columns, bool complex = false,
                     bool sparse = false)
{
    Array a = Array::make(cls, rows, columns, complex, sparse);
    const std::size_t bytes = rows * columns * elementBytes(cls) * (complex ? 2 : 1);
    // Non-zero bytes, so that a plug-in reading them as doubles gets no tidy zeros.
    auto *p = reinterpret_cast<unsigned char *>(a.data());
    for (std::size_t k = 0; k < bytes; ++k) p[k] = static_cast<unsigned char>(0x3f + 13 * k);
    return {a, bytes};
}

inline std::vector<Held> heldAll(const std::vector<Array> &args)
{
    std::vector<Held> h;
    for (const Array &a : args) h.push_back(held(a));
    return h;
}

inline std::vector<Array> arraysOf(const std::vector<Held> &h)
{
    std::vector<Array> a;
    for (const Held &x : h) a.push_back(x.array);
    return a;
}

using Bytes = std::vector<unsigned char>;

inline std::vector<Bytes> snapshot(const std::vector<Held> &args)
{
    std::vector<Bytes> s;
    for (const Held &h : args) {
        const auto *p = reinterpret_cast<const unsigned char *>(h.array.data());
        s.emplace_back(p, p + h.bytes);
    }
    return s;
}

inline std::uint64_t bitsOf(double v)
{
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Everything a successful call leaves behind: its results, then every argument.
inline std::vector<Values> outcome(const standin::CallResult &r, const std::vector<Array> &args)
{
    std::vector<Values> o;
    for (const Array &a : r.results) o.push_back(a ? a.values() : Values{});
    for (const Array &a : args) o.push_back(a.values());
    return o;
}

// Bit-for-bit equality of two outcomes (any two NaNs equal); the first difference, or "".
inline std::string firstDifference(const std::vector<Values> &a, const std::vector<Values> &b)
{
    if (a.size() != b.size()) return "different numbers of arrays";
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k].size() != b[k].size()) return "array " + std::to_string(k) + ": sizes differ";
        for (std::size_t e = 0; e < a[k].size(); ++e) {
            const double x = a[k][e], y = b[k][e];
            if (!(std::isnan(x) && std::isnan(y)) && bitsOf(x) != bitsOf(y))
                return "array " + std::to_string(k) + ", element " + std::to_string(e) + ": " +
                       std::to_string(x) + " vs " + std::to_string(y);
        }
    }
    return "";
}

}  // namespace robust

#endif
