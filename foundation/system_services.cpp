// Power, the message pump, libraries, error texts, GUIDs, random ranges,
// socket connection, file-time texts and multi-strings.
#include "foundation/system_services.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "foundation/date_time_texts.h"
#include "foundation/hex_texts.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "platform/clock.h"
#include "platform/power.h"
#include "platform/random.h"
#include "platform/ui/desktop.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/ui_thread.h"

namespace wc {

namespace {

// thread_local: each thread keeps the response that its own HTTP or FTP call set, so LastErrorText
// on one thread never shows another thread's response.
thread_local Text lastInternetResponse;

// The platform's message for an error code, ending in a line break like the
// device's messages; "" for a code it has no message for.
Text PlatformMessage(int code) {
    // strerrordesc_np gives null for a code it does not know; zero and negative codes are not
    // looked up at all, so they also give the empty text.
    const char* description = code > 0 ? strerrordesc_np(code) : nullptr;
    if (!description) return Text();
    return Text::FromUtf8(description) + u"\r\n";
}

struct Guid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::uint8_t data4[8] = {};
};

// The bytes come from getrandom; a short or failed read answers false, and NewGuidText then uses
// LocalGuid.
bool RandomGuid(Guid& guid) {
    std::uint8_t bytes[16];
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return false;
    // Bytes 6 and 8 carry the version nibble and the variant bits: a byte 6 of 0xAB becomes 0x4B.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    // The first eight bytes are read big-endian into data1, data2 and data3, so the text shows
    // them in byte order; data4 keeps bytes 8 to 15 as they are.
    guid.data1 = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                 (std::uint32_t{bytes[2]} << 8) | bytes[3];
    guid.data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    guid.data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    std::memcpy(guid.data4, bytes + 8, 8);
    return true;
}

// Without a random source: the tick count, two small draws and the local date
// and time, then a pause so that the next such GUID has another tick count.
Guid LocalGuid() {
    Guid guid;
    guid.data1 = GetClock().TickCount();
    // A negative difference wraps in the cast: a draw giving 10 yields 10 - 32 = -22, which is
    // stored as 65514.
    guid.data2 = static_cast<std::uint16_t>(RandomDraw() % 65 - 32);
    guid.data3 = static_cast<std::uint16_t>(RandomDraw() % 65 - 32);
    Text date, time;
    CurrentDateTimeText(&date, &time);
    const std::uint32_t d = static_cast<std::uint32_t>(TextToInt(date));
    const std::uint32_t t = static_cast<std::uint32_t>(TextToInt(time));
    // data4 takes the bytes of the date number and then those of the time number, low-order byte
    // first.
    for (int i = 0; i < 4; ++i) {
        guid.data4[i] = static_cast<std::uint8_t>(d >> (8 * i));
        guid.data4[4 + i] = static_cast<std::uint8_t>(t >> (8 * i));
    }
    GetClock().Sleep(25);
    return guid;
}

int RestoreFlags(int socket, int flags) {
    // Puts the socket's original flags back and answers -1, so each failure path of
    // ConnectWithTimeout ends with a single call.
    fcntl(socket, F_SETFL, flags);
    return -1;
}

}  // namespace

IntPair& MakeIntPair(IntPair& pair, int first, int second) {
    pair.first = first;
    pair.second = second;
    return pair;
}

bool RebootDevice() { return GetPowerService().Reboot(); }
int SystemPowerOff() { return GetPowerService().SetPowerState(PowerState::Off); }
int SystemPowerOn() { return GetPowerService().SetPowerState(PowerState::On); }
int SystemPowerIdle() { return GetPowerService().SetPowerState(PowerState::Idle); }
void ResetIdleTimer() { GetPowerService().ResetIdleTimer(); }

