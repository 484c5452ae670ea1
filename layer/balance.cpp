// A ring's balance in slices (balance.h): pseudo-transient continuation on dx/dt = F.
//
// A method step reads the frame from x + h F (balance_parts.h), and either
//   - at the tolerance, tests the balance's stability: stable ends the run, unstable kicks the
//     ring off it along a direction of growth; or
//   - solves (I/dt - J) d = G and tries x' = x + d (constraints kept, then projected). A trial
//     that turns a force non-finite, shortens an edge below minEdge, turns a cell area
//     negative, moves a node by more than a tenth of the ring's size or raises the residual
//     tenfold is tried again with dt a quarter as long, down to dt = h: a step that short is
//     the flow itself, and what it meets ends the run. An accepted step grows dt by the
//     residual's fall (2 to 4 times), or shrinks it with a rise.
#include "balance.h"

#include <float.h>
#include <math.h>
#include <string.h>

#include "rules.h"

namespace layer {

namespace {

using namespace balancing;

const double GROWTH = 2.0;       // dt's least growth after a step that lowered the residual
const double MOST_GROWTH = 4.0;  // and its most
const double CUT = 0.25;         // dt's factor for a trial tried again
const double LONGEST = 1e12;     // the longest dt, in units of h: Newton's step
const double FAR = 0.1;          // a trial's largest node move, in units of the ring's size
const double JUMP = 10.0;        // a trial's largest rise of the residual
const double EPS = 1e-6;         // the differences' step, in units of the ring's size
const double KICK = 1e-3;        // a kick's largest node move, in units of the ring's size
const double KICKS = 4.0;        // the most kicks of a run
const double DEPARTED = 3.0;     // a departure's rise of the residual before it may end
const double NEUTRAL = 1e-7;     // the symmetric test's shift, in units of J's largest diagonal
// The growth ladder: implicit steps tau = RUNG_TAU 32^k / (J's largest diagonal), k < RUNGS;
// each rung finds growth rates from about MARGIN / tau to 2 / tau, so the ladder those from
// about 4e-8 to 2 times J's largest diagonal.
const int RUNGS = 5;
const double RUNG_TAU = 1.0;
const int ITERATIONS = 48;
const double MARGIN = 0.05;

double pow32(int k) { return k == 0 ? 1.0 : 32.0 * pow32(k - 1); }

enum Fault { FAULT_NONE, FAULT_NONFINITE, FAULT_COLLAPSE, FAULT_FOLD, FAULT_FAR, FAULT_SINGULAR };

bool finite(double x) { return x - x == 0.0; }

double *coordinate(const RingState &r, int c) { return c == 0 ? r.ax : c == 1 ? r.ay : c == 2 ? r.bx : r.by; }
double *component(const RingForces &f, int c) { return c == 0 ? f.fax : c == 1 ? f.fay : c == 2 ? f.fbx : f.fby; }

void copyRing(const RingState &from, const RingState &to)
{
    for (int c = 0; c < 4; ++c) memcpy(coordinate(to, c), coordinate(from, c), sizeof(double) * RING_NODES);
}

void copyForces(const RingForces &from, const RingForces &to)
{
    for (int c = 0; c < 4; ++c) memcpy(component(to, c), component(from, c), sizeof(double) * RING_NODES);
    if (to.energy) *to.energy = *from.energy;
}

// The centroid of the 160 nodes: x's of contour A then of B, summed in index order.
void centroid(const RingState &r, double *x, double *y)
{
    double sx = 0.0, sy = 0.0;
    for (int j = 0; j < RING_NODES; ++j) sx = sx + r.ax[j];
    for (int j = 0; j < RING_NODES; ++j) sx = sx + r.bx[j];
    for (int j = 0; j < RING_NODES; ++j) sy = sy + r.ay[j];
    for (int j = 0; j < RING_NODES; ++j) sy = sy + r.by[j];
    *x = sx / (2 * RING_NODES);
    *y = sy / (2 * RING_NODES);
}

struct Run {
    RingKernel kernel;
    const RingState &ring;
    const RingParameters &p;
    const RingForces &forces;
    Balance &b;
    BalanceWork &w;
    // What a fault names.
    double faultEdgeKind, faultEdge, faultLength, faultCell;

