// Large pieces: aligned, writable to their end, and what grows from heap
// pieces into large ones (by a container or by remapping) keeps its values.
#include "platform/large_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace wc {
namespace {

TEST(LargeMemoryTest, PiecesOfEverySizeAreWritableToTheirEnd) {
    // The sizes include zero, the sizes on either side of kLargeMemoryPiece, and one that is not a
    // multiple of it.
    const std::size_t sizes[] = {0, 1, kSmallMemoryPiece, kLargeMemoryPiece - 1, kLargeMemoryPiece,
                                 kLargeMemoryPiece + 1, 3 * kLargeMemoryPiece + 12345};
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        auto* piece = static_cast<unsigned char*>(AllocateLarge(size));
        ASSERT_NE(piece, nullptr);
        // Only pieces of at least kLargeMemoryPiece must be aligned to it and counted by
        // LargeMemoryInUse.
        if (size >= kLargeMemoryPiece) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(piece) % kLargeMemoryPiece, 0u);
        }
        if (size >= kLargeMemoryPiece) {
            EXPECT_GE(LargeMemoryInUse(), size);
        }
        std::memset(piece, 0xA5, size);
        if (size > 0) {
            EXPECT_EQ(piece[size - 1], 0xA5);
        }
        FreeLarge(piece, size);
    }
    // Freeing a null pointer must be accepted.
    FreeLarge(nullptr, kLargeMemoryPiece);
}

TEST(LargeMemoryTest, GrowthSkipsThePiecesBetweenSmallAndLarge) {
    // Below kSmallMemoryPiece the size doubles, but from kSmallMemoryPiece it jumps straight to
    // kLargeMemoryPiece.
    EXPECT_EQ(GrownSize(1024), 2048u);
    EXPECT_EQ(GrownSize(kSmallMemoryPiece / 2), kSmallMemoryPiece);
    EXPECT_EQ(GrownSize(kSmallMemoryPiece), kLargeMemoryPiece);
    EXPECT_EQ(GrownSize(kLargeMemoryPiece), 2 * kLargeMemoryPiece);
}

TEST(LargeMemoryTest, AVectorKeepsItsValuesAcrossLargePieces) {
    std::vector<std::uint64_t, LargeAllocator<std::uint64_t>> values;
    // Three large pieces' worth of 8-byte values take the vector from heap pieces into large ones.
    // Every 4093rd value is checked.
    const std::uint64_t count = 3 * kLargeMemoryPiece / sizeof(std::uint64_t);
    for (std::uint64_t i = 0; i < count; ++i) values.push_back(i * 7);
    for (std::uint64_t i = 0; i < count; i += 4093) ASSERT_EQ(values[i], i * 7);
    EXPECT_EQ(values.back(), (count - 1) * 7);
}

TEST(LargeMemoryTest, GrowingKeepsTheValuesFromHeapToLargePieces) {
    std::size_t bytes = 64;
    auto* values = static_cast<std::uint32_t*>(AllocateLarge(bytes));
    ASSERT_NE(values, nullptr);
    std::size_t count = 0;
    while (bytes < 5 * kLargeMemoryPiece) {
        // Only the slots made available by the last growth are filled, so every value is written
        // before the move that follows.
        for (; (count + 1) * sizeof(std::uint32_t) <= bytes; ++count) values[count] = static_cast<std::uint32_t>(count);
        const std::size_t grown = GrownSize(bytes);
        // GrowLarge returns the pointer, which may have moved. Every 997th value and the last one
        // must survive the move.
        values = static_cast<std::uint32_t*>(GrowLarge(values, bytes, grown));
        ASSERT_NE(values, nullptr);
        bytes = grown;
        if (bytes >= kLargeMemoryPiece) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(values) % kLargeMemoryPiece, 0u);
        }
        for (std::size_t i = 0; i < count; i += 997) ASSERT_EQ(values[i], i);
        ASSERT_EQ(values[count - 1], count - 1);
    }
    FreeLarge(values, bytes);
}

}  // namespace
}  // namespace wc
