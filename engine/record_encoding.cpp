// SPDX-License-Identifier: MIT
// The record is built apart from the text being scanned: written over its own
// text, a pair text shorter than eight bytes would be overwritten before it
// is read.
#include "engine/record_encoding.h"

#include <algorithm>
#include <cstring>

#include "engine/coordinate_parser.h"
#include "engine/engine_errors.h"
#include "engine/indexed_output.h"
#include "engine/pair_copy.h"
#include "engine/record_encoder.h"
#include "engine/workspace.h"

namespace gridmint {

namespace {

int32_t recordWritePos;

[[noreturn]] void ThrowOverflow() {
    throw EOutputOverflow("the indexed map does not fit in " + std::to_string(kIndexedMapSize) +
                          " bytes");
}

} // namespace

void WriteFloatBytes(unsigned char* out, float value, int32_t littleEndianHost) {
    unsigned char bytes[4];
    std::memcpy(bytes, &value, 4);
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
}

RecordEncoder::RecordEncoder(const unsigned char* text, int32_t length, unsigned char* out,
                             int64_t capacity, unsigned char* pairField, unsigned char* latField,
                             unsigned char* lonField, int32_t littleEndianHost)
    : text_(text), length_(length), out_(out), capacity_(capacity), pairField_(pairField),
      latField_(latField), lonField_(lonField), littleEndianHost_(littleEndianHost) {}

bool RecordEncoder::EndMarkerAt(int32_t position) const {
    return ByteAt(position) == '[' && ByteAt(position + 1) == 'E' && ByteAt(position + 2) == 'N' &&
           ByteAt(position + 3) == 'D' && ByteAt(position + 4) == ']';
}

// Advances readPos_ to the next "(" that directly follows "=" or ",", or to
// the "[" of "[END]", or to the end of the text (which closes the record).
// The "(" is tested before each step and "[END]" after it.
void RecordEncoder::ScanToNextStop() {
    int32_t at = readPos_;
    if (ByteAt(at) == '(' && (ByteAt(at - 1) == '=' || ByteAt(at - 1) == ',')) {
        return;
    }
    for (++at; at < length_; ++at) {
        const unsigned char byte = text_[at];
        if (byte == '[') {
            if (EndMarkerAt(at)) {
                readPos_ = at;
                ended_ = true;
                return;
            }
        } else if (byte == '(') {
            const unsigned char before = text_[at - 1];
            if (before == '=' || before == ',') {
                readPos_ = at;
                return;
            }
        }
    }
    readPos_ = at;
    ended_ = true;
}

// Copies the pair text up to its ")", at most 31 bytes, never past the end.
void RecordEncoder::CollectPairText() {
    std::memset(pairField_, 0, 32);
    const int32_t room = std::min(kPairTextLimit, length_ - readPos_);
    if (room <= 0) {
        return;
    }
    const unsigned char* from = text_ + readPos_;
    const auto* close = static_cast<const unsigned char*>(std::memchr(from, ')', static_cast<size_t>(room)));
    const int32_t count = close != nullptr ? static_cast<int32_t>(close - from) : room;
    std::memcpy(pairField_, from, static_cast<size_t>(count));
    readPos_ += count;
}

void RecordEncoder::Emit(float value) {
    if (writePos_ + 4 > capacity_) {
        ThrowOverflow();
    }
    WriteFloatBytes(out_ + writePos_, value, littleEndianHost_);
    writePos_ += 4;
}

int32_t RecordEncoder::Encode() {
    readPos_ = 0;
    writePos_ = 0;
    ended_ = false;
    bool firstStop = true;
    for (;;) {
        ScanToNextStop();
        ++readPos_; // past the "(" or the "[" of the end marker
        if (firstStop) {
            if (ended_) {
                return 0; // no pair before the end: nothing is written for this cut
            }
            firstStop = false;
            if (readPos_ > capacity_) {
                ThrowOverflow();
            }
            std::memcpy(out_, text_, static_cast<size_t>(readPos_));
            writePos_ = readPos_;
        }
        if (ended_) {
            break;
        }
        CollectPairText();
        ParsePairText(pairField_, latField_, lonField_, latitude_, longitude_);
        Emit(latitude_);
        Emit(longitude_);
    }
    if (writePos_ + 5 > capacity_) {
        ThrowOverflow();
    }
    std::memcpy(out_ + writePos_, "[END]", 5);
    writePos_ += 5;
    return writePos_;
}

void EmitFloat(float value) {
    if (recordWritePos + 4 > kIndexedMapSize) {
        ThrowOverflow();
    }
    WriteFloatBytes(encodedRecord + recordWritePos, value, littleEndianHost);
    recordWritePos += 4;
}

void ProbeByteOrder() {
    const float probe = 1.234567f; // bits 0x3F9E064B; its low byte is 'K'
    unsigned char first = 0;
    std::memcpy(&first, &probe, 1);
    littleEndianHost = (first == 0x4B) ? 1 : 0;
}

void AppendEncodedRecord(const unsigned char* record, int32_t length) {
    AppendOutput(record, length);
    ++recordCount;
    if (outputLengthHook != nullptr) {
        outputLengthHook(outputLength);
    }
}

void EncodeRecord() {
    RecordEncoder encoder(recordBuffer, objectLength, encodedRecord, kIndexedMapSize, pairText,
                          latText, lonText, littleEndianHost);
    recordWritePos = encoder.Encode();
    latValue = encoder.lastLatitude();
    lonValue = encoder.lastLongitude();
    if (recordWritePos > 0) {
        AppendEncodedRecord(encodedRecord, recordWritePos);
    }
}

} // namespace gridmint
