// The fake of the Psion imager library (psion_imager_contract.h):
// connecting keeps the context and label callback, an emitted label reaches
// the callback on the fake's thread; a read hands back the current label;
// the enabled codes are those last set.
#include <algorithm>
#include <mutex>
#include <vector>

#include "devices/scanners/psion_imager_contract.h"
#include "fake_vendor.h"

namespace {
// Guards only the enabled codes; the label state belongs to the shared fake helpers.
std::mutex codesMutex;
std::vector<std::int32_t> enabled;
}  // namespace

FAKE_ENTRY(int, ImagerInitialize, ())
FAKE_ENTRY(int, ImagerUninitialize, ())

FAKE_EXPORT int ImagerConnect(void* context, PsionImagerLabelCallback callback) {
    // The context is logged as a pointer.
    int result = fake::Call("ImagerConnect", static_cast<const void*>(context));
    if (result == 0) {
        // The context and callback are kept only after a successful connect. Each label the test
        // emits then reaches the callback on the fake's thread, until a successful disconnect
        // forgets it.
        fake::KeepLabelCallback(
            [context, callback](const fake::Label& label) { callback(context, label.data.c_str(), label.code); });
    }
    return result;
}

FAKE_EXPORT int ImagerDisconnect(void* context) {
    int result = fake::Call("ImagerDisconnect", static_cast<const void*>(context));
    if (result == 0) fake::ForgetDelivery();
    return result;
}

FAKE_ENTRY(int, ImagerEnable, (void* context), static_cast<const void*>(context))
FAKE_ENTRY(int, ImagerDisable, (void* context), static_cast<const void*>(context))

FAKE_EXPORT int ImagerScanBarcode(char16_t* label, int capacity, std::int32_t* code, unsigned char softTrigger,
                                  int timeout) {
    // On a failing result, the label buffer and code are left untouched.
    int result = fake::Call("ImagerScanBarcode", static_cast<int>(softTrigger), timeout);
    if (result != 0) return result;
    fake::Label current = fake::CurrentLabel();
    // The current label is copied into the caller's buffer within its capacity.
    fake::CopyLabel(current, label, capacity);
    *code = current.code;
    return 0;
}

FAKE_EXPORT int ImagerSetEnabledSymbologies(const std::int32_t* codes, int count) {
    int result = fake::Call("ImagerSetEnabledSymbologies", fake::Codes{codes, count});
    if (result == 0) {
        std::lock_guard<std::mutex> lock(codesMutex);
        // Only a successful set replaces the codes. A negative count stores an empty list.
        enabled.assign(codes, codes + std::max(count, 0));
    }
    return result;
}

FAKE_EXPORT int ImagerGetEnabledSymbologies(std::int32_t* codes, int* count) {
    int result = fake::Call("ImagerGetEnabledSymbologies");
    if (result != 0) return result;
    std::lock_guard<std::mutex> lock(codesMutex);
    // At most 128 codes are copied, but the count reports every stored code: with 130 stored, 128
    // are copied and the count is 130.
    std::copy_n(enabled.begin(), std::min<std::size_t>(enabled.size(), 128), codes);
    *count = static_cast<int>(enabled.size());
    return 0;
}
