// The fake CAEN library (devices/rfid/caenrfid_contract.h): the tags in the
// field the test set (id and type), an inventory that hands them out in a
// new array (a filtered one those whose id begins with the mask's whole
// bytes), reads of the data the test set, and the four properties kept
// between calls. Results come from the test.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "devices/rfid/caenrfid_contract.h"
#include "fake_rfid_kit.h"
#include "fake_vendor.h"

namespace {

// A tag in the simulated field; its type is 3 unless FakeCaenSetField gives another.
struct FieldTag {
    std::vector<std::uint8_t> id;
    int type = 3;
};

// All of the fake's state. The test's control API sets field and readData under mutex. The four
// properties hold what the last Set call stored and start at 0.
struct Library {
    std::mutex mutex;
    std::vector<FieldTag> field;
    std::vector<std::uint8_t> readData;
    std::uint16_t regulation = 0;
    std::int32_t power = 0;
    std::uint16_t lbtMode = 0;
    std::int32_t q = 0;
};

// The state is a function-local static, so it is built on first use by whichever export or control
// call reaches it first.
Library& State() {
    static Library library;
    return library;
}

// A null tag logs as an empty id; otherwise the first length bytes of its id are logged as hex.
std::string IdOf(const CAENRFIDTag* tag) { return tag ? fake::Hex(tag->id, static_cast<std::size_t>(tag->length)) : ""; }

// Picks the field tags whose id starts with prefix and hands them out in field order as a
// zero-filled calloc array. An empty prefix picks every tag. With no match, count is 0, *tags is
// null and nothing is allocated; the result is 0 in every case.
int HandOut(const std::vector<std::uint8_t>& prefix, CAENRFIDTag** tags, int* count) {
    std::lock_guard<std::mutex> lock(State().mutex);
    std::vector<const FieldTag*> chosen;
    for (const FieldTag& tag : State().field) {
        // A tag shorter than the prefix cannot match: the prefix AA BB matches AA BB 01 but not
        // AA.
        if (tag.id.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), tag.id.begin())) {
            chosen.push_back(&tag);
        }
    }
    *count = static_cast<int>(chosen.size());
    *tags = chosen.empty() ? nullptr : static_cast<CAENRFIDTag*>(std::calloc(chosen.size(), sizeof(CAENRFIDTag)));
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        // sizeof takes the size of the element's id array here, so a longer field id is cut to
        // what that array holds and length reports the cut size.
        std::size_t length = std::min(chosen[i]->id.size(), sizeof(*tags)[i].id);
        std::memcpy((*tags)[i].id, chosen[i]->id.data(), length);
        (*tags)[i].length = static_cast<std::int16_t>(length);
        (*tags)[i].type = chosen[i]->type;
    }
    return 0;
}

}  // namespace

// On success the handle is 5 and the init word 1. On a failing result both outputs stay as the
// caller had them, and the failure is returned.
FAKE_EXPORT int CAENRFID_Init(int portKind, const char* address, CAEN_HANDLE* handle, std::int32_t* initWord) {
    int result = fake::Call("CAENRFID_Init", portKind, address);
    if (result == 0) {
        *handle = 5;
        *initWord = 1;
    }
    return result;
}

FAKE_ENTRY(int, CAENRFID_End, (CAEN_HANDLE handle), handle)

FAKE_EXPORT int CAENRFID_InventoryTag(CAEN_HANDLE handle, const char* source, CAENRFIDTag** tags, int* count) {
    int result = fake::Call("CAENRFID_InventoryTag", handle, source);
    // An unfiltered inventory uses an empty prefix, so every tag in the field is handed out.
    return result != 0 ? result : HandOut({}, tags, count);
}

FAKE_EXPORT int CAENRFID_FilteredInventoryTag(CAEN_HANDLE handle, const char* source, const std::uint8_t* mask,
                                              std::uint8_t bits, std::uint8_t position, CAENRFIDTag** tags,
                                              int* count) {
    // The log shows every byte the mask touches, rounded up: 12 bits logs two bytes.
    std::string maskHex = fake::Hex(mask, (bits + 7u) / 8u);
    int result = fake::Call("CAENRFID_FilteredInventoryTag", handle, source, maskHex.c_str(), bits, position);
    if (result != 0) return result;
    // Matching uses only whole mask bytes and ignores position. With 12 bits only the first mask
    // byte is compared; with 7 bits none is, so every tag is returned.
    return HandOut(std::vector<std::uint8_t>(mask, mask + bits / 8), tags, count);
}

namespace {

// Fills exactly length bytes from the test's read data and pads with 0 past its end: 3 bytes of
// data read with length 5 give those 3 bytes, then 0, 0. A length of 0 or less writes nothing.
int ReadInto(std::uint8_t* buffer, int length) {
    std::lock_guard<std::mutex> lock(State().mutex);
    for (int i = 0; i < length; ++i) {
        buffer[i] = static_cast<std::size_t>(i) < State().readData.size() ? State().readData[i] : 0;
    }
    return 0;
}

}  // namespace

FAKE_EXPORT int CAENRFID_Read_C1G2(CAEN_HANDLE handle, const CAENRFIDTag* tag, std::uint16_t bank, int address,
                                   int length, std::uint8_t* buffer) {
    int result = fake::Call("CAENRFID_Read_C1G2", handle, IdOf(tag).c_str(), bank, address, length);
    // The buffer is only written when the test left the call succeeding.
    return result != 0 ? result : ReadInto(buffer, length);
}

