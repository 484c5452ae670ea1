// Fuzzes one plug-in (RINGMECH_FUZZ_PLUGIN, the entries over plain arrays of arrays/ included)
// through the stand-in host's loader: argument and result counts, classes, shapes, lengths,
// values and shared storage all come from the input. Besides crashes and sanitizer reports,
// every call is checked against what it must do: a call is refused exactly when a count is
// wrong, a read argument is not a real full double array with enough elements (for the
// batch: not a real full double matrix of its rows and of N columns, or 1 where it may
// serve every ring), or a written argument shares storage with a checked one; a refused
// call creates nothing and changes no argument; an accepted call returns what the model
// gives when called directly on copies of the arguments, bit for bit (for the batch,
// relaxRing on each column alone; for ringmech_balance, which writes nothing, the balance run
// to its end, arrays/balance.h). A descent is kept to 64 steps, a balance to 6.
//
// Input, read front to back; a missing byte reads as 0, so the empty input is a valid call:
//   header  low nibble 15: a wrong argument count follows (one byte); high nibble 15: a
//           wrong result count follows (one byte)
//   seed    the ring and coefficients the default arguments are made from
//   then per argument one kind byte (kind = byte % 16), with further bytes as the kind reads:
//     0, 15   the default array (in its own shape), then edits
//     1       a double matrix: rows (byte % 64), columns (byte), the default values
//             repeated over it, then edits
//     2       a view of doubles: source (an earlier argument, or past them a buffer that
//             is not itself passed), offset, length (bytes); a view into the buffer takes
//             the default values
//     3..8    single, int32, logical, char, cell, struct: 1 x (byte) elements
//     9, 10   complex, sparse double: 1 x (byte) elements
//     11      0 x 0 double        12  0 x (byte) double
//     13      the default values as a column (for the batch, the default's first column
//             alone, for every ring), then edits
//     14      the very array of an earlier argument (one byte: which)
//   edits   a count (byte % 4), then per edit an element (byte) and a value kind (byte % 8):
//           keep, NaN, +inf, -inf, a signed zero, 8 raw bytes, huge, a small perturbation
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "arrays/balance.h"
#include "host_calls.h"
#include "input.h"
#include "values.h"

using namespace ringtest;

#define RINGMECH_STRINGIFY2(x) #x
#define RINGMECH_STRINGIFY(x) RINGMECH_STRINGIFY2(x)

