// ringmech_balance against the balance run directly (balance.h).
#include "balance.h"

#include <cmath>

#include "balanced.h"
#include "bits.h"

namespace fuzz {

using ringtest::Array;
using ringtest::Values;

const ringtest::PluginTable &balanceTable()
{
    static const ringtest::PluginTable t = [] {
        const Interface &e = ringmech_balance_INTERFACE;
        ringtest::PluginTable made{e.name, e.resultCount, {}, e.batch};
        for (int k = 0; k < e.argumentCount; ++k) made.slots.push_back({e.arguments[k].name, e.arguments[k].elements, e.arguments[k].written});
        return made;
    }();
    return t;
}

std::vector<Array> balanceArguments(std::uint64_t seed)
{
    std::vector<Array> args;
    const std::vector<Values> ring = ringtest::ringArgumentValues(seed);
    for (std::size_t k = 0; k < 22; ++k) args.push_back(Array::row(ring[k]));
    for (double option : {1e-8, 0.005, 6.0, 1e-4, static_cast<double>(seed % 2)}) args.push_back(Array::scalar(option));
    return args;
}

std::string balanceMismatch(const std::vector<Values> &c, std::size_t rows, std::size_t columns,
                            const std::vector<Array> &results)
{
    // The options as the help gives them: the whole part of a step limit >= 0, else none; a
    // barrier of 1 the conservative one, any other value the specified one.
    const double limit = c[24][0];
    const BalanceOptions o = {c[22][0], c[23][0], limit >= 0.0 ? std::floor(limit) : 0.0, c[25][0], c[26][0] == 1.0};
    const Balanced r = balanceDirectly(c.data(), ringtest::parametersOf(c), o, rows * columns);
    const layer::Balance &b = r.b;
    const Values want[20] = {r.ring[0], r.ring[1], r.ring[2], r.ring[3], r.forces[0], r.forces[1], r.forces[2], r.forces[3],
                             {r.energy}, {b.stop}, {b.done}, {b.evaluations}, {b.residual}, {b.maxForce},
                             {b.netForceX, b.netForceY}, {b.moved}, {b.stable}, {b.unstableModes},
                             {b.edgeKind, b.edgeIndex, b.edgeLength}, {b.cell}};
    for (int s = 0; s < 20; ++s) {
        const bool shaped = s < 4 || s >= 8 || (results[s].rows() == rows && results[s].columns() == columns);
        const std::size_t n = results[s] ? results[s].size() : 0;
        if (!results[s] || !shaped || n != want[s].size() || (s >= 8 && results[s].rows() != 1))
            return "result " + std::to_string(s + 1) + " has the wrong shape";
        if (!ringtest::sameBits(results[s].values(), want[s]))
            return "result " + std::to_string(s + 1) + " differs from the balance run directly";
    }
    return "";
}

}  // namespace fuzz
