// The layer's entries as the fuzzer knows them (entry.h): the names from the tables, the
// rest written here from each function's help.
#include "entry.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "interfaces.h"
#include "layer_tables.h"

namespace fuzz {

namespace {

// Turns each row of an option table into its quoted name and a comma, so that a whole table
// expands to the inside of a braced list.
#define FUZZ_OPTION_NAME(name, kind, elements, presence, fallback, scope, needs) #name,
#define FUZZ_NAME(name) #name,
// Pastes the entry's name onto _INTERFACE, _OPTIONS, _FIELDS and _REFUSALS, so an entry needs all
// four under exactly that name.
#define FUZZ_ENTRY_ROW(id, entry, function, plain)                                           \
    {id, #entry, function, entry##_INTERFACE.resultCount, plain,                             \
     {entry##_OPTIONS(FUZZ_OPTION_NAME)}, {entry##_FIELDS(FUZZ_NAME)}, {entry##_REFUSALS(FUZZ_NAME)}}

// The rows must stand in the order of EntryId, because entryOf uses the id as an index.
const std::vector<EntryInfo> &entries()
{
    static const std::vector<EntryInfo> all = {
        FUZZ_ENTRY_ROW(SETUP, ringmech_layer_setup, "ringmech.setup", 2),
        FUZZ_ENTRY_ROW(COEFFICIENTS, ringmech_layer_coefficients, "ringmech.coefficients", 36),
        FUZZ_ENTRY_ROW(FORCES, ringmech_layer_forces, "ringmech.forces", 2),
        FUZZ_ENTRY_ROW(RELAX, ringmech_layer_relax, "ringmech.relax", 6),
        FUZZ_ENTRY_ROW(BALANCE, ringmech_layer_balance, "ringmech.balance", 2),
        FUZZ_ENTRY_ROW(MEASURE, ringmech_layer_measure, "ringmech.measure", 1),
        FUZZ_ENTRY_ROW(INSPECT, ringmech_layer_inspect, "ringmech.inspect", 2),
        FUZZ_ENTRY_ROW(VARIANT, ringmech_layer_variant, "ringmech.variant", 0),
    };
    return all;
}

#undef FUZZ_ENTRY_ROW
#undef FUZZ_NAME
#undef FUZZ_OPTION_NAME

}  // namespace

const EntryInfo &entryOf(EntryId id) { return entries()[id]; }

const EntryInfo &entry()
{
    // Searched once, on the first call; later calls reuse the reference, which stays valid because
    // the table is static too.
    static const EntryInfo &found = [&]() -> const EntryInfo & {
        for (const EntryInfo &e : entries())
            if (std::string(e.name) == FUZZ_ENTRY) return e;
        std::fprintf(stderr, "unknown entry %s\n", FUZZ_ENTRY);
        std::abort();
    }();
    return found;
}

bool isEntry(EntryId id) { return entry().id == id; }

bool isRunEntry() { return isEntry(RELAX) || isEntry(BALANCE); }

const std::vector<std::string> &anyOptions()
{
    // An option name that several entries share appears once for each of them.
    static const std::vector<std::string> all = [] {
        std::vector<std::string> names;
        for (const EntryInfo &e : entries()) names.insert(names.end(), e.options.begin(), e.options.end());
        return names;
    }();
    return all;
}

// abort ends the process, so nothing after a failed check runs.
void fail(const std::string &what)
{
    std::fprintf(stderr, "%s: %s\n", FUZZ_ENTRY, what.c_str());
    std::abort();
}

// The message is built before the call even when the condition holds, so the expressions in it
// must be valid in both cases.
void expect(bool condition, const std::string &what)
{
    if (!condition) fail(what);
}

}  // namespace fuzz
