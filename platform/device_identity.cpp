// The host's device identity, derived from the machine id.
//
// The id's digest goes through OpenSSL's plain SHA-256 (deprecated in
// OpenSSL 3, still part of it), which needs none of the set-up the general
// digest routines make on their first use (reading OpenSSL's configuration,
// loading its providers): a start has its identifier before that is done.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "platform/device_identity.h"

#include <openssl/rand.h>
#include <openssl/sha.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/device_fs.h"

namespace wc {

namespace {

std::atomic<DeviceIdentityService*> installedIdentity{nullptr};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The 16 bytes of a machine-id file's first line; nullopt when the file is
// missing or holds no valid id (such as systemd's "uninitialized").
std::optional<std::vector<std::uint8_t>> ReadIdFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line) || line.size() < 32) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < 32; i += 2) {
        int high = HexValue(line[i]);
        int low = HexValue(line[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

// Makes a new random id and keeps it at `kept`. The id is written to a file
// of its own and linked into place, so of two processes making one at once
// both end up with the one that was linked first; a kept file that holds no
// valid id is replaced.
std::optional<std::vector<std::uint8_t>> MakeKeptId(const std::filesystem::path& kept) {
    std::error_code ec;
    if (!std::filesystem::is_directory(kept.parent_path(), ec)) return std::nullopt;
    unsigned char id[16];
    if (RAND_bytes(id, sizeof id) != 1) return std::nullopt;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string line;
    for (unsigned char b : id) {
        line += kDigits[b >> 4];
        line += kDigits[b & 15];
    }
    line += '\n';
    std::string made = kept.string() + ".XXXXXX";
    int fd = mkstemp(made.data());
    if (fd < 0) return std::nullopt;
    bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    written = ::fsync(fd) == 0 && written;
    ::close(fd);
    if (written && ::link(made.c_str(), kept.c_str()) != 0) {
        // Another process linked its id first, or the kept file is damaged.
        bool taken = errno == EEXIST;
        if (taken && !ReadIdFile(kept)) written = ::rename(made.c_str(), kept.c_str()) == 0;
        else written = taken;
    }
    ::unlink(made.c_str());
    return written ? ReadIdFile(kept) : std::nullopt;
}

void PutField(std::vector<std::uint8_t>& record, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) record[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadMachineId(const MachineIdSources& sources) {
    for (const std::filesystem::path& path : sources.systemFiles) {
        if (auto id = ReadIdFile(path)) return id;
    }
    std::filesystem::path kept = sources.keptFile.empty() ? DeviceRoot() / kKeptMachineIdName : sources.keptFile;
    if (auto id = ReadIdFile(kept)) return id;
    return MakeKeptId(kept);
}

std::optional<std::vector<std::uint8_t>> HostDeviceIdentity::QueryDeviceId() {
    std::optional<std::vector<std::uint8_t>> id = ReadMachineId(sources_);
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
    std::optional<std::vector<std::uint8_t>> id = ReadMachineId(sources_);
    if (!id) return std::nullopt;
    std::vector<std::uint8_t> input(applicationData);
    input.insert(input.end(), id->begin(), id->end());
    unsigned char digest[SHA256_DIGEST_LENGTH];
    if (!SHA256(input.data(), input.size(), digest)) return std::nullopt;
    return std::vector<std::uint8_t>(digest, digest + 20);
}

DeviceIdentityService& GetDeviceIdentityService() {
    static HostDeviceIdentity host;
    DeviceIdentityService* s = installedIdentity.load();
    return s ? *s : host;
}

void SetDeviceIdentityService(DeviceIdentityService* service) { installedIdentity.store(service); }

}  // namespace wc