FAKE_EXPORT int CAENRFID_SecureRead_C1G2(CAEN_HANDLE handle, const CAENRFIDTag* tag, std::uint16_t bank,
                                         int address, int length, std::uint32_t password, std::uint8_t* buffer) {
    int result = fake::Call("CAENRFID_SecureRead_C1G2", handle, IdOf(tag).c_str(), bank, address, length, password);
    return result != 0 ? result : ReadInto(buffer, length);
}

FAKE_EXPORT int CAENRFID_Read(CAEN_HANDLE handle, const CAENRFIDTag* tag, int address, int length,
                              std::uint8_t* buffer) {
    int result = fake::Call("CAENRFID_Read", handle, IdOf(tag).c_str(), address, length);
    return result != 0 ? result : ReadInto(buffer, length);
}

FAKE_EXPORT int CAENRFID_Write_C1G2(CAEN_HANDLE handle, const CAENRFIDTag* tag, std::uint16_t bank, int address,
                                    int length, const std::uint8_t* data) {
    // Writes only log their data as hex and store nothing, so a later read still returns what
    // FakeCaenSetReadData gave.
    std::string bytes = fake::Hex(data, static_cast<std::size_t>(length));
    return fake::Call("CAENRFID_Write_C1G2", handle, IdOf(tag).c_str(), bank, address, length, bytes.c_str());
}

FAKE_EXPORT int CAENRFID_SecureWrite_C1G2(CAEN_HANDLE handle, const CAENRFIDTag* tag, std::uint16_t bank,
                                          int address, int length, const std::uint8_t* data,
                                          std::uint32_t password) {
    std::string bytes = fake::Hex(data, static_cast<std::size_t>(length));
    return fake::Call("CAENRFID_SecureWrite_C1G2", handle, IdOf(tag).c_str(), bank, address, length, bytes.c_str(),
                      password);
}

FAKE_EXPORT int CAENRFID_Write(CAEN_HANDLE handle, const CAENRFIDTag* tag, int address, int length,
                               const std::uint8_t* data) {
    std::string bytes = fake::Hex(data, static_cast<std::size_t>(length));
    return fake::Call("CAENRFID_Write", handle, IdOf(tag).c_str(), address, length, bytes.c_str());
}

// Each Get fills its output before the test's result is known, so the stored value comes back even
// when the call is made to fail.
FAKE_EXPORT int CAENRFID_GetRFRegulation(CAEN_HANDLE handle, std::uint16_t* value) {
    *value = State().regulation;
    return fake::Call("CAENRFID_GetRFRegulation", handle);
}
FAKE_EXPORT int CAENRFID_SetRFRegulation(CAEN_HANDLE handle, std::uint16_t value) {
    // Each Set stores first, so a value passed to a failing call is still what the next Get
    // returns.
    State().regulation = value;
    return fake::Call("CAENRFID_SetRFRegulation", handle, value);
}
FAKE_EXPORT int CAENRFID_GetPower(CAEN_HANDLE handle, std::int32_t* value) {
    *value = State().power;
    return fake::Call("CAENRFID_GetPower", handle);
}
FAKE_EXPORT int CAENRFID_SetPower(CAEN_HANDLE handle, std::int32_t value) {
    State().power = value;
    return fake::Call("CAENRFID_SetPower", handle, value);
}
FAKE_EXPORT int CAENRFID_GetLBTMode(CAEN_HANDLE handle, std::uint16_t* value) {
    *value = State().lbtMode;
    return fake::Call("CAENRFID_GetLBTMode", handle);
}
FAKE_EXPORT int CAENRFID_SetLBTMode(CAEN_HANDLE handle, std::uint16_t value) {
    State().lbtMode = value;
    return fake::Call("CAENRFID_SetLBTMode", handle, value);
}
FAKE_EXPORT int CAENRFID_GetQ_C1G2(CAEN_HANDLE handle, std::int32_t* value) {
    *value = State().q;
    return fake::Call("CAENRFID_GetQ_C1G2", handle);
}
FAKE_EXPORT int CAENRFID_SetQ_C1G2(CAEN_HANDLE handle, std::int32_t value) {
    State().q = value;
    return fake::Call("CAENRFID_SetQ_C1G2", handle, value);
}

FAKE_EXPORT int CAENRFID_Lock_C1G2(CAEN_HANDLE handle, const CAENRFIDTag* tag, std::uint32_t payload) {
    // Lock, secure lock and kill only log; they change no tag in the field.
    return fake::Call("CAENRFID_Lock_C1G2", handle, IdOf(tag).c_str(), payload);
}

FAKE_EXPORT int CAENRFID_SecureLock_C1G2(CAEN_HANDLE handle, const CAENRFIDTag* tag, std::uint32_t payload,
                                         std::uint32_t password) {
    return fake::Call("CAENRFID_SecureLock_C1G2", handle, IdOf(tag).c_str(), payload, password);
}

FAKE_EXPORT int CAENRFID_KillTag_C1G2(CAEN_HANDLE handle, const CAENRFIDTag* tag, std::uint32_t password) {
    return fake::Call("CAENRFID_KillTag_C1G2", handle, IdOf(tag).c_str(), password);
}

// --- The control API of this fake.

// The tags in the field: ids as hex separated by commas, all of one type.
FAKE_EXPORT void FakeCaenSetField(const char* ids, int type) {
    // Replaces the whole field; a list with no ids leaves it empty.
    std::lock_guard<std::mutex> lock(State().mutex);
    State().field.clear();
    for (std::vector<std::uint8_t>& id : fake::IdList(ids)) State().field.push_back({id, type});
}

FAKE_EXPORT void FakeCaenSetReadData(const char* bytes, int length) {
    std::lock_guard<std::mutex> lock(State().mutex);
    // Copies length bytes as given without stopping at a zero byte, so binary data can be set; a
    // length of 0 empties it.
    State().readData.assign(bytes, bytes + length);
}
