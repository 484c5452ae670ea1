// A relaxation as ringmech.relax runs it, in slices (descent.h).
//
// The run is the loop ringmech.relax has always made: calls of relaxRing, each going on from
// the ring and energy the one before returned; after a rejected step with halvings left, the
// step length halves and a new call begins; with a tolerance, each call runs at most
// checkEvery steps and the run ends once the largest force component is at most the
// tolerance. Chained calls give the bits of one long call, so each call here is itself run in
// pieces, which lets a slice end anywhere and a piece look for a step that moved nothing.
#include "descent.h"

#include <math.h>
#include <string.h>

#include <atomic>
#include <vector>

#include "threads.h"

namespace layer {

namespace {

// The most steps of one piece: small enough that finding the first step that moved nothing
// costs little, large enough that the two calls of relaxRing per piece cost nothing.
const double PIECE = 1024.0;

// A copy of the ring and the energy, to go back to.
struct Snapshot {
    double ax[RING_NODES], ay[RING_NODES], bx[RING_NODES], by[RING_NODES];
    double energy;
};

void save(Snapshot &s, const RingState &ring, double energy)
{
    memcpy(s.ax, ring.ax, sizeof s.ax);
    memcpy(s.ay, ring.ay, sizeof s.ay);
    memcpy(s.bx, ring.bx, sizeof s.bx);
    memcpy(s.by, ring.by, sizeof s.by);
    s.energy = energy;
}

void restore(const Snapshot &s, const RingState &ring, double &energy)
{
    memcpy(ring.ax, s.ax, sizeof s.ax);
    memcpy(ring.ay, s.ay, sizeof s.ay);
    memcpy(ring.bx, s.bx, sizeof s.bx);
    memcpy(ring.by, s.by, sizeof s.by);
    energy = s.energy;
}

// Bit for bit the same coordinates (+0 and -0 differ).
bool unchanged(const Snapshot &s, const RingState &ring)
{
    return memcmp(s.ax, ring.ax, sizeof s.ax) == 0 && memcmp(s.ay, ring.ay, sizeof s.ay) == 0 &&
           memcmp(s.bx, ring.bx, sizeof s.bx) == 0 && memcmp(s.by, ring.by, sizeof s.by) == 0;
}

bool finite(double x) { return x - x == 0.0; }

// Records the last accepted step (with recordRings, the ring after it: `ring` as it stands),
// unless it is recorded already.
void recordLast(Descent &d, const RingState &ring, DescentTrace *trace)
{
    if (!trace || d.lastRecorded == d.lastStep) return;
    trace->records.push_back({d.lastStep, d.lastEnergy, d.lastMaxForce, d.lastStepLength});
    if (d.recordRings != 0.0)
        for (const double *c : {ring.ax, ring.ay, ring.bx, ring.by})
            trace->rings.insert(trace->rings.end(), c, c + RING_NODES);
    d.lastRecorded = d.lastStep;
}

enum PieceEnd { PIECE_NORMAL, PIECE_REJECTED, PIECE_STATIONARY };

// The steps of a slice's budget a piece used: those it evaluated. A rejected piece evaluated
// its accepted steps and the one rejected, not every step it was given, so that a ring that
// halves its step length does not use up its slice at each halving.
double spent(PieceEnd end, double steps, double moved) { return end == PIECE_REJECTED ? moved + 1.0 : steps; }

struct Runner {
    RingKernel kernel;
    const RingState &ring;
    const RingParameters &parameters;
    const RingForces &forces;
    Descent &d;

    // relaxRing for `steps` steps from the current ring and energy; returns the steps that
    // moved the ring.
    double call(double steps)
    {
        double moved = 0.0;
        relaxRingWith(kernel, ring, parameters, d.stepLength, steps, &d.energy, forces, &d.accepted, &moved);
        return moved;
    }

    // `steps` (>= 1) steps of the current call, as that call would run them, ending early at a
    // rejected step or at the first step that left the ring unchanged. *moved receives the
    // accepted steps, the stationary one included; `start` holds the ring the piece began with.
    // The steps but the last go in one call, the last in a call of its own (lastStep).
    PieceEnd piece(double steps, Snapshot &start, double *moved)
    {
        save(start, ring, d.energy);
        *moved = 0.0;
        if (steps > 1.0) {
            *moved = call(steps - 1.0);
            if (d.accepted == 0.0) return PIECE_REJECTED;
        }
        Snapshot before;
        save(before, ring, d.energy);
        *moved += call(1.0);
        return lastStep(steps, start, before, moved);
    }

