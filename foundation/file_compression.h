// LZMA compression of whole files in the LZMA-alone layout (".LZM" files):
// 5 property bytes, the uncompressed size as 8 bytes little-endian, then the
// LZMA stream. The server link compresses what it sends and decompresses
// what it receives with these.
//
// Both report a text: "" on success, otherwise the error report. The target
// is written under a temporary name and replaces an existing one only once
// it is complete, so a failure leaves the old target as it was.
#pragma once

#include "platform/text.h"

namespace wc {

// Paths are device paths.
Text CompressFile(const Text& sourcePath, const Text& targetPath);
Text DecompressFile(const Text& sourcePath, const Text& targetPath);

}  // namespace wc
