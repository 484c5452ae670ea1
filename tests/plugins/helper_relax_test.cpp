// ringmech_relax, the compiled helper of ringmech.relax, through the stand-in host's loader:
// the same descent as RING_RELAX bit for bit on many rings (positions, forces, energy, flag),
// the step count the model reports, no argument written, arguments that may share storage,
// its counts, result shapes, exports and version report.
#include "expect.h"
#include "host_calls.h"

using namespace ringtest;

namespace {

const char *const HELPER = "ringmech_relax";
const int ARGUMENTS = 25, RESULTS = 11;

// Step length, step count and energy argument of one descent.
struct Descent {
    double stepLength, stepCount, energy;
};

// Short and long descents, ones the energy check stops early, late or never, and calls that
// run no step.
const Descent DESCENTS[] = {
    {1e-3, 1, INFINITY}, {1e-3, 40, INFINITY}, {2e-2, 40, INFINITY}, {0.3, 5, INFINITY},
    {1e-3, 3, -INFINITY}, {1e-3, 2.5, NAN},   {-1e-3, 20, INFINITY}, {1e-3, 0, 7.0},
    {1e-3, NAN, 7.0},     {0.0, 2, INFINITY},
};

// The number of steps that moved the ring, as the model counts them, on copies.
double modelSteps(const std::vector<Array> &args)
{
    std::vector<Values> v;
    for (const Array &a : args) v.push_back(a.values());
    const RingState state = {v[0].data(), v[1].data(), v[2].data(), v[3].data()};
    const RingParameters p = parametersOf(v);
    Forces f;
    double energy = v[24][0], accepted = 0.0, steps = -1.0;
    relaxRing(state, p, v[22][0], v[23][0], &energy, {f.fax.data(), f.fay.data(), f.fbx.data(), f.fby.data(), nullptr},
              &accepted, &steps);
    return steps;
}

// Fresh arguments of one call: the positions as given (any shapes), the coefficients, then
// the descent's three scalars.
std::vector<Array> arguments(const std::vector<Array> &positions, const Coefficients &c, const Descent &d)
{
    std::vector<Array> args;
    for (const Array &p : positions) args.push_back(Array::matrix(p.rows(), p.columns(), p.values()));
    for (const Values *v : c.ordered()) args.push_back(Array::row(*v));
    args.push_back(Array::scalar(d.stepLength));
    args.push_back(Array::scalar(d.stepCount));
    args.push_back(Array::scalar(d.energy));
    return args;
}

// How a descent ended.
enum Ending { NO_STEP, REJECTED_FIRST, REJECTED_LATER, EVERY_STEP, ENDINGS };

// One call of ringmech_relax against RING_RELAX on fresh copies of the same arguments; counts
// how it ended in `endings`.
void expectSameDescent(const std::vector<Array> &positions, const Coefficients &c, const Descent &d,
                       int *endings = nullptr)
{
    SCOPED_TRACE(::testing::Message() << "step length " << d.stepLength << ", step count "
                                      << d.stepCount << ", energy " << d.energy);
    std::vector<Array> raw = arguments(positions, c, d);
    const CallResult expected = plugin("RING_RELAX").call(5, raw);
    ASSERT_TRUE(expected.ok) << expected.message;

    const std::vector<Array> args = arguments(positions, c, d);
    const Values before = valuesOf(args);
    const double steps = modelSteps(args);
    const CallResult r = plugin(HELPER).call(RESULTS, args);
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.results.size(), static_cast<std::size_t>(RESULTS));
    EXPECT_PRED_FORMAT2(sameBitsVectors, valuesOf(args), before) << "an argument changed";

    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(coordinateName(k));
        // Positions: the whole array RING_RELAX leaves in argument k, in its shape.
        EXPECT_EQ(r.results[k].rows(), raw[k].rows());
        EXPECT_EQ(r.results[k].columns(), raw[k].columns());
        EXPECT_PRED_FORMAT2(sameBitsVectors, r.results[k].values(), raw[k].values());
        // Forces: RING_RELAX's results, shaped like argument 0.
        EXPECT_EQ(r.results[4 + k].rows(), expected.results[k].rows());
        EXPECT_EQ(r.results[4 + k].columns(), expected.results[k].columns());
        EXPECT_PRED_FORMAT2(sameBitsVectors, r.results[4 + k].values(), expected.results[k].values());
    }
    for (int k = 8; k < RESULTS; ++k) {
        EXPECT_EQ(r.results[k].rows(), 1u) << "result " << k;
        EXPECT_EQ(r.results[k].columns(), 1u) << "result " << k;
    }
    EXPECT_SAME_BITS(r.results[8].values()[0], raw[24].values()[0]);   // energy
    EXPECT_SAME_BITS(r.results[9].values()[0], expected.results[4].values()[0]);  // accepted
    EXPECT_SAME_BITS(r.results[10].values()[0], steps);
    if (endings) {
        const bool accepted = r.results[9].values()[0] == 1.0;
        ++endings[accepted ? (steps == 0.0 ? NO_STEP : EVERY_STEP)
                           : (steps == 0.0 ? REJECTED_FIRST : REJECTED_LATER)];
    }
}

