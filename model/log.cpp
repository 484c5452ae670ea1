// The model's natural logarithm, in plain IEEE operations: the same bits on every CPU and with
// every C library. x = 2^k (1 + f), sqrt(1/2) <= 1 + f < sqrt(2); with s = f / (2 + f),
// ln(1 + f) = 2 atanh(s) = f - f^2/2 + s (f^2/2 + R(s^2)), R(z) = sum of 2 z^j / (2j + 1),
// j = 1..11 (the series' tail below 1e-19 of the result), then k ln 2 in two parts.
#include <cstdint>
#include <cstring>

#include "ring.h"

namespace {

const double LN2_HIGH = 0x1.62e42fefa3800p-1;  // ln 2 to 42 bits: k LN2_HIGH is exact
const double LN2_LOW = 0x1.ef35793c76730p-45;   // ln 2 - LN2_HIGH
const double SQRT_HALF = 0x1.6a09e667f3bcdp-1;

std::uint64_t bitsOf(double x)
{
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

double fromBits(std::uint64_t b)
{
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

// R(z) = 2z/3 + 2z^2/5 + ... + 2z^11/23, Horner from the highest power.
double series(double z)
{
    double r = 2.0 / 23.0;
    for (int j = 10; j >= 1; --j) r = 2.0 / (2 * j + 1) + z * r;
    return z * r;
}

}  // namespace

double ringLog(double x)
{
    if (x != x || x < 0.0) return 0.0 / 0.0;  // NaN for NaN and below 0
    if (x == 0.0) return -1.0 / 0.0;
    if (x - x != 0.0) return x;  // +inf
    int k = 0;
    if (x < 0x1p-1022) {  // subnormal: scaled into the normal range first
        x = x * 0x1p54;
        k = -54;
    }
    const std::uint64_t b = bitsOf(x);
    k += static_cast<int>(b >> 52) - 1023;
    double m = fromBits((b & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL);  // 1 <= m < 2
    if (m >= 2.0 * SQRT_HALF) {
        m = m * 0.5;  // exact
        k += 1;
    }
    const double f = m - 1.0;  // exact for m in [1/2, 2]
    const double s = f / (2.0 + f), half = (0.5 * f) * f;
    const double kd = k;
    return kd * LN2_HIGH - ((half - (s * (half + series(s * s)) + kd * LN2_LOW)) - f);
}
