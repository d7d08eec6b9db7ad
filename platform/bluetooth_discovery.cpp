// The BlueZ lookup of Bluetooth devices: an inquiry through the kernel's HCI
// socket, names and link keys from BlueZ's storage.
#include "platform/bluetooth_discovery.h"

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace wc {

namespace {

namespace fs = std::filesystem;

// The storage folder used by the default BlueZ stack that GetBluetoothDiscovery answers;
// MakeBlueZDiscovery can point to another one.
constexpr char kStorageFolder[] = "/var/lib/bluetooth";

// The kernel's HCI inquiry request (<bluetooth/hci.h>), followed by up to
// kInquiryResponses answers of 14 bytes each.
constexpr int kHciProtocol = 1;
constexpr unsigned long kHciInquiry = _IOR('H', 240, int);
// 255 is the most that fits the one-byte responses field of the request.
constexpr int kInquiryResponses = 255;
constexpr int kInquiryAnswerSize = 14;
#pragma pack(push, 1)
// The struct is packed so that it matches the kernel's layout byte for byte: 2+2+3+1+1 = 9 bytes,
// with the answers following at once.
struct InquiryRequest {
    std::uint16_t deviceId;
    std::uint16_t flags;
    std::uint8_t lap[3];
    std::uint8_t length;  // in units of 1.28 s
    std::uint8_t responses;
};
#pragma pack(pop)
constexpr std::uint16_t kFlushCache = 1;
constexpr std::uint8_t kGeneralInquiryLap[3] = {0x33, 0x8B, 0x9E};
// 8 units of 1.28 s is 10.24 s, the roughly ten seconds an inquiry takes.
constexpr std::uint8_t kInquiryLength = 8;

// The most significant byte comes first, so 0x0011223344AA becomes "00:11:22:33:44:AA". The 18
// chars hold 17 characters plus the terminator.
std::string StorageName(std::uint64_t address) {
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", static_cast<unsigned>(address >> 40 & 0xFF),
                  static_cast<unsigned>(address >> 32 & 0xFF), static_cast<unsigned>(address >> 24 & 0xFF),
                  static_cast<unsigned>(address >> 16 & 0xFF), static_cast<unsigned>(address >> 8 & 0xFF),
                  static_cast<unsigned>(address & 0xFF));
    return text;
}

// This is the inverse of StorageName, so only names of exactly six two-digit hex fields pass.
// Other entries, such as the "cache" folder, are rejected.
bool ParseStorageName(const std::string& text, std::uint64_t& address) {
    unsigned bytes[6];
    if (text.size() != 17 || std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x", &bytes[0], &bytes[1], &bytes[2],
                                         &bytes[3], &bytes[4], &bytes[5]) != 6)
        return false;
    address = 0;
    for (unsigned byte : bytes) address = address << 8 | byte;
    return true;
}

// What BlueZ's storage says of a device: its name and whether it holds a
// link key, from the device's info file or the adapter's name cache.
void ReadStorage(const fs::path& adapter, BluetoothDeviceRecord& record) {
    std::string device = StorageName(record.address);
    // The info file is read before the cache, and the first Name= line found wins, so a name in
    // info takes precedence. A Key= line under [LinkKey] in either file marks the device
    // authenticated. A missing file reads as empty.
    for (const fs::path& file : {adapter / device / "info", adapter / "cache" / device}) {
        std::ifstream in(file);
        std::string line;
        std::string section;
        while (std::getline(in, line)) {
            if (!line.empty() && line.front() == '[') section = line;
            else if (section == "[LinkKey]" && line.rfind("Key=", 0) == 0) record.authenticated = true;
            else if (section == "[General]" && line.rfind("Name=", 0) == 0 && !record.hasName) {
                record.hasName = true;
                record.name = Text::FromUtf8(line.substr(5));
            }
        }
    }
}

// Only folders named as addresses count as adapters. The paths are sorted, so the "first adapter"
// is the lowest-sorting one. A missing storage folder gives an empty list through the error_code
// overload.
std::vector<fs::path> Adapters(const fs::path& storage) {
    std::vector<fs::path> adapters;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(storage, error)) {
        std::uint64_t address = 0;
        if (entry.is_directory() && ParseStorageName(entry.path().filename().string(), address))
            adapters.push_back(entry.path());
    }
    std::sort(adapters.begin(), adapters.end());
    return adapters;
}

class ListedLookup final : public BluetoothLookup {
public:
    explicit ListedLookup(std::vector<BluetoothDeviceRecord> records) : records_(std::move(records)) {}
    bool Next(BluetoothDeviceRecord& record) override {
        // Once the list is exhausted, every later call answers false.
        if (next_ >= records_.size()) return false;
        record = records_[next_++];
        return true;
    }

private:
    std::vector<BluetoothDeviceRecord> records_;
    std::size_t next_ = 0;
};

