// ringmech_relax_batch through the stand-in host's loader: every column of every result bit
// for bit what ringmech_relax returns for that column alone, on many rings in batches of
// sizes that are and are not multiples of the lane counts, with per-ring and shared
// coefficients and descents; empty batches; no argument written; arguments that share
// storage; every refusal; its counts, exports and version report.
#include "expect.h"
#include "host_calls.h"

using namespace ringtest;

namespace {

const char *const BATCH = "ringmech_relax_batch";
const char *const SINGLE = "ringmech_relax";
const int ARGUMENTS = 25, RESULTS = 11, POSITIONS = 4;

// One ring of a batch: the values of ringmech_relax's 25 arguments.
using Member = std::vector<Values>;

Member member(const Ring &ring, const Coefficients &c, double stepLength, double stepCount, double energy)
{
    Member m;
    for (int k = 0; k < POSITIONS; ++k) m.push_back(ring.coordinate(k));
    for (const Values *v : c.ordered()) m.push_back(*v);
    for (double v : {stepLength, stepCount, energy}) m.push_back({v});
    return m;
}

// The batch's arguments: argument k one column per member, or, where shared[k], the first
// member's column alone.
std::vector<Array> batchArguments(const std::vector<Member> &members, const std::vector<bool> &shared)
{
    std::vector<Array> args;
    for (int k = 0; k < ARGUMENTS; ++k) {
        const std::size_t rows = batchRelaxTable().slots[k].needed;
        const std::size_t columns = shared[k] ? 1 : members.size();
        Values v;
        for (std::size_t j = 0; j < columns; ++j) v.insert(v.end(), members[j][k].begin(), members[j][k].end());
        args.push_back(Array::matrix(rows, columns, v));
    }
    return args;
}

// The elements of column j of a result with `rows` rows.
Values column(const Array &a, std::size_t rows, std::size_t j)
{
    const Values v = a.values();
    return Values(v.begin() + j * rows, v.begin() + (j + 1) * rows);
}

// How a ring's descent ended.
enum Ending { NO_STEP, REJECTED_FIRST, REJECTED_LATER, REJECTED_NON_FINITE, EVERY_STEP, ENDINGS };

Ending endingOf(const Values &energy, const std::vector<Values> &forces, double accepted, double steps)
{
    if (accepted == 1.0) return steps == 0.0 ? NO_STEP : EVERY_STEP;
    bool finite = std::isfinite(energy[0]);
    for (const Values &f : forces)
        for (double x : f) finite = finite && std::isfinite(x);
    return !finite ? REJECTED_NON_FINITE : steps == 0.0 ? REJECTED_FIRST : REJECTED_LATER;
}

// One batch call against ringmech_relax on each column alone; the shared arguments take the
// first member's values in every member first. Counts how each ring ended in `endings`.
void expectColumnsAlone(std::vector<Member> members, const std::vector<bool> &shared, int *endings = nullptr)
{
    const std::size_t n = members.size();
    for (int k = 0; k < ARGUMENTS; ++k)
        if (shared[k])
            for (Member &m : members) m[k] = members[0][k];
    const std::vector<Array> args = batchArguments(members, shared);
    const Values before = valuesOf(args);
    const CallResult r = plugin(BATCH).call(RESULTS, args);
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.results.size(), static_cast<std::size_t>(RESULTS));
    EXPECT_PRED_FORMAT2(sameBitsVectors, valuesOf(args), before) << "an argument changed";
    for (int k = 0; k < RESULTS; ++k) {
        EXPECT_EQ(r.results[k].rows(), k < 8 ? static_cast<std::size_t>(RING_NODES) : 1u) << "result " << k + 1;
        EXPECT_EQ(r.results[k].columns(), n) << "result " << k + 1;
    }
    if (::testing::Test::HasFailure()) return;

    for (std::size_t j = 0; j < n; ++j) {
        SCOPED_TRACE(::testing::Message() << "ring " << j + 1 << " of " << n);
        const CallResult alone = plugin(SINGLE).call(RESULTS, hostRows(members[j]));
        ASSERT_TRUE(alone.ok) << alone.message;
        for (int k = 0; k < RESULTS; ++k) {
            const std::size_t rows = k < 8 ? RING_NODES : 1;
            EXPECT_PRED_FORMAT2(sameBitsVectors, column(r.results[k], rows, j), alone.results[k].values())
                << "result " << k + 1;
        }
        if (endings) {
            std::vector<Values> forces;
            for (int k = 4; k < 8; ++k) forces.push_back(alone.results[k].values());
            ++endings[endingOf(alone.results[8].values(), forces, alone.results[9].values()[0],
                               alone.results[10].values()[0])];
        }
    }
}

// Which arguments a batch shares: none, every one but the positions, or every other one.
std::vector<bool> sharing(int pattern)
{
    std::vector<bool> shared(ARGUMENTS, false);
    for (int k = POSITIONS; k < ARGUMENTS; ++k) shared[k] = pattern == 1 || (pattern == 2 && k % 2 == 0);
    return shared;
}

