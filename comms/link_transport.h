// The byte transports under the server link: a serial port (COM port, GSM
// modem, infrared) configured through termios, a TCP socket, and a
// Bluetooth RFCOMM socket made by a factory that tests replace. All three
// are file descriptors; every read and write here has a time limit, so a
// silent peer never holds the caller for longer than the link's time-out.
//
// The frame layer and the link objects (link_channel.h) build on these; this
// file knows nothing of frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include <termios.h>

#include "platform/bluetooth_socket.h"
#include "platform/text.h"

namespace wc::link {

enum LinkTypeCode : int {
    kLinkCom = 1,
    kLinkGsm = 2,
    kLinkTcp = 3,
    kLinkBluetooth = 4,
};

// "COM" + n + ":" for 1 to 9, "\$device\COM" + n from 10 on: a device path,
// which the device root maps to a host path (normally a link to /dev/tty*).
Text ComPortName(int number);

// The synchronisation profiles' codes: 0 where the code keeps the port's
// current setting.
int BaudRateFromCode(int code);
int DataBitsFromCode(int code);

// Serial settings as values; 0 (or any unknown value) keeps what the driver
// reports. Parity "EVEN" or "ODD" (exact), anything else is none.
struct SerialSettings {
    int baudRate = 0;
    int dataBits = 0;
    Text parity;
    int stopBits = 0;
};

// Raw binary mode without flow control, parity checking exactly for even
// and odd parity, and the settings over what the driver reports.
void ApplySerialSettings(termios& tio, const SerialSettings& settings);

enum class PortOpenStatus { Opened, NotOpened, NotConfigured };
// Opens the port exclusively for reading and writing, applies the settings
// in raw binary mode without flow control and raises DTR and RTS. A port
// that opens but cannot be configured is still handed back in fd (it stays
// open until the hang-up).
PortOpenStatus OpenSerialPort(const Text& devicePath, const SerialSettings& settings, int& fd);

// An open descriptor and the reads and writes the link does on it.
class LinkStream {
public:
    LinkStream() = default;
    ~LinkStream() { Close(); }
    LinkStream(const LinkStream&) = delete;
    LinkStream& operator=(const LinkStream&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    void Adopt(int fd, bool isSocket);
    // Sockets are shut down for sending, then for receiving, then closed.
    void Close();

    // Up to n bytes; waits at most timeoutMs for the first. The count, or 0
    // on time-out, a closed connection, an error or a cancel
    // (LastReadFailure says which).
    std::size_t ReadSome(char* buffer, std::size_t n, int timeoutMs);
    // Exactly n bytes, each read waiting at most timeoutMs.
    bool ReadExact(char* buffer, std::size_t n, int timeoutMs);
    // Every byte, each wait for room bounded by timeoutMs.
    bool WriteAll(const char* data, std::size_t n, int timeoutMs);

    // Why the last read that gave nothing gave nothing.
    enum class ReadFailure { None, TimedOut, Closed, Error, Cancelled };
    ReadFailure LastReadFailure() const { return readFailure_; }
    // Asked at least every kCancelCheckMs while a read waits; true ends the
    // read as cancelled. The user's Escape during an exchange comes this way.
    static constexpr int kCancelCheckMs = 200;
    void SetCancelCheck(std::function<bool()> check) { cancelCheck_ = std::move(check); }

private:
    std::size_t FailRead(ReadFailure failure) {
        readFailure_ = failure;
        return 0;
    }

    int fd_ = -1;
    ReadFailure readFailure_ = ReadFailure::None;
    std::function<bool()> cancelCheck_;
    bool isSocket_ = false;
    // Bytes a socket read delivered beyond what was asked: a frame is read
    // in small pieces, and one receive per piece would cost more than the
    // bytes themselves on a long result.
    std::string inbox_;
    std::size_t inboxStart_ = 0;
};

// Bluetooth sockets come from the one factory of the platform layer.
using wc::BluetoothSocketFactory;
using wc::GetBluetoothSocketFactory;
using wc::SetBluetoothSocketFactory;

// The device address from its text: ":" removed, at most 16 hex digits.
std::uint64_t BluetoothAddressFromText(const Text& server);

// Four non-empty parts of decimal digits, each at most 255.
bool ParseDottedAddress(const Text& server, std::uint8_t address[4]);
// A connected TCP socket to the server (dotted address or host name), or -1
// with the reason in failure. tries bounds the connect as the link's
// time-out does.
int ConnectTcp(const Text& server, int port, int tries, Text& failure);

// The same with the reason as a kind and the socket layer's error (errno;
// 0 for a host that was not found). A readable cancelFd ends the connect at
// once. The socket is non-blocking.
enum class TcpFailure { None, NoSocket, NoHost, NotConnected };
struct TcpConnection {
    int fd = -1;
    TcpFailure failure = TcpFailure::None;
    int error = 0;
};
TcpConnection OpenTcpConnection(const Text& server, int port, int tries, int cancelFd = -1);
// The failure's text as ConnectTcp gives it ("Unable to connect to host!").
Text TcpFailureText(const TcpConnection& connection);
// The cause of a failed connect in the user's words ("connection refused",
// "timed out", "host not found" ...).
Text TcpFailureCause(const TcpConnection& connection);

}  // namespace wc::link
