// SPDX-License-Identifier: MIT
// The project's asserts run where the build asks for them (the developer
// presets, CI's sanitizer and fuzzing builds), whatever NDEBUG says, and cost
// nothing where it does not: their conditions are then never evaluated.
#include <gtest/gtest.h>

#include "platform/assertion.h"

namespace {

TEST(Assertion, RunsWhereTheBuildAsksAndIsNeverEvaluatedElsewhere) {
    int evaluated = 0;
    GRIDMINT_ASSERT(++evaluated == 1);
#if GRIDMINT_ASSERT_LEVEL >= 1
    EXPECT_EQ(evaluated, 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(GRIDMINT_ASSERT(evaluated == 2), "assertion failed: evaluated == 2");
#else
    EXPECT_EQ(evaluated, 0);
#endif
}

} // namespace
