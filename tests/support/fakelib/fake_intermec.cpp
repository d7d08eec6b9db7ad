// The fake of the Intermec wrapper (intermec_contract.h): enabling keeps the
// client's queue function and poster, and an emitted label is queued under
// the next key (1, 2, ...) and announced with that key, on the fake's
// thread. Texts and arrays it hands out are its own (new[]) and come back
// through the free exports, which count what is still out ("Outstanding").
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "devices/scanners/intermec_contract.h"
#include "fake_vendor.h"

namespace {

// The handle IInitialize writes out, even when the test makes IInitialize fail; every call that
// takes an api logs the value it got, so a test can check that the client passed it back.
constexpr std::uint32_t kApi = 42;
// Keys for queued labels. IInitialize resets this to 1, so the first label after each initialize
// is announced with key 1. It is atomic because labels are emitted on the fake's thread.
std::atomic<std::uint32_t> nextKey{1};
// Counts arrays handed out with new[] (by OwnedText and IGetEnabledSymbologies) minus those
// returned through IFreeWCharP or IFreeIntP, so zero at the end of a test means every hand-out
// came back.
std::atomic<int> outstanding{0};
// Guards enabled between ISetEnabledSymbologies and IGetEnabledSymbologies, which may run on
// different threads.
std::mutex idsMutex;
std::vector<std::int32_t> enabled;

// Copies the text with a terminating zero into a new[] array the client must return through
// IFreeWCharP.
char16_t* OwnedText(const std::u16string& text) {
    auto* copy = new char16_t[text.size() + 1];
    std::copy(text.begin(), text.end(), copy);
    copy[text.size()] = u'\0';
    ++outstanding;
    return copy;
}

}  // namespace

FAKE_EXPORT int IFreeWCharP(char16_t* text) {
    delete[] text;
    --outstanding;
    return 0;
}

FAKE_EXPORT int IFreeIntP(std::int32_t* array) {
    delete[] array;
    --outstanding;
    return 0;
}

FAKE_EXPORT int FakeIntermecOutstanding() { return outstanding.load(); }

// Each call hands out a fresh copy, so each one raises Outstanding until it is freed.
FAKE_EXPORT char16_t* IGetMsgLastErrorBuff(std::uint32_t) { return OwnedText(u"wrapper failure"); }

FAKE_EXPORT int IInitialize(std::uint32_t* api) {
    int result = fake::Call("IInitialize");
    *api = kApi;
    nextKey = 1;
    return result;
}

FAKE_ENTRY(int, IUninitialize, (std::uint32_t api), api)

FAKE_EXPORT int IEnumDevices(std::uint32_t api, char16_t** first, char16_t** second, int* count,
                             const char16_t* separator) {
    int result = fake::Call("IEnumDevices", api, separator);
    if (result != 0) return result;
    // A null separator counts as empty, so the lists become "SCANNER1SCANNER2" and "InternalRing";
    // with u"," they are "SCANNER1,SCANNER2" and "Internal,Ring".
    const std::u16string sep = separator ? separator : u"";
    *first = OwnedText(u"SCANNER1" + sep + u"SCANNER2");
    *second = OwnedText(u"Internal" + sep + u"Ring");
    *count = 2;
    return 0;
}

FAKE_ENTRY(int, IConnect, (std::uint32_t api, int first, int second), api, first, second)
FAKE_ENTRY(int, IDisconnect, (std::uint32_t api), api)

FAKE_EXPORT int IEnable(std::uint32_t api, IntermecScanQueue* queue, IntermecQueueLabel queueLabel,
                        VendorPostFunction post, std::uintptr_t window, unsigned message) {
    int result = fake::Call("IEnable", api, message);
    if (result != 0) return result;
    fake::KeepPoster(post, window, message);   // FakeVendorPost: a message of any key
    // Captures the client's queue and poster by value. Each emitted label takes the next key and
    // is queued before its message is posted, so the client finds the label in its queue when the
    // key arrives.
    fake::KeepLabelCallback([=](const fake::Label& label) {
        std::uint32_t key = nextKey++;
        queueLabel(queue, key, label.data.c_str(), static_cast<int>(label.data.size()), label.code);
        post(window, message, key, 0, nullptr, kVendorNoText);
    });
    return 0;
}

FAKE_EXPORT int IDisable(std::uint32_t api) {
    int result = fake::Call("IDisable", api);
    // Delivery stops only when the disable succeeds; a failing IDisable leaves labels flowing.
    if (result == 0) fake::ForgetDelivery();
    return result;
}

FAKE_EXPORT int IScanBarcode(std::uint32_t api, char16_t* buffer, int capacity, int* dataLength,
                             std::int32_t* symbology, int timeout, int softTrigger) {
    int result = fake::Call("IScanBarcode", api, capacity, timeout, softTrigger);
    if (result != 0) return result;
    fake::Label label = fake::CurrentLabel();
    // Copies at most capacity units with no terminator and reports the copied count, so a label
    // longer than the buffer comes back cut short.
    std::size_t count = std::min(label.data.size(), static_cast<std::size_t>(capacity));
    std::copy_n(label.data.begin(), count, buffer);
    *dataLength = static_cast<int>(count);
    *symbology = label.code;
    return 0;
}

FAKE_EXPORT int ISetEnabledSymbologies(std::uint32_t api, const std::int32_t* ids, int count) {
    int result = fake::Call("ISetEnabledSymbologies", api, fake::Codes{ids, count});
    if (result == 0) {
        std::lock_guard<std::mutex> lock(idsMutex);
        // A negative count is stored as an empty list.
        enabled.assign(ids, ids + std::max(count, 0));
    }
    return result;
}

FAKE_EXPORT int IGetEnabledSymbologies(std::uint32_t api, std::int32_t** ids, int* count) {
    int result = fake::Call("IGetEnabledSymbologies", api);
    if (result != 0) return result;
    std::lock_guard<std::mutex> lock(idsMutex);
    *ids = new std::int32_t[enabled.size() + 1];
    ++outstanding;
    std::copy(enabled.begin(), enabled.end(), *ids);
    *count = static_cast<int>(enabled.size());
    return 0;
}

FAKE_ENTRY(int, ISendConfigurationCommand, (std::uint32_t api, const char* command, int length), api, command, length)

FAKE_EXPORT int IGetConfigurationCommand(std::uint32_t api, const char* command, int length, char* reply,
                                         int capacity, int* replyLength) {
    int result = fake::Call("IGetConfigurationCommand", api, command, length, capacity);
    if (result != 0) return result;
    // The reply echoes the command after "OK ": command "ABC" with length 3 gives "OK ABC". It is
    // cut to capacity, has no terminator, and replyLength is the copied count.
    const std::string answer = "OK " + std::string(command, static_cast<std::size_t>(length));
    std::size_t count = std::min(answer.size(), static_cast<std::size_t>(capacity));
    std::memcpy(reply, answer.data(), count);
    *replyLength = static_cast<int>(count);
    return 0;
}
