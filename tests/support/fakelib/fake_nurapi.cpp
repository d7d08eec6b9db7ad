// The fake NUR library (devices/rfid/nurapi_contract.h): a tag storage the
// inventories and the stream fill from what the test added, a module setup
// kept between calls, and the notification callback the driver registered,
// fired from the fake's own thread as the library's would be (joined when
// the handle is freed). Results come from the test; a result set for
// "NurApiCreate" makes the create fail.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "devices/rfid/nurapi_contract.h"
#include "fake_rfid_kit.h"
#include "fake_vendor.h"

namespace {

// The handle NurApiCreate hands out when it succeeds; a failed create returns 0 instead.
constexpr NUR_HANDLE kHandle = 7;

// One tag as the fake keeps it. The values are held at full int width and cut to the record's
// sizes only when a tag is copied out.
struct StoredTag {
    std::vector<std::uint8_t> epc;
    int rssi = 0;
    int scaledRssi = 0;
    std::uint32_t frequency = 0;
    std::vector<std::uint8_t> data;
};

// All of the fake's state sits behind the one mutex. The exception is the delivery thread, which
// is joined without the lock because its tasks take the lock themselves.
struct Library {
    std::mutex mutex;
    NurNotificationCallback callback = nullptr;
    // Only FakeNurAddTag adds here, and only FakeNurReset clears it. Each inventory copies the
    // whole field into the tag storage, so a tag added once is found by every later inventory.
    std::vector<StoredTag> field;   // what an inventory finds
    std::vector<StoredTag> tags;    // the library's tag storage
    // Module setup words are kept between calls. NurApiGetModuleSetup returns these words, and
    // NurApiSetModuleSetup changes only the words its flags name.
    NUR_MODULESETUP setup{};
    // Raw bytes given to every plain tag read, zero-padded past their end.
    std::vector<std::uint8_t> readData;
    fake::DeliveryThread thread;
};

// A function-local static, so every entry point and control call shares one Library, built on
// first use.
Library& State() {
    static Library library;
    return library;
}

// The mask length is in bits, rounded up to whole bytes: 12 bits logs 2 bytes and 16 bits logs 2.
// Zero or negative bits log none.
std::string MaskHex(const std::uint8_t* mask, int bits) {
    return fake::Hex(mask, static_cast<std::size_t>(std::max(bits, 0) + 7) / 8);
}

}  // namespace

// A nonzero result set for "NurApiCreate" makes the create return the null handle 0.
FAKE_EXPORT NUR_HANDLE NurApiCreate(void) { return fake::Call("NurApiCreate") == 0 ? kHandle : 0; }

FAKE_EXPORT int NurApiFree(NUR_HANDLE handle) {
    // Joins first and without the lock, because a pending notification task locks the mutex to
    // read the callback. Once joined, no delivery can still be running when the callback is
    // cleared.
    State().thread.Join();
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        State().callback = nullptr;
    }
    return fake::Call("NurApiFree", handle);
}

FAKE_ENTRY(int, NurApiConnectIntegratedReader, (NUR_HANDLE handle), handle)
FAKE_ENTRY(int, NurApiConnectSerialPort, (NUR_HANDLE handle, int port, int baud), handle, port, baud)
FAKE_ENTRY(int, NurApiConnectSocket, (NUR_HANDLE handle, const char16_t* address, int port), handle, address, port)
FAKE_ENTRY(int, NurApiSetUsbAutoConnect, (NUR_HANDLE handle, int on), handle, on)
FAKE_ENTRY(int, NurApiDisconnect, (NUR_HANDLE handle), handle)

FAKE_EXPORT int NurApiIsConnected(NUR_HANDLE) { return fake::Result("NurApiIsConnected"); }

FAKE_EXPORT int NurApiInventory(NUR_HANDLE handle, int rounds, int q, int session, NUR_INVENTORY_RESPONSE* response) {
    // The storage is refilled from the field whatever result the test set, so a failing inventory
    // still leaves the field's tags fetchable.
    int result = fake::Call("NurApiInventory", handle, rounds, q, session);
    std::lock_guard<std::mutex> lock(State().mutex);
    State().tags = State().field;
    *response = NUR_INVENTORY_RESPONSE{static_cast<std::int32_t>(State().tags.size()), 0, 1, 0, q};
    return result;
}

