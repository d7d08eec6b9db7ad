// The fake SkyeDll library (devices/rfid/skye_contract.h): the inventory's
// tags ("id:type,id:type") and the answer texts and values come from the
// test. Every entry point succeeds (answers 1) unless the test sets -1 as
// its result, which makes it answer 0.
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "devices/rfid/skye_contract.h"
#include "fake_vendor.h"

namespace {

// Taken around the tag list, the answer text and its number by the inventory, tag copying, answer
// writing and control calls.
std::mutex mutex;
// Filled by FakeSkyeSetTags in the order of the spec; InventoryTag reports its size and GetTags
// copies all of it.
std::vector<SkyeTagRecord> tags;
// Copied into the caller's buffer by the read and get-text entry points; FakeSkyeSetAnswer sets it
// together with value.
std::string answer;
// Handed back by both GetPowerLevel and GetListenBeforeTalk, so one test setting serves both.
std::int32_t value = 0;

template <class... Arguments>
int Answer(const char* name, Arguments... arguments) {
    // A result of -1 gives 0; any other result from fake::Call gives 1.
    return fake::Call(name, arguments...) == -1 ? 0 : 1;
}

void WriteAnswer(char* buffer) {
    std::lock_guard<std::mutex> lock(mutex);
    // Copies at most kSkyeAnswerBytes - 1 bytes, and a shorter answer is zero-padded, which ends
    // the text in the buffer.
    std::strncpy(buffer, answer.c_str(), kSkyeAnswerBytes - 1);
}

}  // namespace

// Defines an export that only records its call under its own stringized name with the listed
// arguments; __VA_OPT__ drops the comma when there are none, as for ClosePort.
#define SKYE_ENTRY(Name, Parameters, ...) \
    FAKE_EXPORT int Name Parameters { return Answer(#Name __VA_OPT__(, ) __VA_ARGS__); }

SKYE_ENTRY(OpenPort, (int port, int baudRate), port, baudRate)
SKYE_ENTRY(ClosePort, ())
SKYE_ENTRY(WriteGen2Block, (const char* address, int words, const char* hex), address, words, hex)
SKYE_ENTRY(WriteISO180006BBlock, (const char* start, int bytes, const char* id, const char* hex), start, bytes, id, hex)
SKYE_ENTRY(SendAccessPass, (const char* password), password)
SKYE_ENTRY(SetPowerLevel, (std::int32_t level, int flag), level, flag)
SKYE_ENTRY(SetFrequency, (int which, const char* text, int flag), which, text, flag)
SKYE_ENTRY(SetHopChannelSpacing, (const char* text, int flag), text, flag)
SKYE_ENTRY(SetListenBeforeTalk, (std::int32_t setting, int flag), setting, flag)

FAKE_EXPORT int InventoryTag(std::int32_t* count) {
    // The count is written even when the test makes the call answer 0.
    std::lock_guard<std::mutex> lock(mutex);
    *count = static_cast<std::int32_t>(tags.size());
    return Answer("InventoryTag");
}

FAKE_EXPORT int GetTags(SkyeTagRecord* records) {
    std::lock_guard<std::mutex> lock(mutex);
    // Every tag is copied, so records must have room for as many entries as InventoryTag last
    // reported, provided the tags were not reset in between.
    std::copy(tags.begin(), tags.end(), records);
    return Answer("GetTags");
}

FAKE_EXPORT int ReadGen2Block(const char* address, int words, char* buffer) {
    // The buffer is filled before the result is known, so a call that answers 0 still writes the
    // answer text.
    WriteAnswer(buffer);
    return Answer("ReadGen2Block", address, words);
}

FAKE_EXPORT int ReadISO180006BBlock(const char* start, int length, const char* id, char* buffer) {
    WriteAnswer(buffer);
    return Answer("ReadISO180006BBlock", start, length, id);
}

FAKE_EXPORT int GetFrequency(int which, char* buffer) {
    WriteAnswer(buffer);
    return Answer("GetFrequency", which);
}

FAKE_EXPORT int GetHopChannelSpacing(char* buffer) {
    WriteAnswer(buffer);
    return Answer("GetHopChannelSpacing");
}

FAKE_EXPORT int GetLibraryVersion(char* buffer) {
    WriteAnswer(buffer);
    return Answer("GetLibraryVersion");
}

FAKE_EXPORT int GetFWVersion(char* buffer) {
    WriteAnswer(buffer);
    return Answer("GetFWVersion");
}

FAKE_EXPORT int GetPowerLevel(std::int32_t* level) {
    *level = value;
    return Answer("GetPowerLevel");
}

FAKE_EXPORT int GetListenBeforeTalk(std::int32_t* setting) {
    *setting = value;
    return Answer("GetListenBeforeTalk");
}

// The control API of this fake.
FAKE_EXPORT void FakeSkyeSetTags(const char* spec) {
    std::lock_guard<std::mutex> lock(mutex);
    tags.clear();
    std::string text = spec;
    // Example: "E200:3,A1:1" gives two records, id "E200" with type 3 and id "A1" with type 1; an
    // empty spec leaves no tags, and a trailing comma ends the loop.
    for (std::size_t from = 0; from < text.size();) {
        std::size_t comma = text.find(',', from);
        if (comma == std::string::npos) comma = text.size();
        std::string item = text.substr(from, comma - from);
        std::size_t colon = item.find(':');
        SkyeTagRecord record{};
        // The record is zero-initialised and the copy stops one byte short, so a long id is cut
        // off and still ends in a zero.
        std::strncpy(record.id, item.substr(0, colon).c_str(), sizeof record.id - 1);
        // std::stoi throws when the text after the colon does not start with a number.
        record.type = std::stoi(item.substr(colon + 1));
        tags.push_back(record);
        from = comma + 1;
    }
}

FAKE_EXPORT void FakeSkyeSetAnswer(const char* text, int number) {
    std::lock_guard<std::mutex> lock(mutex);
    answer = text;
    value = number;
}
