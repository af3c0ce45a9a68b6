// SPDX-License-Identifier: MIT
#include "engine/internal/record_encoder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "engine/internal/byte_block.h"
#include "engine/coordinate_parser.h"
#include "engine/engine_errors.h"
#include "engine/engine_limits.h"
#include "engine/map_survey.h"
#include "engine/internal/pair_copy.h"
#include "engine/internal/workspace.h"

namespace gridmint {

namespace {

// The one way a float enters a record: its four bytes at `at`, least
// significant byte first once ProbeByteOrder has found the host storing them
// so (otherwise in reverse memory order).
void EmitFloat(float value, unsigned char* at) {
    unsigned char bytes[4];
    std::memcpy(bytes, &value, 4);
    if (littleEndianHost == 1) {
        std::memcpy(at, bytes, 4);
    } else {
        at[0] = bytes[3];
        at[1] = bytes[2];
        at[2] = bytes[1];
        at[3] = bytes[0];
    }
}

[[noreturn]] void ThrowOverflow() {
    throw EOutputOverflowError("the indexed map does not fit in " + std::to_string(kIndexedMapSize) +
                               " bytes");
}

} // namespace

RecordEncoder::RecordEncoder(const unsigned char* text, int32_t length, unsigned char* out,
                             int64_t capacity, unsigned char* pairField, unsigned char* latField,
                             unsigned char* lonField, const ZeroRunIndex* zeroRuns, int64_t zeroRunsBase)
    : text_{text, length}, out_(out), capacity_(capacity), pairField_(pairField), latField_(latField),
      lonField_(lonField), zeroRuns_(zeroRuns), zeroRunsBase_(zeroRunsBase) {}

namespace {

constexpr char kEndMarker[] = "[END]";
constexpr int32_t kEndMarkerLength = sizeof kEndMarker - 1;

} // namespace

bool RecordEncoder::EndMarkerAt(int32_t position) const {
    for (int32_t i = 0; i < kEndMarkerLength; ++i) {
        if (text_[position + i] != static_cast<unsigned char>(kEndMarker[i])) {
            return false;
        }
    }
    return true;
}

// Advances readPos_ to the next "(" that directly follows "=" or ",", or to
// the "[" of "[END]", or to the end of the text (which closes the record).
// The "(" is tested before each step and "[END]" after it.
void RecordEncoder::ScanToNextStop() {
    int32_t at = readPos_;
    if (text_[at] == '(' && (text_[at - 1] == '=' || text_[at - 1] == ',')) {
        return;
    }
    const auto length = static_cast<int32_t>(text_.length);
    // Between the pairs of a line the next stop is mostly two bytes on, behind
    // "),": a ',' is none of the bytes the scan stops at or passes over.
    if (objectSearch == ObjectSearch::kFast && at + 2 < length && text_.bytes[at + 1] == ',' &&
        text_.bytes[at + 2] == '(') {
        readPos_ = at + 2;
        return;
    }
    // The fast search tells "[END]" by its ']' rather than its '[': a label
    // can hold a '[' every few bytes, and a ']' is rare. No stop lies inside
    // "[END]", so the stops are met in the same order; the marker must begin
    // where the scan does or behind it.
    const bool byClosing = objectSearch == ObjectSearch::kFast;
    const unsigned char markerByte = byClosing ? ']' : '[';
    const int32_t markerBack = byClosing ? kEndMarkerLength - 1 : 0;
    const int32_t first = at + 1;
    // Whether the byte at `at` ends the scan; a zero byte with the zero runs
    // known moves `at` to the run's last byte.
    const auto stopsAt = [&](int32_t& position) {
        const unsigned char byte = text_.bytes[position];
        if (byte == markerByte) {
            const int32_t marker = position - markerBack;
            if (marker >= first && EndMarkerAt(marker)) {
                readPos_ = marker;
                ended_ = true;
                return true;
            }
        } else if (byte == '(') {
            const unsigned char before = text_.bytes[position - 1];
            if (before == '=' || before == ',') {
                readPos_ = position;
                return true;
            }
        } else if (byte == 0 && zeroRuns_ != nullptr) {
            const int64_t runEnd = zeroRuns_->RunEnd(zeroRunsBase_ + position) - zeroRunsBase_;
            position = static_cast<int32_t>(std::min<int64_t>(runEnd, length - 1));
        }
        return false;
    };
    ++at;
    // A record measured or encoded on its own text ends in "[END]", and from
    // its last pair the scan mostly passes a line end to stop there: when no
    // byte before that end is one the scan stops at or passes over, the end
    // is where the scan stops.
    constexpr int32_t kShortTail = 8;
    const int32_t marker = length - kEndMarkerLength;
    if (objectSearch == ObjectSearch::kFast && at <= marker && marker - at <= kShortTail &&
        std::memcmp(text_.bytes + marker, kEndMarker, kEndMarkerLength) == 0) {
        int32_t before = at;
        while (before < marker) {
            const unsigned char byte = text_.bytes[before];
            if (byte == '[' || byte == '(' || byte == 0) {
                break;
            }
            ++before;
        }
        if (before == marker) {
            readPos_ = marker;
            ended_ = true;
            return;
        }
    }
    // Most bytes of a record's leading text are none of ']', '(' and zero:
    // sixteen are passed over at a time, and the rest tested one by one. The
    // plain search keeps the byte-by-byte scan, so that the differential
    // tests compare the two.
    while (objectSearch == ObjectSearch::kFast && at + ByteBlock::kSize <= length) {
        const ByteBlock block(text_.bytes + at);
        uint32_t mask = zeroRuns_ != nullptr ? block.EqualAny(']', '(', 0) : block.EqualAny(']', '(');
        if (mask == 0) {
            at += ByteBlock::kSize;
            continue;
        }
        const int32_t blockStart = at;
        bool moved = false;
        while (mask != 0) {
            int32_t position = blockStart + std::countr_zero(mask);
            mask &= mask - 1;
            const int32_t before = position;
            if (stopsAt(position)) {
                return;
            }
            if (position != before) { // passed over a run of zeros
                at = position + 1;
                moved = true;
                break;
            }
        }
        if (!moved) {
            at = blockStart + ByteBlock::kSize;
        }
    }
    for (; at < length; ++at) {
        if (stopsAt(at)) {
            return;
        }
    }
    readPos_ = at;
    ended_ = true;
}

void RecordEncoder::Emit(float value) {
    if (writePos_ + 4 > capacity_) {
        ThrowOverflow();
    }
    EmitFloat(value, out_ + writePos_);
    writePos_ += 4;
}

void RecordEncoder::ReadPair(int32_t open) {
    // The reading never runs past the text: reads behind it give zero.
    if (latField_ == nullptr) {
        const PairReading pair = ReadPairAt(text_, open);
        readPos_ = static_cast<int32_t>(pair.stop);
        latitude_ = pair.latitude;
        longitude_ = pair.longitude;
    } else {
        readPos_ = static_cast<int32_t>(CopyPair(text_, open, pairField_));
        ParsePairText(pairField_, latField_, lonField_, latitude_, longitude_);
    }
}

int32_t RecordEncoder::EncodeOnlyPair(const unsigned char* text, int32_t open, float latitude, float longitude,
                                      unsigned char* out, int64_t capacity) {
    const int32_t length = open + 1 + kPairBytes + kEndBytes;
    if (length > capacity) {
        ThrowOverflow();
    }
    std::memcpy(out, text, static_cast<size_t>(open) + 1);
    EmitFloat(latitude, out + open + 1);
    EmitFloat(longitude, out + open + 5);
    std::memcpy(out + open + 1 + kPairBytes, "[END]", kEndBytes);
    return length;
}

namespace {

// Whether any byte of [from, to) of `text` is one a stop can begin at; the
// sixteen bytes before `to` are read whenever `to` is that far in, so that a
// short range takes one block.
bool HoldsStopByte(const unsigned char* text, int64_t from, int64_t to) {
    constexpr int64_t kSize = ByteBlock::kSize;
    const auto stopBytes = [text](int64_t at) { return ByteBlock(text + at).EqualAny('[', '('); };
    if (from >= to) {
        return false;
    }
    if (to - from >= kSize) {
        for (; from + kSize < to; from += kSize) {
            if (stopBytes(from) != 0) {
                return true;
            }
        }
        return stopBytes(to - kSize) != 0; // the last block overlaps the one before
    }
    if (to >= kSize) {
        return (stopBytes(to - kSize) >> (from - (to - kSize))) != 0;
    }
    for (; from < to; ++from) {
        if (text[from] == '[' || text[from] == '(') {
            return true;
        }
    }
    return false;
}

} // namespace

// The scan stops first at the '(' at `open` when no '[' or '(' stands between
// the text's first byte (never a stop) and it; behind the pair's copy, with
// none up to an end marker that closes the text, it stops next there. An
// end marker farther behind the '(' than a pair's copy and a block of bytes
// (a line's pairs mostly) is left to the full measure, and the short stretch
// behind the pair is looked at before the (often long) leading text.
bool RecordEncoder::OnlyPairAt(int64_t open) const {
    constexpr int64_t kFarthestMarker = kPairTextLimit + 1 + ByteBlock::kSize;
    const int64_t marker = text_.length - kEndMarkerLength;
    if (open <= 0 || open >= marker || marker - open > kFarthestMarker || text_[open] != '(' ||
        (text_[open - 1] != '=' && text_[open - 1] != ',') ||
        std::memcmp(text_.bytes + marker, kEndMarker, kEndMarkerLength) != 0) {
        return false;
    }
    const int64_t stop = StopOfPairCopy(text_, open);
    return stop <= marker && !HoldsStopByte(text_.bytes, stop, marker) && !HoldsStopByte(text_.bytes, 1, open);
}

int32_t RecordEncoder::MeasureWithKeyAt(int64_t open) {
    if (objectSearch == ObjectSearch::kFast && OnlyPairAt(open)) {
        firstOpen_ = open;
        return static_cast<int32_t>(open) + 1 + kPairBytes + kEndBytes;
    }
    return Measure();
}

int32_t RecordEncoder::Encode() { return Run(true); }

int32_t RecordEncoder::Measure() { return Run(false); }

int32_t RecordEncoder::Run(bool write) {
    readPos_ = 0;
    writePos_ = 0;
    ended_ = false;
    firstOpen_ = -1;
    bool firstStop = true;
    for (;;) {
        ScanToNextStop();
        ++readPos_; // past the "(" or the "[" of the end marker
        if (firstStop) {
            if (ended_) {
                return 0; // no pair before the end: nothing is written for this cut
            }
            firstStop = false;
            firstOpen_ = readPos_ - 1;
            if (write) {
                if (readPos_ > capacity_) {
                    ThrowOverflow();
                }
                std::memcpy(out_, text_.bytes, static_cast<size_t>(readPos_));
            }
            writePos_ = readPos_;
        }
        if (ended_) {
            break;
        }
        if (readPos_ - 1 == knownOpen_) {
            readPos_ = static_cast<int32_t>(knownStop_);
            latitude_ = knownLatitude_;
            longitude_ = knownLongitude_;
        } else if (!write) {
            readPos_ = static_cast<int32_t>(StopOfPairCopy(text_, readPos_ - 1));
            // The pairs of a line follow one another as "),(", where the
            // shortcut of ScanToNextStop steps from each to the next: a
            // measure takes them here at once.
            if (objectSearch == ObjectSearch::kFast && knownOpen_ < 0) {
                while (NextPairFollows()) {
                    writePos_ += kPairBytes;
                    readPos_ = static_cast<int32_t>(StopOfPairCopy(text_, readPos_ + 2));
                }
            }
        } else {
            ReadPair(readPos_ - 1);
        }
        if (write) {
            Emit(latitude_);
            Emit(longitude_);
            // As in a measure, the pairs that follow as "),(" are taken here.
            if (objectSearch == ObjectSearch::kFast) {
                while (NextPairFollows()) {
                    const int32_t open = readPos_ + 2;
                    if (open == knownOpen_) {
                        readPos_ = static_cast<int32_t>(knownStop_);
                        latitude_ = knownLatitude_;
                        longitude_ = knownLongitude_;
                    } else {
                        ReadPair(open);
                    }
                    Emit(latitude_);
                    Emit(longitude_);
                }
            }
        } else {
            writePos_ += kPairBytes;
        }
    }
    if (write) {
        if (writePos_ + 5 > capacity_) {
            ThrowOverflow();
        }
        std::memcpy(out_ + writePos_, "[END]", kEndBytes);
    }
    writePos_ += kEndBytes;
    return writePos_;
}

int32_t MeasureRecord(const ByteView& object) {
    unsigned char pair[32];
    unsigned char latitude[15];
    unsigned char longitude[15];
    RecordEncoder encoder(object.bytes, static_cast<int32_t>(object.length), nullptr, 0, pair, latitude, longitude);
    return encoder.Measure();
}

} // namespace gridmint
