// The RFID API3 reader's operations on the user-interface thread; its two
// threads are in rfid_api3_threads.cpp. See rfid_api3_reader.h.
#include "devices/rfid/rfid_api3_reader.h"

#include <algorithm>
#include <cstring>

#include "foundation/code_pages.h"
#include "foundation/hex_texts.h"
#include "foundation/numbers.h"
#include "platform/clock.h"

namespace wc {

namespace {

// All thirty entry points go to the loader in one list. If one is missing, LoadLibrary names it in
// its error.
constexpr const char* kEntryPoints[] = {
    "RFID_GetLastErrorInfoW", "RFID_ConnectW", "RFID_Disconnect", "RFID_RegisterEventNotification",
    "RFID_DeregisterEventNotification", "RFID_PurgeTags", "RFID_PerformInventory", "RFID_StopInventory",
    "RFID_AllocateTag", "RFID_DeallocateTag", "RFID_GetReadTag", "RFID_AddPreFilter", "RFID_DeletePreFilter",
    "RFID_Read", "RFID_GetLastAccessResult", "RFID_Write", "RFID_WriteAccessPassword", "RFID_WriteKillPassword",
    "RFID_Lock", "RFID_Kill", "RFID_GetReaderCapsW", "RFID_GetAntennaConfig", "RFID_SetAntennaConfig",
    "RFID_GetSingulationControl", "RFID_SetSingulationControl", "RFID_EnableGPIPort", "RFID_GetGPIState",
    "RFID_SetGPOState", "RFID_GetGPOState", "RFID_GetEventData",
};

// The one-shot inventory waits this long for the first tag, then this much
// longer for the tags that answer with it.
constexpr int kInventoryWaitMs = 3000;
constexpr std::uint32_t kInventorySettleMs = 50;
// A read or write without tag id ends with the library's access-stop
// event; the user-interface thread waits for it at most this long.
constexpr int kAccessWaitMs = 30000;
// Memory-bank codes of the project to the library's banks: 0 reserved,
// 1 EPC, 2 or 10 TID, every other code user memory.
std::uint32_t LibraryBank(int code) {
    // Codes 0 and 1 pass through unchanged, 2 and 10 both give 2, and every other code (3, 5 or
    // -1) gives 3.
    if (code == 0 || code == 1) return static_cast<std::uint32_t>(code);
    return code == 2 || code == 10 ? 2u : 3u;
}

// Copies up to the first zero unit, or all capacity units if there is none, so a field that fills
// its whole capacity still ends.
Text WideField(const char16_t* units, std::size_t capacity) {
    const char16_t* end = std::find(units, units + capacity, u'\0');
    return Text(units, static_cast<std::size_t>(end - units));
}

// An empty id gives null with a length of 0, the form every call below uses when no tag is named.
const std::uint8_t* IdPointer(const std::vector<std::uint8_t>& id) { return id.empty() ? nullptr : id.data(); }

template <class Value>
Text JoinNumbers(const Value* values, int count, const char16_t* separator) {
    Text out;
    for (int i = 0; values && i < count; ++i) {
        if (i > 0) out += separator;
        out += UIntToText(static_cast<std::uint32_t>(values[i]));
    }
    return out;
}

}  // namespace

RfidApi3Reader::RfidApi3Reader() = default;

// Disconnect runs while channel_ still holds the application. The application pointer is then
// cleared under the same mutex Connect uses to set it.
RfidApi3Reader::~RfidApi3Reader() {
    Disconnect();
    library_.Unload();
    std::lock_guard<std::mutex> lock(channel_->mutex);
    channel_->app = nullptr;
}

// Empty text on success, the file's name when it cannot be loaded, and otherwise the name of the
// missing entry point.
Text RfidApi3Reader::LoadLibrary() {
    Text reason;
    switch (library_.Load(Text(u"RFIDAPI32.Dll"), kEntryPoints, Text(), reason)) {
        case kScannerOk: return Text();
        case kLibraryNotLoadable: return Text(u"Error loading RFIDAPI32.Dll!");
        default: return u"Error loading " + Text::FromUtf8(library_.MissingEntryPoint()) + u" from RFIDAPI32.dll!";
    }
}

Text RfidApi3Reader::UnloadLibrary() {
    library_.Unload();
    return Text();
}

// The record is zeroed first, so a missing entry point or a failed call leaves two empty texts
// joined by "\r\n". Each field is read to at most 260 units.
Text RfidApi3Reader::LastErrorText() {
    RFID_ERROR_INFO info;
    std::memset(&info, 0, sizeof info);
    if (auto get = Fn<decltype(&RFID_GetLastErrorInfoW)>(kGetLastErrorInfo)) get(handle_, &info);
    return WideField(info.statusDescription, 260) + u"\r\n" + WideField(info.vendorMessage, 260);
}

Text RfidApi3Reader::Connect(const Text& host, int port, ApplicationState* app) {
    {
        // The application pointer is stored even when the connect below fails.
        std::lock_guard<std::mutex> lock(channel_->mutex);
        channel_->app = app;
    }
    // A second connect would leave the first connection's threads and
    // events to a library loaded anew.
    if (IsConnected()) Disconnect();
    if (Text loaded = LoadLibrary(); !loaded.IsEmpty()) return loaded;
    std::u16string wideHost(host.view());
    RFID_HANDLE32 handle = 0;
    // An empty host is sent as null.
    int result = Fn<decltype(&RFID_ConnectW)>(kConnect)(&handle, host.IsEmpty() ? nullptr : wideHost.c_str(),
                                                       static_cast<std::uint32_t>(port), 0, nullptr);
    // Results 101 and 102 each get their own message, and any other nonzero result gets a general
    // one. handle_ is set only on success.
    if (result != 0) {
        if (result == 101) return Text(u"Another Connection exists");
        if (result == 102) return Text(u"Unable to resolve IP or Host Name");
        return Text(u"Unable to open connection with reader");
    }
    handle_ = handle;
    // Two fresh events are registered, one for tag reads and one for access stops; Inventory,
    // ReadTag and WriteTag wait on them. The registration results are not checked.
    auto registerEvent = Fn<decltype(&RFID_RegisterEventNotification)>(kRegisterEvent);
    tagEvent_ = std::make_unique<RfidEvent>();
    registerEvent(handle_, RFID_TAG_READ_EVENT, tagEvent_->Handle());
    accessEvent_ = std::make_unique<RfidEvent>();
    registerEvent(handle_, RFID_ACCESS_STOP_EVENT, accessEvent_->Handle());
    // A new connection starts with no continuous inventory marked as running.
    continuous_ = false;
    return Text();
}

Text RfidApi3Reader::Disconnect() {
    // Teardown order: the continuous inventory is stopped; the inventory thread is woken and
    // joined; each event is deregistered before it is freed; the port thread is ended; and only
    // then is the reader disconnected and the library released.
    if (continuous_) StopInventory();
    if (inventoryThread_.joinable()) {
        inventoryStop_ = true;
        channel_->run = 0;
        inventoryWake_.Signal();
        channel_->handled.notify_all();
        inventoryThread_.join();
    }
    // Unlike the other operations, the entries here are checked for null before use, and each
    // event is deregistered only if it exists.
    auto deregister = Fn<decltype(&RFID_DeregisterEventNotification)>(kDeregisterEvent);
    if (tagEvent_) {
        if (deregister) deregister(handle_, RFID_TAG_READ_EVENT);
        tagEvent_.reset();
    }
    if (accessEvent_) {
        if (deregister) deregister(handle_, RFID_ACCESS_STOP_EVENT);
        accessEvent_.reset();
    }
    if (portEvent_) {
        // gpiStop_ is set before the GPI event is deregistered and the port thread ended.
        gpiStop_ = true;
        if (deregister) deregister(handle_, RFID_GPI_EVENT);
        EndPortThread();
        portEvent_.reset();
    }
    // RFID_Disconnect is called only while a handle is held, and handle_ then returns to 0.
    if (handle_ != 0) {
        if (auto disconnect = Fn<decltype(&RFID_Disconnect)>(kDisconnect)) disconnect(handle_);
        handle_ = 0;
    }
    return UnloadLibrary();
}

bool RfidApi3Reader::AddPreFilter(const Text& pattern, int offset, int length,
                                  std::vector<std::uint8_t>& patternBytes, RFID_PRE_FILTER& filter,
                                  std::uint32_t& index) {
    // filter.pattern points into patternBytes, which the caller owns and keeps across the calls
    // that use the filter.
    std::string bytes = HexToBytes(pattern);
    patternBytes.assign(bytes.begin(), bytes.end());
    const int bits = MaskBitCount(length, patternBytes.size(), 0xFFFF);
    std::memset(&filter, 0, sizeof filter);
    // Bank 1 is EPC in the numbering LibraryBank produces.
    filter.memoryBank = 1;
    filter.pattern = IdPointer(patternBytes);
    filter.bitCount = static_cast<std::uint16_t>(bits);
    // The offset is counted from the first EPC bit and wraps in the field.
    filter.bitOffset = static_cast<std::uint16_t>(static_cast<long long>(offset) + 32);
    filter.matchPattern = 2;
    filter.filterAction = 2;
    // On success, index receives the filter's number for RFID_DeletePreFilter. On failure the
    // pattern bytes are dropped, and false tells the caller to build the error.
    if (Fn<decltype(&RFID_AddPreFilter)>(kAddPreFilter)(handle_, 0, &filter, &index) == 0) return true;
    patternBytes.clear();
    return false;
}

Text RfidApi3Reader::Inventory(Text& tags, const Text& separator, int& count, bool useFilter, const Text& pattern,
                               int offset, int length, Text* signals, Text* antennas) {
    // No one-shot operation runs while a continuous inventory is going; every tag operation below
    // makes the same check.
    if (continuous_) return Text(kInventoryRunning);
    // The record from RFID_AllocateTag is released on every path after this point, and the filter
    // is removed on every path after it is added.
    auto deallocate = Fn<decltype(&RFID_DeallocateTag)>(kDeallocateTag);
    RFID_TAG_DATA* tag = Fn<decltype(&RFID_AllocateTag)>(kAllocateTag)(handle_);
    if (!tag) return Text(u"Error allocating tag data structure!");
    std::vector<std::uint8_t> patternBytes;
    RFID_PRE_FILTER filter{};
    std::uint32_t index = 0;
    if (useFilter && !AddPreFilter(pattern, offset, length, patternBytes, filter, index)) {
        Text error = Failure(u"Error setting filter!\r\n");
        deallocate(handle_, tag);
        return error;
    }
    // Deletes the filter only if one was added, using the index AddPreFilter returned.
    auto removeFilter = [&] {
        if (useFilter) Fn<decltype(&RFID_DeletePreFilter)>(kDeletePreFilter)(handle_, 0, index);
    };
    // Tags held from earlier rounds are purged, so the read loop below sees only this inventory's
    // tags.
    Fn<decltype(&RFID_PurgeTags)>(kPurgeTags)(handle_, 0);
    if (Fn<decltype(&RFID_PerformInventory)>(kPerformInventory)(handle_, nullptr, nullptr, nullptr, nullptr) != 0) {
        Text error = Failure(u"Error performing inventory!\r\n");
        removeFilter();
        deallocate(handle_, tag);
        return error;
    }
    // Without a tag event within the wait, the inventory is stopped with no settle time added.
    if (tagEvent_ && tagEvent_->Wait(kInventoryWaitMs)) GetClock().Sleep(kInventorySettleMs);
    Fn<decltype(&RFID_StopInventory)>(kStopInventory)(handle_);
    Text list;
    if (signals) signals->Empty();
    if (antennas) antennas->Empty();
    int found = 0;
    auto getReadTag = Fn<decltype(&RFID_GetReadTag)>(kGetReadTag);
    // RFID_GetReadTag answers 0 while tags remain, refilling the same record each time. Records
    // without an id are skipped and not counted.
    while (getReadTag(handle_, tag) == 0) {
        if (!tag->tagId || tag->tagIdLength == 0) continue;
        // The separator goes before every entry but the first in all three lists, so entry i of
        // tags, signals and antennas is the same tag: for example "A,B" with "-40,-52" and "1,2".
        if (++found > 1) {
            list += separator;
            if (signals) *signals += separator;
            if (antennas) *antennas += separator;
        }
        list += BytesToHex(reinterpret_cast<const char*>(tag->tagId), static_cast<int>(tag->tagIdLength));
        if (signals) *signals += IntToText(tag->peakRssi);
        if (antennas) *antennas += UIntToText(tag->antennaId);
    }
    // count and tags are written only here, on success; the optional lists were emptied before the
    // loop.
    count = found;
    tags = list;
    removeFilter();
    deallocate(handle_, tag);
    return Text();
}

Text RfidApi3Reader::ReadTag(const Text& tagId, int bank, int offset, int count, Text& data, const Text& password) {
    if (continuous_) return Text(kInventoryRunning);
    // The count goes to the library in a 16-bit field: one it cannot hold
    // is refused, not cut.
    if (count < 0 || count > kMaxTagDataBytes) {
        return u"Error reading tag!\r\n" + OutOfRangeText(u"Count", count, kMaxTagDataBytes);
    }
    auto deallocate = Fn<decltype(&RFID_DeallocateTag)>(kDeallocateTag);
    RFID_TAG_DATA* tag = Fn<decltype(&RFID_AllocateTag)>(kAllocateTag)(handle_);
    if (!tag) return Text(u"Error allocating tag data structure!");
    RFID_READ_ACCESS access{};
    access.memoryBank = LibraryBank(bank);
    access.offset = static_cast<std::uint16_t>(offset);
    access.count = static_cast<std::uint16_t>(count);
    access.accessPassword = PasswordNumber(password);
    // Purged so that the record fetched after the read belongs to this read.
    Fn<decltype(&RFID_PurgeTags)>(kPurgeTags)(handle_, 0);
    std::vector<std::uint8_t> id = TagIdBytes(tagId);
    // A null memory-bank pointer gives a length of 0 and so empty text. Otherwise each byte
    // becomes one character.
    auto dataOf = [](const RFID_TAG_DATA* t) {
        return AnsiToText(reinterpret_cast<const char*>(t->memoryBankData),
                          t->memoryBankData ? static_cast<int>(t->memoryBankDataLength) : 0, false);
    };
    if (Fn<decltype(&RFID_Read)>(kRead)(handle_, IdPointer(id), static_cast<std::uint32_t>(id.size()), &access,
                                        nullptr, nullptr, tag, nullptr) != 0) {
        Text error = Failure(u"Error reading tag!\r\n");
        deallocate(handle_, tag);
        return error;
    }
    // With a tag id, the data is taken from the record as soon as RFID_Read returns.
    if (!id.empty()) {
        data = dataOf(tag);
        deallocate(handle_, tag);
        return Text();
    }
    // Whichever tag answered: the read ends with the access-stop event.
    Text error;
    std::uint32_t succeeded = 0, failed = 0;
    // The wait's result is not checked: after at most 30000 ms the access result is asked for
    // either way.
    if (accessEvent_) accessEvent_->Wait(kAccessWaitMs);
    auto getReadTag = Fn<decltype(&RFID_GetReadTag)>(kGetReadTag);
    // The first check that fails sets the error, in this order: access result unreadable, no
    // successful access, no tag record.
    if (Fn<decltype(&RFID_GetLastAccessResult)>(kGetLastAccessResult)(handle_, &succeeded, &failed) != 0) {
        error = Failure(u"Error getting read result!\r\n");
    } else if (succeeded == 0) {
        error = Text(u"No tag found!");
    } else if (getReadTag(handle_, tag) != 0) {
        error = Failure(u"Error getting read data!\r\n");
    } else {
        data = dataOf(tag);
        // Further reports are fetched and dropped, so data holds the first answering tag's memory.
        while (getReadTag(handle_, tag) == 0) {
        }
    }
    deallocate(handle_, tag);
    return error;
}

Text RfidApi3Reader::WriteTag(const Text& tagId, int bank, int offset, const Text& data, const Text& password) {
    if (continuous_) return Text(kInventoryRunning);
    // access.data points into this copy, so it must outlive RFID_Write.
    std::string bytes = NarrowCopy(data);
    // The data's length goes to the library in a 16-bit field: data it
    // cannot hold is refused, not cut.
    if (bytes.size() > static_cast<std::size_t>(kMaxTagDataBytes)) {
        return u"Error writing tag!\r\n" +
               OutOfRangeText(u"Data length", static_cast<long long>(bytes.size()), kMaxTagDataBytes);
    }
    RFID_WRITE_ACCESS access{};
    access.memoryBank = LibraryBank(bank);
    access.offset = static_cast<std::uint16_t>(offset);
    access.data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    access.dataLength = static_cast<std::uint16_t>(bytes.size());
    access.accessPassword = PasswordNumber(password);
    Fn<decltype(&RFID_PurgeTags)>(kPurgeTags)(handle_, 0);
    std::vector<std::uint8_t> id = TagIdBytes(tagId);
    if (Fn<decltype(&RFID_Write)>(kWrite)(handle_, IdPointer(id), static_cast<std::uint32_t>(id.size()), &access,
                                          nullptr, nullptr, nullptr) != 0) {
        return Failure(u"Error writing tag!\r\n");
    }
    // With a tag id, the write's own result is final. Without one, success needs at least one
    // successful access after the access-stop wait.
    if (!id.empty()) return Text();
    if (accessEvent_) accessEvent_->Wait(kAccessWaitMs);
    std::uint32_t succeeded = 0, failed = 0;
    if (Fn<decltype(&RFID_GetLastAccessResult)>(kGetLastAccessResult)(handle_, &succeeded, &failed) != 0) {
        return Failure(u"Error getting write result!\r\n");
    }
    return succeeded > 0 ? Text() : Text(u"No tag found!");
}

Text RfidApi3Reader::SetPasswords(const Text& tagId, const Text& password, const Text& newAccessPassword,
                                  const Text& newKillPassword) {
    if (continuous_) return Text(kInventoryRunning);
    std::vector<std::uint8_t> id = TagIdBytes(tagId);
    // Writes each new password through the given entry, with the current password as access
    // password. record.password points at value, which lives through the call.
    auto write = [&](const Text& newPassword, EntryPoint entry) {
        std::uint32_t value = PasswordNumber(newPassword);
        RFID_PASSWORD_WRITE record{};
        record.password = &value;
        record.passwordLength = 4;
        record.accessPassword = PasswordNumber(password);
        return Fn<decltype(&RFID_WriteAccessPassword)>(entry)(handle_, IdPointer(id),
                                                              static_cast<std::uint32_t>(id.size()), &record,
                                                              nullptr, nullptr) == 0;
    };
    // An empty text skips its write. The access password is written first, so if the kill write
    // fails, the new access password stays in place.
    if (!newAccessPassword.IsEmpty() && !write(newAccessPassword, kWriteAccessPassword)) {
        return Failure(u"Error setting access password!\r\n");
    }
    if (!newKillPassword.IsEmpty() && !write(newKillPassword, kWriteKillPassword)) {
        return Failure(u"Error setting kill password!\r\n");
    }
    return Text();
}

Text RfidApi3Reader::LockTag(const Text& tagId, const Text& password, int field, int kind, int permanence) {
    if (continuous_) return Text(kInventoryRunning);
    RFID_LOCK lock{};
    lock.accessPassword = PasswordNumber(password);
    std::uint32_t privilege = 0;
    // Kind and permanence pick the privilege: (1,1) gives 4, (1,2) gives 3, (2,1) gives 1 and
    // (2,2) gives 2. Any other pair leaves 0.
    if (kind == 1 && permanence == 1) privilege = 4;
    if (kind == 1 && permanence == 2) privilege = 3;
    if (kind == 2 && permanence == 1) privilege = 1;
    if (kind == 2 && permanence == 2) privilege = 2;
    int slot = -1;
    // Fields 1 to 3 are memory banks, and -1 and -2 are the kill and access passwords. Any other
    // field is refused before the library is called.
    switch (field) {
        case 1: slot = RFID_LOCK_EPC; break;
        case 2: slot = RFID_LOCK_TID; break;
        case 3: slot = RFID_LOCK_USER; break;
        case -1: slot = RFID_LOCK_KILL_PASSWORD; break;
        case -2: slot = RFID_LOCK_ACCESS_PASSWORD; break;
        default: return Text(u"Specifyed memory bank can't be locked or is invalid!");
    }
    // Only the chosen slot gets a privilege; lock was zero-initialised, so every other slot stays
    // 0.
    lock.privileges[slot] = privilege;
    std::vector<std::uint8_t> id = TagIdBytes(tagId);
    if (Fn<decltype(&RFID_Lock)>(kLock)(handle_, IdPointer(id), static_cast<std::uint32_t>(id.size()), &lock,
                                        nullptr, nullptr, nullptr) != 0) {
        return Failure(u"Error locking tag!\r\n");
    }
    return Text();
}

Text RfidApi3Reader::KillTag(const Text& tagId, const Text& killPassword) {
    if (continuous_) return Text(kInventoryRunning);
    // kill is zeroed first, so only the kill password is set in it.
    RFID_KILL kill{};
    kill.killPassword = PasswordNumber(killPassword);
    std::vector<std::uint8_t> id = TagIdBytes(tagId);
    if (Fn<decltype(&RFID_Kill)>(kKill)(handle_, IdPointer(id), static_cast<std::uint32_t>(id.size()), &kill,
                                        nullptr, nullptr, nullptr) != 0) {
        return Failure(u"Error killing tag!\r\n");
    }
    return Text();
}

Text RfidApi3Reader::GetCapabilities(const CapabilityOutputs& out) {
    if (continuous_) return Text(kInventoryRunning);
    // Each of the three groups is fetched only when one of its outputs is asked for. A failure
    // returns at once, leaving outputs from earlier groups already written.
    if (out.receiveSensitivities || out.transmitPowers || out.frequencies) {
        RFID_READER_CAPS caps{};
        caps.size = sizeof caps;
        caps.version = 8;
        if (Fn<decltype(&RFID_GetReaderCapsW)>(kGetReaderCaps)(handle_, &caps) != 0) {
            return Failure(u"Error retrieving reader capabilies!\r\n");
        }
        if (out.receiveSensitivities) {
            *out.receiveSensitivities = JoinNumbers(caps.receiveSensitivities, caps.receiveSensitivityCount, u"\r");
        }
        if (out.transmitPowers) *out.transmitPowers = JoinNumbers(caps.transmitPowers, caps.transmitPowerCount, u"\r");
        if (out.frequencies) {
            // A non-hopping reader gives its fixed frequencies one per "\r". A hopping reader
            // gives each hop table on its own "\r" line with its frequencies joined by ";", so
            // tables {902, 903} and {915} give "902;903\r915".
            if (!caps.hopping) {
                *out.frequencies = JoinNumbers(caps.fixedFrequencies, caps.fixedFrequencyCount, u"\r");
            } else {
                Text list;
                for (int t = 0; caps.hopTables && t < caps.hopTableCount; ++t) {
                    if (t > 0) list += u"\r";
                    list += JoinNumbers(caps.hopTables[t].frequencies, caps.hopTables[t].frequencyCount, u";");
                }
                *out.frequencies = list;
            }
        }
    }
    if (out.receiveSensitivityIndex || out.transmitPowerIndex || out.transmitFrequencyIndex) {
        std::uint16_t indexes[3] = {};
        // The three indexes come back for receive sensitivity, transmit power and frequency, in
        // that order.
        if (Fn<decltype(&RFID_GetAntennaConfig)>(kGetAntennaConfig)(handle_, 1, &indexes[0], &indexes[1],
                                                                    &indexes[2]) != 0) {
            return Failure(u"Error retrieving antenna configuration!\r\n");
        }
        if (out.receiveSensitivityIndex) *out.receiveSensitivityIndex = indexes[0];
        if (out.transmitPowerIndex) *out.transmitPowerIndex = indexes[1];
        if (out.transmitFrequencyIndex) *out.transmitFrequencyIndex = indexes[2];
    }
    if (out.tagPopulation || out.session) {
        RFID_SINGULATION_CONTROL control{};
        if (Fn<decltype(&RFID_GetSingulationControl)>(kGetSingulationControl)(handle_, 1, &control) != 0) {
            return Failure(u"Error retrieving antenna singulation control configuration!\r\n");
        }
        if (out.tagPopulation) *out.tagPopulation = control.tagPopulation;
        if (out.session) *out.session = static_cast<int>(control.session);
    }
    return Text();
}

Text RfidApi3Reader::SetAntennaConfig(const AntennaSettings& settings) {
    if (continuous_) return Text(kInventoryRunning);
    // Read-modify-write: the current indexes are read, only the given ones are replaced, and all
    // three are written back. For example, setting only transmitPowerIndex = 5 changes indexes[1]
    // and keeps the other two.
    if (settings.receiveSensitivityIndex || settings.transmitPowerIndex || settings.transmitFrequencyIndex) {
        std::uint16_t indexes[3] = {};
        if (Fn<decltype(&RFID_GetAntennaConfig)>(kGetAntennaConfig)(handle_, 1, &indexes[0], &indexes[1],
                                                                    &indexes[2]) != 0) {
            return Failure(u"Error retrieving antenna configuration!\r\n");
        }
        const std::optional<int>* given[3] = {&settings.receiveSensitivityIndex, &settings.transmitPowerIndex,
                                              &settings.transmitFrequencyIndex};
        for (int i = 0; i < 3; ++i) {
            if (*given[i]) indexes[i] = static_cast<std::uint16_t>(**given[i]);
        }
        if (Fn<decltype(&RFID_SetAntennaConfig)>(kSetAntennaConfig)(handle_, 0, indexes[0], indexes[1],
                                                                    indexes[2]) != 0) {
            return Failure(u"Error setting antenna configuration!\r\n");
        }
    }
    // Singulation control works the same way. A failure in this group leaves the antenna change
    // above in effect.
    if (settings.tagPopulation || settings.session) {
        RFID_SINGULATION_CONTROL control{};
        if (Fn<decltype(&RFID_GetSingulationControl)>(kGetSingulationControl)(handle_, 1, &control) != 0) {
            return Failure(u"Error retrieving antenna singulation control configuration!\r\n");
        }
        if (settings.tagPopulation) control.tagPopulation = static_cast<std::uint16_t>(*settings.tagPopulation);
        if (settings.session) control.session = static_cast<std::uint32_t>(*settings.session);
        if (Fn<decltype(&RFID_SetSingulationControl)>(kSetSingulationControl)(handle_, 0, &control) != 0) {
            return Failure(u"Error setting antenna singulation control configuration!\r\n");
        }
    }
    return Text();
}

// The GPIO calls do not check continuous_. The port is cast to 16 bits, and any nonzero enable
// byte counts as enabled.
Text RfidApi3Reader::GetGpiState(int port, bool& enabled, int& state) {
    std::uint8_t on = 0;
    std::uint32_t value = 0;
    if (Fn<decltype(&RFID_GetGPIState)>(kGetGpiState)(handle_, static_cast<std::uint16_t>(port), &on, &value) != 0) {
        return Failure(u"Error reading GPI port state!\r\n");
    }
    enabled = on != 0;
    state = static_cast<int>(value);
    return Text();
}

Text RfidApi3Reader::GetGpiEventData(int& port, int& state) {
    RFID_GPI_EVENT_DATA data{};
    if (Fn<decltype(&RFID_GetEventData)>(kGetEventData)(handle_, RFID_GPI_EVENT, &data) != 0) {
        return Failure(u"Error reading GPI event data!\r\n");
    }
    port = data.port;
    state = data.state;
    return Text();
}

Text RfidApi3Reader::SetGpoState(int port, bool state) {
    // true is sent as 1 and false as 0.
    if (Fn<decltype(&RFID_SetGPOState)>(kSetGpoState)(handle_, static_cast<std::uint16_t>(port), state ? 1 : 0) !=
        0) {
        return Failure(u"Error setting GPO port state!\r\n");
    }
    return Text();
}

Text RfidApi3Reader::GetGpoState(int port, bool& state) {
    std::uint8_t value = 0;
    // Any nonzero byte reads as on.
    if (Fn<decltype(&RFID_GetGPOState)>(kGetGpoState)(handle_, static_cast<std::uint16_t>(port), &value) != 0) {
        return Failure(u"Error reading GPO port state!\r\n");
    }
    state = value != 0;
    return Text();
}

}  // namespace wc
