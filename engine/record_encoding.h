// SPDX-License-Identifier: MIT
#pragma once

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

} // namespace gridmint
