// A pseudo-terminal pair standing in for a serial cable: the client opens
// the device path "COM<n>:" (a link in the test's device root to the slave
// side), the test peer talks on the master side.
#pragma once

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/device_fs.h"
#include "platform/text.h"

namespace wc::test {

class SerialPair {
public:
    // Needs the device root to be set (TempRoot) before.
    explicit SerialPair(int comNumber = 1) {
        if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
        termios tio{};
        ::tcgetattr(slave_, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(slave_, TCSANOW, &tio);
        ::tcgetattr(master_, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(master_, TCSANOW, &tio);
        std::string name = "COM" + std::to_string(comNumber) + ":";
        std::filesystem::create_symlink(::ttyname(slave_), DeviceRoot() / name);
    }
    ~SerialPair() {
        if (master_ >= 0) ::close(master_);
        if (slave_ >= 0) ::close(slave_);
    }
    SerialPair(const SerialPair&) = delete;
    SerialPair& operator=(const SerialPair&) = delete;

    bool Ready() const { return master_ >= 0; }
    int Master() const { return master_; }

private:
    int master_ = -1;
    // Held open so that the master keeps working between the client's opens.
    int slave_ = -1;
};

}  // namespace wc::test
