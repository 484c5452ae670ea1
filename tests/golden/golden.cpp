// The golden file of bits (matlab/+ringmech/golden.txt): fixed calls of the plug-ins with
// every argument, every result and every argument written in place, as bit patterns.
//
//   golden --write FILE   writes the cases as the reference variant computes them
//                         (the plug-ins are not run). Changing the golden file is a
//                         deliberate act, recorded in NEWS.
//   golden --check FILE   compares FILE with what --write would write (arguments and
//                         results), then runs every case's arguments from FILE through every
//                         kernel variant this CPU runs and through the stand-in flavour of
//                         each plug-in, and names every case and quantity that differs.
//
// The file's format: golden_file.h.
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "balance.h"
#include "golden_file.h"
#include "host_calls.h"

using namespace ringtest;
using namespace ringgolden;

namespace {

// ---- Cases ------------------------------------------------------------------------------------

// What each plug-in takes and returns, from interfaces.h: argument names, result names,
// arguments written.
struct Signature {
    std::string plugin;
    std::vector<std::string> arguments, results;
    std::vector<int> written;  // from 0
};

const Signature *signatureOf(const std::string &plugin)
{
    static const std::vector<Signature> all = [] {
        std::vector<Signature> list;
        for (const Interface *entry : RING_INTERFACES) {
            if (entry->folder == FOLDER_LAYER) continue;
            Signature s{entry->name, {}, {}, {}};
            for (int k = 0; k < entry->argumentCount; ++k) {
                s.arguments.push_back(entry->arguments[k].name);
                if (entry->arguments[k].written) s.written.push_back(k);
            }
            for (int k = 0; k < entry->resultCount; ++k) s.results.push_back(entry->results[k]);
            list.push_back(s);
        }
        return list;
    }();
    for (const Signature &s : all)
        if (plugin == s.plugin) return &s;
    return nullptr;
}

// A case of `plugin` with these arguments (each an array of rows x columns values).
struct Argument {
    Values values;
    std::size_t rows, columns;
};

Argument row(const Values &v) { return {v, 1, v.size()}; }
Argument scalar(double v) { return {{v}, 1, 1}; }

Case makeCase(const std::string &name, const std::string &plugin, const std::vector<Argument> &args)
{
    const Signature &i = *signatureOf(plugin);
    Case c{name, plugin, {}, {}, {}};
    for (std::size_t k = 0; k < args.size(); ++k)
        c.in.push_back({static_cast<int>(k) + 1, i.arguments[k], args[k].rows, args[k].columns, args[k].values});
    return c;
}

// The 22 arguments of a ring, its positions as rows x columns arrays (beyond element 79
// filled with `tail`).
std::vector<Argument> ringArguments(const Ring &ring, const Coefficients &c, std::size_t rows = 1,
                                    std::size_t columns = RING_NODES, double tail = 0.0)
{
    std::vector<Argument> args;
    for (int k = 0; k < 4; ++k) {
        Values v(rows * columns, tail);
        for (std::size_t e = 0; e < RING_NODES && e < v.size(); ++e) v[e] = ring.coordinate(k)[e];
        args.push_back({v, rows, columns});
    }
    for (const Values *v : c.ordered()) args.push_back(row(*v));
    return args;
}

Case forcesCase(const std::string &name, const Ring &ring, const Coefficients &c, double stepLength = 0.0,
                std::size_t rows = 1, std::size_t columns = RING_NODES, double tail = 0.0)
{
    std::vector<Argument> args = ringArguments(ring, c, rows, columns, tail);
    args.push_back(scalar(stepLength));
    return makeCase(name, "RING_FORCES", args);
}

// A descent by RING_RELAX, or by the layer's helper ringmech_relax (on copies).
Case relaxCase(const std::string &name, const Ring &ring, const Coefficients &c, double stepLength,
               double stepCount, double energy, const char *plugin = "RING_RELAX",
               std::size_t rows = 1, std::size_t columns = RING_NODES)
{
    std::vector<Argument> args = ringArguments(ring, c, rows, columns);
    for (double v : {stepLength, stepCount, energy}) args.push_back(scalar(v));
    return makeCase(name, plugin, args);
}

// One ring of a batch by ringmech_relax_batch: the arguments of its column.
struct BatchRing {
    Ring ring;
    Coefficients c;
    double stepLength, stepCount, energy;
};

// A batch of rings, one per column; each argument k >= 4 whose `shared` is set is one column,
// the first ring's, for every ring.
Case batchCase(const std::string &name, const std::vector<BatchRing> &rings, const std::vector<bool> &shared)
{
    std::vector<std::vector<Values>> each;
    for (const BatchRing &r : rings) {
        std::vector<Values> a;
        for (int k = 0; k < 4; ++k) a.push_back(r.ring.coordinate(k));
        for (const Values *v : r.c.ordered()) a.push_back(*v);
        for (double v : {r.stepLength, r.stepCount, r.energy}) a.push_back({v});
        each.push_back(a);
    }
    std::vector<Argument> args;
    for (std::size_t k = 0; k < each[0].size(); ++k) {
        const std::size_t columns = k >= 4 && shared[k] ? 1 : rings.size();
        Values v;
        for (std::size_t j = 0; j < columns; ++j) v.insert(v.end(), each[j][k].begin(), each[j][k].end());
        args.push_back({v, each[0][k].size(), columns});
    }
    return makeCase(name, "ringmech_relax_batch", args);
}

// A balance by ringmech_balance to its end: tolerance 1e-8, step length 0.005, at most 1000
// method steps, the edge length of a collapse 1e-4, and the barrier (0 specified, 1
// conservative).
Case balanceCase(const std::string &name, const Ring &ring, const Coefficients &c, double barrier)
{
    std::vector<Argument> args = ringArguments(ring, c);
    for (double v : {1e-8, 0.005, 1000.0, 1e-4, barrier}) args.push_back(scalar(v));
    return makeCase(name, "ringmech_balance", args);
}

Case measureCase(const std::string &name, const Ring &ring, std::size_t rows = 1, std::size_t columns = RING_NODES)
{
    std::vector<Argument> args;
    for (int k = 0; k < 4; ++k) args.push_back({ring.coordinate(k), rows, columns});
    return makeCase(name, "RING_MEASURE", args);
}

Case setupCase(const std::string &name, double aRadius, double bRadius, const Values &amp,
               const Values &width, const Values &uniform, const Values &pair)
{
    return makeCase(name, "RING_SETUP",
                    {scalar(aRadius), scalar(bRadius), row(amp), row(width), scalar(uniform[0]),
                     scalar(uniform[1]), scalar(uniform[2]), scalar(uniform[3]), row(pair)});
}

// The setup's ring of radii 1 and 0.8 with coefficients from its own measures and a Gaussian
// tension on the top of contour A (the demo's ring), perturbed so that every term works.
void demoRing(Ring &ring, Coefficients &c)
{
    std::vector<Values> out(16, Values(RING_NODES));
    double enclosed = 0.0, pair[2];
    const double amp[3] = {1.5, 0.0, 0.0}, width[3] = {1.0, 1.0, 1.0}, pairIn[2] = {1.0, 0.0};
    auto d = [&](int k) { return out[k].data(); };
    setupRingWith(RING_KERNEL_REFERENCE, 1.0, 0.8, amp, width, 3.0, 2.0, 0.3, 300.0, pairIn,
                  {{d(0), d(1), d(2), d(3)}, {d(4), d(5), d(6), d(7), &enclosed}, d(8), d(9), d(10),
                   d(11), d(12), d(13), d(14), d(15), pair});
    for (int k = 0; k < 4; ++k) ring.coordinate(k) = out[k];
    const Values &aLength = out[4], &bLength = out[5], &latLength = out[6], &cellArea = out[7];
    c = zeroCoefficients();
    c.aTension = out[9];
    c.aStiff1 = out[12];
    c.aRest1 = aLength;
    c.aRest2 = aLength;
    c.latStiff1 = out[13];
    for (int k = 0; k < RING_NODES; ++k) c.latRest1[k] = c.latRest2[k] = latLength[(k + RING_NODES - 1) % RING_NODES];
    c.bTension = out[14];
    c.bRest = bLength;
    c.cellStiff = out[15];
    c.cellRest = cellArea;
    c.enclCoef = {1.0, 0.0};
    c.enclRest = {enclosed};
    c.aRadiusMax = {1.0};
    c.bRadiusMax = {1.0};
    for (int k = 0; k < RING_NODES; ++k) {  // a smooth perturbation of both contours
        const double t = 2.0 * PI * k / RING_NODES;
        const double a = 1.0 + 0.01 * sine(3.0 * t), b = 1.0 - 0.015 * cosine(2.0 * t);
        ring.ax[k] *= a, ring.ay[k] *= a, ring.bx[k] *= b, ring.by[k] *= b;
    }
}

double referenceEnergy(Ring ring, const Coefficients &c) { return evaluate(ring, c, RING_KERNEL_REFERENCE).energy; }

// Moves B[i] to `along` of the way from A[k] to B[k], then d along the edge's left normal.
void placeNearLateral(Ring &r, int i, int k, double along, double d)
{
    const double lx = r.bx[k] - r.ax[k], ly = r.by[k] - r.ay[k];
    const double length = std::sqrt(lx * lx + ly * ly);
    r.bx[i] = r.ax[k] + along * lx - d * (ly / length);
    r.by[i] = r.ay[k] + along * ly + d * (lx / length);
}

// The golden cases. Their arguments are made here without the C library, so that they are
// the same on every platform.
std::vector<Case> goldenCases()
{
    const double INF = HUGE_VAL, NaN = std::nan("");
    std::vector<Case> cases;

    // ---- RING_SETUP: radii, signs and profiles.
    cases.push_back(setupCase("setup_demo", 1.0, 0.8, {1.5, 0.0, 0.0}, {1.0, 1.0, 1.0}, {3.0, 2.0, 0.3, 300.0}, {1.0, 0.0}));
    cases.push_back(setupCase("setup_profiles", 1.0, 0.8, {1.5, -0.75, 2.0}, {0.9, 1.7, 0.6}, {0.25, -3.0, 1e-3, 42.0}, {0.125, -6.5}));
    cases.push_back(setupCase("setup_a_inside_b", 2.5, 3.0, {1.0, 1e3, 0.25}, {4.0, 0.3, 12.0}, {1.0, 2.0, 3.0, 4.0}, {0.0, 1.0}));
    cases.push_back(setupCase("setup_negative_a_radius", -1.5, 0.5, {2.0, 2.0, 2.0}, {1e-3, 1.0, 1e3}, {0.0, 0.0, 0.0, 0.0}, {-0.0, INF}));
    cases.push_back(setupCase("setup_zero_a_radius", 0.0, 1.0, {1.0, 1.0, 1.0}, {0.5, 0.0, 0.5}, {1.0, 1.0, 1.0, 1.0}, {0.0, 0.0}));
    cases.push_back(setupCase("setup_zero_negative_nan_widths", 1.0, 0.8, {1.5, -0.75, 2.0}, {0.0, -0.4, NaN}, {0.0, 0.0, 0.0, 0.0}, {0.0, 0.0}));
    cases.push_back(setupCase("setup_large_radii", 40.0, 1.0, {3.0, 0.5, 1.0}, {10.0, 2.0, -1.0}, {5.0, 6.0, 7.0, 8.0}, {2.0, 3.0}));
    cases.push_back(setupCase("setup_tiny_and_huge_radii", 1e-8, 7e5, {1.0, 1.0, 1.0}, {1e-8, 1e-9, 1e-7}, {1e-300, 1e300, -1e-300, -1e300}, {1.0, -1.0}));

    // ---- RING_MEASURE.
    Ring demo;
    Coefficients demoCoefficients;
    demoRing(demo, demoCoefficients);
    cases.push_back(measureCase("measure_demo_ring", demo));
    cases.push_back(measureCase("measure_perturbed_ring", perturbedRing(7)));
    cases.push_back(measureCase("measure_columns", perturbedRing(8), RING_NODES, 1));
    cases.push_back(measureCase("measure_clockwise_ring", regularRing(2.0, 1.5, 0.3, true)));
    Ring point;
    for (int i = 0; i < RING_NODES; ++i) point.ax[i] = point.bx[i] = -3.5, point.ay[i] = point.by[i] = 1.25;
    cases.push_back(measureCase("measure_coincident_nodes", point));
    Ring nanRing = perturbedRing(9);
    nanRing.bx[17] = NaN;
    nanRing.ay[40] = INF;
    cases.push_back(measureCase("measure_nan_and_inf_coordinates", nanRing));

    // ---- RING_FORCES.
    const Coefficients d = defaultCoefficients();
    cases.push_back(forcesCase("forces_ordinary_ring", perturbedRing(1), d));
    cases.push_back(forcesCase("forces_demo_ring", demo, demoCoefficients));
    const std::vector<RingCase> barrier = barrierRings(8);
    cases.push_back(forcesCase("forces_barrier_active", barrier[1], barrier[1]));
    cases.push_back(forcesCase("forces_barrier_active_other", barrier[6], barrier[6]));
    cases.push_back(forcesCase("forces_barrier_saturated", regularRing(1.0, 10.0), d));  // contour A inside B
    // B[20] and B[60] 0.01 from a lateral edge they look at, on the far side: pairs well
    // within the logistic's range, with limits that never bind.
    Ring nearCrossing = perturbedRing(1);
    placeNearLateral(nearCrossing, 20, 19, 0.9, -0.01);
    placeNearLateral(nearCrossing, 60, 61, 0.9, 0.01);
    Coefficients gentleBarrier = d;
    gentleBarrier.cellStiff[0] = 0.01;
    gentleBarrier.aRadiusMax = {1e3};
    gentleBarrier.bRadiusMax = {1e3};
    cases.push_back(forcesCase("forces_barrier_in_range", nearCrossing, gentleBarrier));
    Ring wrongSide = perturbedRing(2, 1.0, 0.8, 0.08);  // beyond the limits, wrong sides, -0
    wrongSide.ax[3] = -wrongSide.ax[3];
    wrongSide.ax[44] = -wrongSide.ax[44];
    wrongSide.ax[0] = -0.0;
    wrongSide.by[9] = -0.0;
    cases.push_back(forcesCase("forces_projection_active", wrongSide, d));
    const std::vector<RingCase> projection = projectionRings(6);
    cases.push_back(forcesCase("forces_projection_zero_limits", projection[2], projection[2]));
    const std::vector<RingCase> shortEdges = shortEdgeRings(2);
    cases.push_back(forcesCase("forces_short_edges", shortEdges[0], shortEdges[0]));
    Ring zeroEdge = perturbedRing(3);  // a zero-length A-edge: NaN forces, finite energy
    zeroEdge.ax[11] = zeroEdge.ax[10], zeroEdge.ay[11] = zeroEdge.ay[10];
    cases.push_back(forcesCase("forces_zero_length_a_edge", zeroEdge, d));
    Ring zeroLateral = perturbedRing(4);  // a zero-length lateral edge in window 1: NaN energy
    zeroLateral.bx[20] = zeroLateral.ax[20], zeroLateral.by[20] = zeroLateral.ay[20];
    cases.push_back(forcesCase("forces_zero_length_lateral_edge", zeroLateral, d));
    Ring huge = perturbedRing(5);  // squares overflow
    for (int i = 0; i < RING_NODES; ++i) huge.ax[i] *= 1e160, huge.ay[i] *= 1e160, huge.bx[i] *= 1e150, huge.by[i] *= 1e150;
    cases.push_back(forcesCase("forces_overflowing_ring", huge, d));
    Coefficients linear = zeroCoefficients();
    linear.enclCoef = {0.0, 0.37};
    linear.enclRest = {2.75};
    cases.push_back(forcesCase("forces_linear_enclosed_term_alone", regularRing(1.0, 0.8), linear));
    cases.push_back(forcesCase("forces_column_arguments", perturbedRing(6), d, 0.5, RING_NODES, 1));
    cases.push_back(forcesCase("forces_long_first_argument", perturbedRing(6), d, NaN, 1, 100, NaN));

    // ---- RING_RELAX: normal ends, rejections, no step, the mends.
    Coefficients relaxing = d;
    relaxing.aRadiusMax = {1.01};
    relaxing.bRadiusMax = {0.81};
    const Ring r1 = perturbedRing(1);
    const double e1 = referenceEnergy(r1, relaxing);
    cases.push_back(relaxCase("relax_forty_steps", r1, relaxing, 1e-3, 40, INF));
    cases.push_back(relaxCase("relax_demo_ring_1000_steps", demo, demoCoefficients, 5e-4, 1000, INF));
    cases.push_back(relaxCase("relax_first_step_equal_energy", r1, relaxing, 1e-3, 3, e1));
    cases.push_back(relaxCase("relax_first_step_rejected", r1, relaxing, 1e-3, 3, std::nextafter(e1, 0.0)));
    cases.push_back(relaxCase("relax_second_step_rejected", r1, relaxing, 1e-2, 5, INF));
    cases.push_back(relaxCase("relax_no_step", r1, relaxing, 1e-3, 0, 5.0));
    cases.push_back(relaxCase("relax_nan_step_count", r1, relaxing, 1e-3, NaN, INF));
    cases.push_back(relaxCase("relax_fractional_step_count", perturbedRing(2), relaxing, 1e-3, 2.5, NaN));
    cases.push_back(relaxCase("relax_negative_step_length", perturbedRing(3), relaxing, -1e-3, 5, INF));
    cases.push_back(relaxCase("relax_projection_active", wrongSide, relaxing, 1e-3, 6, 1e300));
    Coefficients quadratic = relaxing;  // every A-edge shorter than its threshold
    quadratic.aRest2.assign(RING_NODES, 5.0);
    cases.push_back(relaxCase("relax_short_edges_rejected_at_15", perturbedRing(3), quadratic, 1e-3, 30, INF));
    cases.push_back(relaxCase("relax_barrier_in_range", nearCrossing, gentleBarrier, 1e-4, 30, INF));
    cases.push_back(relaxCase("relax_barrier_family_ring_rejected", barrier[1], barrier[1], 1e-5, 10, INF));
    cases.push_back(relaxCase("relax_barrier_saturated", regularRing(1.0, 10.0), d, 1e-4, 2, NaN));
    cases.push_back(relaxCase("relax_zero_length_a_edge_rejected", zeroEdge, relaxing, 1e-3, 2, INF));
    Ring nanCoordinate = perturbedRing(7);
    nanCoordinate.by[17] = NaN;
    cases.push_back(relaxCase("relax_nan_coordinate_rejected", nanCoordinate, relaxing, 1e-3, 3, INF));
    Coefficients nanEnergy = relaxing;  // an infinite cell term against the opposite constant
    nanEnergy.cellRest[5] = -1e200;
    nanEnergy.enclCoef = {0.0, -1e308};
    nanEnergy.enclRest = {1e308};
    cases.push_back(relaxCase("relax_nan_energy_finite_forces_rejected", perturbedRing(8), nanEnergy, 1e-4, 20, INF));

    // ---- ringmech_relax, the layer's helper: the same descents on copies, with the count.
    const char *HELPER = "ringmech_relax";
    cases.push_back(relaxCase("helper_forty_steps", r1, relaxing, 1e-3, 40, INF, HELPER));
    cases.push_back(relaxCase("helper_demo_ring_1000_steps", demo, demoCoefficients, 5e-4, 1000, INF, HELPER));
    cases.push_back(relaxCase("helper_first_step_rejected", r1, relaxing, 1e-3, 3, std::nextafter(e1, 0.0), HELPER));
    cases.push_back(relaxCase("helper_second_step_rejected", r1, relaxing, 1e-2, 5, INF, HELPER));
    cases.push_back(relaxCase("helper_no_step", r1, relaxing, 1e-3, 0, 5.0, HELPER));
    cases.push_back(relaxCase("helper_fractional_step_count", perturbedRing(2), relaxing, 1e-3, 2.5, NaN, HELPER));
    cases.push_back(relaxCase("helper_short_edges_rejected_at_15", perturbedRing(3), quadratic, 1e-3, 30, INF, HELPER));
    cases.push_back(relaxCase("helper_barrier_in_range", nearCrossing, gentleBarrier, 1e-4, 30, INF, HELPER));
    cases.push_back(relaxCase("helper_nan_energy_finite_forces_rejected", perturbedRing(8), nanEnergy, 1e-4, 20, INF, HELPER));
    cases.push_back(relaxCase("helper_column_positions", perturbedRing(5), relaxing, 1e-3, 10, INF, HELPER, RING_NODES, 1));

    // ---- ringmech_relax_batch: rings as columns, each as ringmech_relax gives it alone.
    const std::vector<bool> perRing(25, false), allShared(25, true);
    std::vector<bool> someShared(25, true);  // per ring: aTension, cellRest, enclCoef,
    for (int k : {4, 17, 18, 20, 22, 23, 24}) someShared[k] = false;  // aRadiusMax, the descent
    // Seven rings (not a multiple of any lane count), every argument per ring: long and
    // short descents, a rejection at the first and at a later step, a stationary ring (no
    // force and no limit: every step leaves it as it was), a NaN coordinate, a NaN energy.
    Ring still = regularRing(1.0, 0.8);  // nodes 0 and 40 of A on the y axis, as projected
    still.ax[0] = still.ax[40] = 0.0;
    cases.push_back(batchCase("batch_seven_rings_per_ring", {{r1, relaxing, 1e-3, 40, INF},
                                                              {demo, demoCoefficients, 5e-4, 300, INF},
                                                              {r1, relaxing, 1e-3, 3, std::nextafter(e1, 0.0)},
                                                              {r1, relaxing, 1e-2, 5, INF},
                                                              {still, zeroCoefficients(), 1e-3, 4, INF},
                                                              {nanCoordinate, relaxing, 1e-3, 3, INF},
                                                              {perturbedRing(8), nanEnergy, 1e-4, 20, INF}},
                              perRing));
    // Five rings sharing every coefficient and descent but the step length, 0 among them (the
    // projection alone moves that ring), one so long that the second step is rejected.
    std::vector<BatchRing> five;
    const double lengths[5] = {1e-3, 2e-3, 0.0, 1e-2, 5e-4};
    for (int j = 0; j < 5; ++j) five.push_back({perturbedRing(11 + j), relaxing, lengths[j], 30, INF});
    std::vector<bool> lengthsOnly = allShared;
    lengthsOnly[22] = false;
    cases.push_back(batchCase("batch_five_rings_shared_coefficients", five, lengthsOnly));
    // Three rings, some coefficients per ring: the projection, short edges and the barrier.
    Coefficients wider = relaxing, nearer = relaxing;
    wider.aTension.assign(RING_NODES, 0.4);
    wider.cellRest[7] *= 1.5;
    wider.enclCoef = {0.5, 0.1};
    wider.aRadiusMax = {1.02};
    nearer.aRadiusMax = {1.0};
    cases.push_back(batchCase("batch_three_rings_some_shared", {{wrongSide, relaxing, 1e-3, 6, 1e300},
                                                                 {perturbedRing(3), wider, 1e-3, 30, INF},
                                                                 {nearCrossing, nearer, 1e-4, 12, NaN}},
                              someShared));
    // One ring, every argument shared and per ring alike: helper_demo_ring_1000_steps.
    cases.push_back(batchCase("batch_one_ring", {{demo, demoCoefficients, 5e-4, 1000, INF}}, allShared));

    // ---- ringmech_balance: the staged ramp's first stage balances (stable, contour A pressed on
    // its limit); the 1.1.0 demo collapses on a B-edge; the ramp's stage 10 balances with the
    // conservative barrier, its reaction on the lateral edges' nodes.
    RingCase ramp = rampCase(1.0);
    rampStage(ramp, 0);
    cases.push_back(balanceCase("balance_ramp_stage_0", ramp, ramp, 0.0));
    const RingCase collapsing = demoCase();
    cases.push_back(balanceCase("balance_demo_collapse", collapsing, collapsing, 0.0));
    rampStage(ramp, 10);
    cases.push_back(balanceCase("balance_ramp_stage_10_conservative", ramp, ramp, 1.0));
    return cases;
}

// ---- Running a case ---------------------------------------------------------------------------

// ringmech_balance's results on copies of the arguments `a`, each made by result(rows,
// columns) in its order: the balance run to its end, the options mended as the entry does.
template <class Result>
void runBalance(RingKernel kernel, const Case &c, const std::vector<Values> &a, Result &result)
{
    double *x[4], *f[4];
    for (int k = 0; k < 4; ++k) {
        x[k] = result(c.in[k].rows, c.in[k].columns);
        std::copy(a[k].begin(), a[k].end(), x[k]);
    }
    for (double *&p : f) p = result(c.in[0].rows, c.in[0].columns);
    double *energy = result(1, 1);
    const double limit = a[24][0];
    layer::Balance b = layer::balanceStart(a[22][0], a[23][0], limit >= 0.0 ? std::floor(limit) : 0.0, a[25][0],
                                           a[26][0] == 1.0 ? layer::BALANCE_CONSERVATIVE : layer::BALANCE_SPECIFIED);
    std::unique_ptr<layer::BalanceWork> work(new layer::BalanceWork);
    const RingParameters p = parametersOf(a);
    while (b.stop == layer::BALANCE_RUNNING)
        layer::balance(kernel, {x[0], x[1], x[2], x[3]}, p, {f[0], f[1], f[2], f[3], energy}, b, HUGE_VAL, *work);
    // stop, steps, evaluations, residual, maxForce, netForce, moved, stable, unstableModes,
    // edge, cell
    const std::vector<Values> found = {{b.stop}, {b.done}, {b.evaluations}, {b.residual}, {b.maxForce},
                                       {b.netForceX, b.netForceY}, {b.moved}, {b.stable}, {b.unstableModes},
                                       {b.edgeKind, b.edgeIndex, b.edgeLength}, {b.cell}};
    for (const Values &v : found) std::copy(v.begin(), v.end(), result(1, v.size()));
}

// Results and arguments after the call, as the plug-in's entry point makes them, computed
// by the model's variant `kernel` on copies of the arguments.
void runModel(RingKernel kernel, Case &c)
{
    std::vector<Values> a;
    for (const Quantity &q : c.in) a.push_back(q.values);
    const Signature &i = *signatureOf(c.plugin);
    std::vector<Quantity> out;
    out.reserve(i.results.size());  // the pointers handed out stay valid
    auto result = [&](std::size_t rows, std::size_t columns) {
        const int k = static_cast<int>(out.size());
        out.push_back({k + 1, i.results[k], rows, columns, Values(rows * columns, 0.0)});
        return out.back().values.data();
    };
    if (c.plugin == "RING_FORCES" || c.plugin == "RING_RELAX") {
        const std::size_t rows = c.in[0].rows, columns = c.in[0].columns;
        double *f[4];
        for (double *&p : f) p = result(rows, columns);
        double *last = result(1, 1);
        const RingState state = {a[0].data(), a[1].data(), a[2].data(), a[3].data()};
        const RingParameters p = parametersOf(a);
        if (c.plugin == "RING_FORCES") {
            evaluateRingWith(kernel, state, p, {f[0], f[1], f[2], f[3], last}, nullptr);
            projectRingWith(kernel, state, p);
        } else {
            relaxRingWith(kernel, state, p, a[22][0], a[23][0], a[24].data(), {f[0], f[1], f[2], f[3], nullptr}, last);
        }
    } else if (c.plugin == "ringmech_relax") {
        // Copies of the positions in their own shapes, forces shaped like argument 0, then
        // the energy (starting from argument 25), the flag and the count.
        double *x[4], *f[4];
        for (int k = 0; k < 4; ++k) {
            x[k] = result(c.in[k].rows, c.in[k].columns);
            std::copy(a[k].begin(), a[k].end(), x[k]);
        }
        for (double *&p : f) p = result(c.in[0].rows, c.in[0].columns);
        double *energy = result(1, 1), *accepted = result(1, 1), *steps = result(1, 1);
        *energy = a[24][0];
        relaxRingWith(kernel, {x[0], x[1], x[2], x[3]}, parametersOf(a), a[22][0], a[23][0], energy,
                      {f[0], f[1], f[2], f[3], nullptr}, accepted, steps);
    } else if (c.plugin == "ringmech_relax_batch") {
        // Copies of the positions, forces of their shape, then the energy (starting from
        // argument 25), the flag and the count, a column or element per ring; argument k of
        // one column serves every ring.
        const std::size_t n = c.in[0].columns;
        double *x[4], *f[4];
        for (int k = 0; k < 4; ++k) {
            x[k] = result(RING_NODES, n);
            std::copy(a[k].begin(), a[k].end(), x[k]);
        }
        for (double *&p : f) p = result(RING_NODES, n);
        double *energy = result(1, n), *accepted = result(1, n), *steps = result(1, n);
        auto column = [&](std::size_t k, std::size_t j) {
            return a[k].data() + (c.in[k].columns == 1 ? 0 : j * c.in[k].rows);
        };
        std::vector<RingRelaxation> rings;
        for (std::size_t j = 0; j < n; ++j) {
            const double *p[RING_COEFFICIENT_COUNT];
            for (int k = 0; k < RING_COEFFICIENT_COUNT; ++k) p[k] = column(4 + k, j);
            energy[j] = *column(24, j);
            const std::size_t o = j * RING_NODES;
            rings.push_back({{x[0] + o, x[1] + o, x[2] + o, x[3] + o}, ringParametersFrom(p), *column(22, j),
                             *column(23, j), energy + j, {f[0] + o, f[1] + o, f[2] + o, f[3] + o, nullptr},
                             accepted + j, steps + j});
        }
        relaxRingsWith(kernel, rings.data(), static_cast<int>(n));
    } else if (c.plugin == "ringmech_balance") {
        runBalance(kernel, c, a, result);
    } else if (c.plugin == "RING_MEASURE") {
        double *m[5];
        for (int k = 0; k < 4; ++k) m[k] = result(1, RING_NODES);
        m[4] = result(1, 1);
        measureRingWith(kernel, {a[0].data(), a[1].data(), a[2].data(), a[3].data()}, {m[0], m[1], m[2], m[3], m[4]});
    } else {
        double *r[18];
        for (int k = 0; k < 16; ++k) r[k] = result(1, RING_NODES);
        r[16] = result(1, 1);
        r[17] = result(1, 2);
        const RingSetup setup = {{r[0], r[1], r[2], r[3]}, {r[4], r[9], r[12], r[14], r[16]},
                                 r[5], r[6], r[7], r[10], r[8], r[11], r[13], r[15], r[17]};
        setupRingWith(kernel, a[0][0], a[1][0], a[2].data(), a[3].data(), a[4][0], a[5][0], a[6][0],
                      a[7][0], a[8].data(), setup);
    }
    c.out = out;
    c.after.clear();
    for (int k : i.written) c.after.push_back({k + 1, c.in[k].name, c.in[k].rows, c.in[k].columns, a[k]});
}

// The same through the stand-in flavour of the plug-in.
bool runPlugin(Case &c, std::string &error)
{
    const Signature &i = *signatureOf(c.plugin);
    std::vector<Array> args;
    for (const Quantity &q : c.in) args.push_back(Array::matrix(q.rows, q.columns, q.values));
    const CallResult r = plugin(c.plugin).call(static_cast<int>(i.results.size()), args);
    if (!r.ok) {
        error = r.message;
        return false;
    }
    c.out.clear();
    for (std::size_t k = 0; k < r.results.size(); ++k)
        c.out.push_back({static_cast<int>(k) + 1, i.results[k], r.results[k].rows(), r.results[k].columns(), r.results[k].values()});
    c.after.clear();
    for (std::size_t k = 0; k < args.size(); ++k)  // every argument; compared with `in` where not written
        c.after.push_back({static_cast<int>(k) + 1, c.in[k].name, args[k].rows(), args[k].columns(), args[k].values()});
    return true;
}

// ---- Comparison -------------------------------------------------------------------------------

// Appends to `report` every quantity of `got` that differs from `want` (by shape or by
// bits), under `who`; returns the number that differ.
int compare(const std::string &who, const Case &golden, const char *kind, const std::vector<Quantity> &got,
            const std::vector<Quantity> &want, std::ostringstream &report)
{
    int bad = 0;
    if (got.size() != want.size()) {
        report << who << ": case " << golden.name << ": " << got.size() << " " << kind << " quantities, the golden file has "
               << want.size() << "\n";
        return 1;
    }
    for (std::size_t k = 0; k < got.size(); ++k) {
        const Quantity &g = got[k], &w = want[k];
        std::string what;
        if (g.rows != w.rows || g.columns != w.columns) {
            what = "shape " + std::to_string(g.rows) + " x " + std::to_string(g.columns) + ", golden " +
                   std::to_string(w.rows) + " x " + std::to_string(w.columns);
        } else {
            for (std::size_t e = 0; e < g.values.size() && what.empty(); ++e)
                if (!sameBits(g.values[e], w.values[e]))
                    what = "element " + std::to_string(e + 1) + " is " + describe(g.values[e]) + ", golden " +
                           describe(w.values[e]);
        }
        if (what.empty()) continue;
        ++bad;
        report << who << ": case " << golden.name << " (" << golden.plugin << "): " << kind << " " << w.index
               << " (" << w.name << ") differs: " << what << "\n";
    }
    return bad;
}

int check(const std::string &path)
{
    std::vector<Case> golden;
    std::string error;
    if (!readFile(path, golden, error, [](const std::string &p) { return signatureOf(p) != nullptr; })) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    std::ostringstream report;
    int bad = 0;

    // The file is what the generator writes: the same cases, arguments and results.
    std::vector<Case> generated = goldenCases();
    for (Case &c : generated) runModel(RING_KERNEL_REFERENCE, c);
    if (generated.size() != golden.size()) {
        report << "the generator makes " << generated.size() << " cases, the golden file holds " << golden.size() << "\n";
        ++bad;
    }
    for (std::size_t k = 0; k < generated.size() && k < golden.size(); ++k) {
        if (generated[k].name != golden[k].name || generated[k].plugin != golden[k].plugin) {
            report << "case " << k + 1 << " is " << generated[k].name << " (" << generated[k].plugin
                   << ") in the generator, " << golden[k].name << " (" << golden[k].plugin << ") in the golden file\n";
            ++bad;
            continue;
        }
        bad += compare("generator", golden[k], "argument", generated[k].in, golden[k].in, report);
        bad += compare("generator", golden[k], "result", generated[k].out, golden[k].out, report);
        bad += compare("generator", golden[k], "argument after the call", generated[k].after, golden[k].after, report);
    }

    // Every kernel variant and every plug-in on the file's own arguments.
    int quantities = 0, runs = 0;
    for (const Case &g : golden) {
        quantities += static_cast<int>(g.out.size() + g.after.size());
        for (int v = 0; v < RING_KERNEL_COUNT; ++v) {
            const RingKernel kernel = static_cast<RingKernel>(v);
            if (!ringKernelAvailable(kernel)) continue;
            Case c = g;
            runModel(kernel, c);
            const std::string who = std::string("variant ") + ringKernelName(kernel);
            bad += compare(who, g, "result", c.out, g.out, report);
            bad += compare(who, g, "argument after the call", c.after, g.after, report);
            ++runs;
        }
        Case c = g;
        if (!runPlugin(c, error)) {
            report << "plug-in: case " << g.name << " (" << g.plugin << ") failed: " << error << "\n";
            ++bad;
            continue;
        }
        std::vector<Quantity> expectedAfter;  // the written arguments from the file, the rest as passed
        for (const Quantity &q : g.in) {
            const Quantity *written = nullptr;
            for (const Quantity &a : g.after)
                if (a.index == q.index) written = &a;
            expectedAfter.push_back(written ? *written : q);
        }
        bad += compare("plug-in", g, "result", c.out, g.out, report);
        bad += compare("plug-in", g, "argument after the call", c.after, expectedAfter, report);
        ++runs;
    }
    std::printf("%s", report.str().c_str());
    std::printf("golden file %s: %zu cases, %d quantities; %d runs (every variant this CPU runs, chosen "
                "here: %s, and the stand-in plug-ins): %s\n",
                path.c_str(), golden.size(), quantities, runs, ringKernelName(ringKernelChosen()),
                bad == 0 ? "every quantity bit-identical" : (std::to_string(bad) + " differ").c_str());
    return bad == 0 ? 0 : 1;
}

int write(const std::string &path)
{
    std::vector<Case> cases = goldenCases();
    for (Case &c : cases) runModel(RING_KERNEL_REFERENCE, c);
    std::ofstream out(path);
    writeFile(out, cases);
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 2;
    }
    int quantities = 0;
    for (const Case &c : cases) quantities += static_cast<int>(c.out.size() + c.after.size());
    std::printf("wrote %s: %zu cases, %d quantities\n", path.c_str(), cases.size(), quantities);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "--write") return write(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--check") return check(argv[2]);
    std::fprintf(stderr, "usage: golden --write FILE | golden --check FILE\n");
    return 2;
}
