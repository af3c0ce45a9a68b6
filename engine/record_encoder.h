// SPDX-License-Identifier: MIT
// The record encoding over buffers of the caller's choosing, so that the
// workspace routine and the fast search's encoding ahead of the walk (on
// several threads) share one implementation.
#pragma once

#include <cstdint>

namespace gridmint {

// Writes the four bytes of `value` at `out`, least significant byte first when
// `littleEndianHost` is 1 (otherwise in reverse memory order).
void WriteFloatBytes(unsigned char* out, float value, int32_t littleEndianHost);

class RecordEncoder {
public:
    // `text` is the object, from its '[' to its end, `length` bytes; nothing
    // behind it is read. The record goes to `out`, which has room for
    // `capacity` bytes. The three fields (32, 15 and 15 bytes) receive the
    // pair texts and halves as they are parsed; the two halves may be null.
    RecordEncoder(const unsigned char* text, int32_t length, unsigned char* out, int64_t capacity,
                  unsigned char* pairField, unsigned char* latField, unsigned char* lonField,
                  int32_t littleEndianHost);

    // Encodes the record and returns its length, or 0 when the text meets its
    // end before any pair (no record is written for it then). Raises
    // EOutputOverflow when `capacity` is too small.
    int32_t Encode();

    float lastLatitude() const { return latitude_; }
    float lastLongitude() const { return longitude_; }

    // Enough room for the record of any text of `length` bytes: every pair
    // takes at least three bytes of text ("(", ")" and a separator) and gives 8.
    static int64_t RoomFor(int32_t length) { return int64_t{length} * 4 + 16; }

private:
    unsigned char ByteAt(int64_t position) const {
        return (position >= 0 && position < length_) ? text_[position] : 0;
    }
    bool EndMarkerAt(int32_t position) const;
    void ScanToNextStop();
    void CollectPairText();
    void Emit(float value);

    const unsigned char* text_;
    int32_t length_;
    unsigned char* out_;
    int64_t capacity_;
    unsigned char* pairField_;
    unsigned char* latField_;
    unsigned char* lonField_;
    int32_t littleEndianHost_;
    int32_t readPos_ = 0;
    int32_t writePos_ = 0;
    bool ended_ = false;
    float latitude_ = 0;
    float longitude_ = 0;
};

} // namespace gridmint
