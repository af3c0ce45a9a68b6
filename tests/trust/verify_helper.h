// SPDX-License-Identifier: MIT
// Every indexed map a test writes should also be one a device can read:
//   ExpectValidIndexedMap(path);                 // a file
//   EXPECT_TRUE(IsValidIndexedMap(bytes));       // bytes in memory
// Link the test with gridmint_verify_helper.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "reader/indexed_map_reader.h"

namespace gridmint::trust {

inline ::testing::AssertionResult DescribeRead(const reader::ReadResult& result, const std::string& what) {
    if (result.valid) {
        return ::testing::AssertionSuccess() << what << ": " << reader::DescribeSummary(result.summary);
    }
    if (result.fault.offset < 0) {
        return ::testing::AssertionFailure() << result.fault.message;
    }
    return ::testing::AssertionFailure() << what << " is not a readable indexed map: offset "
                                         << result.fault.offset << ": " << result.fault.message;
}

inline ::testing::AssertionResult IsValidIndexedMap(const std::string& path) {
    return DescribeRead(reader::VerifyIndexedMapFile(path), path);
}

inline ::testing::AssertionResult IsValidIndexedMap(std::span<const unsigned char> bytes) {
    return DescribeRead(reader::ReadIndexedMap(bytes), "the indexed map");
}

inline void ExpectValidIndexedMap(const std::string& path) {
    EXPECT_TRUE(IsValidIndexedMap(path));
}

} // namespace gridmint::trust

using gridmint::trust::ExpectValidIndexedMap;
using gridmint::trust::IsValidIndexedMap;
