// Fuzzes the file cipher container's reader: the bytes as a container in
// raw and in decimal-triplet form, deciphered from a buffer and from a
// file. A container made from the bytes must decipher back to them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/file_cipher.h"
#include "fuzz/fuzz_files.h"

using namespace wc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string pass = "fuzz pass";
    for (bool textForm : {false, true}) {
        FileCipherContainer container;
        std::string out;
        container.DecryptToBuffer(pass, kServerLinkSignature, data, size, textForm, out);
    }
    fuzz::WriteFuzzFile("in.bin", data, size);
    {
        FileCipherContainer container;
        container.DecryptFile(u"\\in.bin", u"\\out.bin", pass, kServerLinkSignature, size % 2 == 1);
    }
    std::string plain;
    DecryptBufferWithPass(data, size, u"fuzz pass", plain);

    std::string sealed, opened;
    if (EncryptBufferWithPass(data, size, u"fuzz pass", sealed) &&
        (!DecryptBufferWithPass(sealed.data(), sealed.size(), u"fuzz pass", opened) ||
         opened != std::string(reinterpret_cast<const char*>(data), size))) {
        __builtin_trap();
    }
    return 0;
}
