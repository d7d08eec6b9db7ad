// Fuzzes the text-file reader. The first two bytes choose the chunk size,
// the open mode and descrambling; the rest is the file. Byte reads of a file
// opened as single bytes must deliver the file exactly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/text_file_reader.h"
#include "fuzz/fuzz_files.h"

using namespace wc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int chunkSize = 1 + data[0] % 64;
    const int mode = data[1] % 4;
    const std::string content(reinterpret_cast<const char*>(data + 2), size - 2);
    fuzz::WriteFuzzFile("f.txt", data + 2, size - 2);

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
