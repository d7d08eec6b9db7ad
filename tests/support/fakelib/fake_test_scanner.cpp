// The fake of the test scanner family (test_scanner_contract.h): open keeps
// the poster it was given, a read or fetch hands back the current label,
// the enabled codes are those last set. Results come from the test.
#include <algorithm>
#include <mutex>
#include <vector>

#include "fake_vendor.h"
#include "test_scanner_contract.h"

namespace {

std::mutex codesMutex;
std::vector<std::int32_t> enabled;

// The label into the caller's buffer when the call succeeds.
int HandBackLabel(int result, char16_t* data, int capacity, std::int32_t* code) {
    if (result != 0) return result;
    fake::Label label = fake::CurrentLabel();
    fake::CopyLabel(label, data, capacity);
    if (code) *code = label.code;
    return 0;
}

}  // namespace

FAKE_EXPORT int TSC_Open(VendorPostFunction post, std::uintptr_t window, unsigned message) {
    int result = fake::Call("TSC_Open", message);
    if (result == 0) fake::KeepPoster(post, window, message);
    return result;
}

FAKE_EXPORT int TSC_Close(void) {
    int result = fake::Call("TSC_Close");
    if (result == 0) fake::ForgetDelivery();
    return result;
}

FAKE_ENTRY(int, TSC_StartScan, (int softTrigger), softTrigger)
FAKE_ENTRY(int, TSC_CancelScan, ())

FAKE_EXPORT int TSC_Read(int timeout, int softTrigger, char16_t* data, int capacity, std::int32_t* code) {
    return HandBackLabel(fake::Call("TSC_Read", timeout, softTrigger, capacity), data, capacity, code);
}

FAKE_EXPORT int TSC_GetScanData(char16_t* data, int capacity, std::int32_t* code) {
    return HandBackLabel(fake::Call("TSC_GetScanData", capacity), data, capacity, code);
}

FAKE_EXPORT int TSC_SetSymbologies(const std::int32_t* codes, int count) {
    int result = fake::Call("TSC_SetSymbologies", fake::Codes{codes, count});
    if (result == 0) {
        std::lock_guard<std::mutex> lock(codesMutex);
        enabled.assign(codes, codes + std::max(count, 0));
    }
    return result;
}

FAKE_EXPORT int TSC_GetSymbologies(std::int32_t* codes, int capacity, int* count) {
    int result = fake::Call("TSC_GetSymbologies", capacity);
    if (result != 0) return result;
    std::lock_guard<std::mutex> lock(codesMutex);
    std::copy_n(enabled.begin(), std::min<std::size_t>(enabled.size(), static_cast<std::size_t>(capacity)), codes);
    *count = static_cast<int>(enabled.size());
    return 0;
}
