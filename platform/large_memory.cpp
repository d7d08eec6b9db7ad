// Large pieces mapped on their own with huge pages advised; small ones from
// the heap.
#include "platform/large_memory.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace wc {

namespace {

constexpr std::size_t RoundedToPieces(std::size_t bytes) {
    return (bytes + kLargeMemoryPiece - 1) & ~(kLargeMemoryPiece - 1);
}

// A mapping of `size` (whole pieces) that starts on a piece boundary, so
// that huge pages can back it; nullptr when none can be had.
void* MapAligned(std::size_t size) {
    // One piece more than needed, so that an aligned start lies inside; the
    // unaligned ends go back at once.
    const std::size_t mapped = size + kLargeMemoryPiece;
    void* start = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED) return nullptr;
    const auto first = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t aligned = (first + kLargeMemoryPiece - 1) & ~std::uintptr_t{kLargeMemoryPiece - 1};
    if (aligned > first) munmap(start, aligned - first);
    const std::uintptr_t end = aligned + size;
    if (first + mapped > end) munmap(reinterpret_cast<void*>(end), first + mapped - end);
    return reinterpret_cast<void*>(aligned);
}

// Only a hint: where huge pages are off, the piece has ordinary pages.
void AdviseHugePages(void* block, std::size_t size) { madvise(block, size, MADV_HUGEPAGE); }

bool TooLarge(std::size_t bytes) { return bytes > SIZE_MAX - 2 * kLargeMemoryPiece; }

std::atomic<std::size_t> mappedBytes{0};

}  // namespace

void* AllocateLarge(std::size_t bytes) {
    if (bytes < kLargeMemoryPiece) return std::malloc(bytes == 0 ? 1 : bytes);
    if (TooLarge(bytes)) return nullptr;
    const std::size_t size = RoundedToPieces(bytes);
    void* block = MapAligned(size);
    if (!block) return nullptr;
    AdviseHugePages(block, size);
    mappedBytes += size;
    return block;
}

std::size_t LargeMemoryInUse() { return mappedBytes.load(); }

void* GrowLarge(void* block, std::size_t oldBytes, std::size_t newBytes) {
    if (newBytes <= oldBytes) return block;
    if (oldBytes >= kLargeMemoryPiece && !TooLarge(newBytes)) {
        // The pages move to an aligned place of the new size (which the
        // move takes over), so the huge pages stay whole.
        const std::size_t size = RoundedToPieces(newBytes);
        void* target = MapAligned(size);
        if (!target) return nullptr;
        void* moved = mremap(block, RoundedToPieces(oldBytes), size, MREMAP_MAYMOVE | MREMAP_FIXED, target);
        if (moved != MAP_FAILED) {
            AdviseHugePages(moved, size);
            mappedBytes += size - RoundedToPieces(oldBytes);
            return moved;
        }
        munmap(target, size);
    }
    void* grown = AllocateLarge(newBytes);
    if (!grown) return nullptr;
    if (block) std::memcpy(grown, block, oldBytes);
    FreeLarge(block, oldBytes);
    return grown;
}

void FreeLarge(void* block, std::size_t bytes) {
    if (!block) return;
    if (bytes < kLargeMemoryPiece) {
        std::free(block);
        return;
    }
    munmap(block, RoundedToPieces(bytes));
    mappedBytes -= RoundedToPieces(bytes);
}

}  // namespace wc
