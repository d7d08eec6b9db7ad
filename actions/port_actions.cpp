// The COM and LPT ports a project drives itself: 49 opens and configures a
// port, 50 writes a text, 51 reads into a variable, 52 drops waiting input,
// 53 closes. A port number from 0 to 39 is COM0 to COM39, -1 to -9 is LPT1
// to LPT9. Ports are device paths ("COM3:", "\$device\COM12", "LPT1:")
// under the device root, normally links to /dev/tty* and /dev/lp*.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>

#include "actions/action_families.h"
#include "comms/port_slots.h"
#include "foundation/char_codes.h"
#include "foundation/code_pages.h"
#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "interpreter/action_call_reader.h"
#include "interpreter/action_waits.h"
#include "platform/clock.h"
#include "platform/device_fs.h"
#include "shell/application_of.h"

namespace wc {

namespace {

constexpr int kPortBaudRates[] = {110, 300, 600, 1200, 2400, 4800, 9600, 14400,
                                  19200, 38400, 56000, 57600, 115200, 128000, 256000};

// The error ids of one action: a bad COM number, a bad LPT number, a port
// not open.
struct PortIds {
    const char16_t* badCom;
    const char16_t* badLpt;
    const char16_t* notOpen;
};
constexpr PortIds kOpenIds{u"1.148", u"1.525", u""};
constexpr PortIds kWriteIds{u"1.158", u"1.527", u"1.159"};
constexpr PortIds kReadIds{u"1.162", u"1.528", u"1.163"};
constexpr PortIds kClearIds{u"1.165", u"1.529", u"1.166"};
constexpr PortIds kCloseIds{u"1.155", u"1.526", u"1.157"};

// The slot a port number selects, or null with the failure set.
PortSlot* SelectPort(ActionCallReader& action, int number, const PortIds& ids) {
    PortSlots& slots = PortSlotsOf(ApplicationOf(action.Form()));
    if (number < 0) {
        // Compared, not negated: -2147483648 has no positive twin in an int.
        if (number >= -static_cast<int>(slots.lpt.size())) return &slots.lpt[static_cast<std::size_t>(-(number + 1))];
        action.Fail(-601, u"Invalid LPT port specified!", ids.badLpt);
        return nullptr;
    }
    if (number < static_cast<int>(slots.com.size())) return &slots.com[static_cast<std::size_t>(number)];
    action.Fail(-601, u"Invalid COM port specified!", ids.badCom);
    return nullptr;
}

PortSlot* OpenPort(ActionCallReader& action, int number, const PortIds& ids) {
    PortSlot* slot = SelectPort(action, number, ids);
    if (slot && !slot->IsOpen()) {
        action.Fail(-605, u"Port not open!", ids.notOpen);
        return nullptr;
    }
    return slot;
}

Text PortDeviceName(int number) {
    if (number < 0) return u"LPT" + IntToText(-number) + u":";
    if (number < 10) return u"COM" + IntToText(number) + u":";
    return link::ComPortName(number);
}

// 49
int OpenPortAction(ActionCallReader& action) {
    int number = action.NextInt();
    PortSlot* slot = SelectPort(action, number, kOpenIds);
    if (!slot) return 0;
    bool com = number >= 0;
    int baudCode = action.NextInt();
    Text dataBits = action.NextArithmetic();
    int stopBits = action.NextInt();
    Text parity = action.NextArithmetic();
    link::SerialSettings settings;
    if (com) {
        if (baudCode < 1 || baudCode > static_cast<int>(std::size(kPortBaudRates))) {
            action.Fail(-601, u"Invalid baud rate specified!", u"1.149");
            return 0;
        }
        settings.baudRate = kPortBaudRates[baudCode - 1];
        if (dataBits != u"1" && dataBits != u"2") {
            action.Fail(-601, u"Invalid data bits specified!", u"1.150");
            return 0;
        }
        settings.dataBits = dataBits == u"1" ? 7 : 8;
        if (parity != u"1" && parity != u"2" && parity != u"3") {
            action.Fail(-601, u"Invalid parity specified!", u"1.151");
            return 0;
        }
        settings.parity = parity == u"2" ? u"EVEN" : parity == u"3" ? u"ODD" : u"NONE";
        settings.stopBits = stopBits == 1 || stopBits == 2 ? stopBits : 0;
    }
    int timeoutMs = action.NextInt();
    slot->readTries = std::max(action.NextInt(), 1);
    Text deviceName = action.NextText();
    bool named = !deviceName.IsEmpty();
    if (!named) deviceName = PortDeviceName(number);
    slot->Close();
    slot->fd = -1;
    slot->timeoutMs = timeoutMs;
    if (!com) {
        slot->fd = ::open(ToHostPath(deviceName).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (slot->fd < 0) {
            action.Fail(-602, u"Error opening the port!\r\n" + LastErrorText(false), u"1.152");
            return 0;
        }
        action.Succeed();
        return 0;
    }
    int fd = -1;
    link::PortOpenStatus status = link::OpenSerialPort(deviceName, settings, fd);
    if (status == link::PortOpenStatus::NotOpened) {
        action.Fail(-602, u"Error opening the port!\r\n" + LastErrorText(false), u"1.152");
        return 0;
    }
    if (status == link::PortOpenStatus::NotConfigured && !named) {
        Text error = LastErrorText(false);
        ::close(fd);
        action.Fail(-603, u"Error configuring the port communication parameters!\r\n" + error, u"1.153");
        return 0;
    }
    slot->fd = fd;
    action.Succeed();
    return 0;
}

// 50: one byte per character, its low eight bits. The write waits for room
// as long as the device did (the port's time-out plus a millisecond a byte;
// a port without a time-out still gets a bound), with the page answering
// meanwhile; a page or program that ends stops it, as does the port being
// closed or opened anew by what ran in between.
int WritePortAction(ActionCallReader& action) {
    int number = action.NextInt();
    bool decode = action.NextArithmetic() == u"1";
    Text data = action.NextText();
    if (decode) data = DecodeCharCodes(data);
    PortSlot* slot = OpenPort(action, number, kWriteIds);
    if (!slot) return 0;
    if (data.IsEmpty()) {
        action.Succeed();
        return 0;
    }
    const std::string bytes = NarrowCopy(data);
    const int fd = slot->fd;
    const std::int64_t limitMs =
        slot->timeoutMs > 0 ? std::int64_t{slot->timeoutMs} + static_cast<std::int64_t>(bytes.size()) : 30000;
    std::size_t written = 0;
    int failure = 0;
    auto allWritten = [&] {
        if (slot->fd != fd) {
            failure = EBADF;
            return true;
        }
        // What the port takes now; a chunk at a time keeps the count in int.
        const std::size_t chunk = std::min<std::size_t>(bytes.size() - written, std::size_t{1} << 20);
        errno = 0;
        written += static_cast<std::size_t>(WritePortBytes(fd, bytes.data() + written, static_cast<int>(chunk), 0));
        if (written < bytes.size() && errno != 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            failure = errno;
        }
        return written == bytes.size() || failure != 0;
    };
    WaitForActionReady(action.Form(), static_cast<std::uint32_t>(std::min<std::int64_t>(limitMs, Clock::kForever - 1)),
                       allWritten);
    if (written < bytes.size()) {
        errno = failure != 0 ? failure : EAGAIN;
        action.Fail(-606, u"Error writing to COM port!\r\n" + LastErrorText(false), failure != 0 ? u"1.160" : u"1.161");
        return 0;
    }
    action.Succeed();
    return 0;
}

void AppendReadByte(Text& text, unsigned char byte, bool encode) {
    if (encode && (byte < 0x20 || byte == '"' || byte == '<')) text += u"<" + IntToText(byte) + u">";
    else text += static_cast<char16_t>(byte);
}

// What one read of 51 gathers at most, whatever its tries, time-outs and
// time limit say: a port that never falls silent ends the read there, and
// what it still sends waits for the next read.
constexpr std::size_t kMostReadBytes = std::size_t{1} << 20;
constexpr std::uint32_t kMostReadMs = 10 * 60 * 1000;
// Reads of one look at the port before the page is let answer again (a port
// without a time-out counts an empty read as a silent period at once).
constexpr int kReadsPerLook = 256;

// 51: bytes until the read tries are used up by silent periods of the
// port's time-out, until the time limit (whole seconds of the calendar
// clock) has passed, or until kMostReadBytes have come; at most kMostReadMs
// in all. The page answers meanwhile, and its end or the program's ends the
// read with what came so far; a port closed or opened anew meanwhile fails it.
int ReadPortAction(ActionCallReader& action) {
    int number = action.NextInt();
    bool encode = action.NextArithmetic() == u"1";
    int limitMs = action.NextInt();
    Text target = action.NextPiece();
    PortSlot* slot = OpenPort(action, number, kReadIds);
    if (!slot) return 0;
    const int fd = slot->fd;
    const int tries = std::max(slot->readTries, 1);
    const int timeoutMs = slot->timeoutMs;
    Clock& clock = GetClock();
    const std::int64_t startSeconds = clock.NowUnixMillis() / 1000;
    auto limitPassed = [&] { return limitMs > 0 && (clock.NowUnixMillis() / 1000 - startSeconds) * 1000 > limitMs; };
    std::uint32_t silentSince = clock.TickCount();
    Text text;
    std::size_t gathered = 0;
    int misses = 0;
    int failure = 0;     // ends the read with the action's failure
    int lastError = 0;   // of the latest read, while the port keeps failing
    auto ended = [&] {
        for (int reads = 0; reads < kReadsPerLook; ++reads) {
            if (slot->fd != fd) {
                failure = EBADF;
                return true;
            }
            unsigned char bytes[4096];
            const int room = static_cast<int>(std::min(sizeof bytes, kMostReadBytes - gathered));
            errno = 0;
            const int got = ReadWaitingPortBytes(fd, bytes, room);
            if (got < 0) {
                lastError = errno != 0 ? errno : EIO;
                if (++misses < tries) continue;
                failure = lastError;
                return true;
            }
            lastError = 0;
            if (got > 0) {
                for (int i = 0; i < got; ++i) AppendReadByte(text, bytes[i], encode);
                silentSince = clock.TickCount();
                gathered += static_cast<std::size_t>(got);
                if (gathered >= kMostReadBytes) return true;
            } else if (timeoutMs <= 0 || clock.TickCount() - silentSince >= static_cast<std::uint32_t>(timeoutMs)) {
                ++misses;
                silentSince = clock.TickCount();
            } else {
                return limitPassed();
            }
            if (misses >= tries || limitPassed()) return true;
        }
        return false;
    };
    const std::uint32_t budget = limitMs > 0 ? static_cast<std::uint32_t>(std::min<std::int64_t>(
                                                   std::int64_t{limitMs} + 1000, kMostReadMs))
                                             : kMostReadMs;
    WaitForActionReady(action.Form(), budget, ended);
    if (failure == 0) failure = lastError;
    if (failure != 0) {
        errno = failure;
        action.Fail(-607, u"Error reading from a COM port!\r\n" + LastErrorText(false), u"1.164");
        return 0;
    }
    action.Assign(target, text, VariableStore::kText);
    action.Succeed();
    return 0;
}

// 52: reads and drops bytes until 250 ms pass without one; a port that never
// falls silent is left after 30 s, so the page is not held for ever.
int ClearPortInputAction(ActionCallReader& action) {
    PortSlot* slot = OpenPort(action, action.EvaluateInt(action.Parameters()), kClearIds);
    if (!slot) return 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    unsigned char byte = 0;
    while (ReadPortByte(slot->fd, 250, byte) == 1 && std::chrono::steady_clock::now() < deadline) {
    }
    action.Succeed();
    return 0;
}

// 53
int ClosePortAction(ActionCallReader& action) {
    PortSlot* slot = OpenPort(action, action.EvaluateInt(action.Parameters()), kCloseIds);
    if (!slot) return 0;
    if (!slot->Close()) {
        action.Fail(-604, u"Error closing COM port!\r\n" + LastErrorText(false), u"1.156");
        return 0;
    }
    action.Succeed();
    return 0;
}

constexpr ActionRoutineEntry kPortActions[] = {
    {49, OpenPortAction,
     {u"Open a COM or LPT port",
      u"port (number: 0 to 39 COM0 to COM39, -1 to -9 LPT1 to LPT9) · baud rate (number: 1 110, 2 300, 3 600, 4 1200, "
      u"5 2400, 6 4800, 7 9600, 8 14400, 9 19200, 10 38400, 11 56000, 12 57600, 13 115200, 14 128000, 15 256000) · "
      u"data bits (number: 1 seven, 2 eight) · stop bits (number: 1 or 2, else the port's own) · parity (number: 1 "
      u"none, 2 even, 3 odd) · time-out (number, ms: how long a read waits for a byte) · read tries (number; below 1 "
      u"is 1) · device name (text; empty COMn:, \\$device\\COMn from 10, LPTn:); an LPT port takes no baud rate, data "
      u"bits or parity",
      u"closes the port when it is open and opens it again with the settings (a refused setting leaves it as it was, "
      u"a failed open closed); it stays open across pages until 53; a port given by its device name opens even when "
      u"the settings cannot be set",
      u"-601 \"Invalid COM port specified!\" 1.148; -601 \"Invalid LPT port specified!\" 1.525; -601 \"Invalid baud "
      u"rate specified!\" 1.149; -601 \"Invalid data bits specified!\" 1.150; -601 \"Invalid parity specified!\" "
      u"1.151; -602 \"Error opening the port!\\r\\n<system text>\" 1.152; -603 \"Error configuring the port "
      u"communication parameters!\\r\\n<system text>\" 1.153"}},
    {50, WritePortAction,
     {u"Write to a port",
      u"port (number: 0 to 39 COM0 to COM39, -1 to -9 LPT1 to LPT9) · char codes (flag: <n> codes in the data "
      u"decoded) · data (text, one byte per character: its low eight bits)",
      u"writes the data, waiting for room up to the port's time-out plus a millisecond a byte (30 s without a "
      u"time-out) while the page goes on answering; empty data writes nothing",
      u"-601 \"Invalid COM port specified!\" 1.158; -601 \"Invalid LPT port specified!\" 1.527; -605 \"Port not "
      u"open!\" 1.159; -606 \"Error writing to COM port!\\r\\n<system text>\" 1.160 (the write failed), 1.161 (not "
      u"all was written in time)"}},
    {51, ReadPortAction,
     {u"Read from a port",
      u"port (number: 0 to 39 COM0 to COM39, -1 to -9 LPT1 to LPT9) · char codes (flag: control characters, quotation "
      u"marks and < written as <n>) · time limit (number, ms, counted in whole seconds; 0 or less none) · reference",
      u"the bytes read, one character each, into the reference (an empty text too): reading ends when the read tries "
      u"of 49 are used up by periods of its time-out without a byte, or at the time limit",
      u"-601 \"Invalid COM port specified!\" 1.162; -601 \"Invalid LPT port specified!\" 1.528; -605 \"Port not "
      u"open!\" 1.163; -607 \"Error reading from a COM port!\\r\\n<system text>\" 1.164 (the last try failed)"}},
    {52, ClearPortInputAction,
     {u"Clear a port's waiting input",
      u"port (number: 0 to 39 COM0 to COM39, -1 to -9 LPT1 to LPT9): the whole parameter",
      u"reads and drops what waits on the port until 250 ms pass without a byte (at most 30 s)",
      u"-601 \"Invalid COM port specified!\" 1.165; -601 \"Invalid LPT port specified!\" 1.529; -605 \"Port not "
      u"open!\" 1.166"}},
    {53, ClosePortAction,
     {u"Close a port",
      u"port (number: 0 to 39 COM0 to COM39, -1 to -9 LPT1 to LPT9): the whole parameter",
      u"closes the port",
      u"-601 \"Invalid COM port specified!\" 1.155; -601 \"Invalid LPT port specified!\" 1.526; -605 \"Port not "
      u"open!\" 1.157; -604 \"Error closing COM port!\\r\\n<system text>\" 1.156"}},
};

}  // namespace

void RegisterPortActions() { RegisterActionFamily(kPortActions); }

}  // namespace wc
