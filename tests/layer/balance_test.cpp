#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "balance.h"
#include "rings.h"

using namespace ringtest;

namespace {

struct Outcome {
    Ring ring;
    Forces forces;
    layer::Balance b;
};

Outcome run(RingKernel kernel, const Ring &start, const Coefficients &c, layer::BalanceBarrier barrier,
            double budget = 1e9)
{
    static std::unique_ptr<layer::BalanceWork> work(new layer::BalanceWork);
    Outcome o;
    o.ring = start;
    o.b = layer::balanceStart(1e-8, 0.005, 1000, 1e-4, barrier);
    while (o.b.stop == layer::BALANCE_RUNNING)
        layer::balance(kernel, o.ring.state(), c.view(), o.forces.view(), o.b, budget, *work);
    return o;
}

void show(const char *what, const layer::Balance &b, double ms)
{
    std::printf("%-10s %-9s steps %4.0f evals %5.0f kicks %.0f res %.3g modes %.0f moved %.3g net %.3g %.3g edge %.0f/%.0f cell %.0f  %.2f ms\n",
                what, layer::balanceStopName(static_cast<layer::BalanceStop>(b.stop)), b.done, b.evaluations,
                b.kicks, b.residual, b.unstableModes, b.moved, b.netForceX, b.netForceY, b.edgeKind, b.edgeIndex,
                b.cell, ms);
}

TEST(BalanceExplore, Ramp)
{
    const layer::BalanceBarrier barrier = getenv("BAL_CONS") ? layer::BALANCE_CONSERVATIVE : layer::BALANCE_SPECIFIED;
    for (double bStiff : {1.0, 0.0, 3.0}) {
        RingCase c = rampCase(bStiff);
        Ring ring = c;
        for (int stage = 0; stage <= RAMP_STAGES; ++stage) {
            rampStage(c, stage);
            const auto t0 = std::chrono::steady_clock::now();
            Outcome o = run(ringKernelChosen(), ring, c, barrier);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            char what[32];
            std::snprintf(what, sizeof what, "k%.0f s%d", bStiff, stage);
            show(what, o.b, ms);
            ring = o.ring;
        }
    }
}

TEST(BalanceExplore, Demo)
{
    RingCase c = demoCase();
    for (auto barrier : {layer::BALANCE_SPECIFIED, layer::BALANCE_CONSERVATIVE}) {
        const auto t0 = std::chrono::steady_clock::now();
        Outcome o = run(ringKernelChosen(), c, c, barrier);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        show("demo", o.b, ms);
    }
}

}  // namespace