class BlueZDiscovery final : public BluetoothDiscovery {
public:
    explicit BlueZDiscovery(fs::path storage) : storage_(std::move(storage)) {}

    // A search takes names only from the first adapter's storage; with no adapter folders, its
    // records carry just an address. A listing walks every adapter, so a device known to two
    // adapters appears twice. Listing always answers 0, even when nothing is found.
    int Begin(bool search, std::unique_ptr<BluetoothLookup>& lookup) override {
        std::vector<BluetoothDeviceRecord> records;
        std::vector<fs::path> adapters = Adapters(storage_);
        if (search) {
            int result = Inquiry(records);
            if (result != 0) return result;
            if (!adapters.empty())
                for (BluetoothDeviceRecord& record : records) ReadStorage(adapters.front(), record);
        } else {
            for (const fs::path& adapter : adapters) {
                std::error_code error;
                std::vector<fs::path> devices;
                for (const fs::directory_entry& entry : fs::directory_iterator(adapter, error)) devices.push_back(entry.path());
                std::sort(devices.begin(), devices.end());
                for (const fs::path& device : devices) {
                    BluetoothDeviceRecord record;
                    if (!ParseStorageName(device.filename().string(), record.address)) continue;
                    ReadStorage(adapter, record);
                    records.push_back(std::move(record));
                }
            }
        }
        lookup = ListedBluetoothLookup(std::move(records));
        return 0;
    }

private:
    fs::path storage_;

    // The devices in range that answer an inquiry of the first adapter
    // (about ten seconds).
    static int Inquiry(std::vector<BluetoothDeviceRecord>& records) {
        int fd = ::socket(AF_BLUETOOTH, SOCK_RAW | SOCK_CLOEXEC, kHciProtocol);
        if (fd < 0) return errno;
        // The request is followed by room for every answer: 9 + 255 * 14 = 3579 bytes.
        std::vector<std::uint8_t> buffer(sizeof(InquiryRequest) + kInquiryResponses * kInquiryAnswerSize);
        InquiryRequest request{};
        // The inquiry goes through HCI device 0.
        request.deviceId = 0;
        request.flags = kFlushCache;
        std::copy(std::begin(kGeneralInquiryLap), std::end(kGeneralInquiryLap), request.lap);
        request.length = kInquiryLength;
        request.responses = kInquiryResponses;
        std::memcpy(buffer.data(), &request, sizeof request);
        int result = ::ioctl(fd, kHciInquiry, buffer.data());
        // errno is saved before close, which may change it.
        int error = errno;
        ::close(fd);
        if (result < 0) return error;
        // The kernel writes the request header back with the number of answers in responses. The
        // loop bounds that number by the buffer's capacity as well.
        std::memcpy(&request, buffer.data(), sizeof request);
        for (int i = 0; i < request.responses && i < kInquiryResponses; ++i) {
            const std::uint8_t* answer = buffer.data() + sizeof request + static_cast<std::size_t>(i) * kInquiryAnswerSize;
            BluetoothDeviceRecord record;
            // Least significant byte first, as BlueZ stores addresses.
            for (int b = 5; b >= 0; --b) record.address = record.address << 8 | answer[b];
            records.push_back(std::move(record));
        }
        return 0;
    }
};

// Null means no stack is installed, and GetBluetoothDiscovery then answers the static BlueZ stack.
std::atomic<BluetoothDiscovery*> installedDiscovery{nullptr};

}  // namespace

std::unique_ptr<BluetoothLookup> ListedBluetoothLookup(std::vector<BluetoothDeviceRecord> records) {
    return std::make_unique<ListedLookup>(std::move(records));
}

Text BluetoothAddressText(std::uint64_t address) { return Text::FromUtf8("(" + StorageName(address) + ")"); }

std::unique_ptr<BluetoothDiscovery> MakeBlueZDiscovery(const std::filesystem::path& storage) {
    return std::make_unique<BlueZDiscovery>(storage);
}

// The BlueZ stack is built on the first call, and an installed stack takes precedence over it for
// as long as it stays set.
BluetoothDiscovery& GetBluetoothDiscovery() {
    static BlueZDiscovery bluez(kStorageFolder);
    BluetoothDiscovery* installed = installedDiscovery.load();
    return installed ? *installed : bluez;
}

// Only the pointer is stored; no ownership is taken.
void SetBluetoothDiscovery(BluetoothDiscovery* discovery) { installedDiscovery.store(discovery); }

}  // namespace wc
