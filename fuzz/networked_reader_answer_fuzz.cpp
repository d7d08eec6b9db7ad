// Fuzzes what the client makes of a networked RFID reader's answer: the
// bytes come back over a local socket pair, in one burst at the first
// pause of the client's clock, to the reader's command exchange; the
// answer is then scanned line by line as the tag actions scan it. The
// answer must hold every byte as one unit, nothing more, and the scan must
// hand over only whole lines, upper-cased, at most one per CR LF.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/rfid/networked_reader.h"
#include "foundation/hex_texts.h"
#include "platform/clock.h"

namespace {

using namespace wc;

// A clock that jumps on Sleep and writes the reader's burst to the peer
// end at the first pause, after the command has gone.
class BurstClock final : public Clock {
public:
    BurstClock(int peer, const std::uint8_t* data, std::size_t size) : peer_(peer), data_(data), size_(size) {}
    std::int64_t NowUnixMillis() override { return now_; }
    std::uint32_t TickCount() override { return static_cast<std::uint32_t>(now_); }
    void Sleep(std::uint32_t milliseconds) override {
        now_ += milliseconds;
        if (sent_ || size_ == 0) return;
        sent_ = true;
        if (::send(peer_, data_, size_, MSG_NOSIGNAL) != static_cast<ssize_t>(size_)) __builtin_trap();
    }

private:
    int peer_;
    const std::uint8_t* data_;
    std::size_t size_;
    std::int64_t now_ = 1700000000000LL;
    bool sent_ = false;
};

int CountBreaks(const Text& text) {
    int breaks = 0;
    for (int at = text.Find(u"\r\n"); at >= 0; at = text.Find(u"\r\n", at + 2)) ++breaks;
    return breaks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A burst must fit the socket's buffer in one send.
    if (size > 32768) return 0;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) __builtin_trap();
    BurstClock clock(ends[1], data, size);
    SetClock(&clock);

    Text answer;
    {
        NetworkedReader reader;
        reader.socket = ends[0];
        reader.timeLimit = 2000;
        if (reader.SendCommand(Text(u"READ TAGID\r\n"), answer).Failed()) __builtin_trap();
    }   // closes ends[0]
    ::close(ends[1]);
    SetClock(nullptr);

    if (answer.GetLength() != static_cast<int>(size)) __builtin_trap();
    for (std::size_t i = 0; i < size; ++i) {
        if (answer.view()[i] != static_cast<char16_t>(data[i])) __builtin_trap();
    }

    const int breaks = CountBreaks(answer);
    int lines = 0;
    bool listed = ScanReaderAnswer(answer, [&](const Text& line) {
        if (++lines > breaks) __builtin_trap();
        if (line.Find(u"\r\n") >= 0 || line != Text(line).MakeUpper()) __builtin_trap();
        if (line.StartsWith(u"EVT:") || line == u"OK>") __builtin_trap();
        if (line.StartsWith(u"H")) {
            HexToText(line.Mid(1), size % 2 == 1);
            return ReaderLine::Next;
        }
        return line.StartsWith(u"NOTAG") ? ReaderLine::Succeed : ReaderLine::Fail;
    });
    // Success needs a whole line.
    if (listed && breaks == 0) __builtin_trap();
    ScanReaderAnswer(answer, [](const Text& line) { return line == u"WROK" ? ReaderLine::Next : ReaderLine::Fail; });

    if (IsHexTagId(answer) && answer.FindOneOf(u"\r\n") >= 0) __builtin_trap();
    if (IsCommandValue(answer) != (answer.FindOneOf(u"\r\n") < 0)) __builtin_trap();
    return 0;
}
