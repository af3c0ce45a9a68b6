// SPDX-License-Identifier: MIT
#include "split/piece_checksum.h"

#include <new>

#include <xxhash.h>

namespace gridmint::split {

uint64_t ChecksumOf(const ByteView& text) {
    return XXH3_64bits(text.bytes, static_cast<size_t>(text.length));
}

void RunningChecksum::FreeState::operator()(XXH3_state_s* state) const {
    XXH3_freeState(state);
}

RunningChecksum::RunningChecksum() : state_(XXH3_createState()) {
    if (!state_) {
        throw std::bad_alloc();
    }
    XXH3_64bits_reset(state_.get());
}

RunningChecksum::~RunningChecksum() = default;

void RunningChecksum::Add(const ByteView& text) {
    XXH3_64bits_update(state_.get(), text.bytes, static_cast<size_t>(text.length));
}

uint64_t RunningChecksum::value() const {
    return XXH3_64bits_digest(state_.get());
}

} // namespace gridmint::split