// Step length, step count and energy of one descent: short and long ones, ones the energy
// check stops early, late or never, calls that run no step, a step of length 0 (it moves
// nothing), and the odd counts.
const double DESCENTS[][3] = {
    {1e-3, 1, INFINITY}, {1e-3, 40, INFINITY}, {2e-2, 40, INFINITY}, {0.3, 5, INFINITY},
    {1e-3, 3, -INFINITY}, {1e-3, 2.5, NAN},   {-1e-3, 20, INFINITY}, {1e-3, 0, 7.0},
    {1e-3, NAN, 7.0},     {0.0, 2, INFINITY},
};

}  // namespace

// Every sample ring under three coefficient sets with each descent, and the non-finite
// family, in batches of 1 to 31 rings (multiples of the lane counts and not), with nothing,
// everything but the positions, or every other argument shared.
TEST(BatchRelax, EveryColumnAsRingmechRelaxAlone)
{
    Coefficients binding = defaultCoefficients();
    binding.aRadiusMax[0] = 1.01;
    binding.bRadiusMax[0] = 0.81;
    const Coefficients sets[] = {binding, defaultCoefficients(), zeroCoefficients()};
    std::vector<Member> all;
    for (const Ring &ring : sampleRings())
        for (const Coefficients &c : sets)
            for (const auto &d : DESCENTS) all.push_back(member(ring, c, d[0], d[1], d[2]));
    for (const RingCase &c : nonFiniteRings(6)) all.push_back(member(c, c, 1e-3, 10, INFINITY));
    // Interleave the descents, so that the rings of one batch stop at different steps.
    std::vector<Member> mixed;
    for (std::size_t stride = 0; stride < 7; ++stride)
        for (std::size_t k = stride; k < all.size(); k += 7) mixed.push_back(all[k]);

    const std::size_t sizes[] = {1, 2, 3, 4, 5, 7, 8, 13, 31};
    int endings[ENDINGS] = {}, batches = 0;
    for (std::size_t first = 0; first < mixed.size(); ++batches) {
        const std::size_t n = std::min(sizes[batches % 9], mixed.size() - first);
        SCOPED_TRACE(::testing::Message() << "batch " << batches << " of " << n << " rings, sharing "
                                          << batches % 3);
        expectColumnsAlone({mixed.begin() + first, mixed.begin() + first + n}, sharing(batches % 3), endings);
        first += n;
    }
    const char *names[ENDINGS] = {"ran no step", "were rejected at the first step", "were rejected later",
                                  "were rejected on a non-finite energy or force", "ran every step"};
    for (int e = 0; e < ENDINGS; ++e) EXPECT_GT(endings[e], 10) << "only " << endings[e] << " rings " << names[e];
}

// No ring: 80 x 0 positions, the coefficients 80 x 0 or one column; every result empty in
// its shape.
TEST(BatchRelax, EmptyBatch)
{
    const Member one = member(perturbedRing(3), defaultCoefficients(), 1e-3, 5, INFINITY);
    for (int pattern = 0; pattern < 3; ++pattern) {
        SCOPED_TRACE(::testing::Message() << "sharing " << pattern);
        const std::vector<bool> shared = sharing(pattern);
        std::vector<Array> args = batchArguments({one}, shared);
        for (int k = 0; k < ARGUMENTS; ++k)
            if (!shared[k]) args[k] = Array::matrix(batchRelaxTable().slots[k].needed, 0);
        const CallResult r = plugin(BATCH).call(RESULTS, args);
        ASSERT_TRUE(r.ok) << r.message;
        for (int k = 0; k < RESULTS; ++k) {
            EXPECT_EQ(r.results[k].rows(), k < 8 ? static_cast<std::size_t>(RING_NODES) : 1u) << "result " << k + 1;
            EXPECT_EQ(r.results[k].columns(), 0u) << "result " << k + 1;
        }
    }
}

// Nothing is written, so one array may stand in several positions: the results are those of
// separate arrays with the same values.
TEST(BatchRelax, ArgumentsMayShareStorage)
{
    Ring same = perturbedRing(9);
    same.ay = same.ax;
    same.by = same.bx;
    const std::vector<Member> members = {member(same, defaultCoefficients(), 1e-3, 1e-3, 1e-3),
                                         member(same, defaultCoefficients(), 1e-3, 1e-3, 1e-3)};
    const std::vector<bool> shared = sharing(1);
    std::vector<Array> separate = batchArguments(members, shared);
    std::vector<Array> one = batchArguments(members, shared);
    one[1] = one[0];
    one[3] = one[2];
    one[24] = one[23] = one[22];  // one array, three positions
    const Values before = valuesOf(one);
    const CallResult a = plugin(BATCH).call(RESULTS, one);
    const CallResult b = plugin(BATCH).call(RESULTS, separate);
    ASSERT_TRUE(a.ok) << a.message;
    ASSERT_TRUE(b.ok) << b.message;
    EXPECT_PRED_FORMAT2(sameBitsVectors, valuesOf(one), before);
    for (int k = 0; k < RESULTS; ++k)
        EXPECT_PRED_FORMAT2(sameBitsVectors, a.results[k].values(), b.results[k].values()) << "result " << k;
}

