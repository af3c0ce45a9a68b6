// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace gridmint {

// Turns the object cut into recordBuffer (objectLength bytes) into a record
// (leading text, every pair as two floats, "[END]") and appends it; then
// reports the new outputLength through outputLengthHook. An object that gives
// no pair before its end appends nothing.
void EncodeRecord();

// Writes the four bytes of `value` to encodedRecord at the record's write
// position, least significant byte first once ProbeByteOrder has run.
void EmitFloat(float value);

// Sets littleEndianHost from the memory layout of the value 1.234567.
void ProbeByteOrder();

// Appends a finished record, counts it and reports the new outputLength.
void AppendEncodedRecord(const unsigned char* record, int32_t length);

} // namespace gridmint
