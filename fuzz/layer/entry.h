// The layer entry a target fuzzes (named by the target's main file as FUZZ_ENTRY), what its
// function is called and what its plain valid call takes, with the names of its options,
// result fields and refusals as gateway/layer_tables.h lists them; and how a check fails.
#ifndef RINGMECH_FUZZ_LAYER_ENTRY_H
#define RINGMECH_FUZZ_LAYER_ENTRY_H

#include <string>
#include <vector>

#include "values.h"

namespace fuzz {

extern const char *const FUZZ_ENTRY;  // defined by each target's main file

enum EntryId { SETUP, COEFFICIENTS, FORCES, RELAX, BALANCE, MEASURE, INSPECT, VARIANT };

struct EntryInfo {
    EntryId id;
    const char *name, *function;
    int results;  // from interfaces.h
    int plain;    // arguments of the plain valid call
    std::vector<std::string> options, fields, refusals;  // from layer_tables.h
};

const EntryInfo &entry();
const EntryInfo &entryOf(EntryId id);
bool isEntry(EntryId id);
// Whether this entry runs in slices and hands back a run (ringmech_layer_relax, _balance).
bool isRunEntry();

// Every option name of every layer entry (those of another entry are unknown to this one).
const std::vector<std::string> &anyOptions();

[[noreturn]] void fail(const std::string &what);
void expect(bool condition, const std::string &what);

}  // namespace fuzz

#endif
