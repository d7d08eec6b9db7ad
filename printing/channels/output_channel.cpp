// The output channels of a print: the finished bytes of a driver go to the
// printer over a serial port or a TCP socket, in bounded chunks with a
// pause after each, and the channel is closed again on every path. The
// connection type of the printer profile selects the channel; a channel
// lives for one driver run.
//
// Connection type 1 sends through the raw-text port object of the PrinterCE
// engine library (ascii_engine.h); Bluetooth printers (type 5) are reached
// through the platform's RFCOMM socket factory.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "foundation/code_pages.h"
#include "foundation/hex_texts.h"
#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "platform/bluetooth_socket.h"
#include "platform/clock.h"
#include "platform/device_fs.h"
#include "platform/power.h"
#include "platform/random.h"
#include "printing/channels/ascii_engine.h"
#include "printing/engine/print_job.h"
#include "shell/application_state.h"

namespace wc {

namespace {

constexpr int kAsciiEngineType = 1;
constexpr int kHelperSerialType = 3;
constexpr int kTcpType = 4;
constexpr int kBluetoothType = 5;
// Ids of message texts looked up through PrintText.
constexpr int kCannotOpenPortText = 15;
constexpr int kWriteFailedText = 21;
// Pause between connection attempts in OpenChannel.
constexpr std::uint32_t kRetryPauseMs = 3000;
// Pause after each chunk when the caller gives no positive delay.
constexpr std::uint32_t kChunkPauseMs = 10;
// Pause after the last chunk when no delay is given, and each polling step while CloseChannel
// waits for the helper.
constexpr std::uint32_t kSettleMs = 1000;

struct BaudRow {
    int code;
    speed_t speed;
};
// 14400 has no termios rate: the port keeps its own.
constexpr BaudRow kBaudRates[] = {{1, B1200}, {2, B2400},   {3, B4800},   {4, B9600},
                                  {6, B19200}, {7, B38400}, {8, B57600}, {9, B115200}};

// TCP and Bluetooth both go through socketHandle; every other type uses portHandle or the engine
// object.
bool IsSocketType(int type) { return type == kTcpType || type == kBluetoothType; }

// Digits only and 0..255.
bool IsAddressPart(const Text& part) {
    // The three-digit limit keeps TextToInt small; "0255" fails on length and "256" on the range
    // test.
    if (part.IsEmpty() || part.GetLength() > 3) return false;
    for (char16_t unit : part.view()) {
        if (unit < u'0' || unit > u'9') return false;
    }
    return TextToInt(part) <= 255;
}

}  // namespace

// A device name set in the profile wins; otherwise port 3 gives "COM3:" and a port of 10 or more
// uses the $device path form, such as \$device\COM12.
Text SerialDeviceName(const PrinterProfile& profile) {
    if (!profile.deviceName.IsEmpty()) return profile.deviceName;
    if (profile.port >= 10) return u"\\$device\\COM" + IntText(profile.port);
    return u"COM" + IntText(profile.port) + u":";
}

std::optional<std::uint32_t> DottedQuadAddress(const Text& server) {
    std::uint32_t address = 0;
    int start = 0;
    for (int part = 0; part < 4; ++part) {
        const int end = part < 3 ? server.Find(u'.', start) : server.GetLength();
        if (end < 0) return std::nullopt;
        const Text piece = server.Mid(start, end - start);
        if (!IsAddressPart(piece)) return std::nullopt;
        address = address << 8 | static_cast<std::uint32_t>(TextToInt(piece));
        start = end + 1;
    }
    return address;
}

// "00:11:22:33:44:55" and "00-11-22-33-44-55" both become "001122334455" before being read as
// hexadecimal.
std::uint64_t PrinterBluetoothAddress(const Text& server) {
    Text digits = server;
    digits.Remove(u':');
    digits.Remove(u'-');
    return HexTextToInt64(digits);
}

// With no application state a shared default profile is returned, so callers always get a
// reference to some profile.
const PrinterProfile& PrintJob::Profile() const {
    static const PrinterProfile none;
    return appState ? appState->CurrentPrinter : none;
}

bool PrintJob::ConnectSocket() {
    const PrinterProfile& profile = Profile();
    // Bluetooth connects through the platform factory; a negative handle means failure.
    if (profile.connectionType == kBluetoothType) {
        socketHandle = GetBluetoothSocketFactory().Connect(PrinterBluetoothAddress(profile.server));
        return socketHandle >= 0;
    }
    socketHandle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketHandle < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port number comes from the profile's port text.
    address.sin_port = htons(static_cast<std::uint16_t>(TextToInt(profile.portText)));
    if (const std::optional<std::uint32_t> quad = DottedQuadAddress(profile.server)) {
        address.sin_addr.s_addr = htonl(*quad);
    } else {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        // Names that are not dotted quads are resolved; on failure the socket is closed so
        // socketHandle is -1 again.
        if (::getaddrinfo(profile.server.ToTruncatedBytes().c_str(), nullptr, &hints, &found) != 0 || !found) {
            CloseSocket();
            return false;
        }
        // Only the first resolved address is tried.
        address.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
        ::freeaddrinfo(found);
    }
    if (::connect(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        CloseSocket();
        return false;
    }
    return true;
}

// Can be called repeatedly: a handle already at -1 is left alone.
void PrintJob::CloseSocket() {
    if (socketHandle >= 0) ::close(socketHandle);
    socketHandle = -1;
}

bool PrintJob::OpenSerialPort(const Text& deviceName, Text& errorTextOut) {
    // Socket types ignore the device name and leave errorTextOut untouched.
    if (IsSocketType(Profile().connectionType)) return ConnectSocket();
    // Any port left open by an earlier attempt is closed first; for the helper type this also
    // waits for the helper.
    CloseChannel();
    portHandle = ::open(ToHostPath(deviceName).c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (portHandle < 0) {
        errorTextOut = LastErrorText(false);
        portHandle = -1;
        return false;
    }
    const PrinterProfile& profile = Profile();
    termios settings{};
    // From here on a failure returns with portHandle still open; OpenChannel closes it before the
    // next attempt.
    if (::tcgetattr(portHandle, &settings) != 0) {
        errorTextOut = LastErrorText(false);
        return false;
    }
    ::cfmakeraw(&settings);
    // Hardware and software flow control are turned off; CLOCAL ignores the modem status lines and
    // CREAD enables the receiver.
    settings.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    settings.c_cflag |= CLOCAL | CREAD;
    // A baud code not in the table leaves the speed read from the port.
    for (const BaudRow& row : kBaudRates) {
        if (row.code == profile.baudCode) ::cfsetspeed(&settings, row.speed);
    }
    // Data bits code 1 selects 7 bits and 2 selects 8; other codes keep the port's setting.
    if (profile.dataBitsCode == 1 || profile.dataBitsCode == 2) {
        settings.c_cflag = (settings.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | (profile.dataBitsCode == 1 ? CS7 : CS8);
    }
    // Parity codes are 1 none, 2 even and 3 odd; stop bits codes 1 and 2 give one and two bits;
    // any other code keeps the current value.
    if (profile.parityCode == 1) settings.c_cflag &= ~static_cast<tcflag_t>(PARENB);
    if (profile.parityCode == 2) settings.c_cflag = (settings.c_cflag | PARENB) & ~static_cast<tcflag_t>(PARODD);
    if (profile.parityCode == 3) settings.c_cflag |= PARENB | PARODD;
    if (profile.stopBitsCode == 1) settings.c_cflag &= ~static_cast<tcflag_t>(CSTOPB);
    if (profile.stopBitsCode == 2) settings.c_cflag |= CSTOPB;
    if (::tcsetattr(portHandle, TCSANOW, &settings) != 0) {
        errorTextOut = LastErrorText(false);
        return false;
    }
    // Without flow control the printer sees the port ready by DTR and RTS;
    // a pseudo-terminal has no lines to raise.
    int dtr = TIOCM_DTR;
    int rts = TIOCM_RTS;
    ::ioctl(portHandle, TIOCMBIS, &dtr);
    ::ioctl(portHandle, TIOCMBIS, &rts);
    return true;
}

bool PrintJob::WriteSerial(const char* data, int count, Text& errorTextOut) {
    if (count < 1) return true;
    int written = 0;
    // Loops over partial writes; an interrupted write is retried, while a zero or failed write
    // ends with the system error text.
    while (written < count) {
        const ssize_t n = ::write(portHandle, data + written, static_cast<std::size_t>(count - written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            errorTextOut = LastErrorText(false);
            return false;
        }
        written += static_cast<int>(n);
    }
    return true;
}

bool PrintJob::SendToPort(const Text& text) {
    const std::string bytes = text.ToTruncatedBytes();
    // The whole text goes in one send; a partial send counts as failure, and MSG_NOSIGNAL makes a
    // closed peer an error instead of SIGPIPE.
    const ssize_t sent = ::send(socketHandle, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    return sent >= 0 && static_cast<std::size_t>(sent) == bytes.size();
}

bool PrintJob::CloseChannel() {
    const int type = Profile().connectionType;
    if (IsSocketType(type)) {
        const bool closed = socketHandle >= 0 && ::close(socketHandle) == 0;
        socketHandle = -1;
        return closed;
    }
    if (type == kHelperSerialType) {
        // The port stays open until the last helper has run, then a second
        // longer. A helper only sets its flag, so joining it is short.
        if (helperThread_.joinable()) helperThread_.join();
        while (helperDone.load() == 0) GetClock().Sleep(kSettleMs);
        GetClock().Sleep(kSettleMs);
    }
    // Returns false when no port is open or close fails.
    if (portHandle < 0) return false;
    if (::close(portHandle) != 0) return false;
    portHandle = -1;
    return true;
}

bool PrintJob::OpenChannel(int chunkSize, int delayMs) {
    const PrinterProfile& profile = Profile();
    const int type = profile.connectionType;
    // Up to retries + 1 attempts with a 3 s pause between them; retries 2 means three attempts.
    for (int attempt = 0;; ++attempt) {
        Text reason;
        bool connected = false;
        if (type == kAsciiEngineType) {
            // The engine object is created afresh on each attempt and dropped when its port does
            // not open; a missing library fails at once without retrying.
            asciiEngine = AsciiEngine::Create();
            if (!asciiEngine) {
                ReportError(600, kAsciiEngineMissingText);
                return false;
            }
            connected = asciiEngine->SelectPort(AsciiEnginePort(profile), AsciiEngineBaudrate(profile), 0);
            if (!connected) {
                asciiEngine->ClosePort();
                asciiEngine.reset();
            }
        } else {
            connected = IsSocketType(type) ? ConnectSocket() : OpenSerialPort(SerialDeviceName(profile), reason);
        }
        if (connected) break;
        // A serial open that failed after open() may leave portHandle set; it is closed before the
        // next try.
        if (!IsSocketType(type) && type != kAsciiEngineType && portHandle >= 0) CloseChannel();
        // Each channel kind reports its own error code; the serial message adds the system error
        // text.
        if (attempt >= retries) {
            if (type == kAsciiEngineType) {
                ReportError(197, kNoConnectionText);
            } else if (IsSocketType(type)) {
                ReportError(195, PrintText(kCannotOpenPortText));
            } else {
                ReportError(601, PrintText(kCannotOpenPortText) + u"\r\n" + reason);
            }
            return false;
        }
        // Resetting the idle timer keeps the pause from counting as idle time.
        GetPowerService().ResetIdleTimer();
        GetClock().Sleep(kRetryPauseMs);
    }
    // A chunk size below 1 is raised to 1 so the loop always advances; 1000 bytes in chunks of 256
    // go out as 256, 256, 256 and 232.
    chunkSize = std::max(chunkSize, 1);
    const int length = static_cast<int>(outData.size());
    for (int p = 0; p < length;) {
        const int n = std::min(chunkSize, length - p);
        if (type == kAsciiEngineType) {
            // The engine takes wide text, so each chunk is converted from the ANSI code page
            // first.
            asciiEngine->SendText(AnsiToText(outData.data() + p, n, true));
        } else if (IsSocketType(type)) {
            const ssize_t sent = ::send(socketHandle, outData.data() + p, static_cast<std::size_t>(n), MSG_NOSIGNAL);
            // A short send is treated like a failed one: the socket is closed and the job stops.
            if (sent != n) {
                ReportError(198, PrintText(kWriteFailedText));
                CloseSocket();
                return false;
            }
        } else {
            Text reason;
            if (!WriteSerial(outData.data() + p, n, reason)) {
                ReportError(602, PrintText(kWriteFailedText) + u"\r\n" + reason);
                CloseChannel();
                return false;
            }
        }
        GetPowerService().ResetIdleTimer();
        GetClock().Sleep(delayMs > 0 ? static_cast<std::uint32_t>(delayMs) : kChunkPauseMs);
        p += n;
    }
    // A positive chunk delay also switches the final wait to the profile's waitMs; otherwise it is
    // 1000 ms.
    GetClock().Sleep(delayMs > 0 ? static_cast<std::uint32_t>(profile.waitMs) : kSettleMs);
    if (type == kAsciiEngineType) {
        asciiEngine->ClosePort();
        asciiEngine.reset();
    } else if (IsSocketType(type)) {
        ::shutdown(socketHandle, SHUT_RDWR);
        CloseSocket();
    } else {
        // tcdrain blocks until all written bytes have left the port, so closing does not cut off
        // the tail.
        if (portHandle >= 0) ::tcdrain(portHandle);
        CloseChannel();
    }
    return true;
}

int PrintJob::StartHelperThread() {
    // Joins any earlier helper before starting a new one. The helper seeds the random generator
    // and sets helperDone; if no thread can start the flag is set here, so CloseChannel does not
    // wait on it. Returns 1 when a thread started, 0 otherwise.
    if (helperThread_.joinable()) helperThread_.join();
    try {
        helperThread_ = std::thread([this] {
            SeedRandom(GetClock().TickCount());
            helperDone.store(1);
        });
    } catch (const std::system_error&) {
        helperDone.store(1);
        return 0;
    }
    return 1;
}

}  // namespace wc
