// The CipherLab reader's state (cipherlab.h) and adapters: its library's
// decode message announces a barcode (wParam 7) or an RFID tag (wParam 32),
// which the form fetches through the library's decode exports. Every length
// an export gives is that of the bytes it put into the buffer, negative
// when it has nothing.
#include <algorithm>
#include <type_traits>
#include <vector>

#include "devices/device_messages.h"
#include "devices/scanners/cipherlab.h"
#include "devices/scanners/cipherlab_contract.h"
#include "devices/scanners/scanners.h"
#include "shell/application_state.h"
#include "foundation/code_pages.h"
#include "foundation/numbers.h"
#include "platform/log.h"

namespace wc {

namespace {

using DecodeTypeFunction = decltype(&GetDecodeType);
using DecodeBytesFunction = decltype(&GetDecodeData);
// The tag-type export shares GetDecodeType's prototype and both RFID exports share
// GetDecodeData's, so each one found by name is cast through the same two aliases; if the contract
// gives one of them another prototype, the build stops here.
static_assert(std::is_same_v<DecodeTypeFunction, decltype(&GetDecodeTagType)>);
static_assert(std::is_same_v<DecodeBytesFunction, decltype(&GetDecodeRfidUID)>);
static_assert(std::is_same_v<DecodeBytesFunction, decltype(&GetDecodeRfidData)>);

// Used for barcode labels and tag UIDs: ReadDecodeBytes offers the library one byte less, so a
// label or UID is read as at most 255 bytes.
constexpr int kDecodeBufferSize = 256;
// A tag-data length asked of the library is kept within this bound, so a
// project's setting cannot make the buffer size overflow.
constexpr int kMaxRfidDataLength = 65535;

// Casts whatever the lookup returns to the contract type; every caller tests each result for null
// before it calls through it.
template <class Function>
Function DecodeFunction(LibraryHandle library, const char* name) {
    return reinterpret_cast<Function>(FindLibrarySymbol(library, name));
}

// The bytes a decode export put into the buffer, as text through the ANSI
// code page; false when it reported none. A length beyond the buffer is cut
// to what the buffer holds.
bool ReadDecodeBytes(DecodeBytesFunction function, std::vector<unsigned char>& buffer, Text& text) {
    // The library is told one byte less than the buffer holds, for example 255 for the 256-byte
    // decode buffer.
    int capacity = static_cast<int>(buffer.size()) - 1;
    int length = function(buffer.data(), capacity);
    // A negative length is no data (never a buffer of size 0).
    if (length < 0) return false;
    // A reported length above the capacity is cut to it: 300 reported into a 255-byte offer
    // converts only 255 bytes.
    length = std::min(length, capacity);
    text = AnsiToText(reinterpret_cast<const char*>(buffer.data()), length, true);
    return true;
}


// The prototypes the configuration functions are called through.
static_assert(std::is_same_v<decltype(&Upc_1D_SE955), CipherLabConfigFunction<15>>);
// Each assertion pins the pointer count CallCipherLabConfig must be given for that entry point: a
// span of 14 pointers is called through the 14-pointer prototype. A contract prototype with
// another count stops the build here.
static_assert(std::is_same_v<decltype(&Upc_2D_SE4500), CipherLabConfigFunction<14>>);
static_assert(std::is_same_v<decltype(&Upc_2D_4507), CipherLabConfigFunction<14>>);
static_assert(std::is_same_v<decltype(&Upc_1D_SM1), CipherLabConfigFunction<13>>);
static_assert(std::is_same_v<decltype(&Ean13UpcA_1D), CipherLabConfigFunction<9>>);
static_assert(std::is_same_v<decltype(&UpcE_1D), CipherLabConfigFunction<8>>);
static_assert(std::is_same_v<decltype(&EanJan_1D_SE955), CipherLabConfigFunction<8>>);
static_assert(std::is_same_v<decltype(&EanJan_2D_SE4500), CipherLabConfigFunction<9>>);
static_assert(std::is_same_v<decltype(&EanJan_2D_4507), CipherLabConfigFunction<7>>);
static_assert(std::is_same_v<decltype(&EanJan_1D_SM1), CipherLabConfigFunction<6>>);
static_assert(std::is_same_v<decltype(&Ean8_1D), CipherLabConfigFunction<5>>);
static_assert(std::is_same_v<decltype(&Code39_1D_SE955), CipherLabConfigFunction<9>>);
static_assert(std::is_same_v<decltype(&Code39_2D_SE4500), CipherLabConfigFunction<9>>);
static_assert(std::is_same_v<decltype(&Code39_2D_4507), CipherLabConfigFunction<9>>);
static_assert(std::is_same_v<decltype(&Code39_1D_SM1), CipherLabConfigFunction<8>>);
static_assert(std::is_same_v<decltype(&Code39_1D), CipherLabConfigFunction<5>>);
static_assert(std::is_same_v<decltype(&Code93_1D_SE955), CipherLabConfigFunction<3>>);
static_assert(std::is_same_v<decltype(&Code93_2D_SE4500), CipherLabConfigFunction<3>>);
static_assert(std::is_same_v<decltype(&Code93_2D_4507), CipherLabConfigFunction<3>>);
static_assert(std::is_same_v<decltype(&Code93_1D_SM1), CipherLabConfigFunction<3>>);
static_assert(std::is_same_v<decltype(&Code93_1D), CipherLabConfigFunction<1>>);
static_assert(std::is_same_v<decltype(&Interleaved2OF5_1D_SE955), CipherLabConfigFunction<6>>);
static_assert(std::is_same_v<decltype(&Interleaved2OF5_2D_SE4500), CipherLabConfigFunction<6>>);
static_assert(std::is_same_v<decltype(&Interleaved2OF5_2D_4507), CipherLabConfigFunction<6>>);
static_assert(std::is_same_v<decltype(&Interleaved2Of5_1D_SM1), CipherLabConfigFunction<5>>);
static_assert(std::is_same_v<decltype(&Interleaved25_1D), CipherLabConfigFunction<7>>);
static_assert(std::is_same_v<decltype(&Industrial2OF5_1D_SE955), CipherLabConfigFunction<3>>);
static_assert(std::is_same_v<decltype(&Industrial2OF5_2D_SE4500), CipherLabConfigFunction<3>>);
static_assert(std::is_same_v<decltype(&Industrial2OF5_2D_4507), CipherLabConfigFunction<3>>);
static_assert(std::is_same_v<decltype(&Industrial2Of5_1D_SM1), CipherLabConfigFunction<3>>);
static_assert(std::is_same_v<decltype(&Industrial25_1D), CipherLabConfigFunction<7>>);
static_assert(std::is_same_v<decltype(&Chinese2OF5_2D_SE4500), CipherLabConfigFunction<1>>);
static_assert(std::is_same_v<decltype(&Chinese2OF5_2D_4507), CipherLabConfigFunction<1>>);
static_assert(std::is_same_v<decltype(&Chinese2OF5_1D_SE955), CipherLabConfigFunction<1>>);
static_assert(std::is_same_v<decltype(&Codabar_1D_SE955), CipherLabConfigFunction<5>>);
static_assert(std::is_same_v<decltype(&CodaBar_2D_SE4500), CipherLabConfigFunction<5>>);
static_assert(std::is_same_v<decltype(&Codabar_2D_4507), CipherLabConfigFunction<5>>);
static_assert(std::is_same_v<decltype(&Codabar_1D_SM1), CipherLabConfigFunction<5>>);
static_assert(std::is_same_v<decltype(&CodaBar_1D), CipherLabConfigFunction<3>>);
static_assert(std::is_same_v<decltype(&Msi_1D_SE955), CipherLabConfigFunction<6>>);
static_assert(std::is_same_v<decltype(&Msi_2D_SE4500), CipherLabConfigFunction<6>>);
static_assert(std::is_same_v<decltype(&Msi_2D_4507), CipherLabConfigFunction<6>>);
static_assert(std::is_same_v<decltype(&Msi_1D_SM1), CipherLabConfigFunction<6>>);
static_assert(std::is_same_v<decltype(&Msi_1D), CipherLabConfigFunction<6>>);
static_assert(std::is_same_v<decltype(&GS1_DataBar_1D_SE955), CipherLabConfigFunction<4>>);
static_assert(std::is_same_v<decltype(&GS1_DataBar_2D_SE4500), CipherLabConfigFunction<4>>);
static_assert(std::is_same_v<decltype(&GS1_DataBar_2D_4507), CipherLabConfigFunction<4>>);
static_assert(std::is_same_v<decltype(&GS1_DataBar_1D_SM1), CipherLabConfigFunction<3>>);
static_assert(std::is_same_v<decltype(&GS1_DataBar_1D), CipherLabConfigFunction<9>>);
static_assert(std::is_same_v<decltype(&Code128_1D_SE955), CipherLabConfigFunction<3>>);
static_assert(std::is_same_v<decltype(&Code128_2D_SE4500), CipherLabConfigFunction<5>>);
static_assert(std::is_same_v<decltype(&Code128_2D_4507), CipherLabConfigFunction<5>>);
static_assert(std::is_same_v<decltype(&Code128_1D_SM1), CipherLabConfigFunction<3>>);
static_assert(std::is_same_v<decltype(&Code128_1D), CipherLabConfigFunction<1>>);
static_assert(std::is_same_v<decltype(&Isbt128_1D), CipherLabConfigFunction<1>>);
static_assert(std::is_same_v<decltype(&GS1_128_1D), CipherLabConfigFunction<3>>);
static_assert(std::is_same_v<decltype(&Code11_2D_SE4500), CipherLabConfigFunction<5>>);
static_assert(std::is_same_v<decltype(&Code11_2D_4507), CipherLabConfigFunction<5>>);
static_assert(std::is_same_v<decltype(&Code11_1D_SE955), CipherLabConfigFunction<5>>);
static_assert(std::is_same_v<decltype(&PostalCode_2D_SE4500), CipherLabConfigFunction<8>>);
static_assert(std::is_same_v<decltype(&PostalCode_2D_4507), CipherLabConfigFunction<8>>);
static_assert(std::is_same_v<decltype(&Composite_2D_SE4500), CipherLabConfigFunction<6>>);
static_assert(std::is_same_v<decltype(&Composite_2D_4507), CipherLabConfigFunction<6>>);
static_assert(std::is_same_v<decltype(&Symbologies_2D_SE4500), CipherLabConfigFunction<12>>);
static_assert(std::is_same_v<decltype(&Symbologies_2D_4507), CipherLabConfigFunction<12>>);
static_assert(std::is_same_v<decltype(&MacroPDF_2D_4507), CipherLabConfigFunction<3>>);
static_assert(std::is_same_v<decltype(&Matrix2OF5_2D_SE4500), CipherLabConfigFunction<6>>);
static_assert(std::is_same_v<decltype(&Matrix2Of5_2D_4507), CipherLabConfigFunction<6>>);
static_assert(std::is_same_v<decltype(&Matrix25_1D), CipherLabConfigFunction<7>>);
static_assert(std::is_same_v<decltype(&UserPreferences_1D_SE955), CipherLabConfigFunction<7>>);
static_assert(std::is_same_v<decltype(&UserPreferences_2D_4507), CipherLabConfigFunction<3>>);
static_assert(std::is_same_v<decltype(&SymbologySecurityLevel_2D_4507), CipherLabConfigFunction<3>>);
static_assert(std::is_same_v<decltype(&USERPREFERENCES_1D_SM1), CipherLabConfigFunction<4>>);
static_assert(std::is_same_v<decltype(&UserPreferences_1D), CipherLabConfigFunction<3>>);

// Expands the first sizeof...(I) pointers as separate arguments. For three pointers this calls
// function(mode, pointers[0], pointers[1], pointers[2]) through CipherLabConfigFunction<3>, so the
// span must hold at least that many.
template <std::size_t... I>
int CallWith(void* function, int mode, std::span<std::int32_t* const> pointers, std::index_sequence<I...>) {
    return reinterpret_cast<CipherLabConfigFunction<sizeof...(I)>>(function)(mode, pointers[I]...);
}

// Folds over N = 0..14 with ||. Only the N where the span size equals N + 1 makes a call, and the
// short circuit stops the fold there, so at most one call is made. For 5 pointers, N = 4 calls
// CallWith with make_index_sequence<5>. Every prototype from 1 to 15 pointers is instantiated.
template <std::size_t... N>
int CallByCount(void* function, int mode, std::span<std::int32_t* const> pointers, std::index_sequence<N...>) {
    // Stays -1 when no count matches; CallCipherLabConfig has already rejected every size outside
    // 1 to 15.
    int result = -1;
    ((pointers.size() == N + 1 ? (result = CallWith(function, mode, pointers, std::make_index_sequence<N + 1>()), true)
                               : false) ||
     ...);
    return result;
}

}  // namespace

// Maps a raw reader type to one of kCipherLabEngines in fixed steps. For example, generation 2
// with raw 4 becomes 14 and then 1024 (text "7"). Generation 2 with raw 5 becomes 15, which is
// unknown, so its lowest listed bit gives 1.
bool NormaliseCipherLabEngineType(int generation, int& type) {
    auto known = [](int t) {
        for (const CipherLabEngine& engine : kCipherLabEngines) {
            if (engine.type == t) return true;
        }
        return false;
    };
    // Generation 1 keeps only the first of bits 1, 64 and 128 that is set: 65 becomes 1 and 192
    // becomes 64. A type with none of them set passes through unchanged.
    if (generation == 1) {
        for (int bit : {1, 64, 128}) {
            if (type & bit) {
                type = bit;
                break;
            }
        }
    } else if (generation == 2 && type >= 1 && type <= 9) {
        // Generation 2 moves 1..9 up to 11..19, which is where the table's 11, 12 and 13 come
        // from; other values pass unchanged.
        type += 10;
    }
    // Applies after either generation rule, so 14 and 19 from generation 2 both end as 1024.
    if (type == 14 || type == 19) type = 1024;
    // Any type still unknown is cut to the first of the listed bits it has: 600 (512 + 64 + 16 +
    // 8) has no bit 1, so it becomes 64. Zero or a type with none of these bits stays as it is,
    // and the result below is false.
    if (!known(type)) {
        for (int bit : {1, 64, 128, 512, 1024}) {
            if (type & bit) {
                type = bit;
                break;
            }
        }
    }
    // The table is checked again because the bit reduction can leave a value that is still not a
    // known type.
    return known(type);
}

// Going away frees the library through DropLibrary and waits for the read thread, as DropLibrary
// does.
CipherLabReaderState::~CipherLabReaderState() { DropLibrary(); }

// When the scanner set holds no CipherLabReader, the one function-local adapter is returned
// instead, so callers and DropLibrary can read and clear its library without a null test.
CipherLabReader& CipherLabReaderState::Reader() {
    static CipherLabReader none;
    CipherLabReader* reader = FindDriver<CipherLabReader>(Scanners());
    return reader ? *reader : none;
}

void CipherLabReaderState::DropLibrary() {
    CipherLabReader& reader = Reader();
    // The deselect is only tried while a blocking read is still running and a library is loaded.
    // The RFID mask is passed when the RFID reader is active, so that reader stays selected while
    // the barcode reader is dropped.
    if (readThread.Running() && reader.library) {
        // Only a generation-1 library reads by blocking; deselecting its
        // barcode reader ends the read.
        if (auto select = Find<decltype(&SetActiveDevice)>("SetActiveDevice")) {
            select(RfidActive ? kCipherLabRfidMask : kCipherLabNoDevice);
        }
    }
    // When the read thread has not come back within cancelLimitMs, the handle is forgotten without
    // closing it, because the library's code may still be running on that thread. The log line is
    // written only when a library was actually loaded.
    if (!readThread.Join(cancelLimitMs)) {
        if (reader.library) {
            LogLine("scanner", u"the CipherLab reader library's blocking read has not returned; the library stays loaded");
        }
        reader.library = nullptr;
        return;
    }
    // The library is closed only once the read thread has been joined.
    if (reader.library) CloseSharedLibrary(reader.library);
    reader.library = nullptr;
}

// The state lives among the application's UpperParts, so every action reaches the same instance.
CipherLabReaderState& CipherLabStateOf(ApplicationState& app) { return app.UpperParts.Get<CipherLabReaderState>(); }

int CallCipherLabConfig(void* function, int mode, std::span<std::int32_t* const> pointers) {
    // Null functions, empty spans and spans longer than 15 pointers return -1 before any dispatch,
    // so CallByCount always finds a matching count.
    if (!function || pointers.empty() || pointers.size() > kMaxCipherLabPointers) return -1;
    // An index sequence of 0..14 gives CallByCount the counts 1..15.
    return CallByCount(function, mode, pointers, std::make_index_sequence<kMaxCipherLabPointers>());
}

// Both sub-drivers take the same runtime message at the reader's own window; TakeDecode splits
// each message between them by its wParam.
void CipherLabReader::Register(DeviceDriverRegistry& registry) {
    registry.Register(kRunTimeMessage, barcodes, MessagePath::OwnWindow);
    registry.Register(kRunTimeMessage, tags, MessagePath::OwnWindow);
}

std::unique_ptr<DriverAdapter> MakeCipherLabReader() { return std::make_unique<CipherLabReader>(); }

// The barcode driver answers every kind but tags, the tag driver tags.
MessageTake CipherLabReader::TakeDecode(const DriverMessage& message, bool tag) {
    // Only wParam 32 counts as a tag; every other kind belongs to the barcode driver.
    bool isTag = message.wParam == kCipherLabRfidTag;
    // A driver declines when no library is loaded, when the message is not for the form in front,
    // or when the kind belongs to the other driver, so each message reaches at most one of the
    // two.
    if (!library || !message.toFormInFront || isTag != tag) return MessageTake::NotMine;
    // A blocking read already took this scan.
    if (skipNextDecode) {
        skipNextDecode = false;
        return MessageTake::Swallow;
    }
    // Tags and wParam 7 are fetched. Any other kind the barcode driver takes, such as wParam 8, is
    // swallowed without a fetch.
    return isTag || message.wParam == kCipherLabBarcode ? MessageTake::Fetch : MessageTake::Swallow;
}

std::optional<Scan> CipherLabReader::Barcodes::FetchScan(const DriverMessage&) {
    // The exports are looked up on every fetch, so a missing one drops that scan instead of
    // failing later.
    auto getType = DecodeFunction<DecodeTypeFunction>(reader_.library, "GetDecodeType");
    auto getData = DecodeFunction<DecodeBytesFunction>(reader_.library, "GetDecodeData");
    if (!getType || !getData) return std::nullopt;
    int type = getType();
    // A negative decode type means there is no label, and nothing is delivered.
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
    // A negative tag type drops the tag before any bytes are read.
    int tagType = getTagType();
    if (tagType < 0) return std::nullopt;
    Tag tag;
    std::vector<unsigned char> uidBuffer(kDecodeBufferSize);
    // The UID is read first and then the data. If either reports nothing, the whole tag is dropped
    // and no partial tag is delivered.
    if (!ReadDecodeBytes(getUid, uidBuffer, tag.uid)) return std::nullopt;
    // The data buffer is the project's length clamped to 0..65535, plus 2 bytes, and the library
    // is offered one byte less. For example, a length of 100 gives a 102-byte buffer and an offer
    // of 101, and a negative length gives 2 bytes and an offer of 1.
    std::vector<unsigned char> dataBuffer(std::clamp(reader_.rfidDataLength, 0, kMaxRfidDataLength) + 2);
    if (!ReadDecodeBytes(getData, dataBuffer, tag.data)) return std::nullopt;
    tag.type = IntToText(tagType);
    return tag;
}

}  // namespace wc
