// The fuzzers' doubles (values.h).
#include "values.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fuzz {

const double INF = HUGE_VAL;
const double QNAN = std::nan("");

Array repeated(std::size_t rows, std::size_t columns, const Values &pattern, bool complex, bool sparse)
{
    Array a = Array::make(ArrayClass::Double, rows, columns, complex, sparse);
    double *p = a.data();
    // A complex array is filled as twice as many consecutive doubles, so the pattern runs through
    // real and imaginary parts alike.
    const std::size_t n = rows * columns * (complex ? 2 : 1);
    // An empty pattern would also make the loop below step by 0 and never end.
    if (pattern.empty()) return a;
    // The last copy is cut to what is left: 10 doubles from a pattern of 4 are written as 4, 4 and
    // 2.
    for (std::size_t k = 0; k < n; k += pattern.size())
        std::memcpy(p + k, pattern.data(), std::min(pattern.size(), n - k) * sizeof(double));
    return a;
}

double special(Input &in)
{
    static const double fixed[] = {0.0,  -0.0, 1.0,    -1.0,    0.5,   2.5,     1e-3,   5e-3,
                                   QNAN, INF,  -INF,   1e308,   -1e308, 0x1p53, 0x1p53 + 2.0,
                                   4.9406564584124654e-324, 3.0};
    // Kinds 0 to 16 pick from the table, 17 to 22 have their own cases and 23 falls to the
    // default; a byte of 41 gives kind 17, which reads one more byte.
    const unsigned kind = in.byte() % 24;
    if (kind < sizeof fixed / sizeof fixed[0]) return fixed[kind];
    switch (kind) {
    case 17: return static_cast<double>(in.byte());
    case 18: return in.raw();
    case 19: return 1e300;
    case 20: return 0.1;
    case 21: return 100.0;
    case 22: return 101.0;
    default: return 7.0;
    }
}

double replacement(Input &in, double old)
{
    switch (in.byte() % 8) {
    case 1: return QNAN;
    case 2: return INF;
    case 3: return -INF;
    case 4: return (in.byte() & 1) ? -0.0 : 0.0;
    case 5: return in.raw();
    // The exponent stays within 900 to 1023, so the result is huge yet finite.
    case 6: return ((in.byte() & 1) ? -1.0 : 1.0) * std::ldexp(1.0, 900 + static_cast<int>(in.byte() % 124));
    // The factor runs from 0.875 (byte 0) to about 1.124 (byte 255); byte 128 leaves the value
    // unchanged.
    case 7: return old * (1.0 + (static_cast<int>(in.byte()) - 128) * 0x1p-10);
    default: return old;
    }
}

void edit(Input &in, Array &a, double (*value)(Input &, double))
{
    const unsigned count = in.byte() % 4;
    for (unsigned e = 0; e < count; ++e) {
        const unsigned at = in.byte();
        const bool doubles = a && a.arrayClass() == ArrayClass::Double && a.size() > 0;
        double *p = doubles ? a.data() + at % a.size() : nullptr;
        const double v = value(in, p ? *p : 0.0);
        if (p) *p = v;
    }
}

void editSpecial(Input &in, Array &a)
{
    edit(in, a, [](Input &i, double) { return special(i); });
}

}  // namespace fuzz
