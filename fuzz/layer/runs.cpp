// Runs to hand back (runs.h).
#include "runs.h"

#include <cstdint>

#include "arrays.h"
#include "batch.h"
#include "bytes.h"
#include "entry.h"
#include "expect.h"
#include "model.h"
#include "oracle.h"
#include "query.h"
#include "rings.h"
#include "single.h"
#include "slices.h"

namespace fuzz {

namespace {

const MadeRun *lastMade = nullptr;

// A failed ring's refusals with the first message changed, or one refusal more.
Array changedFailures(const Array &failures)
{
    if (!failures || !mxIsStruct(failures.get()) || failures.size() == 0)
        return Array::structure({{"message", Array::text("ringmech.relax: no")}, {"identifier", Array::text("ringmech:badRing")}});
    const Array copy = Array::structArray(1, failures.size(), fieldNames(failures.get()));
    for (std::size_t k = 0; k < failures.size(); ++k)
        for (const std::string &name : fieldNames(failures.get()))
            setElement(copy, k, name, k == 0 && name == "message" ? Array::text("ringmech.relax: changed.") : failures.field(name, k));
    return copy;
}

// One change of a run's fields (a byte for the kind, one for the field, then its bytes).
void changeRun(Input &in, Fields &fields, bool &order)
{
    const unsigned op = in.byte() % 12;
    auto &f = fields[in.byte() % fields.size()];
    const bool doubles = f.second && realDouble(f.second.get());
    switch (op) {
    case 1: {  // a copy: the made run stays as it was
        Array copy = doubles ? copyOf(f.second) : Array();
        editSpecial(in, copy);
        if (doubles) f.second = copy;
        break;
    }
    case 2: if (doubles) f.second = Array::matrix(f.second.columns(), f.second.rows(), f.second.values()); break;
    case 3: f.second = otherClass(0, f.second ? f.second.size() : 1); break;
    case 4: f.first = "gone"; break;
    case 5: fields.erase(fields.begin() + (&f - fields.data())); break;
    case 6: f.second = Array(); break;
    case 7: fields.push_back({"slice", Array::scalar(1.0)}); break;
    case 8: f.first = toggled(f.first, 1); break;
    case 9: {
        const MadeRun &other = madeRuns()[in.byte() % madeRuns().size()];
        const Array &run = other.runs[in.byte() % other.runs.size()];
        if (hasFields(run.get(), {f.first})) f.second = run.field(f.first);
        break;
    }
    case 10:
        for (auto &g : fields)
            if (g.first == "failures") g.second = changedFailures(g.second);
        break;
    case 11: order = true; break;
    default: break;
    }
}

// The made run and slice `run` is (its fields in any order), or null.
const MadeRun *madeOf(const mxArray *run)
{
    const Bytes b = sortedBytesOf(run);
    for (const MadeRun &m : madeRuns())
        for (const Array &r : m.runs)
            if (sortedBytesOf(r.get()) == b) return &m;
    return nullptr;
}

// Whether `rings` are of the form and count of the made run's first call's.
bool ringsFit(const mxArray *rings, const MadeRun &m)
{
    std::size_t count = 0, given = 0;
    const RingForm form = ringForm(rings, count), first = ringForm(m.args[0].get(), given);
    if (form != first) return false;
    if (form == FORM_ONE) return validRing(rings);
    return count == given;
}

// The fields in which `run` differs from the made slice it is closest to, for a message.
std::string changedFields(const mxArray *run)
{
    std::string best;
    std::size_t fewest = SIZE_MAX;
    for (const MadeRun &m : madeRuns())
        for (const Array &r : m.runs) {
            std::string names;
            std::size_t n = 0;
            for (const std::string &name : fieldNames(run))
                if (!hasFields(r.get(), {name}) || bytesOf(fieldOf(run, name)) != bytesOf(fieldOf(r.get(), name)))
                    names += (n++ ? ", " : "") + name;
            if (n < fewest) fewest = n, best = names;
        }
    return best;
}

// The bytes of a batch's end but its report's rows.
Bytes withoutRows(const std::vector<Array> &results)
{
    Bytes b = bytesOf({results[0], results[1]});
    const Bytes report = bytesOf(elementOf(fieldOf(results[2].get(), "report"), 0, "rows").get());
    b.insert(b.end(), report.begin(), report.end());
    return b;
}

}  // namespace

Array makeRunArgument(Input &in)
{
    if (!isRunEntry()) {
        Fields fields;
        for (const std::string &name : RUN_FIELDS) fields.push_back({name, Array::scalar(0.0)});
        return Array::structure(fields);
    }
    const unsigned which = in.byte() % (madeRuns().size() + 1);
    lastMade = which < madeRuns().size() ? &madeRuns()[which] : &otherEntrysRun();
    const Array &run = lastMade->runs[in.byte() % lastMade->runs.size()];
    Fields fields;
    for (const std::string &name : run.fieldNames()) fields.push_back({name, run.field(name)});
    const unsigned changes = in.byte() % 4;
    bool order = false;
    for (unsigned k = 0; k < changes && !fields.empty(); ++k) changeRun(in, fields, order);
    Fields distinct = distinctFields(fields);
    rotate(in, distinct, order);
    return Array::structure(distinct);
}

Array ringsAfterRun(Input &in, const std::vector<Values> &d)
{
    const unsigned b = in.byte() % 8;
    if (b == 7 || !lastMade) {
        const unsigned which = in.byte() % 3;
        return which == 0 ? makeRing(in, d) : which == 1 ? makeRings(in, d) : makeRingSet(in);
    }
    return b == 6 ? madeRuns()[in.byte() % madeRuns().size()].args[0] : lastMade->args[0];
}

void checkResumed(const std::vector<Array> &args, const std::vector<Array> &results)
{
    const MadeRun *m = madeOf(args[0].get());
    const bool fits = m && ringsFit(args[1].get(), *m);
    if (const mxArray *failure = refusalOf(results)) {
        expect(!fits, "the run a slice returned was refused, with its rings: " + textOf(fieldOf(failure, "message")));
        expectRefusal(failure);
        expect(textOf(fieldOf(failure, "identifier")) == "ringmech:badRun", "a run handed back was refused, but not as badRun");
        for (int k = 0; k < 2; ++k) expect(emptyDouble(results[k].get()), "a refused run with a result not empty");
        return;
    }
    expect(m, "a run that no slice returned was accepted (changed: " + changedFields(args[0].get()) + ")");
    std::size_t count = 0, given = 0;
    expect(fits, "a run was accepted with rings of another form or count than its first call's: form " +
                     std::to_string(ringForm(args[1].get(), count)) + " of " + std::to_string(count) + ", not " +
                     std::to_string(ringForm(m->args[0].get(), given)) + " of " + std::to_string(given));
    const Followed f = followRun(results, args[1], m->rings, runSettings(m->args));
    if (bytesOf(args[1].get()) == bytesOf(m->args[0].get())) {
        expect(bytesOf(f.results) == bytesOf(m->end), "going on with a slice's run gave other results than the run made whole");
        return;
    }
    // Other rings of the same form and count: the end's values. Only the ring of a run of one
    // ring and a ring set are built like the rings given; of a batch's other rings only the
    // shapes of the coordinates are read (report.rows).
    if (m->rings > 1 && ringForm(args[1].get(), count) != FORM_SET) {
        expectRows(fieldOf(f.run(), "report"), args[1].get());
        expect(withoutRows(f.results) == withoutRows(m->end), "a run handed back with other rings ended otherwise");
        return;
    }
    Values coordinates[4];
    for (int c = 0; c < 4; ++c) coordinates[c] = coordinatesOf(m->end[0].get(), c);
    expectRingLike(f.ring(), args[1].get(), coordinates, "the rings of a run handed back with other rings");
    for (int k = 1; k < 3; ++k)
        expect(valueBytesOf(f.results[k].get()) == valueBytesOf(m->end[k].get()), "a run handed back with other rings ended otherwise");
}

}  // namespace fuzz
