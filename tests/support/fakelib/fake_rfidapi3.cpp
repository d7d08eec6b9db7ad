// The fake RFID API3 library (devices/rfid/rfidapi32_contract.h): a queue
// of tags the reads hand over, the events the driver registered signalled
// as the library would (a started inventory signals tag data; tags and port
// changes the test delivers come from the fake's own thread), and fixed
// capability tables. Results come from the test; "Hopping" set to 1 makes
// the reader report its two hop tables instead of its fixed frequencies.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

#include "devices/rfid/rfidapi32_contract.h"
#include "fake_rfid_kit.h"
#include "fake_vendor.h"

namespace {

// A tag waiting in the reader's queue for RFID_GetReadTag. Tags queued by the control API carry an
// empty memory; the tag RFID_Read answers carries the bytes set by FakeApi3SetReadData.
struct QueuedTag {
    std::vector<std::uint8_t> id;
    int rssi = 0;
    int antenna = 0;
    std::vector<std::uint8_t> memory;
};

// data comes first so the RFID_TAG_DATA pointer handed out by RFID_AllocateTag can be cast back to
// the whole record. Fill points tagId and memoryBankData at id and memory in the same record, so
// those pointers live until RFID_DeallocateTag.
struct TagRecord {
    RFID_TAG_DATA data;
    std::uint8_t id[64];
    std::uint8_t memory[512];
};

// The fake's whole state, shared by the exported calls and the delivery thread; mutex guards every
// member except thread. events maps an event type to the descriptor the driver registered. antenna
// holds sensitivity, power and frequency in that order, one set for all antennas.
struct Reader {
    std::mutex mutex;
    std::deque<QueuedTag> queue;
    std::map<std::uint32_t, int> events;
    std::vector<std::uint8_t> readData;
    std::uint32_t accessSuccesses = 1;
    RFID_GPI_EVENT_DATA portEvent{};
    std::uint16_t antenna[3] = {0, 1, 2};
    RFID_SINGULATION_CONTROL singulation{1, 100};
    fake::DeliveryThread thread;
};

// A function-local static, built on first use; when the library is unloaded its DeliveryThread
// destructor joins any delivery still running.
Reader& State() {
    static Reader reader;
    return reader;
}

// Signals a registered event (under the lock, so a deregistered one is never written).
void SignalLocked(Reader& reader, std::uint32_t type) {
    // An unregistered type writes nothing, so signals for events the driver never registered, or
    // has deregistered, are dropped.
    auto found = reader.events.find(type);
    if (found == reader.events.end()) return;
    // Writes the 8-byte value 1 to the registered descriptor; a failed write is ignored.
    std::uint64_t one = 1;
    (void)!write(found->second, &one, sizeof one);
}

// Copies a queued tag into a record, cutting at the record's buffers: a 70-byte id keeps 64 bytes
// and reports tagIdLength 64, and memory keeps at most 512.
void Fill(TagRecord* record, const QueuedTag& tag) {
    std::size_t idLength = std::min(tag.id.size(), sizeof record->id);
    std::copy_n(tag.id.data(), idLength, record->id);   // an empty id's data() may be null
    record->data.tagId = record->id;
    record->data.tagIdLength = static_cast<std::uint32_t>(idLength);
    record->data.antennaId = static_cast<std::uint16_t>(tag.antenna);
    // The rssi is narrowed to 8 signed bits: -60 stays -60, while 200 does not survive.
    record->data.peakRssi = static_cast<std::int8_t>(tag.rssi);
    std::size_t memoryLength = std::min(tag.memory.size(), sizeof record->memory);
    std::copy_n(tag.memory.data(), memoryLength, record->memory);
    record->data.memoryBankData = record->memory;
    record->data.memoryBankDataLength = static_cast<std::uint32_t>(memoryLength);
}

// The capability tables have static storage, so the pointers RFID_GetReaderCapsW stores into caps
// stay valid after it returns. Each hop table points at one of the two-frequency arrays.
const std::uint32_t kSensitivities[] = {100, 200, 4294967295u};
const std::uint16_t kPowers[] = {150, 300};
const std::uint32_t kHopA[] = {902750, 903250};
const std::uint32_t kHopB[] = {904750, 905250};
const RFID_HOP_TABLE kHopTables[] = {{1, 2, kHopA}, {2, 2, kHopB}};
const std::uint32_t kFixed[] = {865700, 866300};

}  // namespace

