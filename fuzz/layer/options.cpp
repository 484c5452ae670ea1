// Option names and values (options.h).
#include "options.h"

#include "arrays.h"
#include "entry.h"
#include "query.h"
#include "rings.h"

namespace fuzz {

// Turns input bytes into option names and values, and reads name-value pairs back out of an
// argument list. The generating functions draw bytes from Input in a fixed order, so one byte more
// or less shifts whatever is generated afterwards. Names and values depend on entry(), the entry
// being called. On the reading side, givenOr rests on optionValue, which rests on optionsGiven;
// the pointers they pass along refer to the arrays in the argument list.
const char *const UNKNOWN_NAMES[12] = {"Stepz", "Step",  "StepLengths", "ring", "coef",   "state",
                                       "aRadius", "Profile", "Record",    "X",    " Steps", "Steps "};

Array makeName(Input &in)
{
    // The modulo by options.size() below needs a non-empty list, so an entry without options
    // borrows the names of the others.
    const std::vector<std::string> &options = entry().options.empty() ? anyOptions() : entry().options;
    switch (in.byte() % 8) {
    case 3: {
        const unsigned c = in.byte() % RING_COEFFICIENT_COUNT;
        return Array::text(toggled(COEFFICIENT_NAMES[c], in.byte()));
    }
    case 4: return Array::text(UNKNOWN_NAMES[in.byte() % 12]);
    case 5: return Array::make(ArrayClass::Char, 1, 0);
    case 6: {
        const std::string name = options[in.byte() % options.size()];
        // "Steps" becomes a 5x1 or a 2x5 char array here; textRow takes neither, as it wants
        // exactly one row.
        return in.byte() % 2 ? charMatrix(name.size(), 1, name) : charMatrix(2, name.size(), name);
    }
    case 7: {
        std::string text(in.byte() % 12, ' ');
        for (char &c : text) c = static_cast<char>(in.byte());
        return Array::text(text);
    }
    default: {
        const std::string name = options[in.byte() % options.size()];
        return Array::text(toggled(name, in.byte()));
    }
    }
}

Array validValue(Input &in, const std::string &o)
{
    const unsigned b = in.byte();
    const auto pick = [&](const Values &v) { return Array::scalar(v[b % v.size()]); };
    const auto rows = [&](const std::vector<Values> &v) { return Array::row(v[b % v.size()]); };
    // The first matching line returns, so the lines for one entry must stand before the general
    // StepLength and Steps lines. Balance's Steps list has 1e300 but no Inf, because its rule
    // takes whole finite counts only.
    if (isEntry(INSPECT) && o == "StepLength") return pick({0.005, 1e-3, 1.0, 1e-300});
    if (isEntry(BALANCE) && o == "StepLength") return pick({0.005, 1e-3, 0.05, 1.0, 1e-300});
    if (isEntry(BALANCE) && o == "Steps") return pick({6, 0, 1, 2, 3, 1e300});
    if (o == "Tolerance") return pick({1e-8, 0.0, -0.0, 1e-3, 1.0, 1e300});
    if (o == "MinEdge") return pick({1e-4, 0.0, 1e-2, 0.05, 1e300});
    if (o == "Barrier") return Array::text(toggled(b % 2 ? "conservative" : "specified", b / 2));
    if (o == "StepLength") return pick({2e-4, 1e-3, 5e-3, 0.05, 1.0, 1e-300, 4.9406564584124654e-324});
    // Inf is valid for Steps alone, yet recordable refuses it together with RecordRings true.
    if (o == "Steps") return pick({20, 0, 1, 2, 5, 100, INF});
    if (o == "Energy") return pick({INF, 1e3, 0.0, -INF, QNAN, -0.0});
    if (o == "Halvings") return pick({2, 0, 1, 5});
    if (o == "ForceTolerance") return pick({1e-3, 0, 1.0, INF, 1e300});
    if (o == "CheckEvery") return pick({7, 1, 3, 100});
    if (o == "RecordEvery") return pick({3, 1, 10, 100});
    if (o == "Threads") return pick({1, 2, 3, 4});
    if (o == "TimeLimit") return pick({0.0, INF, 3600.0, -0.0, 0.25, 1e300});
    // b % 4 gives logical true, logical false, 1.0 and 0.0 for 0 to 3, the forms flagValue
    // accepts.
    if (o == "RecordRings" || o == "Progress" || o == "Terms") return b % 4 < 2 ? Array::logical(b % 4 == 0) : Array::scalar(b % 4 == 2 ? 1.0 : 0.0);
    if (o == "ProfileAmp") return rows({{1.5, 0, 0}, {1.5, -0.75, 2.0}, {0, 0, 0}});
    if (o == "ProfileWidth") return rows({{0.9, 1.7, 0.6}, {1, 1, 1}, {0, -1, 1e-300}});
    if (o == "Uniform") return rows({{0.25, -3.0, 1e-3, 42.0}, {0, 0, 0, 0}});
    if (o == "Pair") return rows({{0.125, -6.5}, {0, 0}});
    return Array::scalar(1.0);
}

Array perRingValue(Input &in, const std::string &option, std::size_t n)
{
    std::size_t rows = 1, columns = n;
    switch (in.byte() % 8) {
    case 3: case 4: break;
    case 5: rows = n, columns = 1; break;
    case 6: columns = in.byte() % 2 ? n + 1 : (n > 0 ? n - 1 : 0); break;
    case 7: rows = 2; break;
    default: return validValue(in, option);
    }
    Values v;
    // Takes just the first element of each value, so the option must be a numeric one, as the
    // per-ring options in the oracle's rules are.
    for (std::size_t k = 0; k < rows * columns; ++k) v.push_back(validValue(in, option).data()[0]);
    return Array::matrix(rows, columns, v);
}

bool optionsGiven(const std::vector<Array> &args, std::size_t from, const std::vector<std::string> &options,
                  std::vector<const mxArray *> &given)
{
    given.assign(options.size(), nullptr);
    // The size is compared first because the unsigned subtraction would wrap round for a list
    // shorter than `from`.
    if (args.size() < from || (args.size() - from) % 2 != 0) return false;
    for (std::size_t k = from; k < args.size(); k += 2) {
        std::string name;
        if (!textRow(args[k].get(), &name)) return false;
        const int o = nameIndex(name, options);
        if (o < 0) return false;
        given[o] = args[k + 1].get();
    }
    return true;
}

const mxArray *optionValue(const std::vector<Array> &args, const std::string &name)
{
    std::vector<const mxArray *> given;
    // These entries take two leading arguments before their pairs.
    const std::size_t from = isEntry(SETUP) || isRunEntry() || isEntry(INSPECT) ? 2 : 0;
    optionsGiven(args, from, entry().options, given);
    const int o = nameIndex(name, entry().options);
    return o < 0 ? nullptr : given[o];
}

double givenOr(const std::vector<Array> &args, const std::string &name, double fallback)
{
    const mxArray *v = optionValue(args, name);
    return v ? mxGetScalar(v) : fallback;
}

}  // namespace fuzz