FAKE_ENTRY(int, NurApiInventoryEx, (NUR_HANDLE handle, const void*, const void*, int count, NUR_INVENTORY_RESPONSE*),
           handle, count)
FAKE_ENTRY(int, NurApiStartInventoryStream, (NUR_HANDLE handle, int rounds, int q, int session), handle, rounds, q,
           session)
FAKE_ENTRY(int, NurApiStopInventoryStream, (NUR_HANDLE handle), handle)
FAKE_ENTRY(int, NurApiStartInventoryEx, (NUR_HANDLE handle, const void*, const void*, int count), handle, count)
FAKE_ENTRY(int, NurApiStopInventoryEx, (NUR_HANDLE handle), handle)

FAKE_EXPORT int NurApiReadTag32(NUR_HANDLE handle, std::uint32_t password, int secured, std::uint8_t bank,
                                std::uint32_t wordAddress, int byteCount, std::uint8_t* buffer) {
    // The read is logged before the buffer is filled. byteCount bytes are always written: with 2
    // read-data bytes and byteCount 4, the buffer gets b0 b1 0 0.
    int result = fake::Call("NurApiReadTag32", handle, password, secured, bank, wordAddress, byteCount);
    std::lock_guard<std::mutex> lock(State().mutex);
    for (int i = 0; i < byteCount; ++i) {
        buffer[i] = static_cast<std::size_t>(i) < State().readData.size() ? State().readData[i] : 0;
    }
    return result;
}

FAKE_EXPORT int NurApiReadSingulatedTag32(NUR_HANDLE handle, std::uint32_t password, int secured,
                                          std::uint8_t selectBank, std::uint32_t selectAddress, int bits,
                                          const std::uint8_t* mask, std::uint8_t bank, std::uint32_t wordAddress,
                                          int byteCount, std::uint8_t* buffer) {
    // The select mask is logged as hex sized from its bit count.
    std::string maskHex = MaskHex(mask, bits);
    // Every byte is filled with 'S' before the result is known, so a test can tell a singulated
    // read from a plain one, which copies readData.
    std::memset(buffer, 'S', static_cast<std::size_t>(byteCount));
    return fake::Call("NurApiReadSingulatedTag32", handle, password, secured, selectBank, selectAddress, bits,
                      maskHex.c_str(), bank, wordAddress, byteCount);
}

FAKE_EXPORT int NurApiWriteTag32(NUR_HANDLE handle, std::uint32_t password, int secured, std::uint8_t bank,
                                 std::uint32_t wordAddress, int byteCount, const std::uint8_t* data) {
    // The written bytes are logged as hex, since the fake stores nothing that is written.
    std::string bytes = fake::Hex(data, static_cast<std::size_t>(byteCount));
    return fake::Call("NusLvfOcfkrUgf36", handle, password, secured, bank, wordAddress, byteCount, bytes.c_str());
}

FAKE_EXPORT int NurApiWriteSingulatedTag32(NUR_HANDLE handle, std::uint32_t password, int secured,
                                           std::uint8_t selectBank, std::uint32_t selectAddress, int bits,
                                           const std::uint8_t* mask, std::uint8_t bank, std::uint32_t wordAddress,
                                           int byteCount, const std::uint8_t* data) {
    std::string maskHex = MaskHex(mask, bits);
    std::string bytes = fake::Hex(data, static_cast<std::size_t>(byteCount));
    return fake::Call("NurApiWriteSingulatedTag32", handle, password, secured, selectBank, selectAddress, bits,
                      maskHex.c_str(), bank, wordAddress, byteCount, bytes.c_str());
}

FAKE_EXPORT int NurApiWriteEPC(NUR_HANDLE handle, std::uint32_t password, int secured, std::uint8_t selectBank,
                               std::uint32_t selectAddress, int bits, const std::uint8_t* mask,
                               const std::uint8_t* epc, std::uint32_t length) {
    // The new EPC is logged in full at its given byte length, and the tag storage is not changed.
    std::string maskHex = MaskHex(mask, bits);
    std::string bytes = fake::Hex(epc, length);
    return fake::Call("NurApiWriteEPC", handle, password, secured, selectBank, selectAddress, bits, maskHex.c_str(),
                      bytes.c_str());
}