namespace {

const char *const PLUGIN = RINGMECH_STRINGIFY(RINGMECH_FUZZ_PLUGIN);
const std::size_t MAX_ROWS = 64;
const double MAX_STEPS = 64.0;  // a descent may run this many steps at most
const double MAX_BALANCE_STEPS = 6.0;  // a balance, this many method steps (each costs hundreds
                                       // of evaluations)

const PluginTable &table()
{
    std::vector<const PluginTable *> tables = allTables();
    tables.push_back(&batchRelaxTable());
    tables.push_back(&fuzz::balanceTable());
    for (const PluginTable *t : tables)
        if (std::string(t->name) == PLUGIN) return *t;
    std::fprintf(stderr, "unknown plug-in %s\n", PLUGIN);
    std::abort();
}

// One argument as made: the host array and what the plug-in is allowed to see of it.
struct Made {
    Array array;
    ArrayClass cls = ArrayClass::Double;
    bool complex = false, sparse = false;
    std::size_t bytes() const { return array.size() * elementBytes(cls) * (complex ? 2 : 1); }
    bool realFullDouble() const { return cls == ArrayClass::Double && !complex && !sparse; }
};

void fail(const std::string &what)
{
    std::fprintf(stderr, "%s: %s\n", PLUGIN, what.c_str());
    std::abort();
}

void edit(Input &in, Made &m) { fuzz::edit(in, m.array, fuzz::replacement); }

Made doubles(const Values &defaults, std::size_t rows, std::size_t columns)
{
    return {fuzz::repeated(rows, columns, defaults)};
}

Made other(ArrayClass cls, std::size_t columns, bool complex = false, bool sparse = false)
{
    Held h = makeHeld(cls, 1, columns, complex, sparse);
    return {h.array, cls, complex, sparse};
}

// Storage that only views reach: arguments over it may meet without sharing elements.
const std::size_t POOL = 4 * RING_NODES;

Made makeArgument(Input &in, const std::vector<Made> &earlier, const Array &fallback,
                  bool batch, const Array &pool)
{
    const Values defaults = fallback.values();
    const unsigned kind = in.byte() % 16;
    Made m;
    switch (kind) {
    case 1: {
        const std::size_t rows = in.byte() % MAX_ROWS, columns = in.byte();
        m = doubles(defaults, rows, columns);
        edit(in, m);
        return m;
    }
    case 2: {
        const std::size_t from = in.byte() % (earlier.size() + 1);
        const Made source = from < earlier.size() ? earlier[from] : Made{pool};
        if (source.cls != ArrayClass::Double) return source;  // views are of doubles only
        const std::size_t size = source.array.size();
        const std::size_t offset = size ? in.byte() % size : 0;
        const std::size_t length = std::min<std::size_t>(in.byte() + 1, size - offset);
        m = source;
        m.array = source.array.sharing(offset, 1, length);
        if (from == earlier.size())
            for (std::size_t k = 0; k < length && !defaults.empty(); ++k)
                m.array.data()[k] = defaults[k % defaults.size()];
        return m;
    }
    case 3: return other(ArrayClass::Single, in.byte());
    case 4: return other(ArrayClass::Int32, in.byte());
    case 5: return other(ArrayClass::Logical, in.byte());
    case 6: return other(ArrayClass::Char, in.byte());
    case 7: return other(ArrayClass::Cell, in.byte());
    case 8: return other(ArrayClass::Struct, in.byte());
    case 9: return other(ArrayClass::Double, in.byte(), true);
    case 10: return other(ArrayClass::Double, in.byte(), false, true);
    case 11: return doubles(defaults, 0, 0);
    case 12: return doubles(defaults, 0, in.byte());
    case 13:
        m = batch ? doubles(defaults, fallback.rows(), 1) : doubles(defaults, defaults.size(), 1);
        edit(in, m);
        return m;
    case 14:
        if (earlier.empty()) break;
        return earlier[in.byte() % earlier.size()];
    default: break;
    }
    m = doubles(defaults, fallback.rows(), fallback.columns());
    edit(in, m);
    return m;
}

bool overlap(const Made &a, const Made &b)
{
    const auto pa = reinterpret_cast<std::uintptr_t>(a.array.data());
    const auto pb = reinterpret_cast<std::uintptr_t>(b.array.data());
    return pa < pb + b.array.size() * 8 && pb < pa + a.array.size() * 8;
}


void expectBits(const std::string &what, const Values &got, const Values &want)
{
    if (!sameBits(got, want)) fail(what + " differs from the model called directly");
}

void expectShape(int slot, const Array &a, std::size_t rows, std::size_t columns)
{
    if (!a || a.rows() != rows || a.columns() != columns)
        fail("result " + std::to_string(slot + 1) + " has the wrong shape");
}

// A per-node result: the model's 80 values, then the zeros it was created with.
Values padded(const double *values, std::size_t size)
{
    Values v(size, 0.0);
    for (std::size_t k = 0; k < size && k < RING_NODES; ++k) v[k] = values[k];
    return v;
}

// RING_MEASURE and RING_SETUP against the model on copies; no argument changes.
void checkSetupOrMeasure(const std::string &name, std::vector<Values> &c, const standin::CallResult &r)
{
    Values m[18];
    for (Values &v : m) v.assign(RING_NODES, 0.0);
    double enclosed = 0.0, pair[2] = {0.0, 0.0};
    const int rows = name == "RING_MEASURE" ? 4 : 16;
    if (name == "RING_MEASURE") {
        measureRing({c[0].data(), c[1].data(), c[2].data(), c[3].data()},
                    {m[0].data(), m[1].data(), m[2].data(), m[3].data(), &enclosed});
    } else {
        const RingSetup setup = {{m[0].data(), m[1].data(), m[2].data(), m[3].data()},
                                 {m[4].data(), m[9].data(), m[12].data(), m[14].data(), &enclosed},
                                 m[5].data(), m[6].data(), m[7].data(), m[10].data(),
                                 m[8].data(), m[11].data(), m[13].data(), m[15].data(), pair};
        setupRing(c[0][0], c[1][0], c[2].data(), c[3].data(), c[4][0], c[5][0], c[6][0],
                  c[7][0], c[8].data(), setup);
    }
    for (int s = 0; s < rows; ++s) {
        expectShape(s, r.results[s], 1, RING_NODES);
        expectBits("result " + std::to_string(s + 1), r.results[s].values(), m[s]);
    }
    expectShape(rows, r.results[rows], 1, 1);
    expectBits("result " + std::to_string(rows + 1), r.results[rows].values(), {enclosed});
    if (name == "RING_MEASURE") return;
    expectShape(17, r.results[17], 1, 2);
    expectBits("result 18", r.results[17].values(), {pair[0], pair[1]});
}

// The batch: column j of every result is relaxRing on copies of column j of each argument,
// or of its one column.
void checkBatch(const std::vector<Made> &made, const std::vector<Values> &c, const standin::CallResult &r)
{
    const std::size_t rings = made[0].array.columns();
    for (int s = 0; s < 11; ++s) expectShape(s, r.results[s], s < 8 ? RING_NODES : 1, rings);
    for (std::size_t j = 0; j < rings; ++j) {
        std::vector<Values> column;
        for (std::size_t k = 0; k < made.size(); ++k) {
            const std::size_t rows = made[k].array.rows(), o = made[k].array.columns() == 1 ? 0 : j * rows;
            column.emplace_back(c[k].begin() + o, c[k].begin() + o + rows);
        }
        // The forces start as created, zero: a descent of no step leaves them.
        double f[4][RING_NODES] = {}, energy = column[24][0], accepted = -1.0, steps = -1.0;
        relaxRing({column[0].data(), column[1].data(), column[2].data(), column[3].data()}, parametersOf(column),
                  column[22][0], column[23][0], &energy, {f[0], f[1], f[2], f[3], nullptr}, &accepted, &steps);
        const std::string ring = " of ring " + std::to_string(j + 1);
        for (int s = 0; s < 4; ++s) {
            const Values got = r.results[s].values(), force = r.results[4 + s].values();
            const std::size_t o = j * RING_NODES;
            expectBits("result " + std::to_string(s + 1) + ring, Values(got.begin() + o, got.begin() + o + RING_NODES), column[s]);
            expectBits("result " + std::to_string(s + 5) + ring, Values(force.begin() + o, force.begin() + o + RING_NODES),
                       Values(f[s], f[s] + RING_NODES));
        }
        const double scalars[3] = {energy, accepted, steps};
        for (int s = 8; s < 11; ++s) expectBits("result " + std::to_string(s + 1) + ring, {r.results[s].values()[j]}, {scalars[s - 8]});
    }
}

// ringmech_relax: the relaxed copies of the positions first, then the forces, the energy,
// the flag and the step count.
void checkHelperRelax(const std::vector<Made> &made, std::vector<Values> &c, const standin::CallResult &r)
{
    const RingState state = {c[0].data(), c[1].data(), c[2].data(), c[3].data()};
    double f[4][RING_NODES] = {}, energy = c[24][0], last = 0.0, steps = -1.0;
    relaxRing(state, parametersOf(c), c[22][0], c[23][0], &energy, {f[0], f[1], f[2], f[3], nullptr}, &last, &steps);
    for (int s = 0; s < 4; ++s) {
        expectShape(s, r.results[s], made[s].array.rows(), made[s].array.columns());
        expectBits("result " + std::to_string(s + 1), r.results[s].values(), c[s]);
    }
    const std::size_t rows = made[0].array.rows(), columns = made[0].array.columns();
    for (int s = 4; s < 8; ++s) {
        expectShape(s, r.results[s], rows, columns);
        expectBits("result " + std::to_string(s + 1), r.results[s].values(), padded(f[s - 4], rows * columns));
    }
    const double scalars[3] = {energy, last, steps};
    for (int s = 8; s < 11; ++s) {
        expectShape(s, r.results[s], 1, 1);
        expectBits("result " + std::to_string(s + 1), r.results[s].values(), {scalars[s - 8]});
    }
}

// RING_FORCES and RING_RELAX: 80 forces into results shaped like argument 1, and the
// arguments written in place as the model left its copies.
void checkInPlace(const PluginTable &t, const std::vector<Made> &made, std::vector<Values> &c, const standin::CallResult &r)
{
    const RingState state = {c[0].data(), c[1].data(), c[2].data(), c[3].data()};
    const RingParameters p = parametersOf(c);
    double f[4][RING_NODES] = {}, last = 0.0;  // energy, or the acceptance flag
    if (std::string(t.name) == "RING_FORCES") {
        evaluateRing(state, p, {f[0], f[1], f[2], f[3], &last});
        projectRing(state, p);
    } else {
        relaxRing(state, p, c[22][0], c[23][0], c[24].data(), {f[0], f[1], f[2], f[3], nullptr}, &last);
    }
    const std::size_t rows = made[0].array.rows(), columns = made[0].array.columns();
    for (int s = 0; s < 4; ++s) {
        expectShape(s, r.results[s], rows, columns);
        expectBits("result " + std::to_string(s + 1), r.results[s].values(), padded(f[s], rows * columns));
    }
    expectShape(4, r.results[4], 1, 1);
    expectBits("result 5", r.results[4].values(), {last});
    // Every checked argument ends as the model left its copy; argument 23 of RING_FORCES is
    // never read and may even be a view of a written one.
    for (std::size_t k = 0; k < made.size(); ++k)
        if (t.slots[k].needed > 0) expectBits("argument " + std::to_string(k + 1), made[k].array.values(), c[k]);
}

// An accepted call against the model run directly on copies of its arguments; an entry that
// writes nothing leaves every argument as it was.
void checkAccepted(const PluginTable &t, const std::vector<Made> &made,
                   const std::vector<Values> &before, const standin::CallResult &r)
{
    const std::string name = t.name;
    std::vector<Values> c = before;  // the copies the model works on
    if (r.results.size() != static_cast<std::size_t>(t.results)) fail("wrong number of results");
    if (name == "RING_FORCES" || name == "RING_RELAX") return checkInPlace(t, made, c, r);
    if (name == "RING_MEASURE" || name == "RING_SETUP") checkSetupOrMeasure(name, c, r);
    else if (name == "ringmech_balance") {
        const std::string differs = fuzz::balanceMismatch(c, made[0].array.rows(), made[0].array.columns(), r.results);
        if (!differs.empty()) fail(differs);
    }
    else if (t.batch) checkBatch(made, c, r);
    else checkHelperRelax(made, c, r);
    for (std::size_t k = 0; k < made.size(); ++k)
        expectBits("argument " + std::to_string(k + 1), made[k].array.values(), before[k]);
}

// What a call of these arguments must do: the messages it may be refused with (none: it
// must be accepted), and the identifier.
std::vector<std::string> refusals(const PluginTable &t, const std::vector<Made> &made, int nlhs, std::string &identifier)
{
    const int N = static_cast<int>(t.slots.size()), nrhs = static_cast<int>(made.size());
    std::vector<std::string> allowed;
    if (nrhs != N) return {"Incorrect number of input arguments."};
    if (nlhs != t.results) return {"Incorrect number of output arguments."};
    if (t.batch) {
        // The first argument refused, or makes N; then each argument in order.
        std::size_t rings = 0;
        for (int k = 0; k < N && allowed.empty(); ++k) {
            const Array &a = made[k].array;
            const bool rows = made[k].realFullDouble() && a.rows() == t.slots[k].needed;
            if (k == 0 && rows) rings = a.columns();
            if (!rows || (a.columns() != rings && (k < 4 || a.columns() != 1)))
                allowed.push_back(batchInvalidMessage(t, k, rings));
        }
        identifier = std::string(t.name) + ":invalidArgument";
        return allowed;
    }
    for (int k = 0; k < N; ++k)
        if (t.slots[k].needed > 0 && (!made[k].realFullDouble() || made[k].array.size() < t.slots[k].needed))
            allowed.push_back(invalidMessage(k, t.slots[k]));
    identifier = std::string(t.name) + ":invalidArgument";
    if (!allowed.empty()) return allowed;
    for (int w = 0; w < N; ++w)
        for (int k = 0; k < N; ++k)
            if (t.slots[w].written && k != w && t.slots[k].needed > 0 && overlap(made[w], made[k]))
                allowed.push_back(sharedMessage(t, w, k));
    identifier = std::string(t.name) + ":sharedArgument";
    return allowed;
}

// A descent or a balance is bounded, so that one input cannot run for ever (each ring's, in a
// batch).
void boundSteps(const PluginTable &t, std::vector<Made> &made)
{
    const std::string name = t.name;
    const bool balance = name == "ringmech_balance";
    const int at = balance ? fuzz::BALANCE_STEP_LIMIT : 23;
    if (!((name == "RING_RELAX" || name == "ringmech_relax" || t.batch || balance) && made.size() == t.slots.size() &&
          made[at].realFullDouble()))
        return;
    const double most = balance ? MAX_BALANCE_STEPS : MAX_STEPS;
    const std::size_t rings = t.batch ? made[at].array.size() : std::min<std::size_t>(made[at].array.size(), 1);
    for (std::size_t j = 0; j < rings; ++j) {
        double &steps = made[at].array.data()[j];
        if (!(steps <= most)) steps = std::isnan(steps) ? steps : most;
    }
}

// A refused call: its identifier and one of the allowed messages, nothing created or
// returned, no argument changed.
void checkRefused(const std::vector<std::string> &allowed, const std::string &identifier, const std::vector<Made> &made,
                  const std::vector<Bytes> &raw, const standin::CallResult &r)
{
    if (r.ok) fail("an invalid call was accepted; expected: " + allowed.front());
    if (r.identifier != identifier) fail("identifier [" + r.identifier + "], expected [" + identifier + "]");
    bool known = false;
    for (const std::string &a : allowed) known = known || a == r.message;
    if (!known) fail("unexpected message: " + r.message);
    if (!r.results.empty()) fail("a refused call returned results");
    if (!r.created.empty()) fail("a refused call created results");
    for (std::size_t k = 0; k < made.size(); ++k) {
        const auto *p = reinterpret_cast<const unsigned char *>(made[k].array.data());
        if (!std::equal(raw[k].begin(), raw[k].end(), p)) fail("a refused call changed argument " + std::to_string(k + 1));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const PluginTable &t = table();
    static const standin::Plugin plugin(standinPath(PLUGIN));
    Input in(data, size);

    const int N = static_cast<int>(t.slots.size());
    const unsigned header = in.byte();
    const int nrhs = (header & 15) == 15 ? static_cast<int>(in.byte() % (N + 3)) : N;
    const int nlhs = (header >> 4) == 15 ? static_cast<int>(in.byte() % (t.results + 3)) : t.results;
    const unsigned seed = in.byte();

    // Default arrays: the valid arguments of this seed.
    const std::vector<Array> defaults = t.name == fuzz::balanceTable().name ? fuzz::balanceArguments(seed + 1)
                                                                             : validArguments(t, seed + 1);
    const Array pool = Array::matrix(1, POOL);
    std::vector<Made> made;
    for (int k = 0; k < nrhs; ++k)
        made.push_back(makeArgument(in, made, k < N ? defaults[k] : Array::scalar(0.0), t.batch, pool));
    boundSteps(t, made);

    std::string identifier;
    const std::vector<std::string> allowed = refusals(t, made, nlhs, identifier);
    std::vector<Bytes> raw;
    std::vector<Values> before;
    std::vector<Array> args;
    for (const Made &m : made) {
        const auto *p = reinterpret_cast<const unsigned char *>(m.array.data());
        raw.emplace_back(p, p + m.bytes());
        before.push_back(m.realFullDouble() ? m.array.values() : Values{});
        args.push_back(m.array);
    }

    const standin::CallResult r = plugin.call(nlhs, args);
    if (!allowed.empty()) {
        checkRefused(allowed, identifier, made, raw, r);
        return 0;
    }
    if (!r.ok) fail("a valid call was refused: [" + r.identifier + "] " + r.message);
    checkAccepted(t, made, before, r);
    return 0;
}
