// SPDX-License-Identifier: MIT
// GRIDMINT_ASSERT(condition): an invariant the code relies on, checked where
// the build asks for it. Its own level, GRIDMINT_ASSERT_LEVEL, decides, not
// NDEBUG: every build the project configures is RelWithDebInfo, which
// defines NDEBUG and so would compile <cassert>'s assert out everywhere, the
// sanitizer builds included. The developer presets and CI's sanitizer and
// fuzzing builds turn it on (GRIDMINT_ASSERTS=ON gives level 1); the plain
// build, the packages and the benchmarks leave it off, where the condition
// is compiled (it must stay valid code) but never evaluated.
//
// An assert states what no input can break; what a user's file or command
// line can break is checked always, and ends in a message naming the file.
#pragma once

#include <cstdio>
#include <cstdlib>

#ifndef GRIDMINT_ASSERT_LEVEL
#define GRIDMINT_ASSERT_LEVEL 0
#endif

namespace gridmint {

// Says which invariant broke, and where, and ends the program (SIGABRT, so
// that a sanitizer or a debugger shows the stack).
[[noreturn]] inline void AssertionFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "gridmint: internal error: %s:%d: assertion failed: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

} // namespace gridmint

#if GRIDMINT_ASSERT_LEVEL >= 1
#define GRIDMINT_ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : ::gridmint::AssertionFailed(#condition, __FILE__, __LINE__))
#else
#define GRIDMINT_ASSERT(condition) static_cast<void>(sizeof(!(condition)))
#endif
