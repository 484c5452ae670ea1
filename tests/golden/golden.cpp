// The golden file of bits (matlab/+ringmech/golden.txt): fixed calls of the plug-ins with
// every argument, every result and every argument written in place, as bit patterns.
//
//   golden --write FILE   writes the cases as the reference variant computes them
//                         (the plug-ins are not run). Changing the golden file is a
//                         deliberate act, recorded in NEWS.
//   golden --check FILE   compares FILE with what --write would write (arguments and
//                         results), then runs every case's arguments from FILE through every
//                         kernel variant this CPU runs and through the stand-in flavour of
//                         each plug-in, and names every case and quantity that differs.
//
// The file's format: golden_file.h.
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "balance.h"
#include "golden_cases.h"
#include "golden_file.h"
#include "host_calls.h"

using namespace ringtest;
using namespace ringgolden;

namespace {

// ---- Running a case ---------------------------------------------------------------------------

// ringmech_balance's results on copies of the arguments `a`, each made by result(rows,
// columns) in its order: the balance run to its end, the options mended as the entry does.
template <class Result>
void runBalance(RingKernel kernel, const Case &c, const std::vector<Values> &a, Result &result)
{
    double *x[4], *f[4];
    for (int k = 0; k < 4; ++k) {
        x[k] = result(c.in[k].rows, c.in[k].columns);
        std::copy(a[k].begin(), a[k].end(), x[k]);
    }
    for (double *&p : f) p = result(c.in[0].rows, c.in[0].columns);
    double *energy = result(1, 1);
    const double limit = a[24][0];
    layer::Balance b = layer::balanceStart(a[22][0], a[23][0], limit >= 0.0 ? std::floor(limit) : 0.0, a[25][0],
                                           a[26][0] == 1.0 ? layer::BALANCE_CONSERVATIVE : layer::BALANCE_SPECIFIED);
    std::unique_ptr<layer::BalanceWork> work(new layer::BalanceWork);
    const RingParameters p = parametersOf(a);
    while (b.stop == layer::BALANCE_RUNNING)
        layer::balance(kernel, {x[0], x[1], x[2], x[3]}, p, {f[0], f[1], f[2], f[3], energy}, b, HUGE_VAL, *work);
    // stop, steps, evaluations, residual, maxForce, netForce, moved, stable, unstableModes,
    // edge, cell
    const std::vector<Values> found = {{b.stop}, {b.done}, {b.evaluations}, {b.residual}, {b.maxForce},
                                       {b.netForceX, b.netForceY}, {b.moved}, {b.stable}, {b.unstableModes},
                                       {b.edgeKind, b.edgeIndex, b.edgeLength}, {b.cell}};
    for (const Values &v : found) std::copy(v.begin(), v.end(), result(1, v.size()));
}

// Results and arguments after the call, as the plug-in's entry point makes them, computed
// by the model's variant `kernel` on copies of the arguments.
void runModel(RingKernel kernel, Case &c)
{
    std::vector<Values> a;
    for (const Quantity &q : c.in) a.push_back(q.values);
    const Signature &i = *signatureOf(c.plugin);
    std::vector<Quantity> out;
    out.reserve(i.results.size());  // the pointers handed out stay valid
    auto result = [&](std::size_t rows, std::size_t columns) {
        const int k = static_cast<int>(out.size());
        out.push_back({k + 1, i.results[k], rows, columns, Values(rows * columns, 0.0)});
        return out.back().values.data();
    };
    if (c.plugin == "RING_FORCES" || c.plugin == "RING_RELAX") {
        const std::size_t rows = c.in[0].rows, columns = c.in[0].columns;
        double *f[4];
        for (double *&p : f) p = result(rows, columns);
        double *last = result(1, 1);
        const RingState state = {a[0].data(), a[1].data(), a[2].data(), a[3].data()};
        const RingParameters p = parametersOf(a);
        if (c.plugin == "RING_FORCES") {
            evaluateRingWith(kernel, state, p, {f[0], f[1], f[2], f[3], last}, nullptr);
            projectRingWith(kernel, state, p);
        } else {
            relaxRingWith(kernel, state, p, a[22][0], a[23][0], a[24].data(), {f[0], f[1], f[2], f[3], nullptr}, last);
        }
    } else if (c.plugin == "ringmech_relax") {
        // Copies of the positions in their own shapes, forces shaped like argument 0, then
        // the energy (starting from argument 25), the flag and the count.
        double *x[4], *f[4];
        for (int k = 0; k < 4; ++k) {
            x[k] = result(c.in[k].rows, c.in[k].columns);
            std::copy(a[k].begin(), a[k].end(), x[k]);
        }
        for (double *&p : f) p = result(c.in[0].rows, c.in[0].columns);
        double *energy = result(1, 1), *accepted = result(1, 1), *steps = result(1, 1);
        *energy = a[24][0];
        relaxRingWith(kernel, {x[0], x[1], x[2], x[3]}, parametersOf(a), a[22][0], a[23][0], energy,
                      {f[0], f[1], f[2], f[3], nullptr}, accepted, steps);
    } else if (c.plugin == "ringmech_relax_batch") {
        // Copies of the positions, forces of their shape, then the energy (starting from
        // argument 25), the flag and the count, a column or element per ring; argument k of
        // one column serves every ring.
        const std::size_t n = c.in[0].columns;
        double *x[4], *f[4];
        for (int k = 0; k < 4; ++k) {
            x[k] = result(RING_NODES, n);
            std::copy(a[k].begin(), a[k].end(), x[k]);
        }
        for (double *&p : f) p = result(RING_NODES, n);
        double *energy = result(1, n), *accepted = result(1, n), *steps = result(1, n);
        auto column = [&](std::size_t k, std::size_t j) {
            return a[k].data() + (c.in[k].columns == 1 ? 0 : j * c.in[k].rows);
        };
        std::vector<RingRelaxation> rings;
        for (std::size_t j = 0; j < n; ++j) {
            const double *p[RING_COEFFICIENT_COUNT];
            for (int k = 0; k < RING_COEFFICIENT_COUNT; ++k) p[k] = column(4 + k, j);
            energy[j] = *column(24, j);
            const std::size_t o = j * RING_NODES;
            rings.push_back({{x[0] + o, x[1] + o, x[2] + o, x[3] + o}, ringParametersFrom(p), *column(22, j),
                             *column(23, j), energy + j, {f[0] + o, f[1] + o, f[2] + o, f[3] + o, nullptr},
                             accepted + j, steps + j});
        }
        relaxRingsWith(kernel, rings.data(), static_cast<int>(n));
    } else if (c.plugin == "ringmech_balance") {
        runBalance(kernel, c, a, result);
    } else if (c.plugin == "RING_MEASURE") {
        double *m[5];
        for (int k = 0; k < 4; ++k) m[k] = result(1, RING_NODES);
        m[4] = result(1, 1);
        measureRingWith(kernel, {a[0].data(), a[1].data(), a[2].data(), a[3].data()}, {m[0], m[1], m[2], m[3], m[4]});
    } else {
        double *r[18];
        for (int k = 0; k < 16; ++k) r[k] = result(1, RING_NODES);
        r[16] = result(1, 1);
        r[17] = result(1, 2);
        const RingSetup setup = {{r[0], r[1], r[2], r[3]}, {r[4], r[9], r[12], r[14], r[16]},
                                 r[5], r[6], r[7], r[10], r[8], r[11], r[13], r[15], r[17]};
        setupRingWith(kernel, a[0][0], a[1][0], a[2].data(), a[3].data(), a[4][0], a[5][0], a[6][0],
                      a[7][0], a[8].data(), setup);
    }
    c.out = out;
    c.after.clear();
    for (int k : i.written) c.after.push_back({k + 1, c.in[k].name, c.in[k].rows, c.in[k].columns, a[k]});
}

// The same through the stand-in flavour of the plug-in.
bool runPlugin(Case &c, std::string &error)
{
    const Signature &i = *signatureOf(c.plugin);
    std::vector<Array> args;
    for (const Quantity &q : c.in) args.push_back(Array::matrix(q.rows, q.columns, q.values));
    const CallResult r = plugin(c.plugin).call(static_cast<int>(i.results.size()), args);
    if (!r.ok) {
        error = r.message;
        return false;
    }
    c.out.clear();
    for (std::size_t k = 0; k < r.results.size(); ++k)
        c.out.push_back({static_cast<int>(k) + 1, i.results[k], r.results[k].rows(), r.results[k].columns(), r.results[k].values()});
    c.after.clear();
    for (std::size_t k = 0; k < args.size(); ++k)  // every argument; compared with `in` where not written
        c.after.push_back({static_cast<int>(k) + 1, c.in[k].name, args[k].rows(), args[k].columns(), args[k].values()});
    return true;
}

// ---- Comparison -------------------------------------------------------------------------------

// Appends to `report` every quantity of `got` that differs from `want` (by shape or by
// bits), under `who`; returns the number that differ.
int compare(const std::string &who, const Case &golden, const char *kind, const std::vector<Quantity> &got,
            const std::vector<Quantity> &want, std::ostringstream &report)
{
    int bad = 0;
    if (got.size() != want.size()) {
        report << who << ": case " << golden.name << ": " << got.size() << " " << kind << " quantities, the golden file has "
               << want.size() << "\n";
        return 1;
    }
    for (std::size_t k = 0; k < got.size(); ++k) {
        const Quantity &g = got[k], &w = want[k];
        std::string what;
        if (g.rows != w.rows || g.columns != w.columns) {
            what = "shape " + std::to_string(g.rows) + " x " + std::to_string(g.columns) + ", golden " +
                   std::to_string(w.rows) + " x " + std::to_string(w.columns);
        } else {
            for (std::size_t e = 0; e < g.values.size() && what.empty(); ++e)
                if (!sameBits(g.values[e], w.values[e]))
                    what = "element " + std::to_string(e + 1) + " is " + describe(g.values[e]) + ", golden " +
                           describe(w.values[e]);
        }
        if (what.empty()) continue;
        ++bad;
        report << who << ": case " << golden.name << " (" << golden.plugin << "): " << kind << " " << w.index
               << " (" << w.name << ") differs: " << what << "\n";
    }
    return bad;
}

int check(const std::string &path)
{
    std::vector<Case> golden;
    std::string error;
    if (!readFile(path, golden, error, [](const std::string &p) { return signatureOf(p) != nullptr; })) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    std::ostringstream report;
    int bad = 0;

    // The file is what the generator writes: the same cases, arguments and results.
    std::vector<Case> generated = goldenCases();
    for (Case &c : generated) runModel(RING_KERNEL_REFERENCE, c);
    if (generated.size() != golden.size()) {
        report << "the generator makes " << generated.size() << " cases, the golden file holds " << golden.size() << "\n";
        ++bad;
    }
    for (std::size_t k = 0; k < generated.size() && k < golden.size(); ++k) {
        if (generated[k].name != golden[k].name || generated[k].plugin != golden[k].plugin) {
            report << "case " << k + 1 << " is " << generated[k].name << " (" << generated[k].plugin
                   << ") in the generator, " << golden[k].name << " (" << golden[k].plugin << ") in the golden file\n";
            ++bad;
            continue;
        }
        bad += compare("generator", golden[k], "argument", generated[k].in, golden[k].in, report);
        bad += compare("generator", golden[k], "result", generated[k].out, golden[k].out, report);
        bad += compare("generator", golden[k], "argument after the call", generated[k].after, golden[k].after, report);
    }

    // Every kernel variant and every plug-in on the file's own arguments.
    int quantities = 0, runs = 0;
    for (const Case &g : golden) {
        quantities += static_cast<int>(g.out.size() + g.after.size());
        for (int v = 0; v < RING_KERNEL_COUNT; ++v) {
            const RingKernel kernel = static_cast<RingKernel>(v);
            if (!ringKernelAvailable(kernel)) continue;
            Case c = g;
            runModel(kernel, c);
            const std::string who = std::string("variant ") + ringKernelName(kernel);
            bad += compare(who, g, "result", c.out, g.out, report);
            bad += compare(who, g, "argument after the call", c.after, g.after, report);
            ++runs;
        }
        Case c = g;
        if (!runPlugin(c, error)) {
            report << "plug-in: case " << g.name << " (" << g.plugin << ") failed: " << error << "\n";
            ++bad;
            continue;
        }
        std::vector<Quantity> expectedAfter;  // the written arguments from the file, the rest as passed
        for (const Quantity &q : g.in) {
            const Quantity *written = nullptr;
            for (const Quantity &a : g.after)
                if (a.index == q.index) written = &a;
            expectedAfter.push_back(written ? *written : q);
        }
        bad += compare("plug-in", g, "result", c.out, g.out, report);
        bad += compare("plug-in", g, "argument after the call", c.after, expectedAfter, report);
        ++runs;
    }
    std::printf("%s", report.str().c_str());
    std::printf("golden file %s: %zu cases, %d quantities; %d runs (every variant this CPU runs, chosen "
                "here: %s, and the stand-in plug-ins): %s\n",
                path.c_str(), golden.size(), quantities, runs, ringKernelName(ringKernelChosen()),
                bad == 0 ? "every quantity bit-identical" : (std::to_string(bad) + " differ").c_str());
    return bad == 0 ? 0 : 1;
}

int write(const std::string &path)
{
    std::vector<Case> cases = goldenCases();
    for (Case &c : cases) runModel(RING_KERNEL_REFERENCE, c);
    std::ofstream out(path);
    writeFile(out, cases);
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 2;
    }
    int quantities = 0;
    for (const Case &c : cases) quantities += static_cast<int>(c.out.size() + c.after.size());
    std::printf("wrote %s: %zu cases, %d quantities\n", path.c_str(), cases.size(), quantities);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "--write") return write(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--check") return check(argv[2]);
    std::fprintf(stderr, "usage: golden --write FILE | golden --check FILE\n");
    return 2;
}
