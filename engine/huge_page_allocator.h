// SPDX-License-Identifier: MIT
// An allocator for the fast search's arrays. Fresh memory costs a page fault
// per 4 KiB page, and on virtual machines faults are dear: the index of a
// 17 MB map would take a thousand of them. The arrays are therefore packed
// side by side into one region given transparent huge pages: together they
// touch a few huge pages, and a block given back is reused by later ones
// (of the next conversion too) without being faulted in again.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace gridmint {

// Blocks aligned to a cache line (arrays that two threads fill side by side
// share none); AllocateLarge raises std::bad_alloc when memory runs out.
void* AllocateLarge(size_t bytes);
void FreeLarge(void* block, size_t bytes);

template <typename T>
struct HugePageAllocator {
    using value_type = T;
    HugePageAllocator() = default;
    template <typename U>
    HugePageAllocator(const HugePageAllocator<U>&) {}

    T* allocate(size_t count) { return static_cast<T*>(AllocateLarge(count * sizeof(T))); }
    void deallocate(T* block, size_t count) { FreeLarge(block, count * sizeof(T)); }

    template <typename U>
    bool operator==(const HugePageAllocator<U>&) const { return true; }
};

template <typename T>
using LargeVector = std::vector<T, HugePageAllocator<T>>;

} // namespace gridmint
