// The runs made at the start (made.h).
#include "made.h"

#include <chrono>
#include <thread>

#include "arrays.h"
#include "batch.h"
#include "entry.h"
#include "expect.h"
#include "oracle.h"
#include "query.h"
#include "rings.h"
#include "single.h"
#include "slices.h"

namespace fuzz {

namespace {

// ---- What the runs are made of ----------------------------------------------------------------

std::vector<Array> withOptions(std::vector<Array> args, const Fields &options)
{
    for (const auto &o : options) {
        args.push_back(Array::text(o.first));
        args.push_back(o.second);
    }
    return args;
}

// n rings with a label each (ring k of seed k % 4), the first with a short ax (failing alone).
Array ringArray(std::size_t n)
{
    const Array rings = Array::structArray(1, n, {"label", "ax", "ay", "bx", "by"});
    for (std::size_t k = 0; k < n; ++k) {
        setElement(rings, k, "label", Array::scalar(static_cast<double>(k)));
        for (int c = 0; c < 4; ++c)
            setElement(rings, k, RING_FIELDS[c], Array::row(k == 0 && c == 0 ? Values(RING_NODES - 1, 1.0) : defaults(k % 4)[c]));
    }
    return rings;
}

// A ring set of n labelled "set" (ring k of seed k % 4).
Array ringSet(std::size_t n)
{
    Values columns[4];
    for (std::size_t k = 0; k < n; ++k)
        for (int c = 0; c < 4; ++c) columns[c].insert(columns[c].end(), defaults(k % 4)[c].begin(), defaults(k % 4)[c].end());
    Fields rings = {{"label", Array::text("set")}};
    for (int c = 0; c < 4; ++c) rings.push_back({RING_FIELDS[c], Array::matrix(RING_NODES, n, columns[c])});
    return Array::structure(rings);
}

// Seed 0's set, its aTension, enclCoef and enclRest with a column per ring (seed k % 4's).
Array perRingSet(std::size_t n)
{
    Fields set;
    for (int c = 0; c < RING_COEFFICIENT_COUNT; ++c) set.push_back({COEFFICIENT_NAMES[c], Array::row(defaults(0)[4 + c])});
    for (const char *name : {"aTension", "enclCoef", "enclRest"}) {
        const int c = nameIndex(name, COEFFICIENT_NAMES);
        Values v;
        for (std::size_t k = 0; k < n; ++k) v.insert(v.end(), defaults(k % 4)[4 + c].begin(), defaults(k % 4)[4 + c].end());
        set[c].second = Array::matrix(COEFFICIENT_ELEMENTS[c], n, v);
    }
    return Array::structure(set);
}

// n sets (set k of seed k % 4), the third with a short aTension (failing alone).
Array setArray(std::size_t n)
{
    const Array sets = Array::structArray(1, n, COEFFICIENT_NAMES);
    for (std::size_t k = 0; k < n; ++k)
        for (int c = 0; c < RING_COEFFICIENT_COUNT; ++c)
            setElement(sets, k, COEFFICIENT_NAMES[c], Array::row(k == 2 && c == 0 ? Values(RING_NODES - 1, 1.0) : defaults(k % 4)[4 + c]));
    return sets;
}

// A value per ring of n: `at(k)`.
template <typename F> Array perRing(std::size_t n, F at)
{
    Values v(n);
    for (std::size_t k = 0; k < n; ++k) v[k] = at(k);
    return Array::row(v);
}

// ---- Relaxations ------------------------------------------------------------------------------

// One ring over more steps than a slice records with RecordRings (4096): two slices.
std::vector<Array> oneRingRun()
{
    const std::vector<Values> &d = defaults(0);
    return withOptions({ringStruct(d), coefficientStruct(d)},
                       {{"StepLength", Array::scalar(2e-4)}, {"Steps", Array::scalar(4096 + 40)},
                        {"Halvings", Array::scalar(2)}, {"ForceTolerance", Array::scalar(0)},
                        {"CheckEvery", Array::scalar(7)}, {"RecordEvery", Array::scalar(1)},
                        {"RecordRings", Array::logical(true)}});
}

// 64 rings under one set, a step length and a step limit per ring: a slice gives each of the
// 63 that run about 1040 steps, so the two with 1100 go on in a second slice.
std::vector<Array> ringArrayRun()
{
    const std::size_t n = 64;
    return withOptions({ringArray(n), coefficientStruct(defaults(0))},
                       {{"StepLength", perRing(n, [](std::size_t k) { return k % 3 == 0 ? 2e-4 : 1e-3; })},
                        {"Steps", perRing(n, [](std::size_t k) { return k % 30 == 12 ? 1100.0 : static_cast<double>(k % 9); })},
                        {"Halvings", Array::scalar(2)}, {"ForceTolerance", Array::scalar(0)},
                        {"CheckEvery", Array::scalar(7)}, {"Threads", Array::scalar(1)}});
}

// A ring set of 64, every step recorded with its ring: a slice records 64 steps per ring, so
// the rings (40 to 229 steps) go on over several slices, on three threads, with 'Progress'.
std::vector<Array> ringSetRun()
{
    const std::size_t n = 64;
    return withOptions({ringSet(n), perRingSet(n)},
                       {{"StepLength", Array::scalar(1e-3)}, {"Steps", perRing(n, [](std::size_t k) { return 40.0 + 3.0 * k; })},
                        {"RecordEvery", Array::scalar(1)}, {"RecordRings", Array::logical(true)},
                        {"Threads", Array::scalar(3)}, {"Progress", Array::logical(true)}});
}

// One ring under 40 sets, every fifth step recorded: a slice gives each of the 39 about 1680
// steps, so the three with 1700 go on.
std::vector<Array> setArrayRun()
{
    const std::size_t n = 40;
    return withOptions({ringStruct(defaults(1)), setArray(n)},
                       {{"StepLength", Array::scalar(2e-4)},
                        {"Steps", perRing(n, [](std::size_t k) { return k % 13 == 5 ? 1700.0 : static_cast<double>(k % 7); })},
                        {"Halvings", Array::scalar(2)}, {"RecordEvery", Array::scalar(5)}});
}

// The time limit of timedRun, and how long after its first call began its run is handed back.
const double TIMED_LIMIT = 0.2, TIMED_WAIT = 0.25;

// One ring that never stops (every coefficient 0 but the pressure on the enclosed area, no
// radius limits), every 7th step recorded, for longer than a slice (65536 steps for one
// ring): handed back once its time limit has passed, it ends there, 'time'.
std::vector<Array> timedRun()
{
    Fields set;
    for (int c = 0; c < RING_COEFFICIENT_COUNT; ++c) {
        Values v(COEFFICIENT_ELEMENTS[c], radiusLimit(c) ? INF : 0.0);
        if (COEFFICIENT_NAMES[c] == "enclCoef") v[1] = 1e-6;
        set.push_back({COEFFICIENT_NAMES[c], Array::row(v)});
    }
    return withOptions({ringStruct(defaults(2)), Array::structure(set)},
                       {{"StepLength", Array::scalar(1e-3)}, {"Steps", Array::scalar(100000)},
                        {"RecordEvery", Array::scalar(7)}, {"TimeLimit", Array::scalar(TIMED_LIMIT)}});
}

// ---- Balances ---------------------------------------------------------------------------------
// 'Tolerance' 0: no ring balances, each runs to its step limit or breaks. A slice is 256
// method steps per thread, at least 16 per ring: with 16 rings running, 16 steps each.

// One ring over two slices, one step in the second.
std::vector<Array> oneRingBalance()
{
    const std::vector<Values> &d = defaults(0);
    return withOptions({ringStruct(d), coefficientStruct(d)}, {{"Tolerance", Array::scalar(0)}, {"Steps", Array::scalar(257)}});
}

// 17 rings under one set (16 running), a step limit and a minimum edge per ring: ring 4 ends
// on the first slice's last step, ring 6 goes on; with 'Progress'.
std::vector<Array> ringArrayBalance()
{
    const std::size_t n = 17;
    return withOptions({ringArray(n), coefficientStruct(defaults(0))},
                       {{"Tolerance", Array::scalar(0)},
                        {"Steps", perRing(n, [](std::size_t k) { return k == 3 ? 16.0 : k == 5 ? 20.0 : static_cast<double>(k % 3); })},
                        {"MinEdge", perRing(n, [](std::size_t k) { return k % 2 ? 1e-4 : 1e-3; })},
                        {"Threads", Array::scalar(1)}, {"Progress", Array::logical(true)}});
}

// A ring set of 16 on two threads (32 steps per ring a slice), conservative: ring 3 ends on
// the first slice's last step, ring 8 goes on.
std::vector<Array> ringSetBalance()
{
    const std::size_t n = 16;
    return withOptions({ringSet(n), perRingSet(n)},
                       {{"Tolerance", Array::scalar(0)},
                        {"Steps", perRing(n, [](std::size_t k) { return k == 2 ? 32.0 : k == 7 ? 35.0 : static_cast<double>(k % 3); })},
                        {"Barrier", Array::text("Conservative")}, {"Threads", Array::scalar(2)}});
}

// One ring under 17 sets (16 running), a step length per ring: ring 5 goes on.
std::vector<Array> setArrayBalance()
{
    const std::size_t n = 17;
    return withOptions({ringStruct(defaults(1)), setArray(n)},
                       {{"Tolerance", Array::scalar(0)},
                        {"StepLength", perRing(n, [](std::size_t k) { return k % 2 ? 0.005 : 1e-3; })},
                        {"Steps", perRing(n, [](std::size_t k) { return k == 4 ? 18.0 : static_cast<double>(k % 3); })},
                        {"Barrier", Array::text("specified")}});
}

// ---- Making them ------------------------------------------------------------------------------

// A made run, followed from its first call (its first slice's run handed back `wait` seconds
// after that call began).
MadeRun makeRun(const std::vector<Array> &args, double wait = 0.0)
{
    std::size_t n = 0;
    bool batch = false;
    expect(relaxPair(args[0].get(), args[1].get(), n, batch) && validCall(args), "a made run is not a valid call");
    const auto began = std::chrono::steady_clock::now();
    const std::vector<Array> first = callEntry(args);
    if (const mxArray *refusal = refusalOf(first)) fail("a made run was refused: " + textOf(fieldOf(refusal, "message")));
    std::this_thread::sleep_until(began + std::chrono::duration<double>(wait));
    const Followed f = batch ? checkBatch(args, first) : checkOne(args, first);
    expect(!f.runs.empty(), "a made run ended in its first slice");
    return {args, f.runs, f.results, batch ? n : 1};
}

// The first slice of a run of another entry.
MadeRun firstSlice(const char *other, const std::vector<Array> &args, std::size_t rings)
{
    const CallResult r = ringtest::plugin(other).call(3, args);
    expect(r.ok && r.results.size() == 3 && oneStruct(r.results[2].get()) && hasFields(r.results[2].get(), {"check"}),
           std::string("the first slice of a run of ") + other + " returned no run");
    return {args, {r.results[2]}, {}, rings};
}

}  // namespace

const std::vector<MadeRun> &madeRuns()
{
    static const std::vector<MadeRun> runs =
        isEntry(BALANCE) ? std::vector<MadeRun>{makeRun(oneRingBalance()), makeRun(ringArrayBalance()),
                                                makeRun(ringSetBalance()), makeRun(setArrayBalance())}
                         : std::vector<MadeRun>{makeRun(oneRingRun()), makeRun(ringArrayRun()), makeRun(ringSetRun()),
                                                makeRun(setArrayRun()), makeRun(timedRun(), TIMED_WAIT)};
    return runs;
}

const MadeRun &otherEntrysRun()
{
    static const MadeRun run = isEntry(BALANCE) ? firstSlice("ringmech_layer_relax", oneRingRun(), 1)
                                                : firstSlice("ringmech_layer_balance", ringArrayBalance(), 17);
    return run;
}

}  // namespace fuzz
