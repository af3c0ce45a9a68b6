// SPDX-License-Identifier: MIT
// The checksum by which the second reading of a map tells that it reads what
// the first one did. Nothing is stored with it beyond the process, so it can
// be as fast as the text can be read: XXH3, 64 bits wide.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/byte_view.h"

namespace gridmint::split {

uint64_t ChecksumOf(const ByteView& text);

// The checksum of text that comes in parts (the header may reach over many
// windows): the same as ChecksumOf of the parts put together.
class RunningChecksum {
public:
    RunningChecksum();
    ~RunningChecksum();
    RunningChecksum(const RunningChecksum&) = delete;
    RunningChecksum& operator=(const RunningChecksum&) = delete;

    void Add(const ByteView& text);
    uint64_t value() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace gridmint::split
