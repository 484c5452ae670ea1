// A run between two slices (run.h): the struct of plain arrays the .m file holds, its check,
// and a run handed back.
#include <math.h>
#include <stdint.h>
#include <string.h>

#include <initializer_list>
#include <string>

#include "arrays.h"
#include "run.h"

namespace layer {

namespace {

// The fields of the struct runStruct hands out and resumeRun takes back. "check" holds the hash of
// what the other fields carry, so a field added here must also go into runHash, runStruct and
// resumeRun.
const char *const RUN_FIELDS[] = {"positions", "forces",   "state", "coef",   "failed",
                                  "failures",  "settings", "form",  "single", "check"};
// POSITIONS is one ring's packed column, 4 x 80 = 320 doubles. Inside a Run the rings lie
// RUN_STRIDE doubles apart, so copies between the two step by different amounts.
enum { RUN_FIELD_COUNT = sizeof RUN_FIELDS / sizeof RUN_FIELDS[0], POSITIONS = 4 * RING_NODES };

// A 64-bit hash of the run's arrays, as two doubles of 32 bits each: a run that comes back
// with another value anywhere is refused.
void hashInto(uint64_t &h, const double *p, size_t n)
{
    for (size_t k = 0; k < n; ++k) {
        uint64_t bits;
        // The raw bits are hashed, not the value: +0 and -0 count as different, and a NaN matches
        // itself.
        memcpy(&bits, &p[k], sizeof bits);
        h = (h ^ bits) * 0x100000001b3ull;
        // Multiplying carries a difference only towards higher bits. A flipped sign bit would stay
        // in bit 63 alone; the shift copies it down to bit 34, from where later rounds spread it.
        h ^= h >> 29;
    }
}

// The hash of a run whose sets are packed in `coef` (`columns` columns).
uint64_t runHash(const Run &run, const double *coef, size_t columns)
{
    uint64_t h = 0xcbf29ce484222325ull;
    // Takes only the doubles that runStruct hands out, not any that fill up a stride. The order of
    // everything hashed here is part of the result.
    for (size_t k = 0; k < run.rings; ++k) {
        hashInto(h, &run.positions[k * RUN_STRIDE], POSITIONS);
        hashInto(h, &run.forces[k * RUN_STRIDE], POSITIONS);
    }
    hashInto(h, run.states.data(), run.states.size());
    hashInto(h, coef, columns * PACKED_COEFFICIENTS);
    hashInto(h, run.failed.data(), run.failed.size());
    const double rest[6] = {run.settings.threads,        run.settings.progress,
                            run.settings.timeLimit,      run.started,
                            static_cast<double>(run.form), run.single ? 1.0 : 0.0};
    hashInto(h, rest, 6);
    // Each text's length goes in before its characters, so that moving a boundary shows: "ab", "c"
    // gives 2 a b 1 c, while "a", "bc" gives 1 a 2 b c.
    for (const Refusal &r : run.refusals)
        for (const std::string *text : {&r.identifier, &r.message}) {
            const double length = static_cast<double>(text->size());
            hashInto(h, &length, 1);
            // Read as unsigned, a character gives 0 to 255 whether or not the platform's char is
            // signed.
            for (unsigned char c : *text) {
                const double x = c;
                hashInto(h, &x, 1);
            }
        }
    return h;
}

// Does not return, so the code after a failed check can rely on what was checked.
[[noreturn]] void badRun(const char *caller)
{
    refuse("badRun", caller,
           "an unfinished run must come back as the previous slice returned it, with the same "
           "rings; received one that is not.");
}

// The refusals of a handed-back run's failed rings: as many as it has failed rings, each a
// message and an identifier (the hash then holds them to what the slice handed out).
void readFailures(const char *caller, const mxArray *failures, Run &run)
{
    size_t count = 0;
    for (double f : run.failed) count += f != 0.0 ? 1 : 0;
    // A run without failed rings still needs its struct, of no elements but with both fields, as
    // failuresOf makes it.
    if (!failures || !mxIsStruct(failures) || mxGetNumberOfElements(failures) != count ||
        mxGetNumberOfFields(failures) != 2)
        badRun(caller);
    for (size_t k = 0; k < count; ++k) {
        const mxArray *m = mxGetField(failures, k, "message"), *i = mxGetField(failures, k, "identifier");
        if (!m || !i || !isTextRow(m) || !isTextRow(i)) badRun(caller);
        run.refusals.push_back({textOf(i), textOf(m)});
    }
}

// Field `name` of a handed-back run: a real double matrix of rows x columns, or refused.
const double *runField(const char *caller, const mxArray *run, const char *name, size_t rows, size_t columns)
{
    const mxArray *v = mxGetField(run, 0, name);
    // The callers copy by these sizes without further checks. The pointer returned is into the
    // handed-back array itself, not a copy.
    if (!v || !isRealDouble(v) || mxGetNumberOfDimensions(v) != 2 || mxGetM(v) != rows || mxGetN(v) != columns)
        badRun(caller);
    return mxGetPr(v);
}

// The rings the first call was given: of the run's form and count, so that the result is
// built like them; one ring's fields as given.
void takeGivenRings(Run &run, const mxArray *rings)
{
    // Reads run.form and run.rings, so both must be set before. Form and count are matched, not
    // the coordinates: the run goes on from its own positions.
    const char *caller = run.kind->caller;
    const size_t n = run.rings;
    const bool ok = rings && mxIsStruct(rings) &&
                    (run.form == RINGS_ARRAY ? mxGetNumberOfElements(rings) == n
                                             : mxGetNumberOfElements(rings) == 1);
    if (!ok) badRun(caller);
    // Whatever ringsOf or checkRing refuses is reported as a bad run, the same as a wrong form or
    // count. A struct array is matched by its number of elements alone.
    if (run.form != RINGS_ARRAY) try {
            const Rings r = ringsOf(caller, rings, false);
            if (r.form != run.form || (r.form == RINGS_SET && r.count != n)) badRun(caller);
            if (r.form == RINGS_ONE) {
                const Ring one = checkRing(caller, rings);
                for (int c = 0; c < 4; ++c) run.given[c] = one.field[c];
            }
        } catch (const Refusal &) {
            badRun(caller);
        }
}

}  // namespace

// A first call may also have two arguments, a ring and its coefficients, so the fields "check" and
// "state" tell the two apart. This only picks the path; resumeRun does the full check.
bool isRun(int nrhs, const mxArray *const prhs[])
{
    return nrhs == 2 && mxIsStruct(prhs[0]) && mxGetNumberOfElements(prhs[0]) == 1 &&
           mxGetFieldNumber(prhs[0], "check") >= 0 && mxGetFieldNumber(prhs[0], "state") >= 0;
}

// Sizes are checked first, then everything is copied into the Run, because runHash reads it from
// there. Only after the hash matches is the kind asked about its states.
void resumeRun(Run &run, const mxArray *given, const mxArray *rings)
{
    const char *caller = run.kind->caller;
    const mxArray *s = mxGetField(given, 0, "state"), *coef = mxGetField(given, 0, "coef");
    // The exact field count, with every name looked up below, leaves no room for an extra field.
    if (mxGetNumberOfFields(given) != RUN_FIELD_COUNT || !s || !isRealDouble(s) || !coef || !isRealDouble(coef))
        badRun(caller);
    const size_t n = mxGetN(s), sets = mxGetN(coef), doubles = run.kind->stateDoubles;
    run.rings = n;
    // One set serves all rings, or each ring has its own: 5 rings go with 1 or 5 sets, and 3 are
    // refused.
    if (n == 0 || (sets != 1 && sets != n)) badRun(caller);
    // The rows must be this kind's state size, which refuses another kind's run.
    const double *state = runField(caller, given, "state", doubles, n);
    const double *positions = runField(caller, given, "positions", POSITIONS, n);
    const double *forces = runField(caller, given, "forces", POSITIONS, n);
    const double *packed = runField(caller, given, "coef", PACKED_COEFFICIENTS, sets);
    const double *failed = runField(caller, given, "failed", 1, n);
    const double *scalars[4];
    const char *const names[4] = {"settings", "form", "single", "check"};
    const size_t columns[4] = {4, 1, 1, 2};
    for (int k = 0; k < 4; ++k) scalars[k] = runField(caller, given, names[k], 1, columns[k]);
    run.settings = {scalars[0][0], scalars[0][1], scalars[0][2]};
    run.started = scalars[0][3];
    // Only the values a slice hands out (the hash reads them as given, but the run keeps
    // them as numbers: +0, never -0).
    const double form = scalars[1][0], single = scalars[2][0];
    // NaN equals none of these values, so it is refused before the cast to int, which would be
    // undefined for it.
    if (!(form == RINGS_ONE || form == RINGS_SET || form == RINGS_ARRAY) || signbit(form) ||
        !(single == 0.0 || single == 1.0) || signbit(single))
        badRun(caller);
    run.form = static_cast<RingForm>(static_cast<int>(form));
    run.single = single != 0.0;
    allocateRings(run, n);
    for (size_t k = 0; k < n; ++k) {
        memcpy(&run.positions[k * RUN_STRIDE], positions + k * POSITIONS, POSITIONS * sizeof(double));
        memcpy(&run.forces[k * RUN_STRIDE], forces + k * POSITIONS, POSITIONS * sizeof(double));
    }
    run.states.assign(state, state + n * doubles);
    // The storage is filled whole before pointers into it are passed on, so it does not grow and
    // move under them.
    run.storage.assign(packed, packed + sets * PACKED_COEFFICIENTS);
    for (size_t j = 0; j < sets; ++j) run.sets.push_back(unpackedCoefficients(&run.storage[j * PACKED_COEFFICIENTS]));
    run.failed.assign(failed, failed + n);
    readFailures(caller, mxGetField(given, 0, "failures"), run);
    const uint64_t h = runHash(run, packed, sets);
    // Each half is below 2^32, which a double holds exactly, so plain comparison is enough.
    if (static_cast<double>(h >> 32) != scalars[3][0] || static_cast<double>(h & 0xffffffffu) != scalars[3][1])
        badRun(caller);
    // Rings that have ended or failed are not stepped again, so only running ones must be
    // resumable.
    for (size_t k = 0; k < n; ++k)
        if (run.running(k) && !run.kind->resumable(run.state(k))) badRun(caller);
    takeGivenRings(run, rings);
}

mxArray *runStruct(const Run &run)
{
    const size_t n = run.rings;
    mxArray *s = newStruct(RUN_FIELDS, RUN_FIELD_COUNT);
    mxArray *positions = newMatrix(POSITIONS, n), *forces = newMatrix(POSITIONS, n);
    for (size_t k = 0; k < n; ++k) {
        memcpy(mxGetPr(positions) + k * POSITIONS, &run.positions[k * RUN_STRIDE], POSITIONS * sizeof(double));
        memcpy(mxGetPr(forces) + k * POSITIONS, &run.forces[k * RUN_STRIDE], POSITIONS * sizeof(double));
    }
    setField(s, "positions", positions);
    setField(s, "forces", forces);
    setField(s, "state", matrixOf(run.states.data(), run.kind->stateDoubles, n));
    mxArray *coef = newMatrix(PACKED_COEFFICIENTS, run.sets.size());
    for (size_t j = 0; j < run.sets.size(); ++j) packParameters(run.sets[j], mxGetPr(coef) + j * PACKED_COEFFICIENTS);
    setField(s, "coef", coef);
    setField(s, "failed", matrixOf(run.failed.data(), 1, n));
    setField(s, "failures", failuresOf(run));
    const double settings[4] = {run.settings.threads, run.settings.progress, run.settings.timeLimit, run.started};
    setField(s, "settings", matrixOf(settings, 1, 4));
    setField(s, "form", newScalar(static_cast<double>(run.form)));
    setField(s, "single", newScalar(run.single ? 1.0 : 0.0));
    // Hashes the coefficients as just packed, the very doubles that come back, so this must follow
    // the packing loop.
    const uint64_t h = runHash(run, mxGetPr(coef), run.sets.size());
    // High half first: a hash of 0x0000000200000005 is handed out as 2 and 5.
    const double check[2] = {static_cast<double>(h >> 32), static_cast<double>(h & 0xffffffffu)};
    setField(s, "check", matrixOf(check, 1, 2));
    return s;
}

// Keeps the order of run.refusals, which the hash depends on when readFailures rebuilds the list.
mxArray *failuresOf(const Run &run)
{
    static const char *const names[] = {"message", "identifier"};
    const size_t n = run.refusals.size();
    mxArray *all = mxCreateStructMatrix(1, static_cast<mwSize>(n), 2, const_cast<const char **>(names));
    for (size_t k = 0; k < n; ++k) {
        mxSetField(all, k, "message", mxCreateString(run.refusals[k].message.c_str()));
        mxSetField(all, k, "identifier", mxCreateString(run.refusals[k].identifier.c_str()));
    }
    return all;
}

}  // namespace layer