// Each kind of bad argument in each position, in batches of 3, 1 and 0 rings: refused with
// the position's sentence, nothing created, no argument changed. Shapes are written in R,
// the rows of one column of that argument, and N, the rings; a kind that gives a valid shape
// in some position (R x 1 is one for every ring but the positions) is passed over there. A
// first argument of R rows and other columns makes another N, so argument 2 is refused.
TEST(BatchRelax, Refusals)
{
    const struct Kind {
        const char *label;
        ArrayClass cls;
        const char *rows, *columns;
        bool complex, sparse;
    } kinds[] = {
        {"a row short", ArrayClass::Double, "R-1", "N", false, false},
        {"a row more", ArrayClass::Double, "R+1", "N", false, false},
        {"a column more", ArrayClass::Double, "R", "N+1", false, false},
        {"a column short", ArrayClass::Double, "R", "N-1", false, false},
        {"one column", ArrayClass::Double, "R", "1", false, false},
        {"transposed", ArrayClass::Double, "N", "R", false, false},
        {"one row of every element", ArrayClass::Double, "1", "RN", false, false},
        {"one column of every element", ArrayClass::Double, "RN", "1", false, false},
        {"empty", ArrayClass::Double, "0", "0", false, false},
        {"no column", ArrayClass::Double, "R", "0", false, false},
        {"single", ArrayClass::Single, "R", "N", false, false},
        {"int32", ArrayClass::Int32, "R", "N", false, false},
        {"logical", ArrayClass::Logical, "R", "N", false, false},
        {"char", ArrayClass::Char, "R", "N", false, false},
        {"cell", ArrayClass::Cell, "R", "N", false, false},
        {"struct", ArrayClass::Struct, "R", "N", false, false},
        {"complex", ArrayClass::Double, "R", "N", true, false},
        {"sparse", ArrayClass::Double, "R", "N", false, true},
    };
    const PluginTable &t = batchRelaxTable();
    const std::vector<Array> three = validArguments(t);
    for (std::size_t n : {3u, 1u, 0u}) {
        for (int slot = 0; slot < ARGUMENTS; ++slot) {
            const std::size_t r = t.slots[slot].needed;
            for (const Kind &kind : kinds) {
                auto size = [&](const std::string &s) -> long {
                    if (s == "R") return static_cast<long>(r);
                    if (s == "N") return static_cast<long>(n);
                    if (s == "RN") return static_cast<long>(r * n);
                    if (s == "R-1") return static_cast<long>(r) - 1;
                    if (s == "R+1") return static_cast<long>(r) + 1;
                    if (s == "N-1") return static_cast<long>(n) - 1;
                    if (s == "N+1") return static_cast<long>(n) + 1;
                    return std::stol(s);
                };
                const long rows = size(kind.rows), columns = size(kind.columns);
                if (rows < 0 || columns < 0) continue;
                const bool plain = kind.cls == ArrayClass::Double && !kind.complex && !kind.sparse;
                const bool fits = static_cast<std::size_t>(rows) == r &&
                                  (static_cast<std::size_t>(columns) == n || (slot >= POSITIONS && columns == 1));
                if (plain && fits) continue;  // a valid argument there
                std::size_t refused = slot, rings = slot == 0 ? 0 : n;
                if (slot == 0 && plain && static_cast<std::size_t>(rows) == r) refused = 1, rings = columns;
                SCOPED_TRACE(::testing::Message() << n << " rings, argument " << slot + 1 << " ("
                                                  << t.slots[slot].name << ") " << kind.label);

                std::vector<Array> args;  // the first n columns of the valid arguments
                for (const Array &a : three) {
                    const Values v = a.values();
                    const std::size_t keep = a.columns() == 1 ? 1 : n;
                    args.push_back(Array::matrix(a.rows(), keep, Values(v.begin(), v.begin() + a.rows() * keep)));
                }
                std::vector<Held> h = heldAll(args);
                if (plain)
                    h[slot] = held(hostArray(garbage(rows * columns), rows, columns));
                else
                    h[slot] = makeHeld(kind.cls, rows, columns, kind.complex, kind.sparse);
                const std::vector<Bytes> before = bytesOf(h);
                const CallResult call = plugin(BATCH).call(RESULTS, arraysOf(h));
                EXPECT_FALSE(call.ok);
                EXPECT_EQ(call.identifier, "ringmech_relax_batch:invalidArgument");
                EXPECT_EQ(call.message, batchInvalidMessage(t, static_cast<int>(refused), rings));
                EXPECT_TRUE(call.results.empty());
                EXPECT_TRUE(call.created.empty());
                EXPECT_EQ(bytesOf(h), before);
            }
        }
    }
}
