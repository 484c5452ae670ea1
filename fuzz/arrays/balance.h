// ringmech_balance (arrays/) as the plug-in fuzzer knows it: its argument table, its valid
// arguments, and its results against the balance run directly on copies of its arguments.
#ifndef RINGMECH_FUZZ_ARRAYS_BALANCE_H
#define RINGMECH_FUZZ_ARRAYS_BALANCE_H

#include <cstdint>
#include <string>
#include <vector>

#include "host_calls.h"

namespace fuzz {

// Its table, as interfaces.h gives it (27 arguments, none written; 20 results).
const ringtest::PluginTable &balanceTable();
// Valid arguments from ringArgumentValues(seed): the ring and the 18 coefficients as rows,
// then tolerance, stepLength, stepLimit, minEdge and barrier (the barrier from the seed).
std::vector<ringtest::Array> balanceArguments(std::uint64_t seed);
// The argument that holds the step limit (a run is bounded through it).
const int BALANCE_STEP_LIMIT = 24;
// The results of an accepted call on arguments whose values were `c` (each argument's
// elements; ax shaped rows x columns) against layer::balance run to its end on copies, as
// the entry's help says it reads its options: "" when they agree, else what differs.
std::string balanceMismatch(const std::vector<ringtest::Values> &c, std::size_t rows, std::size_t columns,
                            const std::vector<ringtest::Array> &results);

}  // namespace fuzz

#endif
