// SPDX-License-Identifier: MIT
#include "engine/huge_page_allocator.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <sys/mman.h>
#include <type_traits>

#include "platform/assertion.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define GRIDMINT_POISON(start, size) ASAN_POISON_MEMORY_REGION(start, size)
#define GRIDMINT_UNPOISON(start, size) ASAN_UNPOISON_MEMORY_REGION(start, size)
#else
#define GRIDMINT_POISON(start, size) ((void)(start), (void)(size))
#define GRIDMINT_UNPOISON(start, size) ((void)(start), (void)(size))
#endif

namespace gridmint {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kCacheLine = 64;
// Blocks from this size on are mapped on their own (with huge pages): given
// back, their memory returns to the system at once, where the pool would keep
// it (a vector grown by doubling leaves all its earlier blocks behind).
constexpr size_t kOwnMappingFrom = size_t{4} << 20;
// Blocks the pool cannot take below that size come from the ordinary heap.

size_t RoundUp(size_t bytes, size_t unit) { return (bytes + unit - 1) & ~(unit - 1); }

// One stretch of address space, asked for once and only advised: a page
// costs memory only when first touched. Blocks are placed first fit in
// address order, so that a block given back (the old array of a vector that
// grew, an array of the previous conversion) is reused before fresh pages
// are touched, and the touched part stays as small as what is in use at the
// peak. Trivially destructible: arrays of the workspace give their blocks
// back at exit, after every function-local object is gone.
class BlockPool {
public:
    void* Take(size_t bytes) {
        const size_t size = RoundUp(bytes == 0 ? 1 : bytes, kCacheLine);
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!reserved_) {
            Reserve();
        }
        if (base_ == nullptr || count_ == kMaxBlocks) {
            return nullptr;
        }
        size_t from = 0;
        int place = 0;
        while (place < count_ && blocks_[place].start - from < size) {
            from = blocks_[place].end;
            ++place;
        }
        if (place == count_ && reach_ - from < size) {
            return nullptr;
        }
        for (int i = count_; i > place; --i) {
            blocks_[i] = blocks_[i - 1];
        }
        blocks_[place] = Block{from, from + size};
        ++count_;
        GRIDMINT_UNPOISON(base_ + from, size);
        return base_ + from;
    }

    // False when the block is not the pool's.
    bool Give(void* block) {
        auto* const bytes = static_cast<unsigned char*>(block);
        const std::lock_guard<std::mutex> lock(mutex_);
        if (base_ == nullptr || bytes < base_ || bytes >= base_ + reach_) {
            return false;
        }
        const auto start = static_cast<size_t>(bytes - base_);
        GRIDMINT_ASSERT(count_ > 0);
        int low = 0;
        int high = count_;
        while (high - low > 1) {
            const int middle = (low + high) / 2;
            (blocks_[middle].start <= start ? low : high) = middle;
        }
        GRIDMINT_ASSERT(blocks_[low].start == start);
        GRIDMINT_POISON(bytes, blocks_[low].end - start);
        for (int i = low; i + 1 < count_; ++i) {
            blocks_[i] = blocks_[i + 1];
        }
        --count_;
        return true;
    }

private:
    struct Block {
        size_t start;
        size_t end;
    };
    static constexpr int kMaxBlocks = 256;

    // Where address space is scarce (a limit on it), a smaller stretch or none:
    // then every block is allocated on its own.
    void Reserve() {
        reserved_ = true;
        for (size_t reach = size_t{1} << 30; reach >= size_t{32} << 20; reach /= 4) {
            void* mapped = ::mmap(nullptr, reach + kHugePage, PROT_READ | PROT_WRITE,
                                  MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (mapped == MAP_FAILED) {
                continue;
            }
            const auto start = reinterpret_cast<uintptr_t>(mapped);
            const uintptr_t aligned = RoundUp(start, kHugePage);
            if (aligned > start) {
                ::munmap(mapped, aligned - start);
            }
            if (start + kHugePage > aligned) {
                ::munmap(reinterpret_cast<void*>(aligned + reach), start + kHugePage - aligned);
            }
            ::madvise(reinterpret_cast<void*>(aligned), reach, MADV_HUGEPAGE); // advice only
            base_ = reinterpret_cast<unsigned char*>(aligned);
            reach_ = reach;
            return;
        }
    }

    std::mutex mutex_;
    bool reserved_ = false;
    unsigned char* base_ = nullptr;
    size_t reach_ = 0;
    Block blocks_[kMaxBlocks]{};
    int count_ = 0;
};

constinit BlockPool pool;
static_assert(std::is_trivially_destructible_v<BlockPool>);

void* MapOnItsOwn(size_t bytes) {
    // Map one huge page more than needed so the block can start on a huge
    // page boundary; the slack is given back.
    const size_t size = RoundUp(bytes, kHugePage);
    void* mapped = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        throw std::bad_alloc();
    }
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = RoundUp(start, kHugePage);
    if (aligned > start) {
        ::munmap(mapped, aligned - start);
    }
    const uintptr_t end = start + size + kHugePage;
    if (end > aligned + size) {
        ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    }
    ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE); // advice only
    return reinterpret_cast<void*>(aligned);
}

} // namespace

void* AllocateLarge(size_t bytes) {
    if (bytes >= kOwnMappingFrom) {
        return MapOnItsOwn(bytes);
    }
    if (void* block = pool.Take(bytes)) {
        return block;
    }
    void* block = std::aligned_alloc(kCacheLine, RoundUp(bytes == 0 ? 1 : bytes, kCacheLine));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

void FreeLarge(void* block, size_t bytes) {
    if (bytes >= kOwnMappingFrom) {
        ::munmap(block, RoundUp(bytes, kHugePage));
        return;
    }
    if (!pool.Give(block)) {
        std::free(block);
    }
}

} // namespace gridmint
