// The fake of the PSION HF module libraries (psion_hf_contract.h), built
// as PSION_HF_TagSys_Interface and PSION_HF_WAP4_Interface: it exports the
// entry points of both. Calls log their arguments (bytes in hexadecimal)
// and succeed unless the test set a nonzero result for them; the last
// error text is then "<name> refused". The tag list hands out the tags of
// FakePsionSetTags with the count it was given (which may claim more than
// it hands out); information, read data and command answers are the bytes
// of FakePsionSetAnswer with the length it was given.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "devices/rfid/psion_hf_contract.h"
#include "fake_rfid_kit.h"
#include "fake_vendor.h"

namespace {

std::mutex mutex;
std::vector<std::vector<std::uint8_t>> tags;
int reportedCount = 0;
std::vector<std::uint8_t> answer;
int answerLength = 0;
std::u16string lastError;

std::string Hex(const std::uint8_t* bytes, int count) {
    return bytes ? fake::Hex(bytes, static_cast<std::size_t>(count > 0 ? count : 0)) : "null";
}

template <class... Arguments>
int Succeeds(const char* name, Arguments... arguments) {
    if (fake::Call(name, arguments...) == 0) return 1;
    std::lock_guard<std::mutex> lock(mutex);
    std::string text = std::string(name) + " refused";
    lastError.assign(text.begin(), text.end());
    return 0;
}

int List(const char* name, int first, int second, const std::uint8_t* mask, std::uint8_t** out, int* count) {
    if (!Succeeds(name, first, second, reinterpret_cast<const char*>(mask))) return 0;
    std::lock_guard<std::mutex> lock(mutex);
    for (std::size_t i = 0; i < tags.size() && i < 16; ++i) std::memcpy(out[i], tags[i].data(), 8);
    *count = reportedCount;
    return 1;
}

// The answer's bytes into a buffer of `room`, its length as set.
void Answer(std::uint8_t* buffer, int room, int* length) {
    std::lock_guard<std::mutex> lock(mutex);
    if (buffer) std::memcpy(buffer, answer.data(), std::min<std::size_t>(answer.size(), static_cast<std::size_t>(room)));
    if (length) *length = answerLength;
}

}  // namespace

FAKE_EXPORT int IConnect() { return Succeeds("IConnect"); }
FAKE_EXPORT int IDisconnect() { return Succeeds("IDisconnect"); }
FAKE_EXPORT const char16_t* IGetLastErrorMsg() {
    std::lock_guard<std::mutex> lock(mutex);
    return lastError.c_str();
}

FAKE_EXPORT int ISetTagISO15693(int a, int b, int c, int d, int e, int f, int g, int h) {
    return Succeeds("ISetTagISO15693", a, b, c, d, e, f, g, h);
}
FAKE_EXPORT int IGetTagListISO15693(int first, int second, const uint8_t* mask, uint8_t** out, int* count) {
    return List("IGetTagListISO15693", first, second, mask, out, count);
}
FAKE_EXPORT int IGetSystemInfoISO15693(const uint8_t* uid, int* length, uint8_t* buffer) {
    if (!Succeeds("IGetSystemInfoISO15693", Hex(uid, 8).c_str())) return 0;
    Answer(buffer, 32, length);
    return 1;
}
FAKE_EXPORT int IReadTagISO15693(int first, int count, uint8_t* buffer, const uint8_t* uid) {
    if (!Succeeds("IReadTagISO15693", first, count, Hex(uid, 8).c_str())) return 0;
    Answer(buffer, count, nullptr);
    return 1;
}
FAKE_EXPORT int IWriteTagISO15693(int first, int count, const uint8_t* bytes, const uint8_t* uid) {
    return Succeeds("IWriteTagISO15693", first, count, Hex(bytes, count).c_str(), Hex(uid, 8).c_str());
}

FAKE_EXPORT int IGetTagList(int first, int second, const uint8_t* mask, uint8_t** out, int* count) {
    return List("IGetTagList", first, second, mask, out, count);
}
FAKE_EXPORT int IGetTagInfo(int* first, int* second, uint8_t* buffer, int* length, const uint8_t* uid, int uidCount,
                            int* third) {
    if (!Succeeds("IGetTagInfo", static_cast<const void*>(first), static_cast<const void*>(second),
                  static_cast<const void*>(buffer), Hex(uid, uidCount).c_str(), uidCount,
                  static_cast<const void*>(third))) {
        return 0;
    }
    if (first) *first = 11;
    if (second) *second = 22;
    if (third) *third = 33;
    Answer(buffer, 32, length);
    return 1;
}
FAKE_EXPORT int IReadTag(int first, int count, uint8_t* buffer, const uint8_t* uid, int uidCount) {
    if (!Succeeds("IReadTag", first, count, Hex(uid, uidCount).c_str(), uidCount)) return 0;
    Answer(buffer, count, nullptr);
    return 1;
}
FAKE_EXPORT int IWriteTag(int first, int count, const uint8_t* bytes, const uint8_t* uid, int uidCount) {
    return Succeeds("IWriteTag", first, count, Hex(bytes, count).c_str(), Hex(uid, uidCount).c_str(), uidCount);
}
FAKE_EXPORT int IExecuteCommand(const uint8_t* command, int length, uint8_t* buffer, int* answerLength) {
    if (!Succeeds("IExecuteCommand", Hex(command, length).c_str(), length, *answerLength)) return 0;
    Answer(buffer, 512, answerLength);
    return 1;
}

// The test's side: tags as 16 hexadecimal digits separated by commas, and
// the count the list reports.
FAKE_EXPORT void FakePsionSetTags(const char* ids, int count) {
    std::lock_guard<std::mutex> lock(mutex);
    tags = fake::IdList(ids);
    for (std::vector<std::uint8_t>& tag : tags) tag.resize(8);
    reportedCount = count;
}
FAKE_EXPORT void FakePsionSetAnswer(const char* hex, int length) {
    std::lock_guard<std::mutex> lock(mutex);
    answer = fake::Bytes(hex);
    answerLength = length;
}
