// The fake of SCNAPI32.DLL (scnapi_contract.h): "devices" (a result the
// test sets) scanner devices named "SCN<n>:" with the details "Scanner <n>";
// a read hands back the current label, its characters as bytes and its code
// as the decoder letter; the asynchronous read's label is delivered when the
// test fires "label" (first argument: the status), through the poster the
// request was given. The enabled decoders and UPC/EAN settings are those
// last written.
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "devices/scanners/scnapi_contract.h"
#include "fake_call_results.h"

namespace {

// The status both find calls return when no device is left.
constexpr std::uint32_t kNoMoreDevices = 0xA0000028;
// Offset in a read buffer where FillLabel writes the label bytes; the buffer's word at 12 holds
// this offset.
constexpr std::size_t kLabelAt = 64;

// Guards every value below.
std::mutex stateMutex;
// Decoder letters from the last successful SCAN_SetEnabledDecoders, handed back by
// SCAN_GetEnabledDecoders; empty until then.
std::vector<std::uint8_t> enabledLetters;
// UPC/EAN words at offsets 12 and 16 from the last successful set, 0 until then.
std::uint32_t twoDigit = 0;
std::uint32_t fiveDigit = 0;
// Buffers SCAN_AllocateBuffer_W handed out and not yet deallocated; deallocation frees only these.
std::set<std::uint8_t*> buffers;
// The number of the device the last find call reported, starting at 1.
int nextDevice = 0;

// memcpy lets a word sit at any offset, whatever its alignment.
void PutWord(std::uint8_t* record, std::size_t at, std::uint32_t value) { std::memcpy(record + at, &value, 4); }
std::uint32_t GetWord(const std::uint8_t* record, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, record + at, 4);
    return value;
}

// Writes each UTF-16 unit low byte first and writes no terminator.
void PutWide(std::uint8_t* record, std::size_t at, const std::u16string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        record[at + 2 * i] = static_cast<std::uint8_t>(text[i] & 0xFF);
        record[at + 2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
    }
}

// 12 becomes u"12".
std::u16string Number(int n) {
    std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// Device 2 gets the name "SCN2:" at offset 8 and the details "Scanner 2" at offset 32.
void FillDevice(std::uint8_t* record, int n) {
    PutWide(record, 8, u"SCN" + Number(n) + u":");
    PutWide(record, 32, u"Scanner " + Number(n));
}

// Each label unit keeps only its low byte, and the length is capped at 8192 - 64 = 8128 bytes.
// Word 12 gets the label offset, 16 its length and 32 its code.
void FillLabel(std::uint8_t* buffer) {
    fake::Label label = fake::CurrentLabel();
    std::size_t length = std::min<std::size_t>(label.data.size(), 8192 - kLabelAt);
    for (std::size_t i = 0; i < length; ++i) buffer[kLabelAt + i] = static_cast<std::uint8_t>(label.data[i]);
    PutWord(buffer, 12, kLabelAt);
    PutWord(buffer, 16, static_cast<std::uint32_t>(length));
    PutWord(buffer, 32, static_cast<std::uint32_t>(label.code));
}

// Builds the log suffix from the count at word 8 and the letters at offset 12, at most 128: count
// 2 with letters 0x41 and 0x42 gives " [41,42]".
std::string Letters(const std::uint8_t* list) {
    std::string line = " [";
    std::uint32_t count = GetWord(list, 8);
    char hex[8];
    for (std::uint32_t i = 0; i < count && i < 128; ++i) {
        std::snprintf(hex, sizeof hex, "%s%02X", i ? "," : "", list[12 + i]);
        line += hex;
    }
    return line + "]";
}

}  // namespace

FAKE_EXPORT std::uint32_t SCAN_FindFirst_W(std::uint8_t* findRecord, std::intptr_t* search) {
    fake::Log("SCAN_FindFirst_W");
    // A result set for the call wins; with "devices" at 0 or below there are no devices. The
    // search handle is 77.
    if (int result = fake::Result("SCAN_FindFirst_W"); result != 0) return static_cast<std::uint32_t>(result);
    if (fake::Result("devices") <= 0) return kNoMoreDevices;
    *search = 77;
    std::lock_guard<std::mutex> lock(stateMutex);
    nextDevice = 1;
    FillDevice(findRecord, nextDevice);
    return 0;
}