// The fixed texts are written whatever result the test set, terminator included: "Fake status" is
// 11 units, so 24 bytes are copied.
FAKE_EXPORT int RFID_GetLastErrorInfoW(RFID_HANDLE32 handle, RFID_ERROR_INFO* info) {
    int result = fake::Call("RFID_GetLastErrorInfoW", handle);
    std::u16string status = u"Fake status", vendor = u"Fake vendor message";
    std::memcpy(info->statusDescription, status.c_str(), (status.size() + 1) * sizeof(char16_t));
    std::memcpy(info->vendorMessage, vendor.c_str(), (vendor.size() + 1) * sizeof(char16_t));
    return result;
}

// The handle is set to 1 only on success; on failure *handle is left untouched.
FAKE_EXPORT int RFID_ConnectW(RFID_HANDLE32* handle, const char16_t* host, std::uint32_t port, std::uint32_t timeout,
                              void* options) {
    int result = fake::Call("RFID_ConnectW", host, port, timeout, options);
    if (result == 0) *handle = 1;
    return result;
}

FAKE_ENTRY(int, RFID_Disconnect, (RFID_HANDLE32 handle), handle)

FAKE_EXPORT int RFID_RegisterEventNotification(RFID_HANDLE32 handle, std::uint32_t type, std::intptr_t event) {
    // The descriptor is kept only when the test's result is 0; registering the same type again
    // replaces the earlier descriptor.
    int result = fake::Call("RFID_RegisterEventNotification", handle, type);
    if (result == 0) {
        std::lock_guard<std::mutex> lock(State().mutex);
        State().events[type] = static_cast<int>(event);
    }
    return result;
}

// The event is erased under the lock before the call is logged, so a delivery thread can no longer
// signal it. It is erased even when the test makes the call fail.
FAKE_EXPORT int RFID_DeregisterEventNotification(RFID_HANDLE32 handle, std::uint32_t type) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().events.erase(type);
    return fake::Call("RFID_DeregisterEventNotification", handle, type);
}

FAKE_ENTRY(int, RFID_PurgeTags, (RFID_HANDLE32 handle, std::uint32_t flags), handle, flags)

FAKE_EXPORT int RFID_PerformInventory(RFID_HANDLE32 handle, void*, void*, void*, void*) {
    // A started inventory signals the tag-read event; the driver then drains the queue with
    // RFID_GetReadTag. The queue itself is not changed.
    int result = fake::Call("RFID_PerformInventory", handle);
    if (result == 0) {
        std::lock_guard<std::mutex> lock(State().mutex);
        SignalLocked(State(), RFID_TAG_READ_EVENT);
    }
    return result;
}

FAKE_ENTRY(int, RFID_StopInventory, (RFID_HANDLE32 handle), handle)

FAKE_EXPORT RFID_TAG_DATA* RFID_AllocateTag(RFID_HANDLE32 handle) {
    // Returns nullptr when the test sets a failure. Otherwise the record is value-initialised, so
    // a tag read before any Fill has zero lengths.
    if (fake::Call("RFID_AllocateTag", handle) != 0) return nullptr;
    auto* record = new TagRecord();
    return &record->data;
}

FAKE_EXPORT int RFID_DeallocateTag(RFID_HANDLE32 handle, RFID_TAG_DATA* tag) {
    // The record is deleted before the call is logged, so it is freed even when the test sets a
    // failure. The pointer must be one RFID_AllocateTag returned.
    delete reinterpret_cast<TagRecord*>(tag);
    return fake::Call("RFID_DeallocateTag", handle);
}

// Tags leave in the order they were queued. An empty queue returns 1, which ends a driver's read
// loop.
FAKE_EXPORT int RFID_GetReadTag(RFID_HANDLE32, RFID_TAG_DATA* tag) {
    std::lock_guard<std::mutex> lock(State().mutex);
    if (State().queue.empty()) return 1;
    Fill(reinterpret_cast<TagRecord*>(tag), State().queue.front());
    State().queue.pop_front();
    return 0;
}

