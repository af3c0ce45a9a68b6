// SPDX-License-Identifier: MIT
#include "engine/fast_search_index.h"

namespace gridmint {

void RecordArena::Clear(size_t expected) {
    size_ = 0;
    if (capacity_ < expected) {
        Release();
        data_ = static_cast<unsigned char*>(AllocateLarge(expected));
        capacity_ = expected;
    }
}

unsigned char* RecordArena::Room(size_t bytes) {
    if (size_ + bytes > capacity_) {
        const size_t capacity = std::max(capacity_ * 2, size_ + bytes);
        auto* data = static_cast<unsigned char*>(AllocateLarge(capacity));
        if (size_ > 0) {
            std::memcpy(data, data_, size_);
        }
        if (data_ != nullptr) {
            FreeLarge(data_, capacity_);
        }
        data_ = data;
        capacity_ = capacity;
    }
    return data_ + size_;
}

void RecordArena::Release() {
    if (data_ != nullptr) {
        FreeLarge(data_, capacity_);
    }
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

void FastSearchIndex::Release() {
    grid = {};
    LargeVector<Candidate>().swap(candidates);
    liveCandidates = {};
    keys = {};
    ends = {};
    LargeVector<int32_t>().swap(cellFirst);
    LargeVector<int32_t>().swap(cellEntries);
    refiled = {};
    currentCell = -1;
    cursor = 0;
    found = -1;
    foundEncoded = false;
    arenas[0].Release();
    arenas[1].Release();
    LargeVector<int32_t>().swap(zeros);
}

} // namespace gridmint
