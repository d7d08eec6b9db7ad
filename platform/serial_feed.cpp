// Pseudo-terminal pairs linked under the device root as serial devices; see
// serial_feed.h.
#include "platform/serial_feed.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include "platform/device_fs.h"

namespace wc {

namespace {

namespace fs = std::filesystem;

// One pseudo-terminal pair per fed device; both descriptors stay open for the life of the process,
// as entries are never removed from devices.
struct FedDevice {
    int master = -1;
    // Held open so that what the master writes waits for the client's open.
    int slave = -1;
};

std::mutex devicesLock;
// By the link's host path: a new device root gets devices of its own.
std::map<std::string, FedDevice> devices;

// Refuses a file or folder in the link's place, opens a pair, sets both sides raw so bytes pass
// unchanged (no echo, line editing or newline translation), and points the link at the slave's
// terminal name.
bool OpenDevice(const Text& name, FedDevice& device, std::string* why) {
    const fs::path link = DeviceRoot() / name.ToUtf8();
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(link, ec);
    if (fs::exists(status) && !fs::is_symlink(status)) {
        *why = link.string() + " exists and is not a link";
        return false;
    }
    if (::openpty(&device.master, &device.slave, nullptr, nullptr, nullptr) != 0) {
        *why = std::string("no pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    termios tio{};
    ::tcgetattr(device.master, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(device.master, TCSANOW, &tio);
    ::tcgetattr(device.slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(device.slave, TCSANOW, &tio);
    // An old link is removed first, since create_symlink fails when the name is taken.
    fs::remove(link, ec);
    fs::create_symlink(::ttyname(device.slave), link, ec);
    if (ec) {
        *why = link.string() + ": " + ec.message();
        ::close(device.master);
        ::close(device.slave);
        return false;
    }
    return true;
}

}  // namespace

bool FeedSerialDevice(const Text& name, const std::string& bytes, std::string* why) {
    std::lock_guard<std::mutex> lock(devicesLock);
    const std::string link = (DeviceRoot() / name.ToUtf8()).string();
    auto found = devices.find(link);
    if (found == devices.end()) {
        FedDevice device;
        // On failure nothing is stored, so the next call tries again.
        if (!OpenDevice(name, device, why)) return false;
        found = devices.emplace(link, device).first;
    }
    std::size_t done = 0;
    // Writes until every byte is taken: a partial write continues where it stopped, an interrupted
    // one is retried, and a write of nothing counts as failure.
    while (done < bytes.size()) {
        const ssize_t put = ::write(found->second.master, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            *why = std::string("cannot write to ") + name.ToUtf8() + ": " + std::strerror(errno);
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace wc
