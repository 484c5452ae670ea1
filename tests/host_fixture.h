// Host-side fixture: the built plug-ins, opened through the stand-in host's loader, and the
// host arguments of each plug-in.
#ifndef RINGMECH_TESTS_HOST_FIXTURE_H
#define RINGMECH_TESTS_HOST_FIXTURE_H

#include <cstdlib>
#include <map>
#include <memory>

#include "ring_fixture.h"
#include "standin.h"

namespace ringtest {

using standin::Array;
using standin::CallResult;

inline std::string standinPath(const std::string &name)
{
    return std::string(RINGMECH_STANDIN_DIR) + "/" + name + ".so";
}

inline std::string octavePath(const std::string &name)
{
    return std::string(RINGMECH_OCTAVE_DIR) + "/" + name + ".mex";
}

// The stand-in flavour of a plug-in, opened once per test program.
inline const standin::Plugin &plugin(const std::string &name)
{
    static std::map<std::string, std::unique_ptr<standin::Plugin>> opened;
    auto &slot = opened[name];
    if (!slot) slot = std::make_unique<standin::Plugin>(standinPath(name));
    return *slot;
}

// True when the CI environment variable says that every test must run, unless this build
// switched the Octave flavour off on purpose.
inline bool inCi()
{
#ifdef RINGMECH_OCTAVE_SWITCHED_OFF
    return false;
#else
    const char *ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
#endif
}

// Skips the current test with a visible message, or fails it in CI.
#define SKIP_OR_FAIL_IN_CI(why)                                                     \
    do {                                                                            \
        if (::ringtest::inCi()) FAIL() << (why) << " (CI=true: this may not skip)"; \
        GTEST_SKIP() << (why);                                                      \
    } while (0)

// ---- Arguments --------------------------------------------------------------------------------

// A host array of rows x columns holding `values` and, beyond them, `tail`.
inline Array hostArray(const Values &values, std::size_t rows, std::size_t columns, double tail = 0.0)
{
    Values all(rows * columns, tail);
    for (std::size_t k = 0; k < values.size() && k < all.size(); ++k) all[k] = values[k];
    return Array::matrix(rows, columns, all);
}

// Arguments 0 to 21 of RING_FORCES and RING_RELAX: the positions as rows x columns arrays
// (elements beyond 79 set to `tail`), the coefficients as rows.
inline std::vector<Array> ringArguments(const Ring &ring, const Coefficients &c, std::size_t rows = 1,
                                        std::size_t columns = RING_NODES, double tail = 0.0)
{
    std::vector<Array> args;
    for (int k = 0; k < 4; ++k) args.push_back(hostArray(ring.coordinate(k), rows, columns, tail));
    for (const Values *v : c.ordered()) args.push_back(Array::row(*v));
    return args;
}

inline std::vector<Array> forcesArguments(const Ring &ring, const Coefficients &c, double stepLength = 0.0)
{
    std::vector<Array> args = ringArguments(ring, c);
    args.push_back(Array::scalar(stepLength));
    return args;
}

inline std::vector<Array> relaxArguments(const Ring &ring, const Coefficients &c, double stepLength,
                                         double stepCount, double energy)
{
    std::vector<Array> args = ringArguments(ring, c);
    args.push_back(Array::scalar(stepLength));
    args.push_back(Array::scalar(stepCount));
    args.push_back(Array::scalar(energy));
    return args;
}

inline std::vector<Array> measureArguments(const Ring &ring)
{
    std::vector<Array> args;
    for (int k = 0; k < 4; ++k) args.push_back(Array::row(ring.coordinate(k)));
    return args;
}

// The nine arguments of RING_SETUP.
struct SetupInput {
    double aRadius = 1.0, bRadius = 0.8;
    Values profileAmp = {1.5, -0.75, 2.0}, profileWidth = {0.9, 1.7, 0.6};
    double uniform[4] = {0.25, -3.0, 1e-3, 42.0};
    Values pairIn = {0.125, -6.5};

    std::vector<Array> arguments() const
    {
        return {Array::scalar(aRadius), Array::scalar(bRadius), Array::row(profileAmp),
                Array::row(profileWidth), Array::scalar(uniform[0]), Array::scalar(uniform[1]),
                Array::scalar(uniform[2]), Array::scalar(uniform[3]), Array::row(pairIn)};
    }
};

// ---- Results ----------------------------------------------------------------------------------

// The first 80 elements of each of arrays 0 to 3 as a ring.
inline Ring ringOf(const std::vector<Array> &arrays)
{
    Ring r;
    for (int k = 0; k < 4; ++k) {
        const Values v = arrays[k].values();
        r.coordinate(k).assign(v.begin(), v.begin() + RING_NODES);
    }
    return r;
}

// Results 0 to 3 as forces (first 80 elements) and result 4 as the energy.
inline Forces forcesOf(const CallResult &call)
{
    Forces f;
    for (int k = 0; k < 4; ++k) {
        const Values v = call.results[k].values();
        f.component(k).assign(v.begin(), v.begin() + RING_NODES);
    }
    f.energy = call.results[4].values()[0];
    return f;
}

// Elements 0 to 79 of a host array.
inline Values nodeValues(const Array &a)
{
    const Values v = a.values();
    return Values(v.begin(), v.begin() + RING_NODES);
}

inline Values snapshot(const std::vector<Array> &arrays)
{
    Values all;
    for (const Array &a : arrays) {
        const Values v = a.values();
        all.insert(all.end(), v.begin(), v.end());
    }
    return all;
}

}  // namespace ringtest

#endif