    BalanceBarrier barrier() const { return static_cast<BalanceBarrier>(static_cast<int>(b.barrier)); }

    void evaluate(const RingState &r, const RingForces &f, MeasureCopy &m)
    {
        const RingMeasures measures = m.measures();
        balanceForces(kernel, barrier(), r, p, f, &measures);
    }

    // What is wrong with a ring and its forces: a force or the energy not finite, an edge
    // shorter than minEdge (the shortest: A-, B-, then lateral edges on a tie), a cell area
    // not positive (the smallest).
    Fault fault(const RingForces &f, const MeasureCopy &m)
    {
        bool broken = !finite(*f.energy);
        for (int c = 0; c < 4; ++c)
            for (int j = 0; j < RING_NODES; ++j) broken = broken || !finite(component(f, c)[j]);
        if (broken) return FAULT_NONFINITE;
        const double *lengths[3] = {m.aLength, m.bLength, m.latLength};
        faultLength = b.minEdge;
        faultEdgeKind = NAN;
        for (int kind = 0; kind < 3; ++kind)
            for (int j = 0; j < RING_NODES; ++j)
                if (lengths[kind][j] < faultLength) {
                    faultLength = lengths[kind][j];
                    faultEdgeKind = kind + 1;
                    faultEdge = kind == 2 ? (j + 1) % RING_NODES : j;  // latLength[j]: edge j + 1
                }
        if (faultEdgeKind == faultEdgeKind) return FAULT_COLLAPSE;
        int smallest = 0;
        for (int j = 1; j < RING_NODES; ++j)
            if (m.cellArea[j] < m.cellArea[smallest]) smallest = j;
        faultCell = smallest;
        return m.cellArea[smallest] > 0.0 ? FAULT_NONE : FAULT_FOLD;
    }

    void summarise(const Frame &frame)
    {
        b.residual = frame.residual;
        b.maxForce = ringLargestForce(forces);
        ringNetForce(forces, &b.netForceX, &b.netForceY);
        double x, y;
        centroid(ring, &x, &y);
        b.moved = sqrt((x - b.centreX) * (x - b.centreX) + (y - b.centreY) * (y - b.centreY));
    }

    void finish(BalanceStop stop, Fault fault)
    {
        b.stop = stop;
        if (fault == FAULT_COLLAPSE) b.edgeKind = faultEdgeKind, b.edgeIndex = faultEdge, b.edgeLength = faultLength;
        if (fault == FAULT_FOLD) b.cell = faultCell;
    }

    // The start ring: its centroid and size; a start that cannot run ends here.
    void begin()
    {
        centroid(ring, &b.centreX, &b.centreY);
        double size = 0.0;
        for (int c = 0; c < 4; c += 2)
            for (int j = 0; j < RING_NODES; ++j) {
                const double dx = coordinate(ring, c)[j] - b.centreX, dy = coordinate(ring, c + 1)[j] - b.centreY;
                const double r = sqrt(dx * dx + dy * dy);
                if (!(r <= size)) size = r;  // NaN too
            }
        b.size = size;
        b.dt = b.stepLength;
        const Fault f = fault(forces, w.measures);
        readFrame(ring, forces, p, b.stepLength, w.frame, w.stepped.state());
        summarise(w.frame);
        if (f == FAULT_NONFINITE || !finite(size) || !(size > 0.0)) finish(BALANCE_NONFINITE, f);
        else if (f == FAULT_COLLAPSE) finish(BALANCE_COLLAPSE, f);
        else if (f == FAULT_FOLD) finish(BALANCE_FOLD, f);
    }