FAKE_EXPORT std::uint32_t SCAN_FindNext_W(std::uint8_t* findRecord, std::intptr_t search) {
    fake::Log("SCAN_FindNext_W " + std::to_string(search));
    if (int result = fake::Result("SCAN_FindNext_W"); result != 0) return static_cast<std::uint32_t>(result);
    std::lock_guard<std::mutex> lock(stateMutex);
    // The number is raised before the test: with "devices" at 2, FindFirst gives 1, the first
    // FindNext 2, and the next one 3, which is past the list. The search handle is only logged.
    if (++nextDevice > fake::Result("devices")) return kNoMoreDevices;
    FillDevice(findRecord, nextDevice);
    return 0;
}

FAKE_ENTRY(std::uint32_t, SCAN_FindClose, (std::intptr_t search), search)

FAKE_EXPORT std::uint32_t SCAN_Open(const char16_t* deviceName, std::intptr_t* device) {
    // The device is set to 5 even when the open fails; the result comes from NumberedResult, not
    // from the logged call.
    fake::Call("SCAN_Open", deviceName);
    *device = 5;
    return static_cast<std::uint32_t>(fake::NumberedResult("SCAN_Open"));
}

FAKE_EXPORT std::uint32_t SCAN_Enable(std::intptr_t device) {
    fake::Call("SCAN_Enable", device);
    return static_cast<std::uint32_t>(fake::NumberedResult("SCAN_Enable"));
}

FAKE_ENTRY(std::uint32_t, SCAN_Disable, (std::intptr_t device), device)
FAKE_ENTRY(std::uint32_t, SCAN_Close, (std::intptr_t device), device)

FAKE_EXPORT std::uint32_t SCAN_GetScanParameters_W(std::intptr_t, std::uint8_t* parameters) {
    // Logs words 0 and 4 and writes nothing back.
    return static_cast<std::uint32_t>(fake::Call("SCAN_GetScanParameters_W", GetWord(parameters, 0),
                                                 GetWord(parameters, 4)));
}

FAKE_EXPORT std::uint32_t SCAN_SetScanParameters_W(std::intptr_t, std::uint8_t* parameters) {
    // Only word 12 is logged.
    return static_cast<std::uint32_t>(fake::Call("SCAN_SetScanParameters_W", GetWord(parameters, 12)));
}

FAKE_EXPORT std::uint32_t SCAN_ReadLabelWait_W(std::intptr_t, std::uint8_t* buffer, std::uint32_t timeout) {
    int result = fake::Call("SCAN_ReadLabelWait_W", timeout);
    // The label is written only on success.
    if (result == 0) FillLabel(buffer);
    return static_cast<std::uint32_t>(result);
}

FAKE_EXPORT std::uint32_t SCAN_ReadLabelMsg_W(std::intptr_t, std::uint8_t* buffer, VendorPostFunction post,
                                              std::uintptr_t window, unsigned message, std::uint32_t timeout,
                                              std::uint32_t* requestId) {
    // On failure no callback is kept. The callback holds the caller's buffer, so that buffer must
    // stay allocated until the test fires "label".
    int result = fake::NumberedResult("SCAN_ReadLabelMsg_W");
    fake::Call("SCAN_ReadLabelMsg_W", message, timeout);
    if (result != 0) return static_cast<std::uint32_t>(result);
    *requestId = 9;
    fake::KeepCallback("label", [buffer, post, window, message](std::intptr_t status, std::intptr_t) {
        FillLabel(buffer);
        // The status goes out as wParam and the buffer's address as lParam.
        post(window, message, static_cast<std::uintptr_t>(status), reinterpret_cast<std::intptr_t>(buffer), nullptr,
             kVendorNoText);
    });
    return 0;
}

FAKE_EXPORT std::uint32_t SCAN_SetSoftTrigger(std::intptr_t, std::uint32_t* pull) {
    // Logs the value pull points at.
    fake::Call("SCAN_SetSoftTrigger", *pull);
    return static_cast<std::uint32_t>(fake::NumberedResult("SCAN_SetSoftTrigger"));
}

FAKE_EXPORT std::uint8_t* SCAN_AllocateBuffer_W(std::uint32_t type, std::uint32_t size) {
    fake::Call("SCAN_AllocateBuffer_W", type, size);
    // Returns nullptr when the test sets a result; otherwise the buffer is zeroed and recorded.
    if (fake::Result("SCAN_AllocateBuffer_W") != 0) return nullptr;
    auto* buffer = new std::uint8_t[size]();
    std::lock_guard<std::mutex> lock(stateMutex);
    buffers.insert(buffer);
    return buffer;
}

