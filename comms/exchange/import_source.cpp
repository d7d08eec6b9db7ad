// Reading an import's source file by its byte-order mark.
#include "comms/exchange/import_source.h"

#include <fstream>

#include "foundation/code_pages.h"
#include "foundation/files.h"
#include "platform/device_fs.h"

namespace wc {

// The first open only checks that the file exists; failing it returns nullopt with *unreadable
// left false. A file that opens but cannot be read whole sets *unreadable.
std::optional<Text> ReadImportSource(const Text& path, bool* unreadable) {
    if (unreadable) *unreadable = false;
    std::ifstream probe(ToHostPath(path), std::ios::binary);
    if (!probe) return std::nullopt;
    probe.close();
    auto bytes = ReadWholeFile(path);
    if (!bytes) {
        if (unreadable) *unreadable = true;
        return std::nullopt;
    }
    const std::vector<std::uint8_t>& b = *bytes;
    if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        // Two bytes make one unit, low byte first. An odd trailing byte is dropped: a 7-byte file
        // gives (7-2)/2 = 2 units.
        std::u16string units((b.size() - 2) / 2, u'\0');
        for (std::size_t i = 0; i < units.size(); ++i) {
            units[i] = static_cast<char16_t>(b[2 + 2 * i] | (b[3 + 2 * i] << 8));
        }
        return Text(std::move(units));
    }
    if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        // The three mark bytes are skipped, and only the rest is decoded.
        return FromUtf8(reinterpret_cast<const char*>(b.data()) + 3, static_cast<int>(b.size() - 3));
    }
    return AnsiToText(reinterpret_cast<const char*>(b.data()), static_cast<int>(b.size()), true);
}

}  // namespace wc
