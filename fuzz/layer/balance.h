// A balance of one ring under one set, followed through its slices: its ring and report must
// hold together as ringmech.balance's help says, and be, bit for bit, the balance run
// directly to its end (one slice) with the options as the help reads them; a run that its
// time limit ended (a limit of 0: before its first slice) the ring as given, no step made.
#ifndef RINGMECH_FUZZ_LAYER_BALANCE_H
#define RINGMECH_FUZZ_LAYER_BALANCE_H

#include <vector>

#include "slices.h"

namespace fuzz {

// An accepted first call of one ring (its results), followed to its end and checked.
Followed checkBalance(const std::vector<Array> &args, const std::vector<Array> &results);

}  // namespace fuzz

#endif