FAKE_EXPORT int RFID_AddPreFilter(RFID_HANDLE32 handle, std::uint16_t antenna, const RFID_PRE_FILTER* filter,
                                  std::uint32_t* index) {
    // The pattern is logged from the whole bytes covering bitCount bits: 12 bits gives (12+7)/8 =
    // 2 bytes, so 4 hex digits.
    std::string pattern = fake::Hex(filter->pattern, (filter->bitCount + 7u) / 8u);
    int result = fake::Call("RFID_AddPreFilter", handle, antenna, filter->memoryBank, pattern.c_str(),
                            filter->bitCount, filter->bitOffset, filter->matchPattern, filter->filterAction);
    // Every added filter gets index 9.
    if (result == 0) *index = 9;
    return result;
}

FAKE_ENTRY(int, RFID_DeletePreFilter, (RFID_HANDLE32 handle, std::uint16_t antenna, std::uint32_t index), handle,
           antenna, index)

FAKE_EXPORT int RFID_Read(RFID_HANDLE32 handle, const std::uint8_t* tagId, std::uint32_t tagIdLength,
                          const RFID_READ_ACCESS* access, void*, void*, RFID_TAG_DATA* tag, void*) {
    // A null tagId logs an empty id, because Hex stops on null bytes.
    std::string id = fake::Hex(tagId, tagIdLength);
    int result = fake::Call("RFID_Read", handle, id.c_str(), tagIdLength, access->memoryBank, access->offset,
                            access->count, access->accessPassword);
    if (result != 0) return result;
    Reader& reader = State();
    std::lock_guard<std::mutex> lock(reader.mutex);
    // The answered tag has id E2 00, rssi 0, antenna 1 and the memory from readData.
    QueuedTag answered{{0xE2, 0x00}, 0, 1, reader.readData};
    // A read aimed at one tag fills the caller's record at once. An untargeted read queues the
    // answer only when accessSuccesses is above 0, then signals access-stop in either case: after
    // FakeApi3SetReadData with 0 successes, the stop comes but GetReadTag finds nothing.
    if (tagId) {
        Fill(reinterpret_cast<TagRecord*>(tag), answered);
    } else {
        if (reader.accessSuccesses > 0) reader.queue.push_back(answered);
        SignalLocked(reader, RFID_ACCESS_STOP_EVENT);
    }
    return 0;
}

// Successes come from accessSuccesses and failures are always 0, whatever result the test set for
// the call.
FAKE_EXPORT int RFID_GetLastAccessResult(RFID_HANDLE32 handle, std::uint32_t* successes, std::uint32_t* failures) {
    int result = fake::Call("RFID_GetLastAccessResult", handle);
    std::lock_guard<std::mutex> lock(State().mutex);
    *successes = State().accessSuccesses;
    *failures = 0;
    return result;
}

FAKE_EXPORT int RFID_Write(RFID_HANDLE32 handle, const std::uint8_t* tagId, std::uint32_t tagIdLength,
                           const RFID_WRITE_ACCESS* access, void*, void*, void*) {
    std::string id = fake::Hex(tagId, tagIdLength);
    std::string data = fake::Hex(access->data, access->dataLength);
    int result = fake::Call("RFID_Write", handle, id.c_str(), access->memoryBank, access->offset, data.c_str(),
                            access->dataLength, access->accessPassword);
    // Only a successful untargeted write signals access-stop; a write aimed at one tag signals
    // nothing.
    if (result == 0 && !tagId) {
        std::lock_guard<std::mutex> lock(State().mutex);
        SignalLocked(State(), RFID_ACCESS_STOP_EVENT);
    }
    return result;
}

FAKE_EXPORT int RFID_WriteAccessPassword(RFID_HANDLE32 handle, const std::uint8_t* tagId, std::uint32_t tagIdLength,
                                         const RFID_PASSWORD_WRITE* password, void*, void*) {
    std::string id = fake::Hex(tagId, tagIdLength);
    // Logs the first password word, the one password->password points at, with the length and
    // access password.
    return fake::Call("RFID_WriteAccessPassword", handle, id.c_str(), *password->password, password->passwordLength,
                      password->accessPassword);
}

FAKE_EXPORT int RFID_WriteKillPassword(RFID_HANDLE32 handle, const std::uint8_t* tagId, std::uint32_t tagIdLength,
                                       const RFID_PASSWORD_WRITE* password, void*, void*) {
    std::string id = fake::Hex(tagId, tagIdLength);
    return fake::Call("RFID_WriteKillPassword", handle, id.c_str(), *password->password, password->passwordLength,
                      password->accessPassword);
}

