// relaxRings against relaxRing: every ring of a batch, in every variant, ends with the bits
// the reference variant's relaxRing gives that ring alone (positions, forces, energy, the
// accepted flag and the count of accepted steps), whatever the batch's size and however its
// rings' descents end: at the first step, late, never, or without a step.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "rings.h"

using namespace ringtest;

namespace {
const double INF = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

// One ring's relaxRing call: its ring and coefficients, and output storage filled with values
// no relaxation produces, so that whatever a call writes or leaves shows.
struct Job {
    RingCase ring;
    Forces forces;
    double stepLength, stepCount, energy, accepted = NaN, acceptedSteps = -7.5;
    bool counted;

    RingRelaxation arguments()
    {
        return {ring.state(), ring.view(), stepLength, stepCount, &energy, forces.view(), &accepted,
                counted ? &acceptedSteps : nullptr};
    }
    std::vector<Values> results() const
    {
        return {ring.ax, ring.ay, ring.bx, ring.by, forces.fax, forces.fay, forces.fbx, forces.fby,
                {energy, accepted, acceptedSteps}};
    }
};

// The generated rings with mixed runs: step lengths from none to far too long (rejected
// late, or at once), step counts from NaN, 0 and 2.5 to 60, energy arguments of +inf, NaN
// (every energy passes), the ring's own (the first step passes by equality) and one ulp
// below it (rejected at the first step). Rings of one family lie next to each other, so
// lanes side by side end at different steps.
std::vector<Job> jobs()
{
    struct Run {
        double stepLength, stepCount, energy;
        int ownEnergy;  // 1: the ring's own energy; 2: one ulp below it
    };
    const Run runs[] = {{1e-3, 40, INF, 0}, {2e-2, 25, NaN, 0}, {1e-4, 2.5, INF, 0}, {0.0, 1, INF, 0},
                        {1e-3, 3, INF, 1},  {1e-3, 3, INF, 2},  {5.0, 10, INF, 0},  {-1e-3, 5, INF, 0},
                        {1e-3, 0, INF, 0},  {1e-3, NaN, INF, 0}, {3e-3, 60, INF, 0}, {1e-2, 7, INF, 1},
                        {-1e-9, 5, INF, 0}};
    const int RUNS = sizeof runs / sizeof runs[0];
    std::vector<Job> all;
    int index = 0;
    for (const RingCase &ring : allRings()) {
        const Run &run = runs[index % RUNS];
        Job job = {ring, Forces(), run.stepLength, run.stepCount, run.energy, NaN, -7.5, index % 5 != 3};
        for (int k = 0; k < 4; ++k) job.forces.component(k) = garbage(RING_NODES);
        if (run.ownEnergy != 0) {
            Forces first;
            RingCase copy = ring;
            evaluateRingWith(RING_KERNEL_REFERENCE, copy.state(), copy.view(), first.view(), nullptr);
            job.energy = run.ownEnergy == 1 ? first.energy : std::nextafter(first.energy, -INF);
        }
        all.push_back(job);
        ++index;
        if (index % 8 == 0) {  // a long descent between every eight: a ring that relaxes
            const int seed = index / 8;
            Job descent = {{}, Forces(), 1e-3 + 5e-4 * (seed % 4), 20.0 + (37 * seed) % 250, INF, NaN, -7.5, true};
            static_cast<Ring &>(descent.ring) = perturbedRing(1000 + seed);
            static_cast<Coefficients &>(descent.ring) = defaultCoefficients();
            descent.ring.label = "descent " + std::to_string(seed);
            all.push_back(descent);
        }
    }
    return all;
}

// The oracle: the reference variant's relaxRing on each job alone.
std::vector<Job> expected(std::vector<Job> all)
{
    for (Job &job : all) {
        const RingRelaxation r = job.arguments();
        relaxRingWith(RING_KERNEL_REFERENCE, r.state, r.parameters, r.stepLength, r.stepCount, r.energy,
                      r.forces, r.accepted, r.acceptedSteps);
    }
    return all;
}

struct Batch {
    std::string name;
    bool shipped;
    RingKernel variant;
};

void PrintTo(const Batch &batch, std::ostream *out) { *out << batch.name; }

std::vector<Batch> batches()
{
    std::vector<Batch> all = {{"shipped", true, ringKernelChosen()}};
    for (int k = 0; k < RING_KERNEL_COUNT; ++k)
        all.push_back({ringKernelName(static_cast<RingKernel>(k)), false, static_cast<RingKernel>(k)});
    return all;
}

class BatchTest : public ::testing::TestWithParam<Batch> {
protected:
    void SetUp() override
    {
        if (!GetParam().shipped && !ringKernelAvailable(GetParam().variant))
            GTEST_SKIP() << GetParam().name << " is not available here";
    }
    // Relaxes jobs[first..first+count) as one batch.
    void relax(std::vector<Job> &jobs, std::size_t first, std::size_t count) const
    {
        std::vector<RingRelaxation> rings;
        for (std::size_t k = first; k < first + count; ++k) rings.push_back(jobs[k].arguments());
        if (GetParam().shipped) relaxRings(rings.data(), static_cast<int>(count));
        else relaxRingsWith(GetParam().variant, rings.data(), static_cast<int>(count));
    }
    // Every job agrees with the oracle.
    static void check(const std::vector<Job> &got, const std::vector<Job> &want, const std::string &how)
    {
        int failures = 0;
        for (std::size_t k = 0; k < got.size(); ++k) {
            const std::string difference = firstDifference(got[k].results(), want[k].results());
            if (!difference.empty() && ++failures <= 10)
                ADD_FAILURE() << how << ", ring " << k << " (" << got[k].ring.label << "): " << difference
                              << " (arrays: ax ay bx by fax fay fbx fby, then energy accepted acceptedSteps)";
        }
        EXPECT_EQ(failures, 0) << how;
    }
};

// Every generated ring in one batch of about 1 740, and in batches of 1, 2, 3, 5, 7, 8, 9, 13,
// 16 and 17 rings taken in turn (sizes below, at and above each lane count of 2, 4 and 8).
TEST_P(BatchTest, EveryRingAsRelaxedAlone)
{
    const std::vector<Job> start = jobs();
    const std::vector<Job> want = expected(start);

    std::vector<Job> whole = start;
    relax(whole, 0, whole.size());
    check(whole, want, "one batch of " + std::to_string(whole.size()));

    std::vector<Job> pieces = start;
    const std::size_t sizes[] = {1, 2, 3, 5, 7, 8, 9, 13, 16, 17};
    const std::size_t SIZES = sizeof sizes / sizeof sizes[0];
    for (std::size_t first = 0, k = 0; first < pieces.size(); ++k) {
        const std::size_t count = std::min(sizes[k % SIZES], pieces.size() - first);
        relax(pieces, first, count);
        first += count;
    }
    check(pieces, want, "batches of 1 to 17");
}

// Rings that share their coefficients, and a batch whose rings all end without a step or at
// the first: nothing but the flags is written for the first, and the rejected step's forces
// and energy for the second.
TEST_P(BatchTest, SharedCoefficientsAndRingsWithoutSteps)
{
    std::vector<Job> start;
    const std::vector<RingCase> rings = randomRings(9);
    const Coefficients shared = rings[0];
    for (std::size_t k = 0; k < rings.size(); ++k) {
        Job job = {rings[k], Forces(), 1e-3, k % 3 == 0 ? 0.0 : k % 3 == 1 ? NaN : 30.0, INF, NaN, -7.5, true};
        static_cast<Coefficients &>(job.ring) = shared;
        for (int c = 0; c < 4; ++c) job.forces.component(c) = garbage(RING_NODES);
        start.push_back(job);
    }
    std::vector<Job> sharing = start;
    std::vector<RingRelaxation> arguments;
    for (Job &job : sharing) {
        arguments.push_back(job.arguments());
        arguments.back().parameters = sharing[0].ring.view();
    }
    if (GetParam().shipped) relaxRings(arguments.data(), static_cast<int>(arguments.size()));
    else relaxRingsWith(GetParam().variant, arguments.data(), static_cast<int>(arguments.size()));
    check(sharing, expected(start), "shared coefficients");

    std::vector<Job> stopped = start;
    for (std::size_t k = 0; k < stopped.size(); ++k) {
        stopped[k].stepCount = k % 2 ? 0.0 : 5.0;
        stopped[k].energy = k % 2 ? 3.5 : -INF;  // -inf: every step is rejected
    }
    const std::vector<Job> want = expected(stopped);
    relax(stopped, 0, stopped.size());
    check(stopped, want, "no steps, or rejected at once");

    relax(stopped, 0, 0);  // an empty batch reads and writes nothing
    check(stopped, want, "an empty batch");
}

INSTANTIATE_TEST_SUITE_P(Variants, BatchTest, ::testing::ValuesIn(batches()),
                         [](const ::testing::TestParamInfo<Batch> &info) { return info.param.name; });

}  // namespace