std::vector<Array> rowPositions(const Ring &ring)
{
    std::vector<Array> p;
    for (int k = 0; k < 4; ++k) p.push_back(Array::row(ring.coordinate(k)));
    return p;
}

}  // namespace

// Every sample ring, under coefficients whose limits bind, the default ones and zero
// coefficients, with each descent of the table: rejected at the first step, later, or never.
TEST(HelperRelax, EqualsRingRelaxBitForBit)
{
    Coefficients binding = defaultCoefficients();
    binding.aRadiusMax[0] = 1.01;
    binding.bRadiusMax[0] = 0.81;
    const Coefficients sets[] = {binding, defaultCoefficients(), zeroCoefficients()};
    int calls = 0, endings[ENDINGS] = {};
    for (const Ring &ring : sampleRings())
        for (const Coefficients &c : sets)
            for (const Descent &d : DESCENTS) {
                SCOPED_TRACE(::testing::Message() << "call " << calls);
                expectSameDescent(rowPositions(ring), c, d, endings);
                ++calls;
            }
    const char *names[ENDINGS] = {"ran no step", "were rejected at the first step",
                                  "were rejected later", "ran every step"};
    for (int e = 0; e < ENDINGS; ++e)
        EXPECT_GT(endings[e], 10) << "only " << endings[e] << " of " << calls << " calls " << names[e];
}

// Positions of other shapes and lengths: each copy keeps its argument's shape and every
// element, the elements past 80 as they were; the forces take argument 0's shape.
TEST(HelperRelax, CopiesKeepEachArgumentsShape)
{
    const Ring ring = perturbedRing(7);
    const Coefficients c = defaultCoefficients();
    std::vector<Array> positions = {hostArray(ring.ax, 1, 100, NAN), hostArray(ring.ay, 80, 1),
                                    hostArray(ring.bx, 10, 10, -0.0), hostArray(ring.by, 2, 50, 9.5)};
    for (const Descent &d : DESCENTS) expectSameDescent(positions, c, d);
    positions[0] = hostArray(ring.ax, 100, 1, 3.25);
    for (const Descent &d : DESCENTS) expectSameDescent(positions, c, d);
}

// Nothing is written, so one array may stand in several positions, those of the ring and
// the energy included: the results are those of separate arrays with the same values.
TEST(HelperRelax, ArgumentsMayShareStorage)
{
    const Ring ring = perturbedRing(9);
    const Coefficients c = defaultCoefficients();
    Ring same = ring;
    same.ay = same.ax;
    same.by = same.bx;
    const Descent d = {1e-3, 10, INFINITY};
    std::vector<Array> separate = arguments(rowPositions(same), c, d);
    std::vector<Array> shared = arguments(rowPositions(same), c, d);
    shared[1] = shared[0];
    shared[3] = shared[2];
    shared[24] = shared[23] = shared[22] = Array::scalar(1e-3);  // one array, three positions
    separate[23] = Array::scalar(1e-3);
    separate[24] = Array::scalar(1e-3);
    const Values before = valuesOf(shared);
    const CallResult a = plugin(HELPER).call(RESULTS, shared);
    const CallResult b = plugin(HELPER).call(RESULTS, separate);
    ASSERT_TRUE(a.ok) << a.message;
    ASSERT_TRUE(b.ok) << b.message;
    EXPECT_PRED_FORMAT2(sameBitsVectors, valuesOf(shared), before);
    for (int k = 0; k < RESULTS; ++k)
        EXPECT_PRED_FORMAT2(sameBitsVectors, a.results[k].values(), b.results[k].values()) << "result " << k;
}