void PumpMessages(ui::WindowHandle window) {
    ui::Message message;
    bool dispatched = false;
    // PM_REMOVE takes each message off the queue as it is looked at; the loop stops at the first
    // empty look.
    while (ui::PeekMessage(message, window, 0, 0, ui::PM_REMOVE)) {
        if (message.message == ui::WM_QUIT) {
            // Taken out here it would be lost to the loop that waits for it.
            ui::PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        ui::TranslateMessage(message);
        ui::DispatchMessage(message);
        dispatched = true;
    }
    // What was painted shows now, not only when a loop next waits.
    if (dispatched && ui::IsUiThread()) ui::PresentScreen();
}

WaitEnd WaitPumpingMessages(std::uint32_t milliseconds, const std::function<bool()>& ready,
                            const std::function<bool()>& stop) {
    Clock& clock = GetClock();
    // Clock::kForever turns the time bound off; then only ready and stop can end the wait.
    const bool bounded = milliseconds != Clock::kForever;
    // Counted in 64 bits from tick differences, so neither the wrap of the
    // tick count nor a bound near 2^32 upsets it.
    std::uint64_t elapsed = 0;
    std::uint32_t last = clock.TickCount();
    for (;;) {
        // What waits already is handled first: a wait for messages ends only
        // when a new one comes.
        PumpMessages(ui::WindowHandle::None);
        if (ready()) return WaitEnd::kReady;
        if (stop && stop()) return WaitEnd::kStopped;
        if (bounded && elapsed >= milliseconds) return WaitEnd::kTimedOut;
        std::uint64_t slice = kWaitLookMs;
        // A slice never runs past the bound: when 45 ms of a 50 ms wait have passed, the next
        // slice is 5 ms rather than 20.
        if (bounded) slice = std::min<std::uint64_t>(slice, milliseconds - elapsed);
        ui::WaitMessage(static_cast<std::uint32_t>(slice));
        const std::uint32_t now = clock.TickCount();
        // The unsigned 32-bit difference survives a wrap: last 0xFFFFFFF0 and now 0x10 give 0x20,
        // that is 32 ms.
        elapsed += static_cast<std::uint32_t>(now - last);
        last = now;
    }
}

int RandomInRange(int low, int high) {
    // This also covers low == high, where only one value is possible.
    if (high <= low) return low;
    std::int64_t r = RandomDraw();
    // When high exceeds kRandomMax, a second draw multiplies the first, so the result can reach
    // values that a single draw cannot.
    if (high > kRandomMax) r *= RandomDraw();
    // The span is taken in 64 bits, so even the widest range stays inside it.
    const std::int64_t span = static_cast<std::int64_t>(high) - low + 1;
    // Worked example: low 1, high 6 and a draw of 20 give a span of 6 and 1 + 20 % 6 = 3.
    return static_cast<int>(low + r % span);
}

LibraryHandle LoadLibraryByName(const Text& path) { return OpenSharedLibrary(path); }

void* GetProcByName(LibraryHandle module, const Text& functionName) {
    if (!module) return nullptr;
    return FindLibrarySymbol(module, functionName.ToUtf8().c_str());
}

int UnloadLibrary(LibraryHandle module) { return CloseSharedLibrary(module) ? 1 : 0; }

Text LastErrorText(bool internetResponse) {
    // errno is copied first, before PlatformMessage and the text calls can change it.
    const int code = errno;
    Text text = PlatformMessage(code);
    if (internetResponse && !lastInternetResponse.IsEmpty()) {
        text += u"\n";
        text += lastInternetResponse;
    }
    return text + u"(" + Text(IntText(static_cast<std::uint32_t>(code))) + u")";
}

Text ErrorCodeText(int code) { return PlatformMessage(code) + u"(" + IntToText(code) + u")"; }

void SetLastInternetResponse(const Text& response) { lastInternetResponse = response; }

Text NewGuidText() {
    Guid guid;
    if (!RandomGuid(guid)) guid = LocalGuid();
    // data4 gives 16 hex digits: the first 4 form the fourth group and the other 12 the last,
    // after 8, 4 and 4 digits from data1, data2 and data3.
    const Text tail = BytesToHex(reinterpret_cast<const char*>(guid.data4), 8);
    return ZeroPadText(IntToHexText(static_cast<int>(guid.data1)), 8) + u"-" +
           ZeroPadText(IntToHexText(guid.data2), 4) + u"-" +
           ZeroPadText(IntToHexText(guid.data3), 4) + u"-" + tail.Left(4) + u"-" + tail.Mid(4);
}

int ConnectWithTimeout(int socket, const sockaddr* address, socklen_t addressLength,
                       bool keepNonBlocking, int tries, int cancelFd) {
    const int flags = fcntl(socket, F_GETFL);
    // The socket is made non-blocking so that connect returns at once; EINPROGRESS means the
    // connection goes on in the background.
    if (flags < 0 || fcntl(socket, F_SETFL, flags | O_NONBLOCK) < 0) return -1;
    bool connected = connect(socket, address, addressLength) == 0;
    if (!connected && errno != EINPROGRESS) return RestoreFlags(socket, flags);
    // Each round waits at most 1100 ms, and a round that times out or is interrupted still counts,
    // so 3 tries bound the wait near 3.3 seconds.
    for (int attempt = 0; !connected && attempt < tries; ++attempt) {
        pollfd p[2] = {{socket, POLLOUT, 0}, {cancelFd, POLLIN, 0}};
        const int ready = poll(p, cancelFd >= 0 ? 2 : 1, 1100);
        if (ready < 0 && errno != EINTR) return RestoreFlags(socket, flags);
        // The cancel descriptor is checked before the socket, so a cancel wins even when the
        // connection completed in the same round.
        if (ready > 0 && cancelFd >= 0 && (p[1].revents & POLLIN)) {
            RestoreFlags(socket, flags);
            errno = ECANCELED;
            return -1;
        }
        if (ready <= 0 || p[0].revents == 0) continue;
        int error = 0;
        socklen_t size = sizeof error;
        // Writability alone does not mean success: SO_ERROR gives the result of the connect, and a
        // failure code is copied into errno.
        if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) < 0 || error != 0 ||
            (p[0].revents & (POLLERR | POLLHUP))) {
            if (error != 0) errno = error;
            return RestoreFlags(socket, flags);
        }
        connected = true;
    }
    if (!connected) return RestoreFlags(socket, flags);
    if (keepNonBlocking) return 0;
    // Without keepNonBlocking, the socket goes back to blocking mode; a failing fcntl then answers
    // -1.
    return fcntl(socket, F_SETFL, flags & ~O_NONBLOCK) < 0 ? -1 : 0;
}

