// A balance run directly (balanced.h).
#include "balanced.h"

#include <cmath>
#include <memory>

namespace fuzz {

Balanced balanceDirectly(const Values ring[4], const RingParameters &p, const BalanceOptions &o, std::size_t elements)
{
    Balanced r;
    for (int c = 0; c < 4; ++c) {
        r.ring[c] = ring[c];
        r.forces[c].assign(elements, 0.0);
    }
    r.b = layer::balanceStart(o.tolerance, o.stepLength, o.steps, o.minEdge,
                              o.conservative ? layer::BALANCE_CONSERVATIVE : layer::BALANCE_SPECIFIED);
    const std::unique_ptr<layer::BalanceWork> work(new layer::BalanceWork);  // about 0.4 MB
    // Taken after the vectors above have their final size, because resizing one later would leave
    // its pointer dangling; the energy goes straight into the result.
    const RingState state = {r.ring[0].data(), r.ring[1].data(), r.ring[2].data(), r.ring[3].data()};
    const RingForces forces = {r.forces[0].data(), r.forces[1].data(), r.forces[2].data(), r.forces[3].data(), &r.energy};
    while (r.b.stop == layer::BALANCE_RUNNING) layer::balance(ringKernelChosen(), state, p, forces, r.b, HUGE_VAL, *work);
    return r;
}

}  // namespace fuzz
