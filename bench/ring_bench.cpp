// Benchmarks of the model and of RING_RELAX through the stand-in host: every kernel variant
// this CPU runs, the reference variant (the written order) included, in the same run, on the
// three rings of bench_ring.h (a variant of another target or CPU is not listed). Per-step figures are in the counters ns_per_step and steps_per_s.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_ring.h"
#include "balance.h"
#include "descent.h"
#include "standin.h"

namespace {
using bench::BenchRing;

const double INF = HUGE_VAL;

// Per-step counters for a benchmark that runs `steps` steps per iteration.
void countSteps(benchmark::State &state, double steps)
{
    const double total = steps * static_cast<double>(state.iterations());
    state.counters["steps_per_s"] = benchmark::Counter(total, benchmark::Counter::kIsRate);
    state.counters["ns_per_step"] = benchmark::Counter(
        total * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

struct alignas(64) Forces {  // a cache line of its own: threads write neighbouring rings
    double fax[RING_NODES], fay[RING_NODES], fbx[RING_NODES], fby[RING_NODES], energy;
    RingForces record() { return {fax, fay, fbx, fby, &energy}; }
};

void evaluate(RingKernel kernel, BenchRing &r, Forces &f)
{
    evaluateRingWith(kernel, r.state(), r.parameters(), f.record(), nullptr);
}

void relax(RingKernel kernel, BenchRing &r, double steps, double *energy, Forces &f, double *accepted)
{
    relaxRingWith(kernel, r.state(), r.parameters(), r.stepLength, steps, energy, f.record(), accepted);
}

// ---- The model ------------------------------------------------------------------------------

void Evaluate(benchmark::State &state, RingKernel kernel, const BenchRing &ring)
{
    BenchRing r = ring;
    Forces f;
    for (auto _ : state) {
        evaluate(kernel, r, f);
        benchmark::DoNotOptimize(f.energy);
        benchmark::ClobberMemory();
    }
}

// 1000 accepted steps per iteration from the ring's start, which is restored before each.
void RelaxStep(benchmark::State &state, RingKernel kernel, const BenchRing &start)
{
    BenchRing r = start;
    Forces f;
    for (auto _ : state) {
        for (int k = 0; k < 4; ++k) r.arrays[k] = start.arrays[k];
        double energy = INF, accepted;
        relax(kernel, r, 1000, &energy, f, &accepted);
        if (accepted != 1.0) {
            state.SkipWithError("a step was rejected");
            break;
        }
        benchmark::ClobberMemory();
    }
    countSteps(state, 1000);
}

// relaxRings on N rings, the three bench rings in turn, each for `steps` accepted steps from
// its start (restored before each iteration): per ring-step in the counters. With `each`,
// the same rings one relaxRing call each, for comparison.
void RelaxBatch(benchmark::State &state, RingKernel kernel, bool each)
{
    const int count = static_cast<int>(state.range(0));
    const double steps = count >= 64 ? 200 : 1000;
    const std::vector<BenchRing> starts = bench::benchRings();
    std::vector<BenchRing> rings;
    for (int k = 0; k < count; ++k) rings.push_back(starts[k % starts.size()]);
    std::vector<Forces> forces(count);
    std::vector<double> energy(count), accepted(count);
    std::vector<RingRelaxation> batch;
    for (int k = 0; k < count; ++k)
        batch.push_back({rings[k].state(), rings[k].parameters(), rings[k].stepLength, steps, &energy[k],
                         forces[k].record(), &accepted[k], nullptr});
    for (auto _ : state) {
        for (int k = 0; k < count; ++k) {
            for (int c = 0; c < 4; ++c)
                std::copy(starts[k % starts.size()].arrays[c].begin(), starts[k % starts.size()].arrays[c].end(),
                          rings[k].arrays[c].begin());
            energy[k] = INF;
        }
        if (each) {
            for (const RingRelaxation &r : batch)
                relaxRingWith(kernel, r.state, r.parameters, r.stepLength, r.stepCount, r.energy, r.forces,
                              r.accepted, r.acceptedSteps);
        } else {
            relaxRingsWith(kernel, batch.data(), count);
        }
        for (int k = 0; k < count; ++k)
            if (accepted[k] != 1.0) state.SkipWithError("a step was rejected");
        benchmark::ClobberMemory();
    }
    countSteps(state, steps * count);
}

// ringmech.relax's batch: descendRings on N rings (the three bench rings in turn, each for
// `steps` accepted steps from its start, restored before each iteration) on T threads: per
// ring-step of wall time in the counters.
// With `each`, the same rings one layer::descend each, on the calling thread, for comparison.
void DescendBatch(benchmark::State &state, RingKernel kernel, bool each)
{
    const int count = static_cast<int>(state.range(0)), threads = static_cast<int>(state.range(1));
    const double steps = count >= 64 ? 200 : 1000;
    const std::vector<BenchRing> starts = bench::benchRings();
    // Each ring's coordinates on cache lines of their own, as the batch entry keeps them: the
    // threads write them at every step.
    struct alignas(64) Positions {
        double c[4][RING_NODES];
    };
    std::vector<Positions> positions(count);
    std::vector<Forces> forces(count);
    std::vector<layer::DescentRing> batch;
    for (int k = 0; k < count; ++k) {
        RingForces f = forces[k].record();
        f.energy = nullptr;
        const RingState ring = {positions[k].c[0], positions[k].c[1], positions[k].c[2], positions[k].c[3]};
        batch.push_back({ring, starts[k % starts.size()].parameters(), f, {}, 1e18, nullptr, 0});
    }
    for (auto _ : state) {
        for (int k = 0; k < count; ++k) {
            const BenchRing &start = starts[k % starts.size()];
            for (int c = 0; c < 4; ++c) std::copy(start.arrays[c].begin(), start.arrays[c].end(), positions[k].c[c]);
            batch[k].d = layer::descentStart(start.stepLength, steps, INF, 0, NAN, 100, 0, false);
        }
        if (each) {
            for (layer::DescentRing &r : batch) descend(kernel, r.ring, r.parameters, r.forces, r.d, r.budget, nullptr, 0);
        } else {
            layer::descendRings(kernel, batch.data(), batch.size(), threads);
        }
        for (int k = 0; k < count; ++k)
            if (batch[k].d.done != steps) state.SkipWithError("a step was rejected");
        benchmark::ClobberMemory();
    }
    countSteps(state, steps * count);
}

// The divider's bound for the batch: per ring-step, the divisions and square roots of one
// ring's step on the bench ring (DIVISIONS and ROOTS of them, counted from the batch kernel:
// 4 per node, 3 per barrier pair, none in the projection; 3 per node), as independent
// operations of 4 (AVX2) or 8 (AVX-512) doubles at a time, in eight chains, so that only the
// divider's throughput limits them.
const int DIVISIONS = 4 * RING_NODES + 3 * RING_BARRIER_PAIRS, ROOTS = 3 * RING_NODES;

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// GCC 12's AVX-512 intrinsics start from a deliberately undefined register, which its
// uninitialised-value warnings mistake for a fault (as in model/platform.h).
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// name(ringSteps, sink): the bound's operations for ringSteps ring-steps on registers W of
// LANES doubles, made by the intrinsics of prefix P (_mm256, _mm512) in functions built for T.
#define RING_DIVIDER(name, T, W, P, LANES)                                                      \
    __attribute__((target(T))) void name(double ringSteps, double *sink)                      \
    {                                                                                          \
        W a[8], d = P##_set1_pd(1.0000001);                                                    \
        for (int k = 0; k < 8; ++k) a[k] = P##_set1_pd(1.0 + k);                               \
        const double groups = ringSteps / (8.0 * LANES);  /* of eight operations */           \
        for (double j = 0; j < groups * DIVISIONS; ++j)                                        \
            for (int k = 0; k < 8; ++k) a[k] = P##_div_pd(a[k], d);                            \
        for (double j = 0; j < groups * ROOTS; ++j)                                            \
            for (int k = 0; k < 8; ++k) a[k] = P##_sqrt_pd(a[k]);                              \
        W t = a[0];                                                                            \
        for (int k = 1; k < 8; ++k) t = P##_add_pd(t, a[k]);                                   \
        double lanes[LANES];                                                                   \
        P##_storeu_pd(lanes, t);                                                               \
        *sink = lanes[0];                                                                      \
    }
RING_DIVIDER(dividerAvx2, "avx2", __m256d, _mm256, 4)
RING_DIVIDER(dividerAvx512, "avx512f", __m512d, _mm512, 8)
#undef RING_DIVIDER

void DividerBound(benchmark::State &state, void (*divider)(double, double *))
{
    const double ringSteps = 10000;
    double sink = 0.0;
    for (auto _ : state) {
        divider(ringSteps, &sink);
        benchmark::DoNotOptimize(sink);
    }
    countSteps(state, ringSteps);
}
#endif

// ---- The balance ------------------------------------------------------------------------------

struct BalanceRun {
    std::unique_ptr<layer::BalanceWork> work{new layer::BalanceWork};
    Forces forces;
    layer::Balance b;

    // The whole run from `ring`'s own start (ring is moved).
    void run(RingKernel kernel, BenchRing &ring)
    {
        b = layer::balanceStart(1e-8, 0.005, 1000, 1e-4, layer::BALANCE_SPECIFIED);
        while (b.stop == layer::BALANCE_RUNNING)
            layer::balance(kernel, ring.state(), ring.parameters(), forces.record(), b, 1e9, *work);
    }
};

void countBalance(benchmark::State &state, const layer::Balance &b, const char *expected)
{
    if (std::string(layer::balanceStopName(static_cast<layer::BalanceStop>(b.stop))) != expected)
        state.SkipWithError(layer::balanceStopName(static_cast<layer::BalanceStop>(b.stop)));
    state.counters["evaluations"] = b.evaluations;
    state.counters["method_steps"] = b.done;
}

// One stage of the staged ramp (bStiff 1), from the balance of the stage before.
void BalanceRampStage(benchmark::State &state, RingKernel kernel)
{
    const int stage = static_cast<int>(state.range(0));
    BenchRing start = bench::rampRing(0);
    BalanceRun r;
    for (int k = 0; k < stage; ++k) {  // the stages before, untimed
        BenchRing at = bench::rampRing(k);
        for (int c = 0; c < 4; ++c) at.arrays[c] = start.arrays[c];
        r.run(kernel, at);
        for (int c = 0; c < 4; ++c) start.arrays[c] = at.arrays[c];
    }
    BenchRing ring = bench::rampRing(stage);
    for (auto _ : state) {
        for (int c = 0; c < 4; ++c) ring.arrays[c] = start.arrays[c];
        r.run(kernel, ring);
        benchmark::ClobberMemory();
    }
    countBalance(state, r.b, "balanced");
}

// All 21 stages, each from the last balance.
void BalanceRamp(benchmark::State &state, RingKernel kernel)
{
    BalanceRun r;
    double evaluations = 0.0;
    for (auto _ : state) {
        evaluations = 0.0;
        BenchRing ring = bench::rampRing(0);
        for (int stage = 0; stage <= 20; ++stage) {
            BenchRing at = bench::rampRing(stage);
            for (int c = 0; c < 4; ++c) at.arrays[c] = ring.arrays[c];
            r.run(kernel, at);
            if (r.b.stop != layer::BALANCE_BALANCED) state.SkipWithError("a stage did not balance");
            evaluations += r.b.evaluations;
            for (int c = 0; c < 4; ++c) ring.arrays[c] = at.arrays[c];
        }
    }
    state.counters["evaluations"] = evaluations;
}

// The 1.1.0 demo's ring and coefficients: a collapse.
void BalanceDemo(benchmark::State &state, RingKernel kernel)
{
    BalanceRun r;
    for (auto _ : state) {
        BenchRing ring = bench::benchRing(false);
        r.run(kernel, ring);
    }
    countBalance(state, r.b, "collapse");
}

// 1 000 rings of the ramp's stage 10: its balance with every coordinate moved by up to 1e-4
// (a seeded generator), each balanced from there; the rings shared among T threads, each
// with a workspace of its own, each thread taking the next ring. Per ring in the counters.
void BalanceBatch(benchmark::State &state, RingKernel kernel)
{
    const int count = 1000, threads = static_cast<int>(state.range(0));
    BenchRing balanced = bench::rampRing(0);
    BalanceRun first;
    for (int stage = 0; stage <= 10; ++stage) {
        BenchRing at = bench::rampRing(stage);
        for (int c = 0; c < 4; ++c) at.arrays[c] = balanced.arrays[c];
        first.run(kernel, at);
        for (int c = 0; c < 4; ++c) balanced.arrays[c] = at.arrays[c];
    }
    std::vector<BenchRing> starts(count, bench::rampRing(10));
    bench::Generator random = {10};
    for (BenchRing &r : starts)
        for (int c = 0; c < 4; ++c)
            for (int j = 0; j < RING_NODES; ++j) r.arrays[c][j] = balanced.arrays[c][j] + 2e-4 * (random.next() - 0.5);
    std::vector<BalanceRun> runs(threads);
    double balancedRings = 0.0;
    for (auto _ : state) {
        std::vector<BenchRing> rings = starts;
        std::atomic<int> next(0), done(0);
        const auto work = [&](int t) {
            for (int k = next++; k < count; k = next++) {
                runs[t].run(kernel, rings[k]);
                if (runs[t].b.stop == layer::BALANCE_BALANCED) ++done;
            }
        };
        std::vector<std::thread> others;
        for (int t = 1; t < threads; ++t) others.emplace_back(work, t);
        work(0);
        for (std::thread &t : others) t.join();
        balancedRings = done;
    }
    state.counters["balanced"] = balancedRings;
    state.counters["per_ring"] = benchmark::Counter(count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Measure(benchmark::State &state)
{
    BenchRing r = bench::benchRing();
    double aLength[RING_NODES], bLength[RING_NODES], latLength[RING_NODES], cellArea[RING_NODES], S;
    for (auto _ : state) {
        measureRing(r.state(), {aLength, bLength, latLength, cellArea, &S});
        benchmark::DoNotOptimize(S);
        benchmark::ClobberMemory();
    }
}

void Setup(benchmark::State &state)
{
    std::vector<std::vector<double>> out(16, std::vector<double>(RING_NODES));
    double enclosed, pair[2];
    const double amp[3] = {1.5, 0.5, 2.0}, width[3] = {1.0, 0.7, 0.4}, pairIn[2] = {1.0, 0.0};
    const auto d = [&](int k) { return out[k].data(); };
    for (auto _ : state) {
        setupRing(1.0, 0.8, amp, width, 3.0, 2.0, 0.3, 300.0, pairIn,
                  {{d(0), d(1), d(2), d(3)}, {d(4), d(5), d(6), d(7), &enclosed}, d(8), d(9), d(10),
                   d(11), d(12), d(13), d(14), d(15), pair});
        benchmark::DoNotOptimize(enclosed);
        benchmark::ClobberMemory();
    }
}

// ---- RING_RELAX through the stand-in host ----------------------------------------------------

// A whole call: argument checks, results, pointers and `steps` steps of the shipped kernel.
void RelaxCall(benchmark::State &state)
{
    const double steps = static_cast<double>(state.range(0));
    standin::Plugin plugin(RINGMECH_STANDIN_DIR "/RING_RELAX.so");
    const BenchRing start = bench::benchRing();
    std::vector<standin::Array> args;
    for (const auto &a : start.arrays) args.push_back(standin::Array::row(a));
    args.push_back(standin::Array::scalar(start.stepLength));
    args.push_back(standin::Array::scalar(steps));
    args.push_back(standin::Array::scalar(INF));
    for (auto _ : state) {
        for (int k = 0; k < 4; ++k)  // the descent starts again from the perturbed ring
            std::copy(start.arrays[k].begin(), start.arrays[k].end(), args[k].data());
        args[24].data()[0] = INF;
        const standin::CallResult result = plugin.call(5, args);
        if (!result.ok || result.results[4].data()[0] != 1.0) {
            state.SkipWithError(result.ok ? "a step was rejected" : result.message.c_str());
            break;
        }
    }
    if (steps > 0) countSteps(state, steps);
}

// The energy of a ring's start as a bit pattern, for comparison with bench/octave/ring_bench.m.
std::string energyBits(BenchRing ring)
{
    Forces f;
    evaluate(RING_KERNEL_REFERENCE, ring, f);
    unsigned long long bits;
    std::memcpy(&bits, &f.energy, sizeof bits);
    char text[32];
    std::snprintf(text, sizeof text, "%016llx", bits);
    return text;
}

void registerAll()
{
    for (const BenchRing &ring : bench::benchRings()) {
        for (int k = 0; k < RING_KERNEL_COUNT; ++k) {
            const RingKernel kernel = static_cast<RingKernel>(k);
            if (!ringKernelAvailable(kernel)) continue;  // built for another target or CPU
            const std::string name = std::string(ringKernelName(kernel)) + "/" + ring.name;
            benchmark::RegisterBenchmark(("evaluateRing/" + name).c_str(), Evaluate, kernel, ring);
            benchmark::RegisterBenchmark(("relaxRing_1000_steps/" + name).c_str(), RelaxStep, kernel, ring)
                ->Unit(benchmark::kMicrosecond);
        }
        benchmark::AddCustomContext("energy_bits_" + ring.name, energyBits(ring));
    }
    for (int k = 0; k < RING_KERNEL_COUNT; ++k) {
        const RingKernel kernel = static_cast<RingKernel>(k);
        if (!ringKernelAvailable(kernel)) continue;  // built for another target or CPU
        for (bool each : {false, true})
            benchmark::RegisterBenchmark(
                ((each ? "relaxRing_each_per_ring_step/" : "relaxRings_per_ring_step/") + std::string(ringKernelName(kernel))).c_str(),
                RelaxBatch, kernel, each)
                ->ArgName("rings")->Arg(1)->Arg(4)->Arg(8)->Arg(64)->Arg(1000)->Unit(benchmark::kMicrosecond);
    }
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    for (int k = 0; k < RING_KERNEL_COUNT; ++k) {
        const RingKernel kernel = static_cast<RingKernel>(k);
        if (!ringKernelAvailable(kernel)) continue;
        benchmark::internal::Benchmark *b =
            benchmark::RegisterBenchmark(("descendRings_per_ring_step/" + std::string(ringKernelName(kernel))).c_str(),
                                         DescendBatch, kernel, false);
        b->ArgNames({"rings", "threads"})->UseRealTime()->Unit(benchmark::kMicrosecond);
        std::vector<int> counts = {1, 2, 4, 8};  // and all the cores
        if (cores > 1 && cores != 2 && cores != 4 && cores != 8) counts.push_back(cores);
        for (int rings : {1, 4, 8, 64, 1000})
            for (int threads : counts)
                if (threads <= rings) b->Args({rings, threads});
        benchmark::RegisterBenchmark(("descend_each_per_ring_step/" + std::string(ringKernelName(kernel))).c_str(),
                                     DescendBatch, kernel, true)
            ->ArgNames({"rings", "threads"})->Args({8, 1})->Args({64, 1})->Args({1000, 1})
            ->UseRealTime()->Unit(benchmark::kMicrosecond);
    }
#if defined(__x86_64__) && defined(__GNUC__)
    if (ringKernelAvailable(RING_KERNEL_AVX2))
        benchmark::RegisterBenchmark("relaxRings_divider_bound/avx2", DividerBound, dividerAvx2)
            ->Unit(benchmark::kMicrosecond);
    if (ringKernelAvailable(RING_KERNEL_AVX512))
        benchmark::RegisterBenchmark("relaxRings_divider_bound/avx512", DividerBound, dividerAvx512)
            ->Unit(benchmark::kMicrosecond);
#endif
    for (int k = 0; k < RING_KERNEL_COUNT; ++k) {
        const RingKernel kernel = static_cast<RingKernel>(k);
        if (!ringKernelAvailable(kernel) || kernel == RING_KERNEL_REFERENCE) continue;
        const std::string name = ringKernelName(kernel);
        benchmark::RegisterBenchmark(("balance_ramp_stage/" + name).c_str(), BalanceRampStage, kernel)
            ->ArgName("stage")->DenseRange(0, 20, 1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("balance_ramp_21_stages/" + name).c_str(), BalanceRamp, kernel)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("balance_demo_collapse/" + name).c_str(), BalanceDemo, kernel)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("balance_1000_stage10_rings/" + name).c_str(), BalanceBatch, kernel)
            ->ArgName("threads")->Arg(1)->Arg(4)->Arg(cores)->UseRealTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("measureRing", Measure);
    benchmark::RegisterBenchmark("setupRing", Setup);
    benchmark::RegisterBenchmark("RING_RELAX_call", RelaxCall)
        ->ArgName("steps")->Arg(0)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)
        ->Unit(benchmark::kMicrosecond);
}
}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    registerAll();
    benchmark::AddCustomContext("kernel_chosen", ringKernelName(ringKernelChosen()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
