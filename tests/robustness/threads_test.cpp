// The plug-ins keep no state between calls: eight threads calling all of them at once, each
// on its own rings, get bit for bit what the same calls give one after another.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host_calls.h"

using namespace ringtest;

namespace {

const int THREADS = 8, ROUNDS = 25;

// Everything one round of one thread leaves: the outcome of each plug-in's call.
using Round = std::vector<std::vector<Values>>;

Round runRound(const std::vector<std::unique_ptr<standin::Plugin>> &plugins, int thread, int round)
{
    const std::uint64_t seed = 1000u * thread + round + 1;
    const std::vector<const PluginTable *> tables = allTables();
    Round out(tables.size());
    // Each thread walks the plug-ins in its own order, so that different ones overlap.
    for (std::size_t j = 0; j < tables.size(); ++j) {
        const std::size_t p = (j + thread) % tables.size();
        std::vector<Array> args = validArguments(*tables[p], seed);
        const standin::CallResult r = plugins[p]->call(tables[p]->results, args);
        if (!r.ok) {
            out[p] = {{NAN}};  // shows as a difference from the serial run, or as a failure
            continue;
        }
        out[p] = outcome(r, args);
    }
    return out;
}

TEST(Reentrancy, EightThreadsMatchSerialCallsBitForBit)
{
    std::vector<std::unique_ptr<standin::Plugin>> plugins;
    for (const PluginTable *t : allTables()) plugins.push_back(std::make_unique<standin::Plugin>(standinPath(t->name)));

    std::vector<std::vector<Round>> serial(THREADS, std::vector<Round>(ROUNDS));
    for (int t = 0; t < THREADS; ++t)
        for (int r = 0; r < ROUNDS; ++r) {
            serial[t][r] = runRound(plugins, t, r);
            for (const auto &o : serial[t][r]) ASSERT_GT(o.size(), 1u) << "a serial call failed";
        }

    std::vector<std::vector<Round>> parallel(THREADS, std::vector<Round>(ROUNDS));
    std::atomic<int> ready{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < THREADS; ++t)
        workers.emplace_back([&, t] {
            ++ready;
            while (ready.load() < THREADS) std::this_thread::yield();  // start together
            for (int r = 0; r < ROUNDS; ++r) parallel[t][r] = runRound(plugins, t, r);
        });
    for (std::thread &w : workers) w.join();

    for (int t = 0; t < THREADS; ++t)
        for (int r = 0; r < ROUNDS; ++r)
            for (std::size_t p = 0; p < serial[t][r].size(); ++p)
                EXPECT_EQ(firstDifference(parallel[t][r][p], serial[t][r][p]), "")
                    << "thread " << t << ", round " << r << ", " << allTables()[p]->name;

    // The rings really differ from thread to thread, so that a mix-up would show.
    EXPECT_NE(firstDifference(serial[0][0][0], serial[1][0][0]), "");
}

}  // namespace
