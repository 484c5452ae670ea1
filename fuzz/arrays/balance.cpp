// ringmech_balance against the balance run directly (balance.h).
#include "balance.h"

#include <cmath>
#include <memory>

#include "../../layer/balance.h"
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
    std::vector<Values> copies = c;
    const double limit = c[24][0];
    layer::Balance b = layer::balanceStart(c[22][0], c[23][0], limit >= 0.0 ? std::floor(limit) : 0.0, c[25][0],
                                           c[26][0] == 1.0 ? layer::BALANCE_CONSERVATIVE : layer::BALANCE_SPECIFIED);
    const std::unique_ptr<layer::BalanceWork> work(new layer::BalanceWork);
    Values f[4];
    for (Values &v : f) v.assign(rows * columns, 0.0);  // created zero; the run writes 80
    double energy = 0.0;
    const RingState ring = {copies[0].data(), copies[1].data(), copies[2].data(), copies[3].data()};
    const RingForces forces = {f[0].data(), f[1].data(), f[2].data(), f[3].data(), &energy};
    while (b.stop == layer::BALANCE_RUNNING)
        layer::balance(ringKernelChosen(), ring, ringtest::parametersOf(copies), forces, b, HUGE_VAL, *work);
    const Values want[20] = {copies[0], copies[1], copies[2], copies[3], f[0], f[1], f[2], f[3],
                             {energy}, {b.stop}, {b.done}, {b.evaluations}, {b.residual}, {b.maxForce},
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
