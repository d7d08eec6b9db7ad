// The fake of the Nordic ID device library (nordic_id_contract.h): one
// store of named settings for every interface, profiles as copies of it,
// and a scan ("Scanner.Scan" set) that leaves the current label as the
// result: a label "identifier|data" gives "Scanner.ScanAIMSI" and
// "Scanner.ScanResultString". A setting never written cannot be read.
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "devices/nordic_id_contract.h"
#include "fake_vendor.h"

namespace {

// Guards settings and profiles; the test's exports and the vendor entries may run on different
// threads.
std::mutex mutex;
// One store for all handles: the getters and setters ignore the handle, so a value set through one
// interface reads back through another.
std::map<std::u16string, std::u16string> settings;
// Profile name to a full copy of settings, taken by ISaveProfile.
std::map<std::u16string, std::map<std::u16string, std::u16string>> profiles;

// Numbers are stored as decimal text, so 42 becomes u"42". A DWORD widens to long long first, so
// 4294967295 stays positive.
std::u16string Number(long long value) {
    std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// A scan blocks, while the test holds scans, until "Scanner.CancelScan" is
// set (also just before the scan began: one cancel ends one scan) or the
// test fires "release" (which lets every later scan through).
fake::Hold hold;
// Set only by FakeNordicIdHoldScans.
bool holding = false;
// Set by storing "Scanner.CancelScan", and cleared when a held scan ends, so one cancel ends at
// most one scan.
bool cancelled = false;

// Returns once holding is off or a cancel is pending. The second function clears the cancel as the
// wait ends, which keeps a cancel from passing later scans too.
void HoldScan() {
    hold.Wait([] { return !holding || cancelled; }, [](bool&) { cancelled = false; });
}

// The cancel is marked before fake::Call, so even a cancel the test makes fail frees a held scan.
// A scan waits before taking mutex, so another thread can still store the cancel while the scan is
// blocked.
int Store(const char* entry, const char16_t* name, std::u16string value) {
    if (std::u16string(name) == u"Scanner.CancelScan") hold.Change([] { cancelled = true; });
    int result = fake::Call(entry, name, value.c_str());
    if (result != 0) return result;
    if (std::u16string(name) == u"Scanner.Scan") HoldScan();
    std::lock_guard<std::mutex> lock(mutex);
    settings[name] = value;
    // The scan's results come from the current label. An empty label leaves earlier results in
    // place. "1|ABC" gives ScanAIMSI "1" and ScanResultString "ABC"; "ABC" with no bar gives an
    // empty ScanAIMSI and the whole label as the result.
    if (std::u16string(name) == u"Scanner.Scan") {
        std::u16string label = fake::CurrentLabel().data;
        if (label.empty()) return 0;
        std::size_t bar = label.find(u'|');
        settings[u"Scanner.ScanAIMSI"] = bar == std::u16string::npos ? u"" : label.substr(0, bar);
        settings[u"Scanner.ScanResultString"] = bar == std::u16string::npos ? label : label.substr(bar + 1);
    }
    return 0;
}

// The stored text of a setting; false when it was never written.
bool Load(const char* entry, const char16_t* name, std::u16string& value) {
    // A result the test set makes the setting read as never written, and the getters then return 5
    // either way.
    if (fake::Call(entry, name) != 0) return false;
    std::lock_guard<std::mutex> lock(mutex);
    auto found = settings.find(name);
    if (found == settings.end()) return false;
    value = found->second;
    return true;
}

// std::stoll throws std::invalid_argument when the stored text does not begin with a number, such
// as a setting written as a string and read as a number.
long long ToNumber(const std::u16string& text) { return std::stoll(std::string(text.begin(), text.end())); }

}  // namespace

FAKE_EXPORT int IInitialize(int32_t, NordicIdHandle* handle, const char16_t* name) {
    int result = fake::Call("IInitialize", name);
    // Handle 1 for the name "Scanner", 2 for any other name; it is written only on success.
    if (result == 0) *handle = std::u16string(name) == u"Scanner" ? 1 : 2;
    return result;
}
FAKE_ENTRY(int, IUninitialize, (int32_t, NordicIdHandle handle), handle)
FAKE_EXPORT int IFreeMemoryT(int32_t, char16_t* text) {
    delete[] text;
    return 0;
}
FAKE_EXPORT int IFreeMemoryB(int32_t, uint8_t* bytes) {
    delete[] bytes;
    return 0;
}
FAKE_ENTRY(int, IRFIDSelectTagType, (int32_t, NordicIdHandle, const char16_t* type), type)
FAKE_EXPORT int IRFIDGetTagIDList(int32_t, NordicIdHandle, char16_t** first, char16_t** second, int32_t* count) {
    // Logs which out-pointers were given. Each non-null one gets its own new[] copy of the current
    // label text, returned through IFreeMemoryT, even when the result the test set is a failure.
    // The count is the label's code.
    int result = fake::Call("IRFIDGetTagIDList", static_cast<const void*>(first), static_cast<const void*>(second));
    std::u16string list = fake::CurrentLabel().data;
    for (char16_t** out : {first, second}) {
        if (!out) continue;
        *out = new char16_t[list.size() + 1];
        std::memcpy(*out, list.c_str(), (list.size() + 1) * sizeof(char16_t));
    }
    *count = fake::CurrentLabel().code;
    return result;
}
FAKE_ENTRY(int, IRFIDSelectTag, (int32_t, NordicIdHandle, int32_t number, const char16_t* tag), number, tag)
FAKE_EXPORT int IRFIDReadTag(int32_t, NordicIdHandle, int32_t a, int32_t b, int32_t c, uint8_t** data,
                             int32_t* length) {
    // The tag data is the low byte of each unit of the current label, in a new[] array with one
    // spare byte that goes back through IFreeMemoryB; length excludes the spare byte.
    int result = fake::Call("IRFIDReadTag", a, b, c);
    std::u16string label = fake::CurrentLabel().data;
    *data = new uint8_t[label.size() + 1];
    for (std::size_t i = 0; i < label.size(); ++i) (*data)[i] = static_cast<uint8_t>(label[i]);
    *length = static_cast<int32_t>(label.size());
    return result;
}
FAKE_EXPORT int IRFIDWriteTag(int32_t, NordicIdHandle, int32_t a, int32_t b, const uint8_t* data, int32_t length) {
    std::string bytes(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
    return fake::Call("IRFIDWriteTag", a, b, bytes.c_str(), length);
}
FAKE_EXPORT int IGetValueBin(int32_t, NordicIdHandle, const char16_t* name, uint8_t* buffer, int32_t* length) {
    std::u16string value;
    if (!Load("IGetValueBin", name, value)) return 5;
    // Copies at most the room the caller gave, one low byte per stored unit, and reports the
    // copied count: "ABCDE" with *length 3 writes "ABC" and sets 3.
    int32_t count = std::min<int32_t>(static_cast<int32_t>(value.size()), *length);
    for (int32_t i = 0; i < count; ++i) buffer[i] = static_cast<uint8_t>(value[static_cast<std::size_t>(i)]);
    *length = count;
    return 0;
}
FAKE_EXPORT int ISetValueBin(int32_t, NordicIdHandle, const char16_t* name, const uint8_t* buffer, int32_t length) {
    // Each byte widens to one char16_t, so binary and string values share the store.
    return Store("ISetValueBin", name, std::u16string(buffer, buffer + length));
}
// Reports the value's whole length, even beyond the room it was given.
FAKE_EXPORT int IGetValueString(int32_t, NordicIdHandle, const char16_t* name, char16_t* buffer, int32_t* length) {
    std::u16string value;
    if (!Load("IGetValueString", name, value)) return 5;
    // Writes no terminator and, unlike IGetValueBin, reports the full length: "ABCDE" with room 3
    // writes "ABC" and sets 5.
    std::size_t count = std::min<std::size_t>(value.size(), static_cast<std::size_t>(*length));
    std::memcpy(buffer, value.data(), count * sizeof(char16_t));
    *length = static_cast<int32_t>(value.size());
    return 0;
}
FAKE_EXPORT int ISetValueString(int32_t, NordicIdHandle, const char16_t* name, const char16_t* value) {
    return Store("ISetValueString", name, value);
}
FAKE_EXPORT int IGetValueDWORD(int32_t, NordicIdHandle, const char16_t* name, uint32_t* value) {
    std::u16string text;
    if (!Load("IGetValueDWORD", name, text)) return 5;
    *value = static_cast<uint32_t>(ToNumber(text));
    return 0;
}
FAKE_EXPORT int ISetValueDWORD(int32_t, NordicIdHandle, const char16_t* name, uint32_t value) {
    return Store("ISetValueDWORD", name, Number(value));
}
FAKE_EXPORT int IGetValueInt(int32_t, NordicIdHandle, const char16_t* name, int32_t* value) {
    std::u16string text;
    if (!Load("IGetValueInt", name, text)) return 5;
    *value = static_cast<int32_t>(ToNumber(text));
    return 0;
}
FAKE_EXPORT int ISetValueInt(int32_t, NordicIdHandle, const char16_t* name, int32_t value) {
    return Store("ISetValueInt", name, Number(value));
}
FAKE_EXPORT int IGetValueBool(int32_t, NordicIdHandle, const char16_t* name, int32_t* value) {
    std::u16string text;
    if (!Load("IGetValueBool", name, text)) return 5;
    *value = static_cast<int32_t>(ToNumber(text));
    return 0;
}
FAKE_EXPORT int ISetValueBool(int32_t, NordicIdHandle, const char16_t* name, int32_t value) {
    return Store("ISetValueBool", name, Number(value));
}
FAKE_ENTRY(int, IExecute, (int32_t, NordicIdHandle, const char16_t* command), command)
FAKE_EXPORT int ISaveProfile(int32_t, NordicIdHandle, const char16_t* name) {
    int result = fake::Call("ISaveProfile", name);
    if (result != 0) return result;
    std::lock_guard<std::mutex> lock(mutex);
    // A full copy: later changes to the store do not reach the profile, and saving under an
    // existing name replaces it.
    profiles[name] = settings;
    return 0;
}
FAKE_EXPORT int ILoadProfile(int32_t, NordicIdHandle, const char16_t* name) {
    int result = fake::Call("ILoadProfile", name);
    if (result != 0) return result;
    std::lock_guard<std::mutex> lock(mutex);
    auto found = profiles.find(name);
    // An unknown profile gives 6. A known one replaces the whole store, scan results included.
    if (found == profiles.end()) return 6;
    settings = found->second;
    return 0;
}

// The test's side: set, read (empty when never written) and forget
// settings, and hold scans.
FAKE_EXPORT void FakeNordicIdSet(const char16_t* name, const char16_t* value) {
    std::lock_guard<std::mutex> lock(mutex);
    settings[name] = value;
}
// Returns 1 when the setting exists. A setting never written copies out as empty text.
FAKE_EXPORT int FakeNordicIdValue(const char16_t* name, char16_t* buffer, int room) {
    std::lock_guard<std::mutex> lock(mutex);
    auto found = settings.find(name);
    std::u16string value = found == settings.end() ? u"" : found->second;
    fake::CopyLabel(fake::Label{value, 0}, buffer, room);
    return found != settings.end();
}
FAKE_EXPORT void FakeNordicIdHoldScans(int on) {
    // Also clears any earlier release and pending cancel, so turning holding on again blocks the
    // next scan even after a "release", and a stale cancel cannot end it.
    hold.Change([on] {
        holding = on != 0;
        hold.Released() = false;
        cancelled = false;
    });
}
FAKE_EXPORT void FakeNordicIdClear() {
    // Hold state is left as it is; FakeNordicIdHoldScans resets that.
    std::lock_guard<std::mutex> lock(mutex);
    settings.clear();
    profiles.clear();
}
