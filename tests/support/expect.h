// GoogleTest assertions over bit patterns, and skipping a test that cannot run here.
#ifndef RINGMECH_TESTS_SUPPORT_EXPECT_H
#define RINGMECH_TESTS_SUPPORT_EXPECT_H

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "bits.h"
#include "exports.h"

namespace ringtest {

inline ::testing::AssertionResult sameBitsFormat(const char *ea, const char *eb, double a, double b)
{
    if (sameBits(a, b)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << ea << " and " << eb << " differ in bits: " << describe(a) << " vs " << describe(b);
}

// Element-wise over two whole vectors: the first mismatch and how many there are.
inline ::testing::AssertionResult sameBitsVectors(const char *ea, const char *eb, const Values &a,
                                                  const Values &b)
{
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << ea << " has " << a.size() << " elements, " << eb
                                             << " has " << b.size();
    std::size_t bad = 0, first = 0;
    for (std::size_t k = a.size(); k-- > 0;)
        if (!sameBits(a[k], b[k])) ++bad, first = k;
    if (bad == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ea << " and " << eb << " differ in " << bad
                                         << " element(s); first at [" << first
                                         << "]: " << describe(a[first]) << " vs "
                                         << describe(b[first]);
}

}  // namespace ringtest

#define EXPECT_SAME_BITS(a, b) EXPECT_PRED_FORMAT2(::ringtest::sameBitsFormat, a, b)
#define ASSERT_SAME_BITS(a, b) ASSERT_PRED_FORMAT2(::ringtest::sameBitsFormat, a, b)
#define EXPECT_SAME_VALUES(a, b) EXPECT_PRED_FORMAT2(::ringtest::sameBitsVectors, a, b)

// Expects the library file `file` to export exactly mexFunction and mexfilerequiredapiversion,
// read from its own export table (ELF or PE); skips the current test visibly for a Mach-O
// file, whose table is not read.
#define EXPECT_ENTRY_POINTS_ONLY(file)                                                        \
    do {                                                                                      \
        const std::string file_ = (file);                                                     \
        const ::ringtest::ExportTable table_ = ::ringtest::exportsOf(file_);                  \
        if (table_.format == "Mach-O") GTEST_SKIP() << file_ << ": " << table_.error;         \
        ASSERT_TRUE(table_.read) << file_ << ": " << table_.error;                            \
        EXPECT_EQ(table_.names, (std::set<std::string>{"mexFunction", "mexfilerequiredapiversion"})) \
            << file_ << " (" << table_.format << ")";                                         \
    } while (0)

// Skips the current test with a visible message, or fails it in CI (ringtest::inCi).
#define SKIP_OR_FAIL_IN_CI(why)                                                     \
    do {                                                                            \
        if (::ringtest::inCi()) FAIL() << (why) << " (CI=true: this may not skip)"; \
        GTEST_SKIP() << (why);                                                      \
    } while (0)

#endif