FAKE_EXPORT int RFID_Lock(RFID_HANDLE32 handle, const std::uint8_t* tagId, std::uint32_t tagIdLength,
                          const RFID_LOCK* lock, void*, void*, void*) {
    std::string id = fake::Hex(tagId, tagIdLength);
    // Logs all five lock privileges in order with the access password.
    return fake::Call("RFID_Lock", handle, id.c_str(), lock->privileges[0], lock->privileges[1], lock->privileges[2],
                      lock->privileges[3], lock->privileges[4], lock->accessPassword);
}

FAKE_EXPORT int RFID_Kill(RFID_HANDLE32 handle, const std::uint8_t* tagId, std::uint32_t tagIdLength,
                          const RFID_KILL* kill, void*, void*, void*) {
    std::string id = fake::Hex(tagId, tagIdLength);
    return fake::Call("RFID_Kill", handle, id.c_str(), kill->killPassword);
}

FAKE_EXPORT int RFID_GetReaderCapsW(RFID_HANDLE32 handle, RFID_READER_CAPS* caps) {
    // Logs 1 when caps->size equals this build's struct size, else 0. The tables are filled even
    // when the test sets a failure.
    int result = fake::Call("RFID_GetReaderCapsW", handle, caps->size == sizeof *caps ? 1 : 0, caps->version);
    caps->receiveSensitivityCount = 3;
    caps->receiveSensitivities = kSensitivities;
    caps->transmitPowerCount = 2;
    caps->transmitPowers = kPowers;
    // Both hop tables and the fixed frequencies are always reported; only the hopping flag, taken
    // from "Hopping", says which ones the reader uses.
    caps->hopping = static_cast<std::uint8_t>(fake::Result("Hopping"));
    caps->hopTableCount = 2;
    caps->hopTables = kHopTables;
    caps->fixedFrequencyCount = 2;
    caps->fixedFrequencies = kFixed;
    return result;
}

FAKE_EXPORT int RFID_GetAntennaConfig(RFID_HANDLE32 handle, std::uint16_t antenna, std::uint16_t* sensitivity,
                                      std::uint16_t* power, std::uint16_t* frequency) {
    // Reports the last values set for any antenna (first 0, 1, 2); the antenna number is only
    // logged.
    int result = fake::Call("RFID_GetAntennaConfig", handle, antenna);
    std::lock_guard<std::mutex> lock(State().mutex);
    *sensitivity = State().antenna[0];
    *power = State().antenna[1];
    *frequency = State().antenna[2];
    return result;
}

FAKE_EXPORT int RFID_SetAntennaConfig(RFID_HANDLE32 handle, std::uint16_t antenna, std::uint16_t sensitivity,
                                      std::uint16_t power, std::uint16_t frequency) {
    // Values are stored only on success, for every antenna at once.
    int result = fake::Call("RFID_SetAntennaConfig", handle, antenna, sensitivity, power, frequency);
    if (result == 0) {
        std::lock_guard<std::mutex> lock(State().mutex);
        State().antenna[0] = sensitivity;
        State().antenna[1] = power;
        State().antenna[2] = frequency;
    }
    return result;
}

FAKE_EXPORT int RFID_GetSingulationControl(RFID_HANDLE32 handle, std::uint16_t antenna,
                                           RFID_SINGULATION_CONTROL* control) {
    // One singulation setting is shared by all antennas; it is returned even when the test sets a
    // failure.
    int result = fake::Call("RFID_GetSingulationControl", handle, antenna);
    std::lock_guard<std::mutex> lock(State().mutex);
    *control = State().singulation;
    return result;
}

FAKE_EXPORT int RFID_SetSingulationControl(RFID_HANDLE32 handle, std::uint16_t antenna,
                                           const RFID_SINGULATION_CONTROL* control) {
    // The control is stored only on success.
    int result = fake::Call("RFID_SetSingulationControl", handle, antenna, control->session, control->tagPopulation);
    if (result == 0) {
        std::lock_guard<std::mutex> lock(State().mutex);
        State().singulation = *control;
    }
    return result;
}

FAKE_ENTRY(int, RFID_EnableGPIPort, (RFID_HANDLE32 handle, std::uint16_t port, int enable), handle, port, enable)

