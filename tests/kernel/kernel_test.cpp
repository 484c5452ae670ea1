// Every kernel variant against the reference variant (the model in its written order), bit
// for bit, on the generated rings: evaluation (forces, energy and the measures it computes on the way),
// projection, relaxation and measurement.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "rings.h"

using namespace kerneltest;

namespace {
const double INF = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

// One implementation of the model's operations: a kernel variant called directly, or the
// public operations (the variant this CPU picks).
struct Kernel {
    std::string name;
    bool shipped;
    RingKernel variant;
    bool available;

    void evaluateMeasured(const RingState &s, const RingParameters &p, const RingForces &f,
                          const RingMeasures &m) const
    {
        if (shipped) evaluateRingMeasured(s, p, f, m);
        else evaluateRingWith(variant, s, p, f, &m);
    }
    void project(const RingState &s, const RingParameters &p) const
    {
        if (shipped) projectRing(s, p);
        else projectRingWith(variant, s, p);
    }
    void relax(const RingState &s, const RingParameters &p, double h, double n, double *e,
               const RingForces &f, double *a, double *steps) const
    {
        if (shipped) relaxRing(s, p, h, n, e, f, a, steps);
        else relaxRingWith(variant, s, p, h, n, e, f, a, steps);
    }
    void measure(const RingState &s, const RingMeasures &m) const
    {
        if (shipped) measureRing(s, m);
        else measureRingWith(variant, s, m);
    }
};

void PrintTo(const Kernel &kernel, std::ostream *out) { *out << kernel.name; }

std::vector<Kernel> kernels()
{
    std::vector<Kernel> all = {{"shipped", true, ringKernelChosen(), true}};
    for (int k = 0; k < RING_KERNEL_COUNT; ++k) {
        const RingKernel v = static_cast<RingKernel>(k);
        if (v == RING_KERNEL_REFERENCE) continue;  // the oracle itself
        all.push_back({ringKernelName(v), false, v, ringKernelAvailable(v)});
    }
    return all;
}

const std::vector<RingData> &rings()
{
    static const std::vector<RingData> all = allRings();
    return all;
}

// Output storage of one evaluation, filled with values no evaluation produces.
struct Outputs {
    Nodes fax, fay, fbx, fby, aLength, bLength, latLength, cellArea;
    double energy, enclosedArea;
    Outputs()
    {
        const double junk[] = {NaN, -1e300, 7.25, -0.0, INF, 3e-310, -INF, 42.0};
        for (Nodes *a : {&fax, &fay, &fbx, &fby, &aLength, &bLength, &latLength, &cellArea})
            for (int k = 0; k < RING_NODES; ++k) (*a)[k] = junk[(k + a->size()) % 8];
        energy = NaN;
        enclosedArea = -INF;
    }
    RingForces forces() { return {fax.data(), fay.data(), fbx.data(), fby.data(), &energy}; }
    RingMeasures measures()
    {
        return {aLength.data(), bLength.data(), latLength.data(), cellArea.data(), &enclosedArea};
    }
};

std::string show(double v)
{
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    std::ostringstream out;
    out.precision(17);
    out << v << " (0x" << std::hex << b << ")";
    return out.str();
}

// Appends the first mismatch of `name` to `report`; true when all elements agree.
bool agree(std::ostringstream &report, const char *name, const double *got, const double *want,
           int count)
{
    for (int k = 0; k < count; ++k)
        if (!sameBits(got[k], want[k])) {
            report << " " << name << "[" << k << "] " << show(got[k]) << " vs " << show(want[k]) << ";";
            return false;
        }
    return true;
}

bool agreeForces(std::ostringstream &r, Outputs &got, Outputs &want)
{
    bool ok = agree(r, "fax", got.fax.data(), want.fax.data(), RING_NODES);
    ok = agree(r, "fay", got.fay.data(), want.fay.data(), RING_NODES) && ok;
    ok = agree(r, "fbx", got.fbx.data(), want.fbx.data(), RING_NODES) && ok;
    ok = agree(r, "fby", got.fby.data(), want.fby.data(), RING_NODES) && ok;
    return agree(r, "energy", &got.energy, &want.energy, 1) && ok;
}

bool agreeMeasures(std::ostringstream &r, Outputs &got, Outputs &want)
{
    bool ok = agree(r, "aLength", got.aLength.data(), want.aLength.data(), RING_NODES);
    ok = agree(r, "bLength", got.bLength.data(), want.bLength.data(), RING_NODES) && ok;
    ok = agree(r, "latLength", got.latLength.data(), want.latLength.data(), RING_NODES) && ok;
    ok = agree(r, "cellArea", got.cellArea.data(), want.cellArea.data(), RING_NODES) && ok;
    return agree(r, "enclosedArea", &got.enclosedArea, &want.enclosedArea, 1) && ok;
}

bool agreePositions(std::ostringstream &r, RingData &got, RingData &want)
{
    bool ok = agree(r, "ax", got.ax.data(), want.ax.data(), RING_NODES);
    ok = agree(r, "ay", got.ay.data(), want.ay.data(), RING_NODES) && ok;
    ok = agree(r, "bx", got.bx.data(), want.bx.data(), RING_NODES) && ok;
    return agree(r, "by", got.by.data(), want.by.data(), RING_NODES) && ok;
}

class KernelTest : public ::testing::TestWithParam<Kernel> {
protected:
    void SetUp() override
    {
        if (!GetParam().available)
            GTEST_SKIP() << "the " << GetParam().name << " kernel is not built for or not supported by this CPU";
    }
};

// Forces, energy and the lengths and areas computed on the way, on every generated ring;
// the outputs start out holding junk, which must not show.
TEST_P(KernelTest, EvaluationMatchesReference)
{
    int failures = 0;
    for (RingData ring : rings()) {
        Outputs got, want;
        GetParam().evaluateMeasured(ring.state(), ring.parameters(), got.forces(), got.measures());
        const RingMeasures wantMeasures = want.measures();
        evaluateRingWith(RING_KERNEL_REFERENCE, ring.state(), ring.parameters(), want.forces(), &wantMeasures);
        std::ostringstream report;
        const bool forcesAgree = agreeForces(report, got, want);  // both report their mismatches
        const bool ok = agreeMeasures(report, got, want) && forcesAgree;
        if (!ok && ++failures <= 10) ADD_FAILURE() << ring.label << ":" << report.str();
    }
    EXPECT_EQ(failures, 0) << "rings whose evaluation differs from the reference";
}

// The projection in place, on every generated ring (many lie past their limits and across
// the y axis).
TEST_P(KernelTest, ProjectionMatchesReference)
{
    int failures = 0;
    for (const RingData &ring : rings()) {
        RingData got = ring, want = ring;
        GetParam().project(got.state(), got.parameters());
        projectRingWith(RING_KERNEL_REFERENCE, want.state(), want.parameters());
        std::ostringstream report;
        if (!agreePositions(report, got, want) && ++failures <= 10)
            ADD_FAILURE() << ring.label << ":" << report.str();
    }
    EXPECT_EQ(failures, 0);
}

// Whole descents: positions, forces, energy, flag and count of accepted steps after up to 40
// steps, with step counts, step lengths and energy arguments that end normally, reject the
// first step, reject a later step, or never start. A descent that does not ask for the count
// gives the same bits.
TEST_P(KernelTest, RelaxationMatchesReference)
{
    struct Run {
        double stepLength, stepCount, energy;  // energy NaN below: that ring's own energy
        int energyUlpsBelow;
    };
    const Run runs[] = {{1e-3, 40, INF, 0}, {2e-2, 25, NaN, 0},  {1e-4, 2.5, INF, 0},
                        {0.0, 1, INF, 0},   {1e-3, 3, INF, -1},  {1e-3, 3, INF, -2},
                        {5.0, 10, INF, 0},  {-1e-3, 5, INF, 0},  {1e-3, 0, INF, 0},
                        {1e-3, NaN, INF, 0},   {-1e-9, 5, INF, 0}};
    int failures = 0, index = 0;
    for (const RingData &ring : rings()) {
        const Run &run = runs[index++ % 11];
        double energy = run.energy;
        if (run.energyUlpsBelow != 0) {  // the ring's own energy, or one ulp below it
            RingData copy = ring;
            Outputs first;
            evaluateRingWith(RING_KERNEL_REFERENCE, copy.state(), copy.parameters(), first.forces(), nullptr);
            energy = run.energyUlpsBelow == -1 ? first.energy : std::nextafter(first.energy, -INF);
        }
        RingData got = ring, want = ring, uncounted = ring;
        Outputs gotOut, wantOut, uncountedOut;
        double gotEnergy = energy, wantEnergy = energy, uncountedEnergy = energy;
        double gotAccepted = NaN, wantAccepted = NaN, uncountedAccepted = NaN;
        double gotSteps = NaN, wantSteps = NaN;
        GetParam().relax(got.state(), got.parameters(), run.stepLength, run.stepCount, &gotEnergy,
                         gotOut.forces(), &gotAccepted, &gotSteps);
        GetParam().relax(uncounted.state(), uncounted.parameters(), run.stepLength, run.stepCount,
                         &uncountedEnergy, uncountedOut.forces(), &uncountedAccepted, nullptr);
        relaxRingWith(RING_KERNEL_REFERENCE, want.state(), want.parameters(), run.stepLength, run.stepCount,
                             &wantEnergy, wantOut.forces(), &wantAccepted, &wantSteps);
        gotOut.energy = gotEnergy;
        wantOut.energy = wantEnergy;
        uncountedOut.energy = uncountedEnergy;
        std::ostringstream report;
        const bool positionsAgree = agreePositions(report, got, want);
        bool ok = agreeForces(report, gotOut, wantOut) && positionsAgree;
        ok = agree(report, "accepted", &gotAccepted, &wantAccepted, 1) && ok;
        ok = agree(report, "acceptedSteps", &gotSteps, &wantSteps, 1) && ok;
        ok = agreePositions(report, uncounted, got) && ok;
        ok = agreeForces(report, uncountedOut, gotOut) && ok;
        ok = agree(report, "accepted (uncounted)", &uncountedAccepted, &gotAccepted, 1) && ok;
        if (!ok && ++failures <= 10) ADD_FAILURE() << ring.label << " (run " << (index - 1) % 11 << "):" << report.str();
    }
    EXPECT_EQ(failures, 0);
}

// The measurement shares its geometry with the evaluation: the same lengths and areas as
// the reference and as the evaluation's own.
TEST_P(KernelTest, MeasurementMatchesReferenceAndEvaluation)
{
    int failures = 0;
    for (RingData ring : rings()) {
        Outputs got, want, evaluated;
        GetParam().measure(ring.state(), got.measures());
        measureRingWith(RING_KERNEL_REFERENCE, ring.state(), want.measures());
        GetParam().evaluateMeasured(ring.state(), ring.parameters(), evaluated.forces(), evaluated.measures());
        std::ostringstream report;
        const bool measuresAgree = agreeMeasures(report, got, want);
        const bool ok = agreeMeasures(report, evaluated, got) && measuresAgree;
        if (!ok && ++failures <= 10) ADD_FAILURE() << ring.label << ":" << report.str();
    }
    EXPECT_EQ(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(Variants, KernelTest, ::testing::ValuesIn(kernels()),
                         [](const ::testing::TestParamInfo<Kernel> &info) { return info.param.name; });

// The shipped entry points without measures agree with the measured evaluation, and the
// area pass with the measurement.
TEST(ShippedKernel, PlainEntryPointsAgreeWithMeasuredOnes)
{
    int failures = 0;
    for (RingData ring : rings()) {
        Outputs measured, plain;
        evaluateRingMeasured(ring.state(), ring.parameters(), measured.forces(), measured.measures());
        evaluateRing(ring.state(), ring.parameters(), plain.forces());
        Nodes cellArea;
        double enclosedArea = NaN;
        ringAreas(ring.state(), cellArea.data(), &enclosedArea);
        std::ostringstream report;
        bool ok = agreeForces(report, plain, measured);
        ok = agree(report, "cellArea", cellArea.data(), measured.cellArea.data(), RING_NODES) && ok;
        ok = agree(report, "enclosedArea", &enclosedArea, &measured.enclosedArea, 1) && ok;
        if (!ok && ++failures <= 10) ADD_FAILURE() << ring.label << ":" << report.str();
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace
