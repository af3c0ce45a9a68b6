// SPDX-License-Identifier: MIT
#include "split/piece_checksum.h"

// Compiled in rather than linked: no library more for every process of the
// program to map, the split's children included, and short pieces are hashed
// without a call into it.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace gridmint::split {

uint64_t ChecksumOf(const ByteView& text) {
    return XXH3_64bits(text.bytes, static_cast<size_t>(text.length));
}

struct RunningChecksum::State {
    XXH3_state_t hash;
};

RunningChecksum::RunningChecksum() : state_(std::make_unique<State>()) {
    XXH3_INITSTATE(&state_->hash);
    XXH3_64bits_reset(&state_->hash);
}

RunningChecksum::~RunningChecksum() = default;

void RunningChecksum::Add(const ByteView& text) {
    XXH3_64bits_update(&state_->hash, text.bytes, static_cast<size_t>(text.length));
}

uint64_t RunningChecksum::value() const {
    return XXH3_64bits_digest(&state_->hash);
}

} // namespace gridmint::split