    // How the piece ended after its last step's call, `before` the ring that call began with.
    PieceEnd lastStep(double steps, const Snapshot &start, Snapshot &before, double *moved)
    {
        if (d.accepted == 0.0) return PIECE_REJECTED;
        if (!unchanged(before, ring)) return PIECE_NORMAL;
        // A step that moves nothing leaves the next step the same ring and energy, so every
        // later step moves nothing too: the first such step is found by halving the range.
        double first = 1.0, last = steps;
        while (first < last) {
            const double mid = first + floor((last - first) / 2.0);
            restore(start, ring, d.energy);
            if (mid > 1.0) call(mid - 1.0);
            save(before, ring, d.energy);
            call(1.0);
            if (unchanged(before, ring))
                last = mid;
            else
                first = mid + 1.0;
        }
        restore(start, ring, d.energy);
        *moved = call(first);
        return PIECE_STATIONARY;
    }

    // Whether the run goes on in this slice, `left` steps of it left, and if so the steps of
    // its next piece: a new call of relaxRing begins where the last one ended.
    bool next(double left, DescentTrace *trace, size_t traceLimit, double *steps)
    {
        if (d.stop != DESCENT_RUNNING || !(left > 0.0) || (trace && trace->records.size() >= traceLimit))
            return false;
        if (d.callLeft == 0.0) {  // a new call of relaxRing
            double size = d.steps - d.done;
            if (hasTolerance() && d.checkEvery < size) size = d.checkEvery;
            d.callSize = d.callLeft = size;
            if (size == 0.0) {  // no step: the ring, forces and energy stay as they are
                d.accepted = 1.0;
                descentEnd(d, DESCENT_STEPS, ring, trace);
                return false;
            }
        }
        *steps = d.callLeft < left ? d.callLeft : left;
        if (*steps > PIECE) *steps = PIECE;
        if (trace) {
            const double toRecord = d.recordEvery - fmod(d.done, d.recordEvery);
            if (toRecord < *steps) *steps = toRecord;
        }
        return true;
    }

    // After a piece of `steps` steps that ended as `end`, `moved` of them accepted: the trace,
    // and as after each call of the loop, the tolerance, then a halving, or the end.
    void ended(PieceEnd end, double steps, double moved, const Snapshot &start, DescentTrace *trace)
    {
        d.done += moved;
        if (end != PIECE_REJECTED) {
            noteAccepted(d.energy, largestForce(forces));
            if (trace && fmod(d.done, d.recordEvery) == 0.0) recordLast(d, ring, trace);
        } else if (trace && moved > 0.0) {
            // The last accepted step was evaluated inside this piece: evaluate it again on a
            // copy for the trace (the forces and energy of the rejected step stay the result).
            Snapshot copy = start;
            double energy = start.energy, accepted = 0.0, f[4][RING_NODES];
            const RingState state = {copy.ax, copy.ay, copy.bx, copy.by};
            const RingForces stepForces = {f[0], f[1], f[2], f[3], nullptr};
            relaxRingWith(kernel, state, parameters, d.stepLength, moved, &energy, stepForces, &accepted, nullptr);
            noteAccepted(energy, largestForce(stepForces));
        }
        if (end == PIECE_STATIONARY) {
            const double f = d.lastMaxForce;
            d.converged = hasTolerance() && f <= d.tolerance ? 1.0 : 0.0;
            descentEnd(d, d.converged != 0.0 ? DESCENT_TOLERANCE : DESCENT_STATIONARY, ring, trace);
            return;
        }
        if (end == PIECE_NORMAL) d.callLeft -= steps;
        if (end == PIECE_NORMAL && d.callLeft > 0.0) return;
        // The call ended: as after each call of the loop, the tolerance, then a halving.
        d.callLeft = 0.0;
        const double largest = largestForce(forces);
        if (hasTolerance() && d.callSize > 0.0 && largest <= d.tolerance) {  // false for NaN
            d.converged = 1.0;
            descentEnd(d, DESCENT_TOLERANCE, ring, trace);
        } else if (end == PIECE_REJECTED && d.halved < d.halvings) {
            d.stepLength = d.stepLength / 2.0;
            d.halved = d.halved + 1.0;
        } else if (end == PIECE_REJECTED) {
            const bool broken = !finite(d.energy) || !(largest < HUGE_VAL);
            descentEnd(d, broken ? DESCENT_NONFINITE : DESCENT_REJECTED, ring, trace);
        } else if (d.done >= d.steps) {
            descentEnd(d, DESCENT_STEPS, ring, trace);
        }
    }

    bool hasTolerance() const { return d.tolerance == d.tolerance; }

