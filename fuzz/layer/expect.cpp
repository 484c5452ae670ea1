// The checks every entry's results share (expect.h).
#include "expect.h"

#include <cmath>

#include "bytes.h"
#include "entry.h"
#include "query.h"

namespace fuzz {

// Holds an entry's results against the input arrays and the values computed by the model.
// expectStruct pins down a struct's fields, and the checks for refusals, rings and forces call it
// before they read a field. Shapes are likewise tested before values, so the code that reads
// relies on expect() not returning when its condition is false. refusalOf tells a refusal from a
// normal result, and expectRefusal tests what a refusal contains.
void expectStruct(const mxArray *s, const std::vector<std::string> &names, const std::string &what)
{
    expect(oneStruct(s), what + " is not a 1x1 struct");
    std::string got;
    for (const std::string &name : fieldNames(s)) got += (got.empty() ? "" : ", ") + name;
    expect(fieldNames(s) == names, what + " has the wrong fields: " + got);
}

double scalarOf(const mxArray *s, const char *name, const std::string &what)
{
    expect(realMatrix(fieldOf(s, name), 1, 1), what + "." + name + " is not a real double scalar");
    return valueOf(fieldOf(s, name));
}

void expectValues(const mxArray *a, std::size_t rows, std::size_t columns, const Values &want,
                  const std::string &what)
{
    expect(realMatrix(a, rows, columns), what + " has the wrong class or shape");
    expect(identical(valuesOf(a), want), what + " differs from the model called directly");
}

void expectRefusal(const mxArray *f)
{
    const EntryInfo &e = entry();
    expectStruct(f, {"message", "identifier"}, "the refusal");
    const std::string message = textOf(fieldOf(f, "message")), id = textOf(fieldOf(f, "identifier"));
    const std::string prefix = std::string(e.function) + ": ";
    // The message must be longer than the prefix, so a bare function name and colon with no reason
    // after it fails too.
    expect(textRow(fieldOf(f, "message")) && message.size() > prefix.size() &&
               message.compare(0, prefix.size(), prefix) == 0,
           "the refusal's message does not start with \"" + prefix + "\": " + message);
    bool known = false;
    // The table lists identifiers without their namespace: an entry m matches only "ringmech:"
    // followed by the whole of m.
    for (const std::string &m : e.refusals) known = known || id == "ringmech:" + m;
    expect(textRow(fieldOf(f, "identifier")) && known, "unknown refusal identifier " + id);
}

const mxArray *refusalOf(const std::vector<Array> &results)
{
    const mxArray *last = results.back().get();
    // A run entry's last result is a struct both for a run and for a refusal, so the identifier
    // field has to tell them apart; a last result without it yields null.
    if (isRunEntry()) return oneStruct(last) && hasFields(last, {"identifier"}) ? last : nullptr;
    return emptyDouble(last) ? nullptr : last;
}

void expectRingLike(const mxArray *got, const mxArray *input, const Values *coordinates, const std::string &what)
{
    expectStruct(got, fieldNames(input), what);
    for (const std::string &name : fieldNames(input)) {
        const mxArray *g = fieldOf(got, name), *i = fieldOf(input, name);
        // Stays -1 for a field that is not a coordinate; otherwise it is the index in RING_FIELDS,
        // which is also the order of `coordinates`.
        int c = -1;
        for (int k = 0; k < 4; ++k)
            if (name == RING_FIELDS[k]) c = k;
        if (c < 0) {
            expect(bytesOf(g) == bytesOf(i), what + "." + name + " changed");
        } else {
            expect(realMatrix(g, mxGetM(i), mxGetN(i)), what + "." + name + " has the wrong shape");
            if (coordinates) expect(identical(valuesOf(g), coordinates[c]), what + "." + name + " differs from the model");
        }
    }
}

void expectForces(const mxArray *forces, const mxArray *input, const Values *want, const std::string &what)
{
    static const char *const names[] = {"fax", "fay", "fbx", "fby"};
    expectStruct(forces, {names, names + 4}, what);
    const mxArray *ax = fieldOf(input, "ax");
    for (int c = 0; c < 4; ++c) {
        const mxArray *f = fieldOf(forces, names[c]);
        expect(realMatrix(f, mxGetM(ax), mxGetN(ax)), what + "." + names[c] + " is not shaped like ring.ax");
        if (want) expect(identical(valuesOf(f), want[c]), what + "." + names[c] + " differs from the model");
    }
}

double largest(const Values f[4])
{
    double m = 0.0;
    bool nan = false;
    for (int c = 0; c < 4; ++c)
        for (double x : f[c]) {
            // A NaN never compares greater than m, so the maximum alone would drop it: {1, NaN, 3}
            // would give 3 instead of NaN.
            nan = nan || std::isnan(x);
            if (std::fabs(x) > m) m = std::fabs(x);
        }
    return nan ? QNAN : m;
}

Values coordinatesOf(const mxArray *ring, int c) { return valuesOf(fieldOf(ring, RING_FIELDS[c])); }

}  // namespace fuzz
