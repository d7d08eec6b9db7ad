// The device identifier from the platform's identity services.
#include "foundation/terminal_identifier.h"

#include <cstdint>
#include <vector>

#include "foundation/digests.h"
#include "foundation/hex_texts.h"
#include "foundation/numbers.h"
#include "platform/device_identity.h"

namespace wc {

namespace {

// The application data that makes the unique id this application's own.
// Every build that must recognise the same terminals uses the same text.
constexpr char kApplicationData[] =
    "WClient/Linux terminal identity: application data 2019-02-05 v4.";
// The identity service gets exactly these 64 bytes, without the terminating zero; if the text
// changes length, the build stops here.
static_assert(sizeof kApplicationData - 1 == 64);

Text HexOfBytes(const std::uint8_t* bytes, std::size_t count) {
    return BytesToHex(reinterpret_cast<const char*>(bytes), static_cast<int>(count));
}

// Reads four bytes at an offset as a little-endian number, with bytes past the end read as 0: 04
// 00 00 00 gives 4.
std::uint32_t Field(const std::vector<std::uint8_t>& record, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | (at + i < record.size() ? record[at + i] : 0);
    }
    return value;
}

struct DeviceIdParts {
    Text preset;
    Text platform;
};

// The preset and platform ids, each as the digits of the whole record's
// hexadecimal text that cover its bytes.
std::optional<DeviceIdParts> QueryDeviceIdParts() {
    // The record needs at least 20 bytes so that the four numbers at offsets 4, 8, 12 and 16 all
    // lie inside it.
    std::optional<std::vector<std::uint8_t>> record = GetDeviceIdentityService().QueryDeviceId();
    if (!record || record->size() < 20) return std::nullopt;
    const Text hex = HexOfBytes(record->data(), record->size());
    // Offsets and lengths are in bytes, at two hex digits each: offset 20 and length 8 give digits
    // 40 to 55. Counting in 64 bits keeps the doubling from overflowing, and an offset past the
    // text gives the empty text.
    auto slice = [&](std::uint32_t offset, std::uint32_t length) {
        const std::uint64_t start = std::uint64_t{offset} * 2;
        const std::uint64_t digits = std::uint64_t{length} * 2;
        if (start >= static_cast<std::uint64_t>(hex.GetLength())) return Text();
        return hex.Mid(static_cast<int>(start), static_cast<int>(std::min<std::uint64_t>(digits, hex.GetLength())));
    };
    return DeviceIdParts{slice(Field(*record, 4), Field(*record, 8)),
                         slice(Field(*record, 12), Field(*record, 16))};
}

}  // namespace

Text DeviceUniqueId() {
    const std::vector<std::uint8_t> data(kApplicationData, kApplicationData + 64);
    std::optional<std::vector<std::uint8_t>> id = GetDeviceIdentityService().UniqueId(data);
    if (!id || id->empty()) return Text();
    return HexOfBytes(id->data(), id->size());
}

std::optional<Text> GetDeviceIdentifier(const Text& version) {
    Text id;
    // Versions starting with "2.4" use the preset and platform ids; other versions prefer the
    // unique id ("01-") and fall back to the platform id ("02-"), giving nothing when neither is
    // available.
    if (version.Left(3) == Text(u"2.4")) {
        std::optional<DeviceIdParts> parts = QueryDeviceIdParts();
        if (!parts) return std::nullopt;
        id = parts->preset + u"-" + parts->platform;
    } else {
        Text unique = DeviceUniqueId();
        if (!unique.IsEmpty()) {
            id = u"01-" + unique;
        } else {
            std::optional<DeviceIdParts> parts = QueryDeviceIdParts();
            if (!parts) return std::nullopt;
            id = u"02-" + parts->platform;
        }
    }
    // The text is upper-cased before the checksum, so the CRC covers the identifier exactly as it
    // is sent.
    id.MakeUpper();
    return id + u"-" + Crc32OfText(id);
}

Text IdentificationText(const Text& deviceIdentifier) {
    // The result is U+0006, the identifier's length in three digits, the identifier, then the
    // client version: a 40-character id gives "040" after the marker.
    return Text(u"\u0006") + ZeroPadNumber(deviceIdentifier.GetLength(), 3) + deviceIdentifier +
           kClientVersionText;
}

}  // namespace wc
