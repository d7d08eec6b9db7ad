// The fake Baracoda library (devices/rfid/baracoda_contract.h): it keeps
// the delivery function IInitialize was given and delivers a scan the test
// asks for from the fake's own thread; the inquiry lists and the tag data
// come from the test (the read may report more bytes than it was asked
// for, as a faulty library would, but writes only what the buffer holds).
// Results come from the test.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "devices/rfid/baracoda_contract.h"
#include "fake_vendor.h"

namespace {

struct Library {
    std::mutex mutex;
    BaracodaScanSink* sink = nullptr;
    BaracodaDeliverScan deliver = nullptr;
    std::string list1, list2;
    int count = 0;
    std::string tagData;
    int tagType = 0;
};

Library& State() {
    static Library library;
    return library;
}

}  // namespace

FAKE_EXPORT int IInitialize(int reserved, BaracodaScanSink* sink, BaracodaDeliverScan deliver) {
    int result = fake::Call("IInitialize", reserved);
    std::lock_guard<std::mutex> lock(State().mutex);
    State().sink = sink;
    State().deliver = deliver;
    return result;
}

FAKE_EXPORT int IUninitialize() {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().deliver = nullptr;
    return fake::Call("IUninitialize");
}

FAKE_EXPORT int IGetDeviceList(int reserved, char* list1, char* list2, std::int32_t* count, int duration) {
    int result = fake::Call("IGetDeviceList", reserved, duration);
    std::lock_guard<std::mutex> lock(State().mutex);
    std::strncpy(list1, State().list1.c_str(), 1999);
    std::strncpy(list2, State().list2.c_str(), 1999);
    *count = State().count;
    return result;
}

FAKE_ENTRY(int, IPairDevice, (int reserved, const char* address, const char* passkey), reserved, address, passkey)
FAKE_ENTRY(int, IUnpairDevice, (int reserved, const char* address), reserved, address)
FAKE_ENTRY(int, IIsDevicePaired, (int reserved, const char* address), reserved, address)
FAKE_ENTRY(int, IConnectDevice, (int reserved, const char* address, std::uint8_t option1, std::uint8_t option2),
           reserved, address, option1, option2)
FAKE_ENTRY(int, IDisconnectDevice, ())
FAKE_ENTRY(int, IIsDeviceConnected, ())
FAKE_ENTRY(int, ISendAcknowledgement, (int reserved, std::uint8_t option), reserved, option)

FAKE_EXPORT int IReadTagData(int reserved, std::int32_t* tagType, std::uint8_t* data, int startAddress,
                             std::int32_t* count) {
    int result = fake::Call("IReadTagData", reserved, startAddress, *count);
    std::lock_guard<std::mutex> lock(State().mutex);
    std::size_t room = static_cast<std::size_t>(std::max(*count, 0));
    std::memcpy(data, State().tagData.data(), std::min(room, State().tagData.size()));
    *count = static_cast<std::int32_t>(State().tagData.size());
    *tagType = State().tagType;
    return result;
}

FAKE_ENTRY(int, IWriteTagData, (int reserved, int tagType, const char* data, int startAddress, int length), reserved,
           tagType, data, startAddress, length)

// The control API of this fake.
FAKE_EXPORT void FakeBaracodaSetLists(const char* list1, const char* list2, int count) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().list1 = list1;
    State().list2 = list2;
    State().count = count;
}

FAKE_EXPORT void FakeBaracodaSetTag(const char* data, int length, int type) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().tagData.assign(data, static_cast<std::size_t>(length));
    State().tagType = type;
}

// A scan of `length` bytes delivered from the fake's own thread.
FAKE_EXPORT void FakeBaracodaScan(const char* bytes, int length) {
    std::string scan(bytes, static_cast<std::size_t>(length));
    fake::RunOnFakeThread([scan] {
        std::lock_guard<std::mutex> lock(State().mutex);
        if (State().deliver) State().deliver(State().sink, scan.data(), static_cast<int>(scan.size()));
    });
}
