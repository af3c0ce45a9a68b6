// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace gridmint {

// Turns the object cut into recordBuffer (objectLength bytes) into a record
// (leading text, every pair as two floats, "[END]") in encodedRecord and
// appends it; recordWritePos is then the record's length. An object that
// gives no pair before its end appends nothing (recordWritePos is 0).
void EncodeRecord();

// Appends a finished record and counts it.
void AppendEncodedRecord(const unsigned char* record, int32_t length);

} // namespace gridmint