    // Notes the step just accepted (d.done) for the trace, from the forces and energy of its
    // evaluation.
    void noteAccepted(double energy, double maxForce)
    {
        d.lastStep = d.done;
        d.lastEnergy = energy;
        d.lastMaxForce = maxForce;
        d.lastStepLength = d.stepLength;
    }
};

}  // namespace

void descentEnd(Descent &d, DescentStop stop, const RingState &ring, DescentTrace *trace)
{
    d.stop = stop;
    if (d.recordEvery > 0.0 && d.done > 0.0) recordLast(d, ring, trace);  // the last accepted step
}

const char *descentStopName(DescentStop stop)
{
    switch (stop) {
    case DESCENT_STEPS: return "steps";
    case DESCENT_TOLERANCE: return "tolerance";
    case DESCENT_REJECTED: return "rejected";
    case DESCENT_STATIONARY: return "stationary";
    case DESCENT_NONFINITE: return "nonfinite";
    case DESCENT_TIME: return "time";
    case DESCENT_ERROR: return "error";
    default: return "running";
    }
}

Descent descentStart(double stepLength, double steps, double energy, double halvings,
                     double tolerance, double checkEvery, double recordEvery, bool recordRings)
{
    Descent d = {};
    d.steps = steps;
    d.halvings = halvings;
    d.tolerance = tolerance;
    d.checkEvery = checkEvery;
    d.recordEvery = recordEvery;
    d.recordRings = recordRings ? 1.0 : 0.0;
    d.stepLength = stepLength;
    d.energy = energy;
    d.accepted = 1.0;
    d.stop = DESCENT_RUNNING;
    return d;
}

bool descentResumable(const Descent &d)
{
    const auto whole = [](double x) { return x >= 0.0 && x < HUGE_VAL && floor(x) == x; };
    const auto flag = [](double x) { return x == 0.0 || x == 1.0; };
    return (whole(d.steps) || d.steps == HUGE_VAL) && whole(d.halvings) &&
           (d.tolerance != d.tolerance || d.tolerance >= 0.0) && whole(d.checkEvery) &&
           d.checkEvery > 0.0 && whole(d.recordEvery) && flag(d.recordRings) &&
           // Halvings take a step length to zero once it is below the smallest double.
           (d.stepLength > 0.0 || (d.stepLength == 0.0 && d.halved > 0.0)) && d.stepLength < HUGE_VAL &&
           whole(d.done) && d.done < d.steps &&
           whole(d.halved) && d.halved <= d.halvings && (whole(d.callLeft) || d.callLeft == HUGE_VAL) &&
           (whole(d.callSize) || d.callSize == HUGE_VAL) && d.callLeft <= d.callSize &&
           flag(d.accepted) && d.converged == 0.0 && d.stop == DESCENT_RUNNING && whole(d.lastStep) &&
           whole(d.lastRecorded) && d.lastStep <= d.done && d.lastRecorded <= d.lastStep;
}

void descend(RingKernel kernel, const RingState &ring, const RingParameters &parameters,
             const RingForces &forces, Descent &d, double budget, DescentTrace *trace,
             size_t traceLimit)
{
    Runner run{kernel, ring, parameters, forces, d};
    if (d.recordEvery == 0.0) trace = nullptr;
    double left = budget, steps = 0.0;
    while (run.next(left, trace, traceLimit, &steps)) {
        Snapshot start;
        double moved = 0.0;
        const PieceEnd end = run.piece(steps, start, &moved);
        left -= spent(end, steps, moved);
        run.ended(end, steps, moved, start, trace);
    }
}

namespace {

// The runs a thread keeps in flight in the lanes: as many as the AVX-512 lanes. Twice as many
// keep the lanes as busy on one thread, and leave longer tails on many (1000 rings on 15
// threads: 36.5 against 34.5 ns per ring-step).
const size_t RUNS_PER_THREAD = 8;
// Fewer calls than this go one relaxRing call each: relaxRings costs about as much for a few
// rings as for eight (0.36 us per ring-step for 8 rings, 0.71 for 4, against 0.45 one call
// per ring, with AVX-512).
const size_t LANE_CALLS_AT_LEAST = 7;

// One ring's run among a thread's runs in flight, between the calls of its pieces.
struct LaneRun {
    enum Phase { TAKE, NEXT, FIRST, LAST } phase = TAKE;
    DescentRing *r = nullptr;
    Descent d;
    double left = 0.0, steps = 0.0, moved = 0.0;  // the slice's steps left; the piece's steps and moved
    double call = 0.0, got = 0.0;                  // the steps of its pending call; what that call moved
    Snapshot start, before;
};

// Takes a run on to its next call of relaxRing (true) or, with no ring left, stops (false):
// the piece of Runner::piece, its calls made by the batch in between.
bool advance(RingKernel kernel, LaneRun &l, DescentRing *rings, size_t count, std::atomic<size_t> &next)
{
    for (;;) {
        if (l.phase == LaneRun::TAKE) {
            const size_t k = next++;
            if (k >= count) return false;
            l.r = &rings[k];
            l.d = l.r->d;
            l.left = l.r->budget;
            l.phase = LaneRun::NEXT;
            continue;
        }
        Runner run{kernel, l.r->ring, l.r->parameters, l.r->forces, l.d};
        PieceEnd end = PIECE_REJECTED;
        if (l.phase == LaneRun::NEXT) {
            if (!run.next(l.left, nullptr, 0, &l.steps)) {
                l.r->d = l.d;
                l.phase = LaneRun::TAKE;
                continue;
            }
            save(l.start, l.r->ring, l.d.energy);
            l.moved = 0.0;
            l.phase = l.steps > 1.0 ? LaneRun::FIRST : LaneRun::LAST;
            if (l.phase == LaneRun::LAST) save(l.before, l.r->ring, l.d.energy);
            l.call = l.steps > 1.0 ? l.steps - 1.0 : 1.0;
            return true;
        }
        if (l.phase == LaneRun::FIRST) {  // the piece's steps but the last have run
            l.moved = l.got;
            if (l.d.accepted != 0.0) {
                save(l.before, l.r->ring, l.d.energy);
                l.phase = LaneRun::LAST;
                l.call = 1.0;
                return true;
            }
        } else {  // its last step has run
            l.moved += l.got;
            end = run.lastStep(l.steps, l.start, l.before, &l.moved);
        }
        l.left -= spent(end, l.steps, l.moved);
        run.ended(end, l.steps, l.moved, l.start, nullptr);
        l.phase = LaneRun::NEXT;
    }
}

// A thread's share of the lanes' batch: up to `width` runs in flight, each run's next call
// made with the others' through relaxRings.
void laneWork(RingKernel kernel, DescentRing *rings, size_t count, std::atomic<size_t> &next, size_t width)
{
    std::vector<LaneRun> runs(width);
    std::vector<RingRelaxation> calls;
    calls.reserve(width);
    size_t active = width;
    while (active > 0) {
        calls.clear();
        active = 0;
        for (LaneRun &l : runs) {
            if (l.r == nullptr && l.phase != LaneRun::TAKE) continue;  // out of rings
            if (!advance(kernel, l, rings, count, next)) {
                l.r = nullptr;
                l.phase = LaneRun::NEXT;
                continue;
            }
            ++active;
            calls.push_back({l.r->ring, l.r->parameters, l.d.stepLength, l.call, &l.d.energy, l.r->forces,
                             &l.d.accepted, &l.got});
        }
        if (calls.size() >= LANE_CALLS_AT_LEAST) {
            relaxRingsWith(kernel, calls.data(), static_cast<int>(calls.size()));
        } else {
            for (const RingRelaxation &c : calls)
                relaxRingWith(kernel, c.state, c.parameters, c.stepLength, c.stepCount, c.energy, c.forces,
                              c.accepted, c.acceptedSteps);
        }
    }
}

}  // namespace

int descendRings(RingKernel kernel, DescentRing *rings, size_t count, int threads)
{
    // The lanes keep no trace, and pay only for as many rings as they take at once.
    bool traced = false;
    for (size_t k = 0; k < count && !traced; ++k) traced = rings[k].trace && rings[k].d.recordEvery > 0.0;
    if (!traced && count >= LANE_CALLS_AT_LEAST && ringKernelBatchFaster(kernel))
        return descendRingsInLanes(kernel, rings, count, threads);
    std::atomic<size_t> next(0);
    return onThreadsOrThrow(count, threads, [&](const std::atomic<bool> &stop) {
        for (size_t k = next++; k < count && !stop; k = next++) {
            // The run on this thread's stack: its energy is written at every step, and the
            // rings' records lie side by side, shared with other threads' cache lines.
            DescentRing &r = rings[k];
            Descent d = r.d;
            descend(kernel, r.ring, r.parameters, r.forces, d, r.budget, r.trace, r.traceLimit);
            r.d = d;
        }
    });
}

int descendRingsInLanes(RingKernel kernel, DescentRing *rings, size_t count, int threads)
{
    std::atomic<size_t> next(0);
    const size_t wanted = threads < 1 ? 1 : static_cast<size_t>(threads);
    size_t width = count / wanted;  // each thread's share, so that every thread has rings
    if (width > RUNS_PER_THREAD) width = RUNS_PER_THREAD;
    if (width < 1) width = 1;
    return onThreadsOrThrow(count, threads,
                            [&](const std::atomic<bool> &) { laneWork(kernel, rings, count, next, width); });
}

}  // namespace layer
