// The external scanner's channels and reader thread; see external_scanner.h.
#include "devices/scanners/external_scanner.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "comms/link_transport.h"
#include "forms/posted_texts.h"
#include "foundation/system_services.h"
#include "platform/bluetooth_socket.h"
#include "platform/device_fs.h"
#include "platform/log.h"

namespace wc {

namespace {

constexpr std::size_t kPieceBytes = 64;
// A chunk without a pause is handed on at this size, so a stream that never
// pauses still reaches the cutter and its bound.
constexpr std::size_t kMaxChunkBytes = 4096;
// Rounds of 1.1 seconds a TCP connect may take.
constexpr int kTcpConnectRounds = 3;

Text SocketErrorText(const char16_t* what, int error) { return Text(what) + IntText(error) + u"!"; }

}  // namespace

ExternalScannerTimes& ExternalScannerTiming() {
    static ExternalScannerTimes times;
    return times;
}

std::vector<Text> LabelCutter::Add(const Text& chunk, bool& cut) {
    cut = false;
    std::vector<Text> labels;
    pending_ += chunk;
    if (pending_.IsEmpty()) return labels;
    if (terminator_.IsEmpty()) {
        labels.push_back(std::move(pending_));
        pending_.Empty();
        return labels;
    }
    for (int at = pending_.Find(terminator_.view()); at >= 0; at = pending_.Find(terminator_.view())) {
        labels.push_back(pending_.Left(at));
        pending_ = pending_.Mid(at + terminator_.GetLength());
    }
    // The text holds no whole terminator now, but may end with the start of
    // one: that tail stays pending, so a terminator split by the cut is still
    // found with the next chunk.
    const int tail = std::min(terminator_.GetLength() - 1, kMaxPending / 2);
    while (pending_.GetLength() > kMaxPending) {
        labels.push_back(pending_.Left(kMaxPending - tail));
        pending_ = pending_.Mid(kMaxPending - tail);
        cut = true;
    }
    return labels;
}

ExternalScanner::ExternalScanner() { wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

ExternalScanner::~ExternalScanner() {
    Close();
    if (wake_ >= 0) ::close(wake_);
}

Text ExternalScanner::ErrorText() const {
    std::lock_guard<std::mutex> lock(errorLock_);
    return errorText_;
}

void ExternalScanner::SetError(const Text& text) {
    std::lock_guard<std::mutex> lock(errorLock_);
    errorText_ = text;
}

int ExternalScanner::Fail(int code, const Text& text) {
    SetError(text);
    return code;
}

// Every connect starts on a quiet object: a reader of an earlier connect is
// ended and its channel closed, and the stop request is cleared.
void ExternalScanner::Prepare(const Text& terminator) {
    StopReader();
    CloseChannel();
    std::uint64_t drained;
    while (wake_ >= 0 && ::read(wake_, &drained, sizeof drained) > 0) {
    }
    stop_ = false;
    terminator_ = terminator;
}

int ExternalScanner::ConnectSerial(const ExternalSerialLine& line, const Text& terminator, bool background,
                                   int attempts) {
    Prepare(terminator);
    line_ = line;
    if (!background) {
        if (int result = OpenSerial(attempts); result != 0) return result;
    }
    kind_ = kSerial;
    return StartReader();
}

int ExternalScanner::ConnectBluetooth(const Text& address, const Text& terminator, bool background, int attempts) {
    Prepare(terminator);
    bluetoothAddress_ = address;
    if (!background) {
        if (int result = OpenBluetooth(attempts); result != 0) return result;
    }
    kind_ = kBluetooth;
    return StartReader();
}

int ExternalScanner::ConnectTcp(const Text& host, int port, const Text& terminator, bool background) {
    Prepare(terminator);
    host_ = host;
    tcpPort_ = port;
    if (!background) {
        if (int result = OpenTcp(); result != 0) return result;
    }
    kind_ = kTcp;
    return StartReader();
}

int ExternalScanner::OpenSerial(int attempts) {
    for (int left = attempts > 0 ? attempts : 1; left > 0; --left) {
        int fd = -1;
        if (line_.parallel) {
            // A parallel port keeps its own line and time-outs.
            fd = ::open(ToHostPath(line_.portName).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        } else {
            link::SerialSettings settings{line_.baudRate, line_.dataBits, line_.parity, line_.stopBits};
            // A port that cannot take the settings is used as it is.
            if (link::OpenSerialPort(line_.portName, settings, fd) == link::PortOpenStatus::NotOpened) fd = -1;
        }
        if (fd >= 0) {
            Adopt(fd, false);
            return 0;
        }
        if (left == 1) return Fail(-602, LastErrorText(false));
    }
    return -602;
}

int ExternalScanner::OpenBluetooth(int attempts) {
    const std::uint64_t device = link::BluetoothAddressFromText(bluetoothAddress_);
    for (int left = attempts > 0 ? attempts : 1; left > 0; --left) {
        int fd = GetBluetoothSocketFactory().Connect(device);
        if (fd >= 0) {
            Adopt(fd, true);
            return 0;
        }
        const int error = errno;
        // Without a socket there is nothing to try again with.
        if (IsBluetoothSocketUnavailable(error)) return Fail(-702, SocketErrorText(u"Error creating the socket: ", error));
        if (left == 1) return Fail(-703, SocketErrorText(u"Error connecting the socket: ", error));
    }
    return -703;
}

int ExternalScanner::OpenTcp() {
    link::TcpConnection connection = link::OpenTcpConnection(host_, tcpPort_, kTcpConnectRounds, wake_);
    switch (connection.failure) {
        case link::TcpFailure::None: Adopt(connection.fd, true); return 0;
        case link::TcpFailure::NoSocket:
            return Fail(-703, SocketErrorText(u"Error creating the socket: ", connection.error));
        case link::TcpFailure::NoHost: return Fail(-703, u"Error finding host by address!");
        case link::TcpFailure::NotConnected:
            return Fail(-703, SocketErrorText(u"Error connecting the socket: ", connection.error));
    }
    return -703;
}

void ExternalScanner::Adopt(int fd, bool isSocket) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    fd_ = fd;
    isSocket_ = isSocket;
}

void ExternalScanner::CloseChannel() {
    if (fd_ < 0) return;
    if (isSocket_) ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    fd_ = -1;
}

int ExternalScanner::StartReader() {
    if (wake_ < 0) {
        CloseChannel();
        return Fail(-915, u"Error creating scanner thread!");
    }
    try {
        reader_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        CloseChannel();
        return Fail(-915, u"Error creating scanner thread!");
    }
    connected_ = true;
    return 0;
}

void ExternalScanner::StopReader() {
    stop_ = true;
    if (wake_ >= 0) {
        const std::uint64_t one = 1;
        (void)!::write(wake_, &one, sizeof one);
    }
    // Every wait of the reader watches the wake-up, so the join is short.
    if (reader_.joinable()) reader_.join();
}

int ExternalScanner::Close() {
    StopReader();
    int result = 0;
    if (fd_ >= 0) {
        if (isSocket_) ::shutdown(fd_, SHUT_RDWR);
        // The descriptor is gone even when close reports a failure: keeping
        // its number would later close whatever reuses it.
        if (::close(fd_) != 0 && !isSocket_) result = Fail(-604, LastErrorText(false));
        fd_ = -1;
    }
    scanRequested_ = false;
    connected_ = false;
    return result;
}

int ExternalScanner::StartScan(ui::WindowHandle window, const Text& dataReference) {
    if (!connected_) return Fail(-912, u"Not connected!");
    window_ = window;
    dataReference_ = dataReference;
    scanRequested_ = true;
    return 0;
}

int ExternalScanner::CancelScan() {
    if (!connected_) return Fail(-912, u"Not connected!");
    scanRequested_ = false;
    return 0;
}

void ExternalScanner::Run() {
    LabelCutter cutter(terminator_);
    while (!StopRequested()) {
        std::string chunk = NextChunk();
        if (StopRequested()) return;
        if (chunk.empty()) continue;
        bool cut = false;
        for (Text& label : cutter.Add(Text::FromLatin1(chunk), cut)) {
            ++labelsCut_;
            if (scanRequested_) PostMessageWithText(window_.load(), kMsgExternalScan, 0, std::move(label));
        }
        if (cut) {
            LogLine("scanner", u"an external scanner label ran past " + IntText(LabelCutter::kMaxPending) +
                                   u" characters without its terminator and was cut there");
        }
    }
}

// The next chunk of the stream; the channel is reopened first when it is
// closed, with a pause after a failed attempt.
std::string ExternalScanner::NextChunk() {
    if (fd_ < 0) {
        switch (kind_) {
            case kSerial: OpenSerial(1); break;
            case kBluetooth: OpenBluetooth(1); break;
            case kTcp: OpenTcp(); break;
            case kNone: break;
        }
        if (fd_ < 0) {
            WaitForStop(ExternalScannerTiming().reconnectWaitMs);
            return {};
        }
    }
    // A socket waits for its first bytes until stopped; a port gives an
    // empty chunk after a while without data.
    return ReadChunk(isSocket_ ? -1 : ExternalScannerTiming().firstByteWaitMs);
}

// The bytes that arrive until a pause. A closed or failed channel is closed
// here and the bytes read before are kept.
std::string ExternalScanner::ReadChunk(int firstWaitMs) {
    std::string chunk;
    char piece[kPieceBytes];
    int waitMs = firstWaitMs;
    while (chunk.size() < kMaxChunkBytes) {
        pollfd waits[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
        const int ready = ::poll(waits, 2, waitMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) {
            CloseChannel();
            return chunk;
        }
        if (waits[1].revents != 0 || ready == 0) return chunk;
        const ssize_t got = isSocket_ ? ::recv(fd_, piece, sizeof piece, 0) : ::read(fd_, piece, sizeof piece);
        if (got > 0) {
            chunk.append(piece, static_cast<std::size_t>(got));
            waitMs = ExternalScannerTiming().chunkPauseMs;
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        // The peer closed, the port hung up, or the read failed.
        if (got < 0) SetError(LastErrorText(false));
        CloseChannel();
        return chunk;
    }
    return chunk;
}

void ExternalScanner::WaitForStop(int milliseconds) {
    pollfd wait{wake_, POLLIN, 0};
    while (::poll(&wait, 1, milliseconds) < 0 && errno == EINTR) {
    }
}

}  // namespace wc
