// The transport half of the link channel: opening, configuring, dialling
// and hanging up the port or socket, and the byte-level reads and writes
// the frame layer stands on. See link_channel.h.
#include "comms/link_channel.h"

#include <cerrno>
#include <vector>

#include "foundation/code_pages.h"
#include "foundation/system_services.h"

namespace wc::link {

// The receive buffer starts as kInitialReceiveSize zero bytes. ReadLengthAndPayload and
// FinishAnswer enlarge it when an answer needs more room, and nothing here makes it smaller again.
LinkChannel::LinkChannel(LinkFlavour flavour) : flavour_(flavour), receive_(kInitialReceiveSize, '\0') {}

void LinkChannel::ResetSequences() {
    sendSequence_ = '0';
    expectedSequence_ = '0';
    // ReadAnswer raises the port read time-out to twice the link time-out while it reads answers.
    // Resetting it here makes the next serial read wait the plain time-out again.
    portReadTimeout_ = parameters_.timeout;
}

bool LinkChannel::IsSerial() const {
    // Only the COM and GSM link types count as serial. Every other type uses the socket frame
    // format in WriteFrame and ReadAnswer: no sequence character, no checksum and no
    // acknowledgement.
    return parameters_.linkType == kLinkCom || parameters_.linkType == kLinkGsm;
}

int LinkChannel::ReadTimeoutMs() const {
    // Serial reads wait portReadTimeout_ seconds. While answers are read this is doubled, so a 15
    // s link time-out gives 30000 ms per read.
    if (IsSerial()) return portReadTimeout_ * 1000;
    // Ten short retries, then a thousand of the time-out in milliseconds: a
    // silent peer is given about the time-out in seconds. Bluetooth reads,
    // blocking on the device, get the same limit.
    return 10 + parameters_.timeout * 1000;
}

bool LinkChannel::OpenLinkComPort() {
    // Any earlier port or socket is closed first, so the stream never holds two descriptors.
    stream_.Close();
    int fd = -1;
    PortOpenStatus status = OpenSerialPort(ComPortName(parameters_.port), parameters_.serial, fd);
    // There is nothing to adopt here. Sync links leave lastError unchanged because their caller
    // reports the failure.
    if (status == PortOpenStatus::NotOpened) {
        if (flavour_ == LinkFlavour::Online) {
            lastError = u"Unable to open COM port!\r\n" + LastErrorText(false);
        }
        return false;
    }
    // The descriptor is adopted before the configuration result is checked. That way HangUp or
    // CloseTransport can still close a port that opened but could not be configured.
    stream_.Adopt(fd, false);
    portReadTimeout_ = parameters_.timeout;
    if (status == PortOpenStatus::NotConfigured) {
        // The port stays open until the hang-up.
        if (flavour_ == LinkFlavour::Online) {
            lastError = u"Unable to configure the COM port!\r\n" + LastErrorText(false);
        }
        return false;
    }
    return true;
}

// This only stores the seconds. ReadTimeoutMs turns them into milliseconds on the next serial
// read, and the call always reports success.
bool LinkChannel::SetPortReadTimeout(int seconds) {
    portReadTimeout_ = seconds;
    return true;
}

bool LinkChannel::ReadPortExact(char* buffer, std::size_t n) { return ReadBytes(buffer, n); }

bool LinkChannel::ReadBytes(char* buffer, std::size_t n) {
    // Every byte-level read of the channel passes through here with the limit from ReadTimeoutMs.
    // FailureCause later asks the stream why the last one failed.
    return stream_.ReadExact(buffer, n, ReadTimeoutMs());
}

// Bytes before the wanted one are thrown away. A failed read ends the search with false.
bool LinkChannel::ReadUntilByte(char byte) {
    char got = 0;
    do {
        if (!ReadBytes(&got, 1)) return false;
    } while (got != byte);
    return true;
}

bool LinkChannel::WaitForText(std::string_view pattern) { return WaitForAnyText({pattern}) == 1; }

int LinkChannel::WaitForAnyText(std::initializer_list<std::string_view> patterns) {
    std::vector<std::string> windows;
    // Each pattern gets a window of its own length, first filled with '?'. Every byte is shifted
    // into all windows. Example: with "OK" and "ERROR", once the bytes "OK" arrive the first
    // window equals "OK" and 1 is returned. An empty pattern has an empty window, which is
    // skipped, so it never matches.
    for (std::string_view pattern : patterns) windows.emplace_back(pattern.size(), '?');
    for (;;) {
        char byte = 0;
        // Any failed read, whether a time-out or anything else, yields 0.
        if (!ReadBytes(&byte, 1)) return 0;
        int number = 0;
        for (std::string_view pattern : patterns) {
            std::string& window = windows[number++];
            if (window.empty()) continue;
            window.erase(0, 1);
            // Patterns are compared in list order. If two complete on the same byte, the one
            // listed earlier wins.
            window += byte;
            if (window == pattern) return number;
        }
    }
}

bool LinkChannel::WriteString(const Text& text) {
    // An empty text writes nothing and counts as success.
    if (text.IsEmpty()) return true;
    std::string bytes = flavour_ == LinkFlavour::Online ? TextToAnsiBuffer(text, true)
                                                        : text.ToTruncatedBytes();
    // The write gets one second more than the link time-out: 10 s gives 11000 ms.
    return stream_.WriteAll(bytes.data(), bytes.size(), 1000 + parameters_.timeout * 1000);
}

int LinkChannel::DialGsmModem() {
    // Echo off, verbose result codes. Its "OK" is read here, so that the
    // dial below is judged only by its own answer.
    if (WriteString(u"ATE0V1\r")) WaitForAnyText({"OK", "ERROR"});
    // An empty number returns 10 before dialling, without setting lastError.
    if (parameters_.phone.IsEmpty()) return 10;
    if (!WriteString(u"ATDT" + parameters_.phone + u"\r")) {
        if (flavour_ == LinkFlavour::Online) lastError = u"Unable to establish GSM call!";
        return 11;
    }
    // There are up to four waits, and a wait that times out (0) is retried. "CONNECT" or "OK" (1
    // or 2) mean the call is up. "NO CARRIER" or "BUSY" end with 12.
    for (int wait = 0; wait < 4; ++wait) {
        int result = WaitForAnyText({"CONNECT", "OK", "NO CARRIER", "BUSY"});
        if (result == 0) continue;
        if (result <= 2) return 0;
        if (flavour_ == LinkFlavour::Online) lastError = u"Unable to establish GSM call!";
        return 12;
    }
    if (flavour_ == LinkFlavour::Online) lastError = u"Unable to establish GSM call!";
    return 13;
}

bool LinkChannel::ConnectLinkSocket(bool bluetooth) {
    stream_.Close();
    int fd = -1;
    if (bluetooth) {
        fd = GetBluetoothSocketFactory().Connect(BluetoothAddressFromText(parameters_.server));
        if (fd < 0) {
            if (flavour_ == LinkFlavour::Online) {
                lastError = u"Error connecting the socket: " + IntText(errno) + u"!";
            }
            return false;
        }
    } else {
        TcpConnection connection = OpenTcpConnection(parameters_.server, parameters_.port, parameters_.timeout);
        if (connection.fd < 0) {
            // The cause text is kept in both flavours so FailureCause can report it. Only Online
            // links also set lastError.
            connectCause_ = TcpFailureCause(connection);
            if (flavour_ == LinkFlavour::Online) lastError = TcpFailureText(connection);
            return false;
        }
        fd = connection.fd;
    }
    // A successful connect clears the old cause, so FailureCause falls back to the stream's last
    // read result.
    connectCause_.Empty();
    stream_.Adopt(fd, true);
    return true;
}

Text LinkChannel::FailureCause() const {
    // A failed connect takes precedence over any read result.
    if (!connectCause_.IsEmpty()) return connectCause_;
    switch (stream_.LastReadFailure()) {
        case LinkStream::ReadFailure::None: return Text();
        case LinkStream::ReadFailure::TimedOut:
            // Integer division truncates the limit: a socket link with a 10 s time-out waits 10010
            // ms, which is reported as "10 s".
            return u"no answer within " + IntText(ReadTimeoutMs() / 1000) + u" s";
        case LinkStream::ReadFailure::Closed: return u"the server closed the connection";
        case LinkStream::ReadFailure::Error: return u"read error";
        case LinkStream::ReadFailure::Cancelled: return u"cancelled";
    }
    return Text();
}

void LinkChannel::HangUp() {
    ResetIdleTimer();
    // On GSM links the modem's "NO CARRIER" is awaited and the modem reset with "ATZ" before the
    // port closes. Other links are just closed.
    if (parameters_.linkType == kLinkGsm && stream_.IsOpen()) {
        WaitForText("NO CARRIER");
        WriteString(u"ATZ\r");
    }
    stream_.Close();
    // The connected flag is cleared on every hang-up, even when no stream was open.
    connected = false;
}

// Unlike HangUp, this leaves the connected flag as it is.
void LinkChannel::CloseTransport() { stream_.Close(); }

}  // namespace wc::link