Text FileTimeToDateTimeText(std::uint64_t fileTime) {
    // File times count from 1601 and Unix seconds from 1970: 116444736000000000 becomes 0 seconds,
    // that is 1970-01-01 00:00:00.
    constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600LL;
    const std::int64_t seconds = static_cast<std::int64_t>(fileTime / 10000000ULL) -
                                 kSecondsFrom1601To1970;
    const SystemTime t = UtcTimeFromMillis(seconds * 1000);
    // two pads single digits: 5 becomes "05", while 12 stays "12".
    auto two = [](int v) { return v <= 9 ? u"0" + IntToText(v) : IntToText(v); };
    const Text date = IntToText(t.year) + two(t.month) + two(t.day);
    const Text time = two(t.hour) + two(t.minute) + two(t.second);
    return DateToIsoText(date) + u" " + TimeToColonText(time);
}

std::u16string TextToMultiString(const Text& text, const Text& separator, int& count) {
    std::u16string out;
    // Room for every character, one zero unit per field and the closing one; with a one-unit
    // separator the need is exactly size plus 2.
    out.reserve(text.size() + CountOccurrences(text, separator) + 2);
    int start = -1, end = 0;
    // The do loop writes at least one field, so even an empty text gives at least two zero units.
    do {
        out += NextFieldByText(text, separator, start, end).view();
        out.push_back(u'\0');
    } while (NotAtEndOfText(text, end));
    out.push_back(u'\0');
    // For "a;b" with separator ";" the buffer is a, 0, b, 0, 0, so count is 5 with the closing
    // zero included.
    count = static_cast<int>(out.size());
    return out;
}

}  // namespace wc