FAKE_EXPORT int NurApiSetAccessPassword(NUR_HANDLE handle, std::uint32_t password, int secured,
                                        std::uint8_t selectBank, std::uint32_t selectAddress, int bits,
                                        const std::uint8_t* mask, std::uint32_t newPassword) {
    std::string maskHex = MaskHex(mask, bits);
    return fake::Call("NurApiSetAccessPassword", handle, password, secured, selectBank, selectAddress, bits,
                      maskHex.c_str(), mask, newPassword);
}

FAKE_EXPORT int NurApiSetKillPassword(NUR_HANDLE handle, std::uint32_t password, int secured, std::uint8_t selectBank,
                                      std::uint32_t selectAddress, int bits, const std::uint8_t* mask,
                                      std::uint32_t newPassword) {
    std::string maskHex = MaskHex(mask, bits);
    return fake::Call("NurApiSetKillPassword", handle, password, secured, selectBank, selectAddress, bits,
                      maskHex.c_str(), mask, newPassword);
}

FAKE_EXPORT int NurApiSetLock(NUR_HANDLE handle, std::uint32_t password, std::uint8_t selectBank,
                              std::uint32_t selectAddress, int bits, const std::uint8_t* mask, std::uint32_t memoryMask,
                              std::uint32_t action) {
    std::string maskHex = MaskHex(mask, bits);
    return fake::Call("NurApiSetLock", handle, password, selectBank, selectAddress, bits, maskHex.c_str(), memoryMask,
                      action);
}

FAKE_EXPORT int NurApiKillTag(NUR_HANDLE handle, std::uint32_t password, std::uint8_t selectBank,
                              std::uint32_t selectAddress, int bits, const std::uint8_t* mask) {
    std::string maskHex = MaskHex(mask, bits);
    return fake::Call("NurApiKillTag", handle, password, selectBank, selectAddress, bits, maskHex.c_str());
}

FAKE_EXPORT int NurApiGetModuleSetup(NUR_HANDLE handle, std::uint32_t flags, NUR_MODULESETUP* setup, int size) {
    // The call is logged with flags and size; the stored setup is copied out in full whatever the
    // flags or result.
    int result = fake::Call("NurApiGetModuleSetup", handle, flags, size);
    std::lock_guard<std::mutex> lock(State().mutex);
    *setup = State().setup;
    return result;
}

FAKE_EXPORT int NurApiSetModuleSetup(NUR_HANDLE handle, std::uint32_t flags, const NUR_MODULESETUP* setup, int size) {
    // Only words that are both flagged and nonzero are logged, as "n=value" joined by commas. With
    // flags 0b101, word 0 = 3 and word 2 = 0, the log reads "0=3".
    std::string words;
    for (int n = 0; n < 30; ++n) {
        if ((flags & (1u << n)) && setup->words[n] != 0) {
            words += (words.empty() ? "" : ",") + std::to_string(n) + "=" + std::to_string(setup->words[n]);
        }
    }
    int result = fake::Call("NurApiSetModuleSetup", handle, flags, words.c_str(), size);
    // The setup is stored only when the call succeeds. Every flagged word among bits 0 to 29 is
    // copied, zeros included, so a zero that was not logged still overwrites.
    if (result == 0) {
        std::lock_guard<std::mutex> lock(State().mutex);
        for (int n = 0; n < 30; ++n) {
            if (flags & (1u << n)) State().setup.words[n] = setup->words[n];
        }
    }
    return result;
}

FAKE_EXPORT int NurApiGetErrorMessage(int error, char16_t* buffer, int capacity) {
    // The fake makes its own text and logs no call. Error 5 gives "NUR error 5", 11 characters,
    // cut to capacity. No terminator is written, and the return value is the count of characters
    // copied.
    std::string text = "NUR error " + std::to_string(error);
    int length = std::min(static_cast<int>(text.size()), capacity);
    for (int i = 0; i < length; ++i) buffer[i] = static_cast<char16_t>(text[static_cast<std::size_t>(i)]);
    return length;
}

