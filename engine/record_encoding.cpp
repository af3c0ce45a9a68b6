// SPDX-License-Identifier: MIT
// The record is built in encodedRecord, apart from the text being scanned:
// written over its own text, a pair text shorter than eight bytes would be
// overwritten before it is read.
#include "engine/record_encoding.h"

#include <cstdint>
#include <cstring>

#include "engine/coordinate_parser.h"
#include "engine/engine_errors.h"
#include "engine/indexed_output.h"
#include "engine/pair_copy.h"
#include "engine/workspace.h"

namespace gridmint {

namespace {

int32_t recordReadPos;
int32_t recordWritePos;
int32_t recordEnded;

// The scan never looks past the object: bytes there read as zero.
inline unsigned char RecordByte(int64_t position) {
    return (position >= 0 && position < objectLength) ? recordBuffer[position] : 0;
}

bool EndMarkerAt(int32_t position) {
    return RecordByte(position) == '[' && RecordByte(position + 1) == 'E' &&
           RecordByte(position + 2) == 'N' && RecordByte(position + 3) == 'D' &&
           RecordByte(position + 4) == ']';
}

bool PairOpensAt(int32_t position) {
    if (RecordByte(position) != '(') {
        return false;
    }
    const unsigned char before = RecordByte(position - 1);
    return before == '=' || before == ',';
}

// Advances recordReadPos to the next pair or to the end of the record.
void ScanToNextStop() {
    for (;;) {
        if (PairOpensAt(recordReadPos)) {
            return;
        }
        ++recordReadPos;
        if (recordReadPos >= objectLength || EndMarkerAt(recordReadPos)) {
            recordEnded = 1;
            return;
        }
    }
}

void CollectPairText() {
    std::memset(pairText, 0, sizeof pairText);
    for (int32_t copied = 0; copied < kPairTextLimit; ++copied) {
        if (recordReadPos >= objectLength || recordBuffer[recordReadPos] == ')') {
            break;
        }
        pairText[copied] = recordBuffer[recordReadPos];
        ++recordReadPos;
    }
}

} // namespace

void EmitFloat(float value) {
    if (recordWritePos + 4 > kIndexedMapSize) {
        throw EOutputOverflow("the indexed map does not fit in " +
                              std::to_string(kIndexedMapSize) + " bytes");
    }
    unsigned char bytes[4];
    std::memcpy(bytes, &value, 4);
    unsigned char* out = encodedRecord + recordWritePos;
    if (littleEndianHost == 1) {
        out[0] = bytes[0];
        out[1] = bytes[1];
        out[2] = bytes[2];
        out[3] = bytes[3];
    } else {
        out[0] = bytes[3];
        out[1] = bytes[2];
        out[2] = bytes[1];
        out[3] = bytes[0];
    }
    recordWritePos += 4;
}

void ProbeByteOrder() {
    const float probe = 1.234567f; // bits 0x3F9E064B; its low byte is 'K'
    unsigned char first = 0;
    std::memcpy(&first, &probe, 1);
    littleEndianHost = (first == 0x4B) ? 1 : 0;
}

void EncodeRecord() {
    recordReadPos = 0;
    recordEnded = 0;
    recordWritePos = 0;
    bool firstStop = true;
    for (;;) {
        ScanToNextStop();
        ++recordReadPos;
        if (firstStop) {
            if (recordEnded == 1) {
                return; // no pair before the end: nothing is written for this cut
            }
            firstStop = false;
            std::memcpy(encodedRecord, recordBuffer, static_cast<size_t>(recordReadPos));
            recordWritePos = recordReadPos;
        }
        if (recordEnded == 1) {
            break;
        }
        CollectPairText();
        ParseCoordinatePair();
        EmitFloat(latValue);
        EmitFloat(lonValue);
    }
    if (recordWritePos + 5 > kIndexedMapSize) {
        throw EOutputOverflow("the indexed map does not fit in " +
                              std::to_string(kIndexedMapSize) + " bytes");
    }
    std::memcpy(encodedRecord + recordWritePos, "[END]", 5);
    recordWritePos += 5;
    AppendOutput(encodedRecord, recordWritePos);
    ++recordCount;
    if (outputLengthHook != nullptr) {
        outputLengthHook(outputLength);
    }
}

} // namespace gridmint
