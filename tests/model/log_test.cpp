// The model's logarithm against values to about 106 bits (tests/model/log_values.h, from
// decimal arithmetic): within 1 ulp over the whole positive range, subnormals included, and
// its special values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "log_values.h"
#include "ring.h"

namespace {

TEST(Logarithm, WithinAnUlpOfTheExactValue)
{
    double worst = 0.0, at = 0.0;
    for (const LogValue &v : LOG_VALUES) {
        const double got = ringLog(v.x);
        const double ulp = std::nextafter(std::fabs(v.high), INFINITY) - std::fabs(v.high);
        const double error = std::fabs((got - v.high) - v.low) / ulp;
        ASSERT_LE(error, 1.0) << std::hexfloat << "ringLog(" << v.x << ") = " << got << ", exact "
                              << v.high << " + " << v.low;
        if (error > worst) worst = error, at = v.x;
    }
    std::printf("largest error %.3f ulp, at %a\n", worst, at);
}

TEST(Logarithm, SpecialValues)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(ringLog(1.0), 0.0);
    EXPECT_EQ(ringLog(0.0), -inf);
    EXPECT_EQ(ringLog(-0.0), -inf);
    EXPECT_EQ(ringLog(inf), inf);
    EXPECT_TRUE(std::isnan(ringLog(-1.0)));
    EXPECT_TRUE(std::isnan(ringLog(-inf)));
    EXPECT_TRUE(std::isnan(ringLog(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(ringLog(2.0), 0x1.62e42fefa39efp-1);  // ln 2, correctly rounded
}

}  // namespace
