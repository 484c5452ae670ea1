// Every kernel variant against the reference variant (the model in its written order), bit
// for bit, on the generated rings: evaluation (forces, energy and the measures it computes on the way),
// projection, relaxation and measurement.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform.h"
#include "rings.h"

using namespace ringtest;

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

const std::vector<RingCase> &rings()
{
    static const std::vector<RingCase> all = allRings();
    return all;
}

// Output storage of one evaluation, filled with values no evaluation produces.
struct Outputs {
    Values fax = Values(RING_NODES), fay = Values(RING_NODES), fbx = Values(RING_NODES),
           fby = Values(RING_NODES), aLength = Values(RING_NODES), bLength = Values(RING_NODES),
           latLength = Values(RING_NODES), cellArea = Values(RING_NODES);
    double energy, enclosedArea;
    Outputs()
    {
        const double junk[] = {NaN, -1e300, 7.25, -0.0, INF, 3e-310, -INF, 42.0};
        for (Values *a : {&fax, &fay, &fbx, &fby, &aLength, &bLength, &latLength, &cellArea})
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

// The arrays of an outcome under their names, so that two outcomes compare in one loop.
struct Quantity {
    std::string name;
    Values values;
};
using Quantities = std::vector<Quantity>;

Quantities operator+(Quantities a, const Quantities &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Quantities forcesOf(const Outputs &o)
{
    return {{"fax", o.fax}, {"fay", o.fay}, {"fbx", o.fbx}, {"fby", o.fby}, {"energy", {o.energy}}};
}

Quantities measuresOf(const Outputs &o)
{
    return {{"aLength", o.aLength},   {"bLength", o.bLength},
            {"latLength", o.latLength}, {"cellArea", o.cellArea},
            {"enclosedArea", {o.enclosedArea}}};
}

Quantities positionsOf(const Ring &r) { return {{"ax", r.ax}, {"ay", r.ay}, {"bx", r.bx}, {"by", r.by}}; }

// Appends the first mismatch of every quantity that differs to `report` (its name followed
// by `suffix`); true when all agree.
bool agree(std::ostringstream &report, const Quantities &got, const Quantities &want,
           const std::string &suffix = "")
{
    bool ok = true;
    for (std::size_t q = 0; q < got.size(); ++q)
        for (std::size_t k = 0; k < got[q].values.size(); ++k)
            if (!sameBits(got[q].values[k], want[q].values[k])) {
                report << " " << got[q].name << suffix << "[" << k << "] " << describe(got[q].values[k])
                       << " vs " << describe(want[q].values[k]) << ";";
                ok = false;
                break;
            }
    return ok;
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
    for (RingCase ring : rings()) {
        Outputs got, want;
        GetParam().evaluateMeasured(ring.state(), ring.view(), got.forces(), got.measures());
        const RingMeasures wantMeasures = want.measures();
        evaluateRingWith(RING_KERNEL_REFERENCE, ring.state(), ring.view(), want.forces(), &wantMeasures);
        std::ostringstream report;
        if (!agree(report, forcesOf(got) + measuresOf(got), forcesOf(want) + measuresOf(want)) &&
            ++failures <= 10)
            ADD_FAILURE() << ring.label << ":" << report.str();
    }
    EXPECT_EQ(failures, 0) << "rings whose evaluation differs from the reference";
}

// The projection in place, on every generated ring (many lie past their limits and across
// the y axis).
TEST_P(KernelTest, ProjectionMatchesReference)
{
    int failures = 0;
    for (const RingCase &ring : rings()) {
        RingCase got = ring, want = ring;
        GetParam().project(got.state(), got.view());
        projectRingWith(RING_KERNEL_REFERENCE, want.state(), want.view());
        std::ostringstream report;
        if (!agree(report, positionsOf(got), positionsOf(want)) && ++failures <= 10)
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
    for (const RingCase &ring : rings()) {
        const Run &run = runs[index++ % 11];
        double energy = run.energy;
        if (run.energyUlpsBelow != 0) {  // the ring's own energy, or one ulp below it
            RingCase copy = ring;
            Outputs first;
            evaluateRingWith(RING_KERNEL_REFERENCE, copy.state(), copy.view(), first.forces(), nullptr);
            energy = run.energyUlpsBelow == -1 ? first.energy : std::nextafter(first.energy, -INF);
        }
        RingCase got = ring, want = ring, uncounted = ring;
        Outputs gotOut, wantOut, uncountedOut;
        double gotEnergy = energy, wantEnergy = energy, uncountedEnergy = energy;
        double gotAccepted = NaN, wantAccepted = NaN, uncountedAccepted = NaN;
        double gotSteps = NaN, wantSteps = NaN;
        GetParam().relax(got.state(), got.view(), run.stepLength, run.stepCount, &gotEnergy,
                         gotOut.forces(), &gotAccepted, &gotSteps);
        GetParam().relax(uncounted.state(), uncounted.view(), run.stepLength, run.stepCount,
                         &uncountedEnergy, uncountedOut.forces(), &uncountedAccepted, nullptr);
        relaxRingWith(RING_KERNEL_REFERENCE, want.state(), want.view(), run.stepLength, run.stepCount,
                             &wantEnergy, wantOut.forces(), &wantAccepted, &wantSteps);
        gotOut.energy = gotEnergy;
        wantOut.energy = wantEnergy;
        uncountedOut.energy = uncountedEnergy;
        const Quantities flags = {{"accepted", {gotAccepted}}};
        std::ostringstream report;
        bool ok = agree(report, positionsOf(got) + forcesOf(gotOut) + flags + Quantities{{"acceptedSteps", {gotSteps}}},
                        positionsOf(want) + forcesOf(wantOut) + Quantities{{"accepted", {wantAccepted}}} +
                            Quantities{{"acceptedSteps", {wantSteps}}});
        ok = agree(report, positionsOf(uncounted) + forcesOf(uncountedOut) + Quantities{{"accepted", {uncountedAccepted}}},
                   positionsOf(got) + forcesOf(gotOut) + flags, " (uncounted)") && ok;
        if (!ok && ++failures <= 10) ADD_FAILURE() << ring.label << " (run " << (index - 1) % 11 << "):" << report.str();
    }
    EXPECT_EQ(failures, 0);
}

// The measurement shares its geometry with the evaluation: the same lengths and areas as
// the reference and as the evaluation's own.
TEST_P(KernelTest, MeasurementMatchesReferenceAndEvaluation)
{
    int failures = 0;
    for (RingCase ring : rings()) {
        Outputs got, want, evaluated;
        GetParam().measure(ring.state(), got.measures());
        measureRingWith(RING_KERNEL_REFERENCE, ring.state(), want.measures());
        GetParam().evaluateMeasured(ring.state(), ring.view(), evaluated.forces(), evaluated.measures());
        std::ostringstream report;
        bool ok = agree(report, measuresOf(got), measuresOf(want));
        ok = agree(report, measuresOf(evaluated), measuresOf(got), " (evaluation)") && ok;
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
    for (RingCase ring : rings()) {
        Outputs measured, plain;
        evaluateRingMeasured(ring.state(), ring.view(), measured.forces(), measured.measures());
        evaluateRing(ring.state(), ring.view(), plain.forces());
        Values cellArea(RING_NODES);
        double enclosedArea = NaN;
        ringAreas(ring.state(), cellArea.data(), &enclosedArea);
        std::ostringstream report;
        const Quantities areas = {{"cellArea", cellArea}, {"enclosedArea", {enclosedArea}}};
        const Quantities measuredAreas = {{"cellArea", measured.cellArea}, {"enclosedArea", {measured.enclosedArea}}};
        if (!agree(report, forcesOf(plain) + areas, forcesOf(measured) + measuredAreas) && ++failures <= 10)
            ADD_FAILURE() << ring.label << ":" << report.str();
    }
    EXPECT_EQ(failures, 0);
}

// The CPU query asks the CPU itself (CPUID and XGETBV). Where the compiler's runtime also
// describes the CPU, both must give the same answer, and the widest variant must follow it.
TEST(CpuQuery, AgreesWithTheCompilerRuntime)
{
#if RING_TARGET_X86_64 && defined(__GNUC__)
    __builtin_cpu_init();
    const bool avx2 = __builtin_cpu_supports("avx2") != 0, avx512 = avx2 && __builtin_cpu_supports("avx512f") != 0;
    EXPECT_EQ(ringCpuHasAvx2(), avx2);
    EXPECT_EQ(ringCpuHasAvx512(), avx512);
    EXPECT_EQ(ringKernelWidest(), avx512 ? RING_KERNEL_AVX512 : avx2 ? RING_KERNEL_AVX2 : RING_KERNEL_SSE2);
    EXPECT_EQ(ringKernelAvailable(RING_KERNEL_AVX512), avx512);
    EXPECT_EQ(ringKernelAvailable(RING_KERNEL_AVX2), avx2);
#else
    GTEST_SKIP() << "no AVX2 or AVX-512 to ask about, or no compiler runtime's answer to compare with";
#endif
}

// The decisions on what CPUID and XGETBV report: a variant needs its instructions and the
// operating system's saving of its registers (for AVX-512 the opmask and both halves of the
// ZMM state), and AVX-512 needs AVX2 too.
TEST(CpuQuery, DecidesFromTheCpuAndTheOperatingSystem)
{
#if RING_TARGET_X86_64
    const unsigned OSXSAVE_AVX = 1u << 27 | 1u << 28, AVX2 = 1u << 5, AVX512F = 1u << 16;
    const unsigned long long YMM = 0x6, ZMM = 0xe6;
    struct Case {
        const char *what;
        RingCpuFacts cpu;
        bool avx2, avx512;
    };
    const Case cases[] = {
        {"AVX-512F, every state saved", {OSXSAVE_AVX, AVX2 | AVX512F, ZMM}, true, true},
        {"AVX-512F and the rest of leaf 7", {OSXSAVE_AVX, 0xffffffffu, 0xff}, true, true},
        {"AVX2 alone", {OSXSAVE_AVX, AVX2, YMM}, true, false},
        {"AVX-512F, the opmask not saved", {OSXSAVE_AVX, AVX2 | AVX512F, ZMM & ~0x20ull}, true, false},
        {"AVX-512F, the upper halves of ZMM0-15 not saved", {OSXSAVE_AVX, AVX2 | AVX512F, ZMM & ~0x40ull}, true, false},
        {"AVX-512F, ZMM16-31 not saved", {OSXSAVE_AVX, AVX2 | AVX512F, ZMM & ~0x80ull}, true, false},
        {"AVX-512F, only the YMM state saved", {OSXSAVE_AVX, AVX2 | AVX512F, YMM}, true, false},
        {"AVX-512F without AVX2", {OSXSAVE_AVX, AVX512F, ZMM}, false, false},
        {"AVX-512F, the YMM state not saved", {OSXSAVE_AVX, AVX2 | AVX512F, ZMM & ~0x4ull}, false, false},
        {"no OSXSAVE (XCR0 unread)", {1u << 28, AVX2 | AVX512F, 0}, false, false},
        {"no AVX bit", {1u << 27, AVX2 | AVX512F, ZMM}, false, false},
        {"no leaf 7", {OSXSAVE_AVX, 0, ZMM}, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ringCpuRunsAvx2(c.cpu), c.avx2) << c.what;
        EXPECT_EQ(ringCpuRunsAvx512(c.cpu), c.avx512) << c.what;
    }
#else
    GTEST_SKIP() << "no x86-64 CPU query on this target";
#endif
}

// RINGMECH_KERNEL: a lane variant this CPU runs is followed; anything else leaves the widest,
// with one line of warning that names the setting, what runs here and what runs instead.
TEST(KernelSetting, FollowsAnAvailableLaneVariantAndWarnsOtherwise)
{
    const RingKernel widest = ringKernelWidest();
    char warning[256];
    for (const char *unset : {static_cast<const char *>(nullptr), ""}) {
        EXPECT_EQ(ringKernelFromSetting(unset, widest, warning, sizeof warning), widest);
        EXPECT_STREQ(warning, "");
    }
    for (int k = 0; k < RING_KERNEL_COUNT; ++k) {
        const RingKernel kernel = static_cast<RingKernel>(k);
        const char *name = ringKernelName(kernel);
        const bool followed = kernel != RING_KERNEL_REFERENCE && ringKernelAvailable(kernel);
        EXPECT_EQ(ringKernelFromSetting(name, widest, warning, sizeof warning), followed ? kernel : widest) << name;
        if (followed) {
            EXPECT_STREQ(warning, "") << name;
            continue;
        }
        const std::string text = warning;
        EXPECT_EQ(text.find(std::string("ringmech:kernelSetting: RINGMECH_KERNEL=") + name + " ignored"), 0u) << text;
        EXPECT_NE(text.find(std::string("running ") + ringKernelName(widest) + "\n"), std::string::npos) << text;
        EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
    }
    for (const char *other : {"AVX2", "avx", "sse2 ", "unknown", "avx512avx512avx512avx512avx512avx512avx512avx512"}) {
        EXPECT_EQ(ringKernelFromSetting(other, widest, warning, sizeof warning), widest) << other;
        EXPECT_NE(std::string(warning).find("ignored"), std::string::npos) << other;
    }
    EXPECT_EQ(ringKernelFromSetting("bogus", widest, warning, 8), widest) << "a short buffer";
    EXPECT_EQ(std::string(warning).size(), 7u);
    // Without a setting in the environment (ctest sets none for this test), the widest runs.
    if (std::getenv("RINGMECH_KERNEL") == nullptr) {
        EXPECT_EQ(ringKernelChosen(), widest);
    }
}

}  // namespace