    // Tries x' = x + d: FAULT_NONE when it may be taken.
    Fault trial(const Frame &frame, double dt)
    {
        const RingState t = w.trial.state();
        frameMove(kernel, frame, ring, w.d, p, t);
        double move = 0.0;
        for (int j = 0; j < RING_NODES; ++j)
            for (int c = 0; c < 4; c += 2) {
                const double dx = coordinate(t, c)[j] - coordinate(ring, c)[j];
                const double dy = coordinate(t, c + 1)[j] - coordinate(ring, c + 1)[j];
                const double m = sqrt(dx * dx + dy * dy);
                if (!(m <= move)) move = m;
            }
        if (!finite(move)) return FAULT_NONFINITE;
        if (move > FAR * b.size && dt > b.stepLength) return FAULT_FAR;
        const RingForces tf = w.trialForces.forces();
        evaluate(t, tf, w.trialMeasures);
        b.evaluations += 1.0;
        const Fault f = fault(tf, w.trialMeasures);
        // A collapse may be taken (step): its frame, and so its residual, are its own then.
        if (f == FAULT_NONE || f == FAULT_COLLAPSE) readFrame(t, tf, p, b.stepLength, w.trialFrame, w.stepped.state());
        if (f != FAULT_NONE) return f;
        return w.trialFrame.residual <= JUMP * w.frame.residual ? FAULT_NONE : FAULT_FAR;
    }

    // Takes the trial: ring, forces and measures.
    void accept()
    {
        copyRing(w.trial.state(), ring);
        copyForces(w.trialForces.forces(), forces);
        w.measures = w.trialMeasures;
        w.frame = w.trialFrame;
        summarise(w.frame);
        b.done += 1.0;
    }

    // Leaving a saddle after a kick, the residual rises (once the kick's decaying parts are
    // gone) as the growing direction grows: dt at least doubles, up to 1/(2 rate), where an
    // implicit step still follows that growth. Once the residual has risen threefold and then
    // fallen below half its peak, the ring is on its way elsewhere: the usual rules again.
    void depart(double residual, double &growth, double &longest)
    {
        if (residual > b.departPeak) b.departPeak = residual;
        if (b.departPeak > DEPARTED * b.departFrom && residual < 0.5 * b.departPeak) {
            b.departRate = 0.0;
            return;
        }
        if (growth < GROWTH) growth = GROWTH;
        longest = 0.5 / b.departRate;
    }

