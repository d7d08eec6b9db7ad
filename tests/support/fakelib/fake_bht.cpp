// The fake of the BHT library (bht_contract.h). A label the test emits
// becomes one label event for BHT_WaitEvent, which waits briefly (its
// waits are short so a close is quick); the label is written as
// "identifier|data" and its code is the code letter.
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "devices/scanners/bht_contract.h"
#include "fake_vendor.h"

namespace {

std::mutex mutex;
std::condition_variable pendingChanged;
int pending = 0;

struct Setup {
    Setup() {
        fake::KeepLabelCallback([](const fake::Label&) {
            std::lock_guard<std::mutex> lock(mutex);
            ++pending;
            pendingChanged.notify_all();
        });
    }
} setup;

std::u16string Part(bool identifier) {
    std::u16string label = fake::CurrentLabel().data;
    std::size_t bar = label.find(u'|');
    if (bar == std::u16string::npos) return identifier ? u"" : label;
    return identifier ? label.substr(0, bar) : label.substr(bar + 1);
}

}  // namespace

FAKE_ENTRY(int, BHT_EnableBar, (const char16_t* mode, const char16_t* options), mode, options)
FAKE_ENTRY(int, BHT_DisableBar, ())

FAKE_EXPORT int BHT_WaitEvent(int32_t, int32_t, int32_t, uint32_t* events) {
    std::unique_lock<std::mutex> lock(mutex);
    pendingChanged.wait_for(lock, std::chrono::milliseconds(20), [] { return pending > 0; });
    if (pending == 0) return 1;
    --pending;
    *events = 8;
    return 0;
}

FAKE_EXPORT int BHT_GetBarInfo(BhtBarInfo* info, int32_t* count) {
    int result = fake::Call("BHT_GetBarInfo", *count);
    if (result != 0) return result;
    std::memset(info, 0, sizeof *info);
    info->codeLetter = static_cast<uint32_t>(fake::CurrentLabel().code);
    info->length = static_cast<uint32_t>(Part(false).size());
    fake::CopyLabel(fake::Label{Part(true), 0}, info->identifier, 16);
    return 0;
}

FAKE_EXPORT int BHT_ReadBar(char16_t* buffer, int32_t length, int32_t* read) {
    int result = fake::Call("BHT_ReadBar", length);
    if (result != 0) return result;
    std::u16string data = Part(false);
    std::size_t count = std::min<std::size_t>(data.size(), static_cast<std::size_t>(length));
    std::memcpy(buffer, data.data(), count * sizeof(char16_t));
    *read = static_cast<int32_t>(count);
    return 0;
}
