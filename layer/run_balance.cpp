// ringmech.balance's run as a kind of run (run.h): each ring's state a Balance (balance.h),
// made from its options; its slices on threads, each thread with its own scratch storage on
// the heap; its report.
#include <math.h>
#include <stddef.h>
#include <string.h>

#include <atomic>
#include <memory>
#include <vector>

#include "balance.h"
#include "run.h"
#include "threads.h"

namespace layer {

namespace {

RING_LAYER_TABLES(ringmech_layer_balance)
#define LAYER_BALANCE_ROW(name, kind, elements, presence, fallback, scope, needs) BALANCE_##name,
enum { ringmech_layer_balance_OPTIONS(LAYER_BALANCE_ROW) BALANCE_OPTION_COUNT };
#undef LAYER_BALANCE_ROW

// A ring's state: its Balance, then the energy of its last evaluation (the report's, and
// the progress's: a ring that ended in an earlier slice is not evaluated again).
enum { ENERGY = BALANCE_DOUBLES, STATE_DOUBLES };
// A run handed to the other kind's entry is refused by its state's rows.
static_assert(static_cast<int>(STATE_DOUBLES) != static_cast<int>(DESCENT_DOUBLES), "the kinds' states differ");
#define LAYER_AT(field) static_cast<int>(offsetof(Balance, field) / sizeof(double))
// The report: steps, evaluations, stop, residual, maxForce, netForce, energy, forces, stable,
// unstableModes, edge, cell, moved.
const FieldRow REPORT[] = {{FIELD_NUMBER, LAYER_AT(done)},         {FIELD_NUMBER, LAYER_AT(evaluations)},
                           {FIELD_STOP, LAYER_AT(stop)},           {FIELD_NUMBER, LAYER_AT(residual)},
                           {FIELD_NUMBER, LAYER_AT(maxForce)},     {FIELD_PAIR, LAYER_AT(netForceX)},
                           {FIELD_NUMBER, ENERGY},                 {FIELD_FORCES, 0},
                           {FIELD_LOGICAL, LAYER_AT(stable)},      {FIELD_NUMBER, LAYER_AT(unstableModes)},
                           {FIELD_EDGE, LAYER_AT(edgeKind)},       {FIELD_INDEX, LAYER_AT(cell)},
                           {FIELD_NUMBER, LAYER_AT(moved)}};
static_assert(LAYER_AT(edgeIndex) == LAYER_AT(edgeKind) + 1 && LAYER_AT(edgeLength) == LAYER_AT(edgeKind) + 2 &&
                  LAYER_AT(netForceY) == LAYER_AT(netForceX) + 1,
              "an edge and the net force lie side by side");

// The state of a run that has not evaluated its ring (or never will): what it found NaN.
void keep(Balance b, double *state)
{
    b.residual = b.maxForce = b.netForceX = b.netForceY = b.moved = NAN;
    memcpy(state, &b, sizeof b);
    state[ENERGY] = NAN;
}

void start(const char *, const OptionValue *v, size_t count, double *states)
{
    const BalanceBarrier barrier = v[BALANCE_Barrier][0] == 0.0 ? BALANCE_SPECIFIED : BALANCE_CONSERVATIVE;
    for (size_t k = 0; k < count; ++k)
        keep(balanceStart(v[BALANCE_Tolerance][k], v[BALANCE_StepLength][k], v[BALANCE_Steps][k],
                          v[BALANCE_MinEdge][k], barrier),
             states + k * STATE_DOUBLES);
}

void fail(double *state)
{
    Balance b = balanceStart(NAN, NAN, 0.0, NAN, BALANCE_SPECIFIED);
    b.stop = BALANCE_ERROR;
    keep(b, state);
}

bool resumable(const double *state)
{
    Balance b;
    memcpy(&b, state, sizeof b);
    return balanceResumable(b);
}

// Each thread takes the next ring when it is free, with scratch storage of its own (about
// 0.4 MB: on the heap, not on the thread's stack). A ring's bits are those of its run alone.
void slice(Run &run, const size_t *rings, size_t count, double budget, int threads, std::vector<DescentTrace> &)
{
    const RingKernel kernel = ringKernelChosen();
    std::atomic<size_t> next(0);
    onThreadsOrThrow(count, threads, [&](const std::atomic<bool> &stop) {
        std::unique_ptr<BalanceWork> work(new BalanceWork);
        for (size_t j = next++; j < count && !stop; j = next++) {
            const size_t k = rings[j];
            Balance b;
            memcpy(&b, run.state(k), sizeof b);
            double energy = NAN;  // set by the slice's first evaluation
            balance(kernel, runRing(run, k), runSet(run, k), runForces(run, k, &energy), b, budget, *work);
            memcpy(run.state(k), &b, sizeof b);
            run.state(k)[ENERGY] = energy;
        }
    });
}

const char *stopName(int stop) { return balanceStopName(static_cast<BalanceStop>(stop)); }

}  // namespace

// A slice: 256 method steps per thread (a method step takes about 0.45 ms), at least 16 per
// ring, at most 8192 per thread. No trace.
const RunKind BALANCE_KIND = {"ringmech.balance", ringmech_layer_balance_OPTION_ROWS,
                              ringmech_layer_balance_CHOICE_ROWS, ringmech_layer_balance_FIELD_NAMES, REPORT,
                              sizeof REPORT / sizeof REPORT[0], STATE_DOUBLES, LAYER_AT(stop), LAYER_AT(done),
                              ENERGY, BALANCE_STOPS, stopName, BALANCE_TIME, BALANCE_ERROR, 256.0,
                              16.0, 8192.0, start, fail, resumable, slice, nullptr, nullptr};

}  // namespace layer
