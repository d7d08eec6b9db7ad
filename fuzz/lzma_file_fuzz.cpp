// Fuzzes the LZMA file reader: the bytes are a ".LZM" file decompressed
// under small limits, so that a header declaring a huge dictionary or size
// is refused instead of taking the machine's memory or disk.
#include <cstddef>
#include <cstdint>

#include "foundation/file_compression.h"
#include "fuzz/fuzz_files.h"

using namespace wc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteFuzzFile("in.LZM", data, size);
    DecompressFile(u"\\in.LZM", u"\\out.bin", {.memoryBytes = 64 << 20, .outputBytes = 16 << 20});
    return 0;
}
