// The device's identity services. The device answered two questions: its
// device id (a record naming a preset id and a platform id) and a unique id
// derived from the device id and an application's own data, so that two
// applications see different ids. On a Linux host both come from the
// machine id; tests install a fake.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace wc {

class DeviceIdentityService {
public:
    virtual ~DeviceIdentityService() = default;
    // The device-id record: five 32-bit little-endian fields (total size,
    // preset id offset, preset id length, platform id offset, platform id
    // length; offsets from the record's start) followed by the two ids.
    // nullopt when the query fails.
    virtual std::optional<std::vector<std::uint8_t>> QueryDeviceId() = 0;
    // The unique id for this application data; nullopt when the service is
    // missing or fails.
    virtual std::optional<std::vector<std::uint8_t>> UniqueId(
        const std::vector<std::uint8_t>& applicationData) = 0;
};

// Where the machine id comes from, first valid one wins: the system's files
// (systemd's, then D-Bus's), then an id the client made once and keeps. Many
// containers and chroots have neither system file; the kept id gives them a
// stable identity all the same.
struct MachineIdSources {
    std::vector<std::filesystem::path> systemFiles{"/etc/machine-id", "/var/lib/dbus/machine-id"};
    // Empty: kKeptMachineIdName in the device root at the time of asking.
    // The id is made only in a folder that is there, so asking never creates
    // the device root.
    std::filesystem::path keptFile;
};

// The name of the kept id in the device root.
inline constexpr const char* kKeptMachineIdName = ".wclient-machine-id";

// The 16 bytes of the machine id from the first source that holds a valid
// one (32 hex digits), making and keeping one when no source does; nullopt
// only when none can be read or made.
std::optional<std::vector<std::uint8_t>> ReadMachineId(const MachineIdSources& sources);

// The machine id as both answers: the platform id is its 16 bytes, the preset
// id its first 8; the unique id is the first 20 bytes of the SHA-256 of the
// application data followed by the machine id.
class HostDeviceIdentity final : public DeviceIdentityService {
public:
    HostDeviceIdentity() = default;
    explicit HostDeviceIdentity(MachineIdSources sources) : sources_(std::move(sources)) {}
    std::optional<std::vector<std::uint8_t>> QueryDeviceId() override;
    std::optional<std::vector<std::uint8_t>> UniqueId(
        const std::vector<std::uint8_t>& applicationData) override;

private:
    MachineIdSources sources_;
};

// The service in force: the host service unless a test installed another.
DeviceIdentityService& GetDeviceIdentityService();
// Installs a service (null restores the host service). The caller keeps it alive.
void SetDeviceIdentityService(DeviceIdentityService* service);

}  // namespace wc