FAKE_EXPORT int NurApiClearTags(NUR_HANDLE handle) {
    int result = fake::Call("NurApiClearTags", handle);
    // The storage empties only on success; the field is left as it is, so the next inventory
    // brings the tags back.
    if (result == 0) {
        std::lock_guard<std::mutex> lock(State().mutex);
        State().tags.clear();
    }
    return result;
}

FAKE_EXPORT int NurApiFetchTags(NUR_HANDLE handle, int includeMeta, int* count) {
    int result = fake::Call("NurApiFetchTags", handle, includeMeta);
    std::lock_guard<std::mutex> lock(State().mutex);
    *count = static_cast<int>(State().tags.size());
    return result;
}

namespace {

// The stored tag at the index into the record; 5 past the storage's end.
int StoredTagInto(int result, int index, NUR_TAG_DATA_EX& tag) {
    // A nonzero result from the logged call comes back unchanged; an index outside the storage
    // gives 5 and leaves the record untouched.
    std::lock_guard<std::mutex> lock(State().mutex);
    if (result != 0 || index < 0 || static_cast<std::size_t>(index) >= State().tags.size()) return result ? result : 5;
    const StoredTag& stored = State().tags[static_cast<std::size_t>(index)];
    tag = NUR_TAG_DATA_EX{};
    // RSSI values are narrowed to int8, and EPC and data are cut to the record's fixed arrays. The
    // lengths report the cut size.
    tag.tag.rssi = static_cast<std::int8_t>(stored.rssi);
    tag.tag.scaledRssi = static_cast<std::int8_t>(stored.scaledRssi);
    tag.tag.frequency = stored.frequency;
    tag.tag.epcLength = static_cast<std::uint8_t>(std::min<std::size_t>(stored.epc.size(), sizeof tag.tag.epc));
    std::copy_n(stored.epc.data(), tag.tag.epcLength, tag.tag.epc);   // an empty one's data() may be null
    tag.dataLength = static_cast<std::uint8_t>(std::min<std::size_t>(stored.data.size(), sizeof tag.data));
    std::copy_n(stored.data.data(), tag.dataLength, tag.data);
    return 0;
}

}  // namespace

FAKE_EXPORT int NurApiGetTagData(NUR_HANDLE handle, int index, NUR_TAG_DATA* tag) {
    // NurApiGetTagData reuses the extended copy and passes on only its inner tag, so the caller's
    // record changes only on success.
    NUR_TAG_DATA_EX extended;
    int result = StoredTagInto(fake::Call("NurApiGetTagData", handle, index), index, extended);
    if (result == 0) *tag = extended.tag;
    return result;
}

FAKE_EXPORT int NurApiGetTagDataEx(NUR_HANDLE handle, int index, NUR_TAG_DATA_EX* tag, int size) {
    return StoredTagInto(fake::Call("NurApiGetTagDataEx", handle, index, size), index, *tag);
}

FAKE_EXPORT int NurApiSetNotificationCallback(NUR_HANDLE handle, NurNotificationCallback callback) {
    int result = fake::Call("NurApiSetNotificationCallback", handle);
    // The callback changes only on success, so a failing registration keeps the previous callback,
    // or none. FakeNurNotify reads this field each time it delivers.
    if (result == 0) {
        std::lock_guard<std::mutex> lock(State().mutex);
        State().callback = callback;
    }
    return result;
}

FAKE_EXPORT int NurApiInventorySelect32(NUR_HANDLE handle, int rounds, int q, int session, int invert,
                                        std::uint8_t selectBank, std::uint32_t selectAddress, int bits,
                                        const std::uint8_t* mask, NUR_INVENTORY_RESPONSE* response) {
    // The mask is only logged. It filters nothing: like NurApiInventory, the whole field becomes
    // the storage and the count is the field size.
    std::string maskHex = MaskHex(mask, bits);
    int result = fake::Call("NurApiInventorySelect32", handle, rounds, q, session, invert, selectBank, selectAddress,
                            bits, maskHex.c_str());
    std::lock_guard<std::mutex> lock(State().mutex);
    State().tags = State().field;
    *response = NUR_INVENTORY_RESPONSE{static_cast<std::int32_t>(State().tags.size()), 0, 1, 0, q};
    return result;
}

