// Fuzzes one compiled entry of the +ringmech layer (RINGMECH_FUZZ_ENTRY) through the stand-in
// host's loader. The input chooses the argument count, every argument and the result count
// (layer/arguments.h): rings, ring sets and coefficient sets whose fields have any class,
// shape, length and value, missing, unset and extra fields; struct arrays of rings and of
// sets with broken elements, sets with a column per ring; option names in any case and
// unknown ones, per-ring option values, odd counts; NaN, infinite, -0, huge, whole and other
// doubles; logical, int32, single, char, cell, complex, sparse and empty arrays; the same
// array in two positions; for ringmech_layer_relax a run to go on with, as a slice returned
// it or changed, and the rings to go on with.
//
// Besides crashes and sanitizer reports, every call is checked against what it must do:
//   - with a wrong result count the host raises "Incorrect number of output arguments." and
//     the call creates nothing;
//   - otherwise the call succeeds, and it refuses exactly when an argument is bad, as judged
//     here on its own from each function's help (layer/oracle.h); the refusal is its last
//     result (ringmech_layer_relax's `run`), a message "ringmech.<function>: ..." with one of
//     the function's identifiers, every other result empty;
//   - an accepted call returns results of the documented classes and shapes and, bit for
//     bit, what the model gives on copies (layer/checks.h); a relaxation of one ring is
//     followed through its slices (each with its progress) and matched with the run the
//     model makes step by step, or, ended by its time limit, with a run of the steps it made
//     (layer/single.h); a batch, followed the same way, gives each ring what the entry gives
//     that ring, set and options alone, or fails that ring with the refusal it gets alone
//     (layer/batch.h); a run handed back is accepted exactly when it is as a slice returned
//     it and comes with rings of its first call's form and count, and then ends as that run
//     ends (layer/runs.h), and is refused as badRun otherwise;
//   - no argument changes, byte for byte, struct fields included.
// A relaxation is kept short, and a time limit either 0 or too long to pass (layer/bounds.h);
// the long runs to hand back are made once, at the start (layer/runs.h).
//
// Input, read front to back; a missing byte reads as 0, so the empty input is the entry's
// plain valid call:
//   header  low nibble n: n < 8 adds n arguments to the plain call's, n >= 8 reads the
//           argument count (byte % 40); high nibble 15: a result count (byte % (results
//           + 3)) follows
//   seed    which generated ring and coefficient set the default values come from
//   then per argument what layer/arguments.h reads.
// With RINGMECH_FUZZ_SHOW set, each call's arguments and outcome are printed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "arguments.h"
#include "batch.h"
#include "bounds.h"
#include "bytes.h"
#include "checks.h"
#include "entry.h"
#include "expect.h"
#include "oracle.h"
#include "query.h"
#include "rings.h"
#include "runs.h"
#include "single.h"

#define RINGMECH_STRINGIFY2(x) #x
#define RINGMECH_STRINGIFY(x) RINGMECH_STRINGIFY2(x)

const char *const fuzz::FUZZ_ENTRY = RINGMECH_STRINGIFY(RINGMECH_FUZZ_ENTRY);

using namespace fuzz;

namespace {

const int MAX_ARGUMENTS = 40;

void show(const std::vector<Array> &args, bool valid, const ringtest::CallResult &r)
{
    if (!std::getenv("RINGMECH_FUZZ_SHOW")) return;
    std::fprintf(stderr, "%s(", entry().name);
    for (std::size_t k = 0; k < args.size(); ++k) std::fprintf(stderr, "%s%s", k ? ", " : "", summary(args[k].get()).c_str());
    const mxArray *refusal = r.ok && !r.results.empty() ? refusalOf(r.results) : nullptr;
    const std::string outcome = !r.ok      ? "host error " + r.message
                                : refusal ? textOf(fieldOf(refusal, "identifier")) + ": " + textOf(fieldOf(refusal, "message"))
                                          : "accepted";
    std::fprintf(stderr, ")\n  valid %d; %s\n", valid ? 1 : 0, outcome.c_str());
}

// An accepted call's results against what the entry must give.
void checkAccepted(const std::vector<Array> &args, const std::vector<Array> &results)
{
    std::size_t n = 0;
    bool batch = false;
    switch (entry().id) {
    case SETUP: checkSetup(args, results[0].get()); break;
    case COEFFICIENTS: checkCoefficients(args, results[0].get()); break;
    case FORCES: checkForces(args, results); break;
    case MEASURE: checkMeasure(args, results[0].get()); break;
    case INSPECT: checkInspect(args, results[0].get()); break;
    case VARIANT: checkVariant(results[0].get()); break;
    case RELAX: case BALANCE:
        relaxPair(args[0].get(), args[1].get(), n, batch);
        if (batch) checkBatch(args, results);
        else checkOne(args, results);
        break;
    }
}

}  // namespace

// The made runs take seconds under the sanitizers: they are made once here, before the
// first input and outside its time limit.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (isRunEntry()) madeRuns(), otherEntrysRun();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const EntryInfo &e = entry();
    Input in(data, size);
    const unsigned header = in.byte();
    const int nargs = (header & 15) < 8 ? e.plain + static_cast<int>(header & 15) : static_cast<int>(in.byte() % MAX_ARGUMENTS);
    const int nlhs = (header >> 4) == 15 ? static_cast<int>(in.byte() % (e.results + 3)) : e.results;
    const std::vector<Values> &d = defaults(in.byte());
    std::vector<Array> args;
    for (int k = 0; k < nargs; ++k) args.push_back(makeArgument(in, k, args, d));
    bound(args);
    const bool resumed = runCall(args), valid = !resumed && validCall(args);
    std::vector<Bytes> before;
    for (const Array &a : args) before.push_back(bytesOf(a.get()));

    const ringtest::CallResult r = ringtest::plugin(e.name).call(nlhs, args);
    show(args, valid, r);

    const auto unchanged = [&] {
        for (std::size_t k = 0; k < args.size(); ++k)
            expect(bytesOf(args[k].get()) == before[k], "argument " + std::to_string(k + 1) + " changed");
    };
    unchanged();
    if (nlhs != e.results) {
        expect(!r.ok && r.message == "Incorrect number of output arguments.",
               "a wrong result count gave: " + (r.ok ? std::string("success") : r.message));
        expect(r.created.empty(), "a wrong result count created arrays");
        return 0;
    }
    expect(r.ok, "the call raised a host error: [" + r.identifier + "] " + r.message);
    expect(r.results.size() == static_cast<std::size_t>(e.results), "wrong number of results");
    for (const Array &a : r.results) expect(static_cast<bool>(a), "a result was left unset");
    if (resumed) {
        checkResumed(args, r.results);
        unchanged();  // the slices that followed took them too
        return 0;
    }
    if (const mxArray *refusal = refusalOf(r.results)) {
        expectRefusal(refusal);
        for (int k = 0; k + 1 < e.results; ++k) expect(emptyDouble(r.results[k].get()), "a refusal with result " + std::to_string(k + 1) + " not empty");
        expect(!valid, "a valid call was refused: " + textOf(fieldOf(refusal, "message")));
        return 0;
    }
    expect(valid, "an invalid call was accepted");
    checkAccepted(args, r.results);
    unchanged();
    return 0;
}
