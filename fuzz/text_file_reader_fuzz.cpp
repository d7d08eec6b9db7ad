// Fuzzes the text-file reader. The first two bytes choose the chunk size,
// the open mode and descrambling; the rest is the file. Byte reads of a file
// opened as single bytes must deliver the file exactly.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/text_file_reader.h"
#include "platform/device_fs.h"

using namespace wc;

namespace {

std::filesystem::path FuzzRoot() {
    static const std::filesystem::path root = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "wc-fuzz-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        if (!made) std::abort();
        SetDeviceRoot(made);
        return std::filesystem::path(made);
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int chunkSize = 1 + data[0] % 64;
    const int mode = data[1] % 4;
    const std::string content(reinterpret_cast<const char*>(data + 2), size - 2);
    {
        std::ofstream out(FuzzRoot() / "f.txt", std::ios::binary | std::ios::trunc);
        out << content;
    }

    TextFileReader reader(chunkSize);
    if (mode & 2) {
        reader.SetDescramble(true);
        reader.SetKey(Text(u"k\x0101"));
    }
    if (mode & 1) {
        if (!reader.OpenAnsi(u"\\f.txt")) std::abort();
        std::string bytes;
        std::uint8_t b;
        while (reader.ReadByteChar(b)) bytes += static_cast<char>(b);
        if (!(mode & 2) && bytes != content) __builtin_trap();
        Text rest;
        if (reader.ReadChars(5, rest) != 0) __builtin_trap();
    } else {
        if (!reader.Open(u"\\f.txt")) std::abort();
        std::size_t count = 0;
        char16_t c;
        while (reader.ReadWideChar(c)) ++count;
        if (count > content.size()) __builtin_trap();
        if (!reader.IsEof()) __builtin_trap();
    }
    reader.Close();
    return 0;
}
