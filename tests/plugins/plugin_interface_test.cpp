// The plug-ins as a host sees them: result shapes and the in-place projection of
// RING_FORCES, through the stand-in host's loader (their exports, version reports and count
// errors are rows of entry_table_test.cpp).
#include <utility>

#include "expect.h"
#include "host_calls.h"

using namespace ringtest;

namespace {

struct PluginFacts {
    const char *name;
    int arguments, results;
    std::uint32_t release, api;
};

const PluginFacts PLUGINS[] = {
    {"RING_FORCES", 23, 5, 0x2020A, 0x07300000},
    {"RING_RELAX", 25, 5, 0x2020A, 0x07300000},
    {"RING_MEASURE", 4, 5, 0x2018B, 0x08000000},
    {"RING_SETUP", 9, 18, 0x2018B, 0x08000000},
};

// A valid argument list for each plug-in.
std::vector<Array> pluginArguments(const std::string &name)
{
    const Ring ring = perturbedRing(1);
    const Coefficients c = defaultCoefficients();
    if (name == "RING_FORCES") return forcesArguments(ring, c);
    if (name == "RING_RELAX") return relaxArguments(ring, c, 1e-3, 2, INFINITY);
    if (name == "RING_MEASURE") return measureArguments(ring);
    return SetupInput().arguments();
}

// The shapes each plug-in creates, in slot order, for 1 x 80 positions.
std::vector<std::pair<std::size_t, std::size_t>> expectedShapes(const std::string &name)
{
    std::vector<std::pair<std::size_t, std::size_t>> shapes(name == "RING_SETUP" ? 16 : 4, {1, 80});
    shapes.push_back({1, 1});
    if (name == "RING_SETUP") shapes.push_back({1, 2});
    return shapes;
}

}  // namespace

// A correct call creates its results in slot order with the shapes of the table, and
// nothing else (as the host counted the creations).
TEST(PluginCalls, ResultsCreatedInSlotOrder)
{
    for (const PluginFacts &p : PLUGINS) {
        SCOPED_TRACE(p.name);
        const CallResult r = plugin(p.name).call(p.results, pluginArguments(p.name));
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(r.created, expectedShapes(p.name));
        ASSERT_EQ(r.results.size(), r.created.size());
        for (std::size_t k = 0; k < r.results.size(); ++k) {
            EXPECT_EQ(r.results[k].rows(), r.created[k].first) << "result " << k;
            EXPECT_EQ(r.results[k].columns(), r.created[k].second) << "result " << k;
        }
    }
}

// Results 0 to 3 of RING_FORCES and RING_RELAX take the shape of argument 0; beyond element
// 79 they keep their zeros, and elements 80 on of the position arguments are left alone.
TEST(PluginCalls, ForceResultsFollowTheFirstArgument)
{
    const Ring ring = perturbedRing(2);
    const Coefficients c = defaultCoefficients();
    const struct {
        std::size_t rows, columns;
    } shapes[] = {{80, 1}, {1, 80}, {1, 100}, {100, 1}, {10, 10}};
    for (const char *name : {"RING_FORCES", "RING_RELAX"}) {
        const bool relax = std::string(name) == "RING_RELAX";
        std::vector<Array> reference = relax ? relaxArguments(ring, c, 1e-3, 1, INFINITY) : forcesArguments(ring, c);
        const CallResult expected = plugin(name).call(5, reference);
        ASSERT_TRUE(expected.ok) << expected.message;
        for (const auto &s : shapes) {
            SCOPED_TRACE(::testing::Message() << name << " with argument 0 of " << s.rows << " x " << s.columns);
            const double tail = s.rows * s.columns > 80 ? NAN : 0.0;
            std::vector<Array> args = hostRingArguments(ring, c, s.rows, s.columns, tail);
            args[1] = hostArray(ring.ay, 80, 1);  // the other positions in any shape
            args[3] = hostArray(ring.by, 2, 50, 9.5);
            if (relax) {
                args.push_back(Array::scalar(1e-3));
                args.push_back(Array::scalar(1));
                args.push_back(Array::scalar(INFINITY));
            } else {
                args.push_back(Array::scalar(0.0));
            }
            const CallResult r = plugin(name).call(5, args);
            ASSERT_TRUE(r.ok) << r.message;
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(r.results[k].rows(), s.rows);
                EXPECT_EQ(r.results[k].columns(), s.columns);
                const Values v = r.results[k].values();
                for (std::size_t e = 80; e < v.size(); ++e) EXPECT_SAME_BITS(v[e], 0.0) << "result " << k << "[" << e << "]";
                EXPECT_PRED_FORMAT2(sameBitsVectors, nodeValues(r.results[k]), expected.results[k].values());
            }
            EXPECT_EQ(r.results[4].rows(), 1u);
            EXPECT_EQ(r.results[4].columns(), 1u);
            EXPECT_SAME_BITS(r.results[4].values()[0], expected.results[4].values()[0]);
            // The in-place writes reach elements 0 to 79 only.
            const Values ax = args[0].values(), by = args[3].values();
            for (std::size_t e = 80; e < ax.size(); ++e) EXPECT_TRUE(std::isnan(ax[e])) << "ax[" << e << "]";
            for (std::size_t e = 80; e < by.size(); ++e) EXPECT_SAME_BITS(by[e], 9.5) << "by[" << e << "]";
            for (int k = 0; k < 4; ++k)
                EXPECT_PRED_FORMAT2(sameBitsVectors, nodeValues(args[k]), nodeValues(reference[k]));
        }
    }
}

// RING_FORCES returns the forces and energy of the ring as passed and leaves the projected
// ring in the caller's arrays; a ring within the rules comes back bit for bit; argument 23
// is never read.
TEST(PluginCalls, ForcesProjectInPlace)
{
    const Coefficients c = defaultCoefficients();
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        Ring ring = perturbedRing(seed, 1.0, 0.8, 0.08);
        ring.ax[3] = -ring.ax[3];
        ring.ax[44] = -ring.ax[44];
        Ring projected = ring;
        projectRing(projected.state(), c.view());
        ASSERT_FALSE(sameBits(projected.ax[3], ring.ax[3])) << "test ring within the rules";
        const Forces expected = evaluate(ring, c);

        for (double stepLength : {0.0, std::nan(""), -1e300}) {
            std::vector<Array> args = forcesArguments(ring, c, stepLength);
            const CallResult r = plugin("RING_FORCES").call(5, args);
            ASSERT_TRUE(r.ok) << r.message;
            const Forces f = forcesOf(r);
            for (int k = 0; k < 4; ++k) {
                EXPECT_PRED_FORMAT2(sameBitsVectors, f.component(k), expected.component(k)) << coordinateName(k);
                EXPECT_PRED_FORMAT2(sameBitsVectors, args[k].values(), projected.coordinate(k)) << coordinateName(k);
            }
            EXPECT_SAME_BITS(f.energy, expected.energy);
        }

        // A ring within the limits and on the right sides comes back bit for bit.
        Ring within = perturbedRing(seed);
        for (int j = 0; j < RING_NODES; ++j) within.ax[j] = j < 40 ? std::fabs(within.ax[j]) : -std::fabs(within.ax[j]);
        std::vector<Array> args = forcesArguments(within, c);
        ASSERT_TRUE(plugin("RING_FORCES").call(5, args).ok);
        for (int k = 0; k < 4; ++k)
            EXPECT_PRED_FORMAT2(sameBitsVectors, args[k].values(), within.coordinate(k)) << coordinateName(k);
    }
}
