// The BlueZ RFCOMM socket factory and the installed one.
#include "platform/bluetooth_socket.h"

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace wc {

namespace {

// BlueZ's RFCOMM address, laid out as <bluetooth/rfcomm.h> has it.
constexpr int kBluetoothRfcomm = 3;
struct RfcommAddress {
    sa_family_t family;
    std::uint8_t device[6];
    std::uint8_t channel;
};
// The serial-port service is looked up by its class on the device; BlueZ
// sockets take a channel, and the serial-port service sits on the first.
constexpr std::uint8_t kSerialPortChannel = 1;

// The RFCOMM link mode option that asks for an authenticated link.
constexpr int kRfcommSocketLevel = 18;
constexpr int kRfcommLinkMode = 3;
constexpr int kRfcommLinkAuthenticated = 0x0002;

class BlueZSocketFactory final : public BluetoothSocketFactory {
public:
    int Connect(std::uint64_t deviceAddress) override {
        BluetoothConnectStep step;
        return Open(deviceAddress, false, step);
    }
    int ConnectAuthenticated(std::uint64_t deviceAddress, BluetoothConnectStep& failedStep) override {
        return Open(deviceAddress, true, failedStep);
    }

private:
    static int Open(std::uint64_t deviceAddress, bool authenticated, BluetoothConnectStep& failedStep) {
        failedStep = BluetoothConnectStep::Socket;
        int fd = ::socket(AF_BLUETOOTH, SOCK_STREAM | SOCK_CLOEXEC, kBluetoothRfcomm);
        if (fd < 0) return -1;
        if (authenticated) {
            int mode = kRfcommLinkAuthenticated;
            if (::setsockopt(fd, kRfcommSocketLevel, kRfcommLinkMode, &mode, sizeof mode) != 0) {
                int saved = errno;
                ::close(fd);
                errno = saved;
                failedStep = BluetoothConnectStep::Authentication;
                return -1;
            }
        }
        failedStep = BluetoothConnectStep::Connection;
        RfcommAddress address{};
        address.family = AF_BLUETOOTH;
        // Least significant byte first, as BlueZ stores addresses.
        for (int i = 0; i < 6; ++i) address.device[i] = static_cast<std::uint8_t>(deviceAddress >> (8 * i));
        address.channel = kSerialPortChannel;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            int saved = errno;
            ::close(fd);
            errno = saved;
            return -1;
        }
        return fd;
    }
};

std::atomic<BluetoothSocketFactory*> installedFactory{nullptr};

}  // namespace

BluetoothSocketFactory& GetBluetoothSocketFactory() {
    static BlueZSocketFactory bluez;
    BluetoothSocketFactory* installed = installedFactory.load();
    return installed ? *installed : bluez;
}

void SetBluetoothSocketFactory(BluetoothSocketFactory* factory) { installedFactory.store(factory); }

bool IsBluetoothSocketUnavailable(int error) {
    switch (error) {
        case EAFNOSUPPORT:
        case EPROTONOSUPPORT:
        case ESOCKTNOSUPPORT:
        case EMFILE:
        case ENFILE:
        case ENOBUFS:
        case ENOMEM:
        case EACCES:
        case EPERM: return true;
        default: return false;
    }
}

}  // namespace wc
