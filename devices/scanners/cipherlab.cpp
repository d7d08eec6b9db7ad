// The CipherLab reader's adapters: its library's decode message announces a
// barcode (wParam 7) or an RFID tag (wParam 32), which the form fetches
// through the library's decode exports. Every length an export gives is that
// of the bytes it put into the buffer, negative when it has nothing.
#include <algorithm>
#include <vector>

#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"
#include "foundation/code_pages.h"
#include "foundation/numbers.h"

namespace wc {

namespace {

using DecodeTypeFunction = int (*)();
using DecodeBytesFunction = int (*)(unsigned char* buffer, int size);

constexpr int kDecodeBufferSize = 256;
// A tag-data length asked of the library is kept within this bound, so a
// project's setting cannot make the buffer size overflow.
constexpr int kMaxRfidDataLength = 65535;

template <class Function>
Function DecodeFunction(LibraryHandle library, const char* name) {
    return reinterpret_cast<Function>(FindLibrarySymbol(library, name));
}

// The bytes a decode export put into the buffer, as text through the ANSI
// code page; false when it reported none. A length beyond the buffer is cut
// to what the buffer holds.
bool ReadDecodeBytes(DecodeBytesFunction function, std::vector<unsigned char>& buffer, Text& text) {
    int capacity = static_cast<int>(buffer.size()) - 1;
    int length = function(buffer.data(), capacity);
    if (length < 0) return false;
    length = std::min(length, capacity);
    text = AnsiToText(reinterpret_cast<const char*>(buffer.data()), length, true);
    return true;
}

}  // namespace

void CipherLabReader::Register(DeviceDriverRegistry& registry) {
    registry.Register(kRunTimeMessage, barcodes, MessagePath::OwnWindow);
    registry.Register(kRunTimeMessage, tags, MessagePath::OwnWindow);
}

std::unique_ptr<DriverAdapter> MakeCipherLabReader() { return std::make_unique<CipherLabReader>(); }

// The barcode driver answers every kind but tags, the tag driver tags.
MessageTake CipherLabReader::TakeDecode(const DriverMessage& message, bool tag) {
    bool isTag = message.wParam == kCipherLabRfidTag;
    if (!library || !message.toFormInFront || isTag != tag) return MessageTake::NotMine;
    // A blocking read already took this scan.
    if (skipNextDecode) {
        skipNextDecode = false;
        return MessageTake::Swallow;
    }
    return isTag || message.wParam == kCipherLabBarcode ? MessageTake::Fetch : MessageTake::Swallow;
}

std::optional<Scan> CipherLabReader::Barcodes::FetchScan(const DriverMessage&) {
    auto getType = DecodeFunction<DecodeTypeFunction>(reader_.library, "GetDecodeType");
    auto getData = DecodeFunction<DecodeBytesFunction>(reader_.library, "GetDecodeData");
    if (!getType || !getData) return std::nullopt;
    int type = getType();
    if (type < 0) return std::nullopt;
    std::vector<unsigned char> buffer(kDecodeBufferSize);
    Scan scan;
    if (!ReadDecodeBytes(getData, buffer, scan.data)) return std::nullopt;
    scan.type = IntToText(type);
    return scan;
}

std::optional<Tag> CipherLabReader::Tags::FetchTag(const DriverMessage&) {
    auto getTagType = DecodeFunction<DecodeTypeFunction>(reader_.library, "GetDecodeTagType");
    auto getData = DecodeFunction<DecodeBytesFunction>(reader_.library, "GetDecodeRfidData");
    auto getUid = DecodeFunction<DecodeBytesFunction>(reader_.library, "GetDecodeRfidUID");
    if (!getTagType || !getData || !getUid) return std::nullopt;
    int tagType = getTagType();
    if (tagType < 0) return std::nullopt;
    Tag tag;
    std::vector<unsigned char> uidBuffer(kDecodeBufferSize);
    if (!ReadDecodeBytes(getUid, uidBuffer, tag.uid)) return std::nullopt;
    std::vector<unsigned char> dataBuffer(std::clamp(reader_.rfidDataLength, 0, kMaxRfidDataLength) + 2);
    if (!ReadDecodeBytes(getData, dataBuffer, tag.data)) return std::nullopt;
    tag.type = IntToText(tagType);
    return tag;
}

}  // namespace wc
