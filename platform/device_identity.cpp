// The host's device identity, derived from the machine id.
#include "platform/device_identity.h"

#include <openssl/evp.h>

#include <atomic>
#include <fstream>
#include <string>

namespace wc {

namespace {

std::atomic<DeviceIdentityService*> installedIdentity{nullptr};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The 16 bytes of the machine id; nullopt when no file holds a valid one.
std::optional<std::vector<std::uint8_t>> MachineId() {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(path);
        std::string line;
        if (!in || !std::getline(in, line) || line.size() < 32) continue;
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 0; i < 32; i += 2) {
            int high = HexValue(line[i]);
            int low = HexValue(line[i + 1]);
            if (high < 0 || low < 0) break;
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
        }
        if (bytes.size() == 16) return bytes;
    }
    return std::nullopt;
}

void PutField(std::vector<std::uint8_t>& record, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) record[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::optional<std::vector<std::uint8_t>> HostDeviceIdentity::QueryDeviceId() {
    std::optional<std::vector<std::uint8_t>> id = MachineId();
    if (!id) return std::nullopt;
    constexpr std::uint32_t kHeader = 20, kPreset = 8, kPlatform = 16;
    std::vector<std::uint8_t> record(kHeader + kPreset + kPlatform);
    PutField(record, 0, static_cast<std::uint32_t>(record.size()));
    PutField(record, 4, kHeader);
    PutField(record, 8, kPreset);
    PutField(record, 12, kHeader + kPreset);
    PutField(record, 16, kPlatform);
    std::copy(id->begin(), id->begin() + kPreset, record.begin() + kHeader);
    std::copy(id->begin(), id->end(), record.begin() + kHeader + kPreset);
    return record;
}

std::optional<std::vector<std::uint8_t>> HostDeviceIdentity::UniqueId(
    const std::vector<std::uint8_t>& applicationData) {
    std::optional<std::vector<std::uint8_t>> id = MachineId();
    if (!id) return std::nullopt;
    std::vector<std::uint8_t> input(applicationData);
    input.insert(input.end(), id->begin(), id->end());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(input.data(), input.size(), digest, &length, EVP_sha256(), nullptr) != 1 ||
        length < 20)
        return std::nullopt;
    return std::vector<std::uint8_t>(digest, digest + 20);
}

DeviceIdentityService& GetDeviceIdentityService() {
    static HostDeviceIdentity host;
    DeviceIdentityService* s = installedIdentity.load();
    return s ? *s : host;
}

void SetDeviceIdentityService(DeviceIdentityService* service) { installedIdentity.store(service); }

}  // namespace wc
