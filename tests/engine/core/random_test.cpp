#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tdm {
namespace {

TEST(Random, StaysBelowOneAndKeepsEveryOtherValue) {
    constexpr long kTop = (1L << 31) - 1;
    const float kBelowOne = std::nextafter(1.0f, 0.0f);
    struct Case {
        long bits;
        float expected;
    } cases[] = {
        {0, 0.0f},
        {1L << 30, 0.5f},
        {3L << 29, 0.75f},
        // The last results that do not round up keep their value.
        {kTop - 64, static_cast<float>(static_cast<double>(kTop - 64) / 2147483648.0)},
        // These used to come out as exactly 1.0f.
        {kTop - 63, kBelowOne},
        {kTop - 1, kBelowOne},
        {kTop, kBelowOne},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        float r = unitFromRandomBits(c.bits);
        EXPECT_EQ(r, c.expected);
        EXPECT_LT(r, 1.0f);
        // The indexing the scenes do with it stays in range.
        EXPECT_LT(static_cast<int>(r * 8), 8);
    }
}

}  // namespace
}  // namespace tdm
