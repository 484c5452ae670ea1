// The golden cases (golden_cases.h). Their arguments are made here without the C library,
// so that they are the same on every platform.
#include "golden_cases.h"

#include <cmath>
#include <string>
#include <vector>

#include "host_calls.h"

using namespace ringtest;

namespace ringgolden {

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

namespace {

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

}  // namespace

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

}  // namespace ringgolden
