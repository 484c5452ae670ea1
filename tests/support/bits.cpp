#include "bits.h"

#include <cmath>
#include <cstring>
#include <sstream>

namespace ringtest {

std::uint64_t bitsOf(double v)
{
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

bool sameBits(double a, double b) { return (std::isnan(a) && std::isnan(b)) || bitsOf(a) == bitsOf(b); }

bool sameBits(const Values &a, const Values &b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (!sameBits(a[k], b[k])) return false;
    return true;
}

std::string describe(double v)
{
    std::ostringstream out;
    out.precision(17);
    out << v << " (0x" << std::hex << bitsOf(v) << ")";
    return out.str();
}

std::string firstDifference(const std::vector<Values> &a, const std::vector<Values> &b)
{
    if (a.size() != b.size()) return "different numbers of arrays";
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k].size() != b[k].size()) return "array " + std::to_string(k) + ": sizes differ";
        for (std::size_t e = 0; e < a[k].size(); ++e)
            if (!sameBits(a[k][e], b[k][e]))
                return "array " + std::to_string(k) + ", element " + std::to_string(e) + ": " +
                       describe(a[k][e]) + " vs " + describe(b[k][e]);
    }
    return "";
}

}  // namespace ringtest
