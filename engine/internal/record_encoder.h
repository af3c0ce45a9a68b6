// SPDX-License-Identifier: MIT
// The record encoding over buffers of the caller's choosing, so that the
// workspace routine (EncodeRecord) and the fast search's encoding ahead of the
// walk (on several threads) share one implementation. The record is built
// apart from the text being scanned: written over its own text, a pair text
// shorter than eight bytes would be overwritten before it is read.
#pragma once

#include <cstdint>

#include "engine/byte_view.h"
#include "engine/internal/zero_run_index.h"

namespace gridmint {

class RecordEncoder {
public:
    // `text` is the object, from its '[' to its end, `length` bytes; nothing
    // behind it is read. The record goes to `out`, which has room for
    // `capacity` bytes. The three fields (32, 15 and 15 bytes) receive the
    // pair texts and halves as they are parsed; the two halves may be null,
    // and then the pair field is left alone and may be null as well.
    // With `zeroRuns`, whose positions count from `zeroRunsBase`, the scan
    // passes over the runs it knows in one step.
    RecordEncoder(const unsigned char* text, int32_t length, unsigned char* out, int64_t capacity,
                  unsigned char* pairField, unsigned char* latField, unsigned char* lonField,
                  const ZeroRunIndex* zeroRuns = nullptr, int64_t zeroRunsBase = 0);

    // Encodes the record and returns its length, or 0 when the text meets its
    // end before any pair (no record is written for it then). Raises
    // EOutputOverflowError when `capacity` is too small.
    int32_t Encode();

    // The length Encode would return, found by the same scan without reading
    // the pairs' values or writing anything.
    int32_t Measure();
    // Measure, for a text whose first coordinate key opens at `open`: where
    // the record holds that key's pair alone (a point of interest mostly),
    // found by looking for the bytes a stop needs around the pair rather
    // than by the full scan.
    int32_t MeasureWithKeyAt(int64_t open);

    // A pair already read behind the '(' at `open` (counted from the start of
    // the text), so that the encoding need not read it again.
    void KnowPair(int64_t open, float latitude, float longitude, int64_t stop) {
        knownOpen_ = open;
        knownLatitude_ = latitude;
        knownLongitude_ = longitude;
        knownStop_ = stop;
    }

    // Whether the record the last Measure or Encode gave (`length` bytes)
    // holds the pair behind the '(' at `open` and no other, with no stop
    // before that '(': then it is the text up to that '(', the pair and the
    // end marker, which EncodeOnlyPair writes without a scan.
    bool HoldsOnlyPairAt(int64_t open, int32_t length) const {
        return firstOpen_ == open && length == open + 1 + kPairBytes + kEndBytes;
    }
    // Writes the record HoldsOnlyPairAt(open, ...) found for `text`, the pair
    // (latitude, longitude) read already, to `out` with room for `capacity`
    // bytes, and returns its length.
    static int32_t EncodeOnlyPair(const unsigned char* text, int32_t open, float latitude, float longitude,
                                  unsigned char* out, int64_t capacity);

    float lastLatitude() const { return latitude_; }
    float lastLongitude() const { return longitude_; }

    // Enough room for the record of any text of `length` bytes: every pair
    // takes at least three bytes of text ("(", ")" and a separator) and gives 8.
    static int64_t RoomFor(int32_t length) { return int64_t{length} * 4 + 16; }

private:
    static constexpr int32_t kPairBytes = 8;
    static constexpr int32_t kEndBytes = 5;

    // Whether the pair just read is followed at once by the next, as "),(":
    // the pairs of a line, which a measure and an encoding take in one loop.
    bool NextPairFollows() const {
        return readPos_ + 2 < text_.length && text_.bytes[readPos_] == ')' && text_.bytes[readPos_ + 1] == ',' &&
               text_.bytes[readPos_ + 2] == '(';
    }
    // Reads the pair behind the '(' at `open` into latitude_ and longitude_
    // and moves readPos_ to where its copy stops. Only a caller that wants the
    // halves in its fields gets the copy in its fields too; otherwise the
    // pair is read in place.
    void ReadPair(int32_t open);
    int32_t Run(bool write);
    bool EndMarkerAt(int32_t position) const;
    bool OnlyPairAt(int64_t open) const;
    void ScanToNextStop();
    void Emit(float value);

    ByteView text_;
    unsigned char* out_;
    int64_t capacity_;
    unsigned char* pairField_;
    unsigned char* latField_;
    unsigned char* lonField_;
    const ZeroRunIndex* zeroRuns_;
    int64_t zeroRunsBase_;
    int32_t readPos_ = 0;
    int32_t writePos_ = 0;
    bool ended_ = false;
    int64_t firstOpen_ = -1; // the '(' of the first stop, -1 when the end came first
    float latitude_ = 0;
    float longitude_ = 0;
    int64_t knownOpen_ = -1;
    float knownLatitude_ = 0;
    float knownLongitude_ = 0;
    int64_t knownStop_ = 0;
};

} // namespace gridmint
