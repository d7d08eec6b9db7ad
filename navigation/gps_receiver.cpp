// The GPS receiver: port set-up through the serial transport, the bounded
// read loop that cuts the NMEA stream into cycles, and the decoding of one
// cycle's RMC and GGA sentences.
#include "navigation/gps_receiver.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "comms/link_transport.h"
#include "foundation/code_pages.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "platform/clock.h"

namespace wc {

namespace {

// Each read takes at most this many bytes, so the read loop checks for a sentence boundary every
// few characters.
constexpr int kChunkBytes = 10;
// Each poll waits at most one second, which also sets the pause after a failed read.
constexpr int kChunkWaitMs = 1000;
// Input is drained in blocks of this size, and a short block ends the draining.
constexpr int kDrainBlock = 4096;

// The indices used below count the $ tag as field 0, so RMC field 2 is the status letter.
Text Field(const Text& sentence, int n) { return GetFieldByChar(sentence, n, u','); }

// NMEA tags carry two uppercase talker letters between the $ and the sentence type, such as GP or
// GN.
bool IsTalkerLetter(char16_t unit) { return unit >= u'A' && unit <= u'Z'; }

// The century that puts a two-digit year nearest to the clock's year, so a
// receiver's date stays right across a turn of the century.
Text CenturyFor(const Text& twoDigitYear) {
    // Example: with a clock year of 2031, the two-digit year "99" gives 2099, which is above 2080,
    // so the century drops to 19. Text that is not exactly two digits just gets the clock's own
    // century.
    int now = UtcTimeFromMillis(GetClock().NowUnixMillis()).year;
    int century = now / 100;
    if (twoDigitYear.GetLength() == 2 && twoDigitYear[0] >= u'0' && twoDigitYear[0] <= u'9' &&
        twoDigitYear[1] >= u'0' && twoDigitYear[1] <= u'9') {
        int year = century * 100 + TextToInt(twoDigitYear);
        if (year > now + 49) --century;
        else if (year < now - 50) ++century;
    }
    return IntToText(century);
}

// The text from a position up to the next carriage return; empty when
// there is none.
Text UpToCarriageReturn(const Text& text, int start) {
    // The search starts at the given position, so a later sentence in the same cycle can be cut
    // out.
    int end = text.Find(u'\r', start);
    return end < 0 ? Text() : text.Mid(start, end - start);
}

}  // namespace

bool IsNmeaChecksumValid(const Text& sentence) {
    // The checksum is the XOR of every byte after the last $ and before the first *. A $ restarts
    // the sum, so any text before it is ignored.
    unsigned checksum = 0;
    bool star = false;
    Text received;
    for (int i = 0; i < sentence.GetLength(); ++i) {
        // Only the low byte of each unit counts, as a serial byte would.
        char16_t unit = static_cast<char16_t>(sentence[i] & 0xFF);
        if (star) received += unit;
        else if (unit == u'$') checksum = 0;
        else if (unit == u'*') star = true;
        else checksum ^= unit;
    }
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    Text computed;
    computed += kHex[(checksum >> 4) & 0xF];
    computed += kHex[checksum & 0xF];
    // The received digits are padded with "00" and only the last two are kept. So "a" reads as
    // "0A", lowercase hex matches, and an empty checksum passes only when the XOR is 0.
    return (u"00" + received.Upper()).Right(2) == computed;
}

int FindNmeaSentence(const Text& text, std::u16string_view type, int start) {
    // Each $ from start on is tried. The type must follow directly after two talker letters, and
    // -1 means no match.
    for (int at = text.Find(u'$', start); at >= 0; at = text.Find(u'$', at + 1)) {
        if (IsTalkerLetter(text[at + 1]) && IsTalkerLetter(text[at + 2]) &&
            text.view().substr(static_cast<std::size_t>(at) + 3).starts_with(type)) {
            return at;
        }
    }
    return -1;
}

GpsReceiver::~GpsReceiver() { ClosePort(); }

Text GpsReceiver::Open(int portNumber, int baudRate, int dataBitsCode, int parityCode, int stopBitsCode,
                       const Text& deviceName) {
    baudRate_ = baudRate;
    dataBitsCode_ = dataBitsCode;
    parityCode_ = parityCode;
    stopBitsCode_ = stopBitsCode;
    // A device name overrides the number. Ports 10 and up get their name from the link helper, and
    // lower ones take the plain "COMn:" form.
    if (!deviceName.IsEmpty()) portName_ = deviceName;
    else if (portNumber >= 10) portName_ = link::ComPortName(portNumber);
    else portName_ = u"COM" + IntToText(portNumber) + u":";
    // Success returns empty text. connected_ is set only here, and ReadPosition refuses to run
    // until it is.
    if (!SetupPort()) return u"Error opening COM port!";
    connected_ = true;
    return Text();
}

void GpsReceiver::ClosePort() {
    if (fd_ >= 0) ::close(fd_);
    // Resetting the handle makes repeated closes, including the destructor's, do nothing.
    fd_ = -1;
}

bool GpsReceiver::SetupPort() {
    // Any open handle is closed first, so SetupPort can also be used to reopen the port.
    ClosePort();
    link::SerialSettings settings;
    settings.baudRate = baudRate_;
    // Data-bits code 1 means 7 bits and 2 means 8. Other codes pass 0, as the stop-bits mapping
    // does for codes other than 1 and 2.
    settings.dataBits = dataBitsCode_ == 1 ? 7 : dataBitsCode_ == 2 ? 8 : 0;
    // Parity code 2 is even, 3 is odd, and anything else is none.
    settings.parity = parityCode_ == 2 ? u"EVEN" : parityCode_ == 3 ? u"ODD" : u"NONE";
    settings.stopBits = stopBitsCode_ == 1 || stopBitsCode_ == 2 ? stopBitsCode_ : 0;
    int fd = -1;
    link::PortOpenStatus status = link::OpenSerialPort(portName_, settings, fd);
    if (status != link::PortOpenStatus::Opened) {
        // A handle that comes back with a failure status is closed rather than kept.
        if (fd >= 0) ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

Text GpsReceiver::ReadChunk() {
    if (fd_ < 0) return Text();
    pollfd wait{fd_, POLLIN, 0};
    int ready = ::poll(&wait, 1, kChunkWaitMs);
    // A timeout or a poll error yields no text, and the caller's loop tries again.
    if (ready <= 0) return Text();
    char bytes[kChunkBytes];
    ssize_t got = ::read(fd_, bytes, sizeof bytes);
    if (got > 0) return AnsiToText(bytes, static_cast<int>(got), true);
    // A port that hangs up or fails reports at once on every poll: wait out
    // the chunk's time so the loop does not spin until its time-out.
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return Text();
    ::poll(nullptr, 0, kChunkWaitMs);
    return Text();
}

bool GpsReceiver::DrainInput() {
    if (fd_ < 0) return false;
    char block[kDrainBlock];
    // Reading stops at the first block that is not full, including a read of 0 or an error.
    while (::read(fd_, block, sizeof block) == kDrainBlock) {
    }
    return true;
}

void GpsReceiver::SetError(int code, const char16_t* message, const char16_t* id) {
    errorCode_ = code;
    errorMessage_ = message;
    errorId_ = id;
}

Text GpsReceiver::ToScaledDegrees(const Text& angle) const {
    int point = angle.Find(u'.');
    if (angle.IsEmpty() || point < 0) return Text();
    // Only digits around the one point, and the two whole digits of the
    // minutes: anything else is a damaged field, not a position.
    if (point < 2) return Text();
    for (int i = 0; i < angle.GetLength(); ++i) {
        if (i != point && (angle[i] < u'0' || angle[i] > u'9')) return Text();
    }
    double degrees = TextToDouble(angle.Left(point - 2));
    double minutes = TextToDouble(angle.Mid(point - 2));
    // The factor is 1/60. In the example, 48 + 7.038/60 = 48.1173, which is then multiplied by
    // coordinateScale_.
    double value = coordinateScale_ * degrees + coordinateScale_ * (minutes * 0.016666666666666666);
    return DoubleToText(value, 12, 10, false);
}

bool GpsReceiver::ProcessCycle() {
    const Text& cycle = results_.cycleText;
    // ReadPosition cuts each cycle so it starts at an RMC tag, which makes the RMC sentence
    // everything before the first carriage return.
    results_.rmcSentence = UpToCarriageReturn(cycle, 0);
    int gga = FindNmeaSentence(cycle, u"GGA");
    results_.ggaSentence = gga < 0 ? Text() : UpToCarriageReturn(cycle, gga);
    bool found = false;
    const Text& rmc = results_.rmcSentence;
    // Only an active fix (status A) with a valid checksum is decoded.
    if (!rmc.IsEmpty() && IsNmeaChecksumValid(rmc) && Field(rmc, 2).Upper() == u"A") {
        Text longitude = ToScaledDegrees(Field(rmc, 5));
        if (!longitude.IsEmpty() && Field(rmc, 6).Upper() == u"W") longitude = u"-" + longitude;
        Text latitude = ToScaledDegrees(Field(rmc, 3));
        if (!latitude.IsEmpty() && Field(rmc, 4).Upper() == u"S") latitude = u"-" + latitude;
        // A half-decoded position is never stored. Latitude and longitude are written together or
        // not at all.
        if (!longitude.IsEmpty() && !latitude.IsEmpty()) {
            results_.longitude = longitude;
            results_.latitude = latitude;
            // Knots are converted to km/h, so 10 knots becomes 18.52 before formatting.
            results_.speed = DoubleToText(TextToDouble(Field(rmc, 7)) * 1.852, 12, 0, false);
            results_.course = Field(rmc, 8);
            Text date = Field(rmc, 9);
            // The date ddmmyy is reordered into a full year, month and day. "230394" becomes "19"
            // + "94" + "03" + "23" when the clock is in the 2000s.
            results_.date = CenturyFor(date.Right(2)) + date.Right(2) + date.Mid(2, 2) + date.Left(2);
            // Only hhmmss is kept, and any fractional seconds are dropped.
            results_.time = Field(rmc, 1).Left(6);
            found = true;
        }
    }
    // The GGA values are cleared and read apart from the RMC, so satellites and altitude can be
    // filled even when there is no fix.
    results_.altitude.Empty();
    results_.satellites.Empty();
    if (!results_.ggaSentence.IsEmpty() && IsNmeaChecksumValid(results_.ggaSentence)) {
        results_.satellites = Field(results_.ggaSentence, 7);
        results_.altitude = Field(results_.ggaSentence, 9);
    }
    return found;
}

bool GpsReceiver::TakeCycle(const Text& cycle) {
    // The result is reset, then a cycle supplied by the caller is decoded without touching the
    // port.
    results_ = GpsFix();
    results_.cycleText = cycle;
    return ProcessCycle();
}

bool GpsReceiver::ReadPosition(int timeoutSeconds) {
    if (!connected_) {
        SetError(-605, u"Not connected!", u"4.1");
        return false;
    }
    // The lock is held across flushing, reopening and reading, so only one read uses the port at a
    // time.
    std::unique_lock<std::mutex> hold(lock_);
    results_ = GpsFix();
    // Stale buffered input is dropped so the fix is fresh. If the flush fails, the port is
    // drained, and only without a handle is it reopened.
    bool purged = fd_ >= 0 && ::tcflush(fd_, TCIFLUSH) == 0;
    if (!purged && !DrainInput() && !SetupPort()) {
        hold.unlock();
        SetError(-602, u"Error opening COM port!", u"4.2");
        return false;
    }
    Clock& clock = GetClock();
    const std::int64_t startSeconds = clock.NowUnixMillis() / 1000;
    Text pending;
    Text sentence;
    bool found = false;
    // Time is counted in whole seconds and the limit itself is included. With timeout 5 and a
    // start at 100.9 s, the loop runs until 106.0 s.
    while (!found && clock.NowUnixMillis() / 1000 - startSeconds <= timeoutSeconds) {
        pending += ReadChunk();
        if (pending.IsEmpty()) continue;
        // Until an RMC tag appears, chunks pile up in pending. From then on, all input goes into
        // sentence.
        if (!sentence.IsEmpty()) {
            sentence += pending;
            pending.Empty();
        } else {
            int at = FindNmeaSentence(pending, u"RMC");
            if (at >= 0) {
                sentence = pending.Mid(at);
                pending.Empty();
            }
        }
        // The search starts at 6 to step past the RMC tag at position 0. The text up to the next
        // RMC becomes one cycle.
        int next = sentence.GetLength() >= 6 ? FindNmeaSentence(sentence, u"RMC", 6) : -1;
        if (next >= 0) {
            results_.cycleText = sentence.Left(next);
            // Text from the second RMC on is dropped, so the next cycle begins at a later RMC. A
            // void fix keeps the loop running.
            sentence.Empty();
            found = ProcessCycle();
        }
    }
    hold.unlock();
    if (found) return true;
    SetError(-1, u"Error reading GPS position! Unable to determine position!", u"4.3");
    return false;
}

bool GpsReceiver::GetPosition(GpsFix& fix, int timeoutSeconds) {
    // On success the whole result is copied once ReadPosition has released the lock.
    if (ReadPosition(timeoutSeconds)) {
        fix = results_;
        return true;
    }
    // On failure only the satellites and the raw text are passed back, and the caller's position
    // fields are left untouched.
    fix.satellites = results_.satellites;
    fix.rmcSentence = results_.rmcSentence;
    fix.ggaSentence = results_.ggaSentence;
    fix.cycleText = results_.cycleText;
    return false;
}

Text GpsReceiver::Close() {
    ClosePort();
    // After this, ReadPosition fails with -605 until Open succeeds again.
    connected_ = false;
    return Text();
}

// The receiver is the instance kept in the application's UpperParts.
GpsReceiver& GpsReceiverOf(ApplicationState& app) { return app.UpperParts.Get<GpsReceiver>(); }

}  // namespace wc
