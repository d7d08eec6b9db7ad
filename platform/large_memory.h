// Memory for large arrays and blocks that are filled once and thrown away
// whole (a query's cells, a table control's rows). A piece of 2 MB or more
// is mapped on its own, aligned to 2 MB, with the kernel asked for huge
// pages: first touching fresh memory then costs one fault per 2 MB instead
// of one per 4 KB, which on a virtual machine is most of what filling a
// million-row result costs. Smaller pieces come from the heap as usual, so
// small results keep reusing freed heap memory.
//
// Not a general allocator: pieces are not pooled, and what is freed goes
// back to the system at once. An array of plain values grows by GrowLarge:
// a large one moves by remapping its pages, without a copy.
#pragma once

#include <cstddef>
#include <new>

namespace wc {

constexpr std::size_t kLargeMemoryPiece = std::size_t{2} << 20;
// Pieces up to this size come from the heap's free lists. Larger heap
// pieces are mapped by the C library one by one with small pages, so a
// growing array or arena goes from here straight to a large piece.
constexpr std::size_t kSmallMemoryPiece = std::size_t{64} << 10;

// The size that follows `bytes` when a growing array or arena doubles: twice
// as much, but never a piece between the small and the large ones.
constexpr std::size_t GrownSize(std::size_t bytes) {
    const std::size_t doubled = bytes * 2;
    return doubled > kSmallMemoryPiece && doubled < kLargeMemoryPiece ? kLargeMemoryPiece : doubled;
}

// nullptr when the memory cannot be had.
void* AllocateLarge(std::size_t bytes);
// bytes: as given to AllocateLarge.
void FreeLarge(void* block, std::size_t bytes);
// The bytes of large pieces mapped now (the heap's own figures do not see
// them).
std::size_t LargeMemoryInUse();
// The block made larger, its first oldBytes kept; the block itself is gone
// unless the result is nullptr. A large block is remapped, not copied.
void* GrowLarge(void* block, std::size_t oldBytes, std::size_t newBytes);

// An allocator for standard containers over AllocateLarge.
template <class T>
class LargeAllocator {
public:
    using value_type = T;

    LargeAllocator() = default;
    template <class U>
    LargeAllocator(const LargeAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        void* block = AllocateLarge(count * sizeof(T));
        if (!block) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t count) noexcept { FreeLarge(block, count * sizeof(T)); }

    template <class U>
    bool operator==(const LargeAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace wc
