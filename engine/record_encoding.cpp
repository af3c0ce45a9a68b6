// SPDX-License-Identifier: MIT
#include "engine/internal/record_encoding.h"

#include <cstring>

#include "engine/internal/indexed_output.h"
#include "engine/internal/record_encoder.h"
#include "engine/internal/workspace.h"

namespace gridmint {

// Runs one cut object through a RecordEncoder set up on the workspace buffers, then appends and
// counts the result; the byte order flag is set apart from that, from the first byte a known float
// has in memory.
void ProbeByteOrder() {
    const float probe = 1.234567f; // bits 0x3F9E064B; its low byte is 'K'
    unsigned char first = 0;
    std::memcpy(&first, &probe, 1);
    littleEndianHost = (first == 0x4B) ? 1 : 0;
}

void AppendEncodedRecord(const unsigned char* record, int32_t length) {
    AppendOutput(record, length);
    ++recordCount;
}

void EncodeRecord() {
    RecordEncoder encoder(recordBuffer, objectLength, encodedRecord, kIndexedMapSize, pairText,
                          latText, lonText);
    recordWritePos = encoder.Encode();
    // Copied before the length is tested, so both values change even for an object that appends
    // nothing.
    latValue = encoder.lastLatitude();
    lonValue = encoder.lastLongitude();
    // At 0 recordCount stays as it was, so it counts appended records rather than cut objects.
    if (recordWritePos > 0) {
        AppendEncodedRecord(encodedRecord, recordWritePos);
    }
}

} // namespace gridmint