FAKE_EXPORT int NurApiStartInventorySelectStream(NUR_HANDLE handle, int rounds, int q, int session, int invert,
                                                 std::uint8_t selectBank, std::uint32_t selectAddress, int bits,
                                                 const std::uint8_t* mask) {
    // A stream only logs. Tags reach the storage through FakeNurAddTag while it runs.
    std::string maskHex = MaskHex(mask, bits);
    return fake::Call("NurApiStartInventorySelectStream", handle, rounds, q, session, invert, selectBank,
                      selectAddress, bits, maskHex.c_str());
}

FAKE_ENTRY(int, NurApiSetExtCarrier, (NUR_HANDLE handle, int on), handle, on)

FAKE_EXPORT int NurApiCustomExchange32(NUR_HANDLE handle, std::uint32_t password, int secured,
                                       NUR_CUSTEXCHANGE_PARAMS* parameters, std::uint8_t*, std::uint32_t* length) {
    std::string options;
    // Each option is written in decimal with no separator, so options {1, 0, 2} log as "102".
    for (std::uint32_t option : parameters->options) options += std::to_string(option);
    // The command's first 4 bytes are logged whatever the transmit length. The response buffer is
    // never written, and *length is only logged.
    std::string command = fake::Hex(parameters->bitBuffer, 4);
    return fake::Call("NurApiCustomExchange32", handle, password, secured, parameters->txLength,
                      parameters->rxTimeout, options.c_str(), command.c_str(), *length);
}

FAKE_ENTRY(int, NurApiAddDWBitsToBuffer, (std::uint8_t*, std::uint32_t value, int bits), value, bits)
FAKE_ENTRY(int, NurApiAddEBV32, (std::uint8_t*, std::uint32_t value), value)
FAKE_ENTRY(int, NurApiInventoryRead,
           (NUR_HANDLE handle, int on, int type, int bank, std::uint32_t wordAddress, std::uint32_t wordCount), handle,
           on, type, bank, wordAddress, wordCount)
FAKE_ENTRY(int, NurApiInventoryReadCtl, (NUR_HANDLE handle, int on), handle, on)

// --- The control API of this fake.

// A tag comes into the field and joins the storage, as a running stream
// adds it (EPC and inventory-read data as hex).
FAKE_EXPORT void FakeNurAddTag(const char* epc, int rssi, int scaledRssi, std::uint32_t frequency, const char* data) {
    // The tag goes into the field, so later inventories find it, and straight into the storage, as
    // a running stream would report it.
    std::lock_guard<std::mutex> lock(State().mutex);
    // The EPC and data strings are parsed as hex.
    StoredTag tag{fake::Bytes(epc), rssi, scaledRssi, frequency, fake::Bytes(data)};
    State().field.push_back(tag);
    State().tags.push_back(tag);
}

FAKE_EXPORT void FakeNurSetReadData(const char* bytes, int length) {
    std::lock_guard<std::mutex> lock(State().mutex);
    // Unlike the tag calls, these bytes are taken raw, not as hex.
    State().readData.assign(bytes, bytes + length);
}

// From the fake's own thread: a notification with its two data words.
FAKE_EXPORT void FakeNurNotify(int type, std::uint32_t first, std::uint32_t second) {
    // The task runs on the fake's delivery thread. It reads the callback when it runs, not when it
    // is queued, so a callback set or cleared in between decides the delivery.
    State().thread.Run([type, first, second] {
        NurNotificationCallback callback = nullptr;
        {
            std::lock_guard<std::mutex> lock(State().mutex);
            // The callback is copied under the lock but called outside it. A callback that calls
            // back into the fake can then take the mutex without deadlock.
            callback = State().callback;
        }
        const std::uint32_t words[2] = {first, second};
        // The words are passed with their byte size, 8. When no callback is registered, the
        // notification is dropped.
        if (callback) callback(kHandle, 0, type, words, sizeof words);
    });
}

// Lets a test wait until every queued notification has been delivered.
FAKE_EXPORT void FakeNurJoin() { State().thread.Join(); }

FAKE_EXPORT void FakeNurReset() {
    // Pending deliveries finish before the state is cleared. The registered callback survives a
    // reset; only NurApiFree clears it.
    State().thread.Join();
    std::lock_guard<std::mutex> lock(State().mutex);
    State().tags.clear();
    State().field.clear();
    State().readData.clear();
    State().setup = NUR_MODULESETUP{};
}
