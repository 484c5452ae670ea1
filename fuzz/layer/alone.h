// One ring of a batch on its own: its ring, its set (its column of a set with a column per
// ring) and its options (its element of a value per ring), run alone through the same entry
// and followed to its end.
#ifndef RINGMECH_FUZZ_LAYER_ALONE_H
#define RINGMECH_FUZZ_LAYER_ALONE_H

#include <cstddef>
#include <string>
#include <vector>

#include "values.h"

namespace fuzz {

// The arguments of ring k of a batch of n (args of a first call); *sameMessage is false
// where a refusal alone may be worded otherwise than in the batch (a struct array of rings
// without a coordinate, described whole; a shared set refused for the batch).
std::vector<Array> aloneArguments(const std::vector<Array> &args, std::size_t k, std::size_t n, bool *sameMessage);

// How a ring's run ends alone: its refusal (which the oracle must expect), or its ring, its
// report and its trace (joined over its slices), the run checked as any of one ring.
struct Alone {
    bool refused = false;
    std::string identifier, message;
    Array ring, info, trace;
};
Alone runAlone(const std::vector<Array> &args);

}  // namespace fuzz

#endif
