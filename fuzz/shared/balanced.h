// A balance run directly (layer/balance.h), to its end, on copies of a ring: what an entry's
// balance must give, bit for bit.
#ifndef RINGMECH_FUZZ_SHARED_BALANCED_H
#define RINGMECH_FUZZ_SHARED_BALANCED_H

#include <cstddef>

#include "../../layer/balance.h"
#include "values.h"

namespace fuzz {

struct BalanceOptions {
    double tolerance, stepLength, steps, minEdge;
    bool conservative;
};

struct Balanced {
    Values ring[4];    // the ring it ended with (copies of the coordinates given, all of them)
    Values forces[4];  // its forces, `elements` each: 80 written, zeros beyond
    double energy = 0.0;
    layer::Balance b;
};
Balanced balanceDirectly(const Values ring[4], const RingParameters &p, const BalanceOptions &o, std::size_t elements);

}  // namespace fuzz

#endif
