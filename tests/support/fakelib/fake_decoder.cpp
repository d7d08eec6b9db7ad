// The fake of the decoder library (decoder_contract.h). A decode started
// while the test has set a label finishes at once: the event the driver
// gave is signalled, and the result is the current label (its code is the
// code id). Symbology records are kept per id; ids from 40 on need the long
// record and id 43 is a symbology the library lacks.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "devices/scanners/decoder_contract.h"
#include "fake_vendor.h"

namespace {

std::mutex mutex;
DecoderEventSignal signalEvent = nullptr;
void* decodeEvent = nullptr;
std::map<int32_t, uint32_t> flags;

constexpr uint16_t kMaxChars = 200;
constexpr int32_t kFirstLongId = 40;
constexpr int32_t kMissingId = 43;

}  // namespace

FAKE_ENTRY(int, decConnect, ())
FAKE_ENTRY(int, decCancelAsyncDecode, ())

FAKE_EXPORT int decDisconnect(void) {
    int result = fake::Call("decDisconnect");
    std::lock_guard<std::mutex> lock(mutex);
    signalEvent = nullptr;
    decodeEvent = nullptr;
    return result;
}

FAKE_EXPORT int decInitAsyncDecode(DecoderEventSignal signal, void* event) {
    int result = fake::Call("decInitAsyncDecode");
    if (result == 0) {
        std::lock_guard<std::mutex> lock(mutex);
        signalEvent = signal;
        decodeEvent = event;
    }
    return result;
}

FAKE_EXPORT int decAsyncDecode(int32_t timeout, int32_t flagsArgument) {
    int result = fake::Call("decAsyncDecode", timeout, flagsArgument);
    if (result != 0 || fake::CurrentLabel().data.empty()) return result;
    std::lock_guard<std::mutex> lock(mutex);
    if (signalEvent) signalEvent(decodeEvent);
    return 0;
}

FAKE_EXPORT int decGetAsyncDecodeResult(uint8_t* label, uint8_t* codeId, uint8_t*, uint8_t*, uint16_t* length) {
    int result = fake::Call("decGetAsyncDecodeResult");
    if (result != 0) return result;
    fake::Label current = fake::CurrentLabel();
    // Writes what fits the buffer it sized, and tells the whole length.
    std::size_t count = std::min<std::size_t>(current.data.size(), kMaxChars);
    for (std::size_t i = 0; i < count; ++i) label[i] = static_cast<uint8_t>(current.data[i]);
    *codeId = static_cast<uint8_t>(current.code);
    *length = static_cast<uint16_t>(current.data.size());
    return 0;
}

FAKE_EXPORT int decGetMaxMessageChars(uint16_t* count) {
    int result = fake::Call("decGetMaxMessageChars");
    if (result == 0) *count = kMaxChars;
    return result;
}

FAKE_EXPORT int decEnableDisableSymbology(int32_t id, int32_t enable) {
    int result = fake::Call("decEnableDisableSymbology", id, enable);
    if (result != 0) return result;
    std::lock_guard<std::mutex> lock(mutex);
    if (id == 100) {
        for (auto& [key, value] : flags) value &= ~1u;
    } else {
        flags[id] = enable ? (flags[id] | 1u) : (flags[id] & ~1u);
    }
    return 0;
}

FAKE_EXPORT int decReadSymbologyConfig(int32_t kind, int32_t id, uint32_t* record) {
    int result = fake::Call("decReadSymbologyConfig", kind, id, record[0]);
    if (result != 0) return result;
    if (id == kMissingId) return 10;
    if (id >= kFirstLongId && record[0] == 12) return 15;
    std::lock_guard<std::mutex> lock(mutex);
    record[2] = flags[id];
    return 0;
}

FAKE_EXPORT int decWriteSymbologyConfig(int32_t id, uint32_t* record) {
    int result = fake::Call("decWriteSymbologyConfig", id, record[0], record[2]);
    if (result != 0) return result;
    std::lock_guard<std::mutex> lock(mutex);
    flags[id] = record[2];
    return 0;
}

FAKE_EXPORT void FakeDecoderClearRecords() {
    std::lock_guard<std::mutex> lock(mutex);
    flags.clear();
}
