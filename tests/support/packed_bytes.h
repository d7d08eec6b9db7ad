// The LZMA form of some bytes and back, made with the client's own
// compressor through scratch files in a test's device root.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/file_compression.h"
#include "support/temp_root.h"

namespace wc::test {

inline std::string Compressed(const TempRoot& root, const std::string& bytes) {
    root.WriteFile("plain.tmp", bytes);
    EXPECT_EQ(CompressFile(u"\\plain.tmp", u"\\packed.tmp"), Text());
    std::string packed = root.ReadFile("packed.tmp");
    std::filesystem::remove(root.path() / "plain.tmp");
    std::filesystem::remove(root.path() / "packed.tmp");
    return packed;
}

inline std::string Decompressed(const TempRoot& root, const std::string& packed) {
    root.WriteFile("packed.in", packed);
    EXPECT_EQ(DecompressFile(u"\\packed.in", u"\\plain.out"), Text());
    std::string plain = root.ReadFile("plain.out");
    std::filesystem::remove(root.path() / "packed.in");
    std::filesystem::remove(root.path() / "plain.out");
    return plain;
}

}  // namespace wc::test