    void step();
    void settle();
    bool growing(double tau, double *rate);
    void kick(double rate);
};

// One step of the continuation from the ring and its frame.
void Run::step()
{
    const Frame &frame = w.frame;
    if (frame.residual <= b.tolerance) {
        settle();
        return;
    }
    frameForces(frame, forces, w.g);
    frameAreaGradient(frame, ring, w.u);
    b.evaluations += differenceJacobian(kernel, static_cast<int>(b.barrier), ring, p, frame,
                                        w.measures.enclosedArea, EPS * b.size, w.jacobian, w.differences);
    const double rho = p.enclCoef[0], before = frame.residual;
    double dt = b.dt;
    for (;;) {
        frameMatrix(w.jacobian, frame, 1.0 / dt, false, w.matrix);
        factorBand(w.matrix, rho, w.u, false, w.factors);
        Fault f = FAULT_SINGULAR;
        if (!w.factors.singular) {
            solveBand(w.factors, w.g, w.d);
            f = trial(frame, dt);
        }
        if (f == FAULT_NONE || (f == FAULT_FAR && !(dt > b.stepLength))) {
            accept();
            const double after = w.frame.residual, ratio = before / after;
            double growth = after < before ? (ratio > MOST_GROWTH ? MOST_GROWTH : ratio < GROWTH ? GROWTH : ratio)
                                           : (ratio < CUT ? CUT : ratio);
            double longest = LONGEST * b.stepLength;
            if (b.departRate > 0.0) depart(after, growth, longest);
            // dt stays finite (a step length near the largest double, a NaN residual's
            // growth), so that a trial can still be cut.
            if (!(longest <= DBL_MAX)) longest = DBL_MAX;
            b.dt = dt * growth < longest ? dt * growth : longest;
            if (b.moved > b.size) finish(BALANCE_DRIFT, FAULT_NONE);
            return;
        }
        if (dt > b.stepLength) {
            dt = dt * CUT;
            continue;
        }
        // A step no longer than h meets it: the flow does.
        if (f == FAULT_COLLAPSE) {
            accept();
            finish(BALANCE_COLLAPSE, f);
        } else {
            finish(f == FAULT_FOLD ? BALANCE_FOLD : BALANCE_NONFINITE, f);
        }
        return;
    }
}

// At the tolerance: is the balance stable? J of the frame's equations (the linearised flow on
// the free dofs) decides: stable when the symmetric part of -J, shifted by NEUTRAL times J's
// largest diagonal, is positive definite (then every eigenvalue of J has a smaller real
// part); else when no rung of the growth ladder finds a growing direction.
void Run::settle()
{
    const Frame &frame = w.frame;
    frameAreaGradient(frame, ring, w.u);
    b.evaluations += differenceJacobian(kernel, static_cast<int>(b.barrier), ring, p, frame,
                                        w.measures.enclosedArea, EPS * b.size, w.jacobian, w.differences);
    double largest = 0.0;
    for (int q = 0; q < DOFS; ++q) {
        const double a = fabs(w.jacobian.a[q][4 * REACH + q % 4]);
        if (a > largest) largest = a;
    }
    frameMatrix(w.jacobian, frame, NEUTRAL * largest, true, w.matrix);
    factorBand(w.matrix, p.enclCoef[0], w.u, true, w.factors);
    const double negatives = w.factors.negatives;
    bool grows = false;
    double rate = 0.0;
    if (negatives > 0.0 || w.factors.singular)
        for (int rung = 0; rung < RUNGS && !grows; ++rung) grows = growing(RUNG_TAU * pow32(rung) / largest, &rate);
    b.unstableModes = grows ? negatives : 0.0;
    if (!grows) {
        b.stable = 1.0;
        finish(BALANCE_BALANCED, FAULT_NONE);
    } else {
        kick(rate);
    }
}

// Whether the linearised flow's implicit step of length tau, (I - tau J)^{-1}, grows a
// direction: power iteration from a fixed start over the free dofs; the growth per step,
// averaged over the last 8 of ITERATIONS steps, above 1 + MARGIN. w.v receives the direction.
bool Run::growing(double tau, double *rate)
{
    frameMatrix(w.jacobian, w.frame, 1.0 / tau, false, w.matrix);
    factorBand(w.matrix, p.enclCoef[0], w.u, false, w.factors);
    if (w.factors.singular) return false;
    unsigned state = 2024u;
    for (int q = 0; q < DOFS; ++q) {
        state = state * 69069u + 1u;
        w.v[q] = w.frame.fixed[q] != 0.0 ? 0.0 : state / 4294967296.0 - 0.5;
    }
    double product = 1.0;
    for (int k = 0; k < ITERATIONS; ++k) {
        solveBand(w.factors, w.v, w.d);  // (I/tau - J)^{-1} v = tau (I - tau J)^{-1} v
        double norm = 0.0;
        for (int q = 0; q < DOFS; ++q) norm = norm + w.d[q] * w.d[q];
        norm = sqrt(norm);
        if (!(norm > 0.0) || norm - norm != 0.0) return false;
        for (int q = 0; q < DOFS; ++q) w.v[q] = w.d[q] / norm;
        if (k >= ITERATIONS - 8) product = product * (norm / tau);
    }
    const double growth = sqrt(sqrt(sqrt(product)));  // per step: 1 / (1 - tau rate) for a real mode
    *rate = (1.0 - 1.0 / growth) / tau;
    return growth > 1.0 + MARGIN;
}

// Off a saddle: along the growing direction w.v, by KICK times the ring's size at the node
// moved most; dt starts again at h, and the departure (depart) begins.
void Run::kick(double rate)
{
    if (b.kicks >= KICKS) {
        finish(BALANCE_UNSTABLE, FAULT_NONE);
        return;
    }
    double most = 0.0;
    for (int j = 0; j < 2 * RING_NODES; ++j) {
        const double x = w.v[2 * j], y = w.v[2 * j + 1], m = sqrt(x * x + y * y);
        if (m > most) most = m;
    }
    const double scale = (KICK * b.size) / most;
    for (int q = 0; q < DOFS; ++q) w.d[q] = w.v[q] * scale;
    frameMove(kernel, w.frame, ring, w.d, p, w.trial.state());
    const RingForces tf = w.trialForces.forces();
    evaluate(w.trial.state(), tf, w.trialMeasures);
    b.evaluations += 1.0;
    if (fault(tf, w.trialMeasures) != FAULT_NONE) {
        finish(BALANCE_UNSTABLE, FAULT_NONE);
        return;
    }
    readFrame(w.trial.state(), tf, p, b.stepLength, w.trialFrame, w.stepped.state());
    accept();
    b.kicks += 1.0;
    b.dt = b.stepLength;
    b.departRate = rate;
    b.departFrom = b.departPeak = b.residual;
}

}  // namespace

const char *balanceStopName(BalanceStop stop)
{
    switch (stop) {
    case BALANCE_BALANCED: return "balanced";
    case BALANCE_FOLD: return "fold";
    case BALANCE_COLLAPSE: return "collapse";
    case BALANCE_DRIFT: return "drift";
    case BALANCE_UNSTABLE: return "unstable";
    case BALANCE_NONFINITE: return "nonfinite";
    case BALANCE_STEPS: return "steps";
    case BALANCE_TIME: return "time";
    case BALANCE_ERROR: return "error";
    default: return "running";
    }
}

Balance balanceStart(double tolerance, double stepLength, double steps, double minEdge,
                     BalanceBarrier barrier)
{
    Balance b;
    for (int k = 0; k < BALANCE_DOUBLES; ++k) reinterpret_cast<double *>(&b)[k] = 0.0;
    b.tolerance = tolerance;
    b.stepLength = stepLength;
    b.steps = steps;
    b.minEdge = minEdge;
    b.barrier = barrier;
    b.stop = BALANCE_RUNNING;
    b.edgeKind = b.edgeIndex = b.edgeLength = b.cell = NAN;
    return b;
}

bool balanceResumable(const Balance &b)
{
    const auto whole = [](double x) { return x >= 0.0 && x < HUGE_VAL && floor(x) == x; };
    const auto positive = [](double x) { return x > 0.0 && x < HUGE_VAL; };
    return b.tolerance >= 0.0 && b.tolerance < HUGE_VAL && positive(b.stepLength) && whole(b.steps) &&
           b.minEdge >= 0.0 && b.minEdge < HUGE_VAL && (b.barrier == BALANCE_SPECIFIED || b.barrier == BALANCE_CONSERVATIVE) &&
           whole(b.done) && b.done < b.steps && whole(b.evaluations) && whole(b.kicks) && b.kicks <= KICKS &&
           b.departRate >= 0.0 && b.departRate < HUGE_VAL && b.departPeak >= 0.0 && b.departPeak < HUGE_VAL &&
           b.departFrom >= 0.0 && b.departFrom < HUGE_VAL &&
           b.stop == BALANCE_RUNNING && (b.evaluations == 0.0 ? b.done == 0.0 : positive(b.dt) && positive(b.size));
}

void balanceForces(RingKernel kernel, BalanceBarrier barrier, const RingState &ring,
                   const RingParameters &parameters, const RingForces &forces,
                   const RingMeasures *measured)
{
    evaluateRingWith(kernel, ring, parameters, forces, measured);
    if (barrier == BALANCE_CONSERVATIVE) ringBarrierForces(ring, parameters, RING_BARRIER_ON_EDGE, forces);
}

void balance(RingKernel kernel, const RingState &ring, const RingParameters &parameters,
             const RingForces &forces, Balance &b, double budget, BalanceWork &w)
{
    Run run{kernel, ring, parameters, forces, b, w, NAN, NAN, NAN, NAN};
    // The ring's forces and frame: what the last slice ended with, the same bits again.
    run.evaluate(ring, forces, w.measures);
    const bool first = b.done == 0.0 && b.evaluations == 0.0;
    if (first) b.evaluations = 1.0;
    if (b.stop != BALANCE_RUNNING) return;
    if (first) {
        run.begin();
    } else {
        readFrame(ring, forces, parameters, b.stepLength, w.frame, w.stepped.state());
        run.summarise(w.frame);
    }
    for (double left = budget; b.stop == BALANCE_RUNNING && left > 0.0; left -= 1.0) {
        if (b.done >= b.steps) {
            run.finish(BALANCE_STEPS, FAULT_NONE);
            break;
        }
        run.step();
    }
    // A slice that ends on the last allowed step ends the run here, as the next step would.
    if (b.stop == BALANCE_RUNNING && b.done >= b.steps) run.finish(BALANCE_STEPS, FAULT_NONE);
}

}  // namespace layer
