// SPDX-License-Identifier: MIT
// An allocator for the fast search's large arrays. Fresh memory costs a page
// fault per 4 KiB page, and on virtual machines faults are dear: the index of
// a 17 MB map would take thousands. Large blocks are mapped whole and given
// transparent huge pages, which makes that a handful. Small ones come from
// the ordinary heap.
#pragma once

#include <cstddef>
#include <new>
#include <sys/mman.h>
#include <vector>

namespace gridmint {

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