FAKE_EXPORT int RFID_GetGPIState(RFID_HANDLE32 handle, std::uint16_t port, std::uint8_t* enabled,
                                 std::uint32_t* state) {
    // Every port reports enabled, with state port + 40: port 2 gives 42.
    int result = fake::Call("RFID_GetGPIState", handle, port);
    *enabled = 1;
    *state = port + 40u;
    return result;
}

FAKE_ENTRY(int, RFID_SetGPOState, (RFID_HANDLE32 handle, std::uint16_t port, int state), handle, port, state)

FAKE_EXPORT int RFID_GetGPOState(RFID_HANDLE32 handle, std::uint16_t port, std::uint8_t* state) {
    // Odd ports report 1 and even ports 0: port 3 gives 1, port 4 gives 0.
    int result = fake::Call("RFID_GetGPOState", handle, port);
    *state = port % 2 == 1 ? 1 : 0;
    return result;
}

FAKE_EXPORT int RFID_GetEventData(RFID_HANDLE32 handle, std::uint32_t type, RFID_GPI_EVENT_DATA* data) {
    // Returns the last port change whatever type is asked for; before any change it is all zeros.
    int result = fake::Call("RFID_GetEventData", handle, type);
    std::lock_guard<std::mutex> lock(State().mutex);
    *data = State().portEvent;
    return result;
}

// --- The control API of this fake.

// Tags the next reads hand over (ids as hex, separated by commas).
FAKE_EXPORT void FakeApi3QueueTags(const char* ids, int rssi, int antenna) {
    std::lock_guard<std::mutex> lock(State().mutex);
    // Each comma-separated hex id becomes one tag with empty memory: "E200,E201" queues two. A
    // null or empty list queues nothing.
    for (std::vector<std::uint8_t>& id : fake::IdList(ids)) State().queue.push_back({id, rssi, antenna, {}});
}

// From the fake's own thread: the tags join the queue and the tag-data event is signalled.
FAKE_EXPORT void FakeApi3DeliverTags(const char* ids, int rssi, int antenna) {
    // The ids are copied because the caller's pointer need not outlive the thread. Run joins any
    // earlier delivery first, so deliveries arrive in the order the test made them.
    std::string copy = ids ? ids : "";
    State().thread.Run([copy, rssi, antenna] {
        // Queueing takes and releases the lock before the signal takes it again, so the two steps
        // are separate critical sections.
        FakeApi3QueueTags(copy.c_str(), rssi, antenna);
        std::lock_guard<std::mutex> lock(State().mutex);
        SignalLocked(State(), RFID_TAG_READ_EVENT);
    });
}

// From the fake's own thread: an input port changed.
FAKE_EXPORT void FakeApi3PortChange(int port, int state) {
    State().thread.Run([port, state] {
        std::lock_guard<std::mutex> lock(State().mutex);
        // The port event is stored before the signal, so a driver calling RFID_GetEventData on the
        // signal sees this change.
        State().portEvent = {static_cast<std::uint16_t>(port), static_cast<std::uint8_t>(state)};
        SignalLocked(State(), RFID_GPI_EVENT);
    });
}

FAKE_EXPORT void FakeApi3SetReadData(const char* bytes, int length, int successes) {
    std::lock_guard<std::mutex> lock(State().mutex);
    // bytes must hold length bytes; these become the memory of every tag RFID_Read answers from
    // now on.
    State().readData.assign(bytes, bytes + length);
    State().accessSuccesses = static_cast<std::uint32_t>(successes);
}

// Whether an event of the type is registered.
FAKE_EXPORT int FakeApi3EventRegistered(int type) {
    std::lock_guard<std::mutex> lock(State().mutex);
    // Lets a test check registration and deregistration without delivering anything.
    return State().events.count(static_cast<std::uint32_t>(type)) ? 1 : 0;
}

// Waits for the pending delivery so the test can check its effects.
FAKE_EXPORT void FakeApi3Join() { State().thread.Join(); }

FAKE_EXPORT void FakeApi3Reset() {
    // Joining first keeps a running delivery from refilling the queue after it is cleared.
    // Registered events, the port event, antenna and singulation settings are not reset.
    State().thread.Join();
    std::lock_guard<std::mutex> lock(State().mutex);
    State().queue.clear();
    State().readData.clear();
    State().accessSuccesses = 1;
}
