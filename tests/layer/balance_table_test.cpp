// What ringmech.balance's table says against the balance itself: the defaults of its options
// are the core's (the table lives in gateway/, which the core does not see).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "balance.h"
#include "layer_tables.h"

namespace {
RING_LAYER_TABLES(ringmech_layer_balance)

double fallbackOf(const char *name)
{
    for (const OptionRow *row = ringmech_layer_balance_OPTION_ROWS; row->name; ++row)
        if (std::strcmp(row->name, name) == 0) return row->fallback;
    return NAN;
}
}  // namespace

TEST(BalanceTable, DefaultsAreTheCores)
{
    EXPECT_EQ(fallbackOf("Tolerance"), layer::BALANCE_DEFAULT_TOLERANCE);
    EXPECT_EQ(fallbackOf("StepLength"), layer::BALANCE_DEFAULT_STEP_LENGTH);
    EXPECT_EQ(fallbackOf("Steps"), layer::BALANCE_DEFAULT_STEPS);
    EXPECT_EQ(fallbackOf("MinEdge"), layer::BALANCE_DEFAULT_MIN_EDGE);
    // The choices of Barrier in the order of BalanceBarrier, the first the default.
    EXPECT_EQ(fallbackOf("Barrier"), static_cast<double>(layer::BALANCE_SPECIFIED));
    EXPECT_STREQ(ringmech_layer_balance_CHOICE_ROWS[layer::BALANCE_SPECIFIED].name, "specified");
    EXPECT_STREQ(ringmech_layer_balance_CHOICE_ROWS[layer::BALANCE_CONSERVATIVE].name, "conservative");
}