FAKE_ENTRY(std::uint32_t, SCAN_CancelRead, (std::intptr_t device, std::uint32_t requestId), device, requestId)

FAKE_EXPORT std::uint32_t SCAN_DeallocateBuffer_W(std::uint8_t* buffer) {
    // The call is logged before the lookup, so a buffer that was never handed out is logged too.
    // The test's result is returned only after a known buffer is deleted.
    int result = fake::Call("SCAN_DeallocateBuffer_W");
    std::lock_guard<std::mutex> lock(stateMutex);
    if (buffers.erase(buffer) == 0) return 0xBAD;   // not one of its buffers
    delete[] buffer;
    return static_cast<std::uint32_t>(result);
}

FAKE_EXPORT std::uint32_t SCAN_SetEnabledDecoders(std::intptr_t, std::uint8_t* decoderList) {
    fake::Log("SCAN_SetEnabledDecoders" + Letters(decoderList));
    // The result comes from the result table, not the call, since the call is already logged with
    // its letters. Letters are stored only on success, their count taken from word 8.
    int result = fake::Result("SCAN_SetEnabledDecoders");
    if (result == 0) {
        std::lock_guard<std::mutex> lock(stateMutex);
        enabledLetters.assign(decoderList + 12, decoderList + 12 + GetWord(decoderList, 8));
    }
    return static_cast<std::uint32_t>(result);
}

FAKE_EXPORT std::uint32_t SCAN_GetEnabledDecoders(std::intptr_t, std::uint8_t* decoderList) {
    // On success the count and letters last stored are written back, a count of 0 if none were
    // ever set.
    int result = fake::Call("SCAN_GetEnabledDecoders", GetWord(decoderList, 0), GetWord(decoderList, 4));
    if (result != 0) return static_cast<std::uint32_t>(result);
    std::lock_guard<std::mutex> lock(stateMutex);
    PutWord(decoderList, 8, static_cast<std::uint32_t>(enabledLetters.size()));
    std::copy(enabledLetters.begin(), enabledLetters.end(), decoderList + 12);
    return 0;
}

FAKE_EXPORT std::uint32_t SCAN_SetDecoderParams(std::intptr_t, const std::uint8_t* decoder, std::uint8_t* parameters) {
    char letter[8];
    // The decoder's first byte is logged as two hex digits: 0x41 gives "41". Nothing is stored.
    std::snprintf(letter, sizeof letter, "%02X", decoder[0]);
    return static_cast<std::uint32_t>(fake::Call("SCAN_SetDecoderParams", static_cast<const char*>(letter),
                                                 GetWord(parameters, 4), parameters[8], GetWord(parameters, 12),
                                                 GetWord(parameters, 16), GetWord(parameters, 20)));
}

FAKE_EXPORT std::uint32_t SCAN_GetDecoderParams(std::intptr_t, const std::uint8_t* decoder, std::uint8_t* parameters) {
    char letter[8];
    std::snprintf(letter, sizeof letter, "%02X", decoder[0]);
    // The letter is logged with word 4, and the value at word 16 is written even when the test
    // sets a failure.
    int result = fake::Call("SCAN_GetDecoderParams", static_cast<const char*>(letter), GetWord(parameters, 4));
    PutWord(parameters, 16, 7);   // a value of the library's that a write keeps
    return static_cast<std::uint32_t>(result);
}

FAKE_EXPORT std::uint32_t SCAN_SetUPCEANParams(std::intptr_t, std::uint8_t* parameters) {
    // The two words are stored only on success.
    int result = fake::Call("SCAN_SetUPCEANParams", GetWord(parameters, 12), GetWord(parameters, 16));
    if (result == 0) {
        std::lock_guard<std::mutex> lock(stateMutex);
        twoDigit = GetWord(parameters, 12);
        fiveDigit = GetWord(parameters, 16);
    }
    return static_cast<std::uint32_t>(result);
}

FAKE_EXPORT std::uint32_t SCAN_GetUPCEANParams(std::intptr_t, std::uint8_t* parameters) {
    // The stored words are written back even when the test sets a failure.
    int result = fake::Call("SCAN_GetUPCEANParams");
    std::lock_guard<std::mutex> lock(stateMutex);
    PutWord(parameters, 12, twoDigit);
    PutWord(parameters, 16, fiveDigit);
    return static_cast<std::uint32_t>(result);
}
