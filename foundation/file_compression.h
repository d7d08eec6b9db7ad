// LZMA compression of whole files in the LZMA-alone layout (".LZM" files):
// 5 property bytes, the uncompressed size as 8 bytes little-endian, then the
// LZMA stream. The server link compresses what it sends and decompresses
// what it receives with these.
//
// Both report a text: "" on success, otherwise the error report. The target
// is written under a temporary name and replaces an existing one only once
// it is complete, so a failure leaves the old target as it was.
//
// A file from outside cannot make the decompression take what it likes: the
// decoder's memory (mostly the dictionary the header declares) and the
// output are bounded, and a file past either bound fails, saying which
// limit it needs more than, before, or as soon as, it passes it.
#pragma once

#include <cstdint>

#include "platform/text.h"

namespace wc {

struct DecompressionLimits {
    std::uint64_t memoryBytes = std::uint64_t{256} << 20;
    // Checked against the size the header declares before anything is
    // written, and against what is written when the size is unknown.
    std::uint64_t outputBytes = std::uint64_t{1} << 30;
};

// Paths are device paths.
Text CompressFile(const Text& sourcePath, const Text& targetPath);
Text DecompressFile(const Text& sourcePath, const Text& targetPath,
                    const DecompressionLimits& limits = {});

}  // namespace wc
