// SPDX-License-Identifier: MIT
#include "engine/huge_page_allocator.h"

#include <cstdint>
#include <cstdlib>

namespace gridmint {

namespace {

constexpr size_t kLarge = size_t{1} << 20;
constexpr size_t kHugePage = size_t{2} << 20;

size_t MappedSize(size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

} // namespace

void* AllocateLarge(size_t bytes) {
    if (bytes < kLarge) {
        void* block = std::malloc(bytes == 0 ? 1 : bytes);
        if (block == nullptr) {
            throw std::bad_alloc();
        }
        return block;
    }
    // Map one huge page more than needed so the block can start on a huge
    // page boundary; the slack is given back.
    const size_t size = MappedSize(bytes);
    void* mapped = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        throw std::bad_alloc();
    }
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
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

void FreeLarge(void* block, size_t bytes) {
    if (bytes < kLarge) {
        std::free(block);
        return;
    }
    ::munmap(block, MappedSize(bytes));
}

} // namespace gridmint
