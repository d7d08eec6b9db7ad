// The network capture driver: the tag search over payload bytes, and a real
// capture of a loopback datagram where the test may open a packet socket.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "comms/net/packet_capture.h"

namespace wc::net {
namespace {

// What the matcher captured from the chunks: each capture ended by "|".
std::string Captures(TagMatcher& matcher, const std::vector<std::string>& chunks) {
    std::string out;
    for (const std::string& chunk : chunks) {
        // The first callback gets each captured byte and the second marks the end of a capture.
        matcher.Feed(chunk.data(), chunk.size(), [&](unsigned char byte) { out += static_cast<char>(byte); },
                     [&] { out += '|'; });
    }
    return out;
}

TEST(PacketCaptureTest, TheTextBetweenTheTagsAcrossPayloads) {
    struct Case {
        const char* name;
        std::string start;
        std::string end;
        std::vector<std::string> chunks;
        std::string captured;
    };
    // The matcher keeps its place between Feed calls, so tags split over payloads still match; the
    // bytes of a begun but broken end tag go back into the capture ("<b<" before "<E>"), and a
    // capture without an end tag gets no "|".
    const Case cases[] = {
        {"one payload", "<S>", "<E>", {"xx<S>hello<E>yy"}, "hello|"},
        {"tags split between payloads", "<S>", "<E>", {"x<", "S>he", "llo<", "E", ">"}, "hello|"},
        {"an end tag begun and dropped", "<S>", "<E>", {"<S>a<b<<E>"}, "a<b<|"},
        {"two captures", "\x02", "\x03", {"\x02one\x03 and \x02two\x03"}, "one|two|"},
        {"no start", "<S>", "<E>", {"hello<E>"}, ""},
        {"not yet ended", "<S>", "<E>", {"<S>abc"}, "abc"},
    };
    for (const Case& c : cases) {
        TagMatcher matcher;
        matcher.SetTags(c.start, c.end);
        EXPECT_EQ(Captures(matcher, c.chunks), c.captured) << c.name;
    }
    // A capture with no end tag is closed after 65536 bytes: the 70000 input bytes give 65536
    // characters and one end mark.
    TagMatcher endless;
    endless.SetTags("<S>", "<E>");
    std::string captured = Captures(endless, {"<S>" + std::string(70000, 'a')});
    EXPECT_EQ(captured.size(), 65536u + 1u);
    EXPECT_EQ(captured.back(), '|');
}

class RecordedCharacters {
public:
    RecordedCharacters() {
        // The poster receives the window value with each character; character 0 marks the end of a
        // capture, and the mutex and condition variable let the test wait on calls made from
        // another thread.
        SetCapturePoster([this](std::uintptr_t window, std::uint16_t character) {
            std::lock_guard<std::mutex> hold(lock_);
            windows_.push_back(window);
            if (character == 0) ended_ = true;
            else text_ += static_cast<char>(character);
            wake_.notify_all();
        });
    }
    ~RecordedCharacters() { SetCapturePoster(nullptr); }
    // The text of the first capture, waiting at most five seconds for its end.
    std::string WaitForCapture() {
        std::unique_lock<std::mutex> hold(lock_);
        // The wait returns early once the end mark has come; otherwise the partial text is flagged
        // so that the failure shows it.
        wake_.wait_for(hold, std::chrono::seconds(5), [this] { return ended_; });
        return ended_ ? text_ : "(no end) " + text_;
    }
    std::vector<std::uintptr_t> Windows() {
        std::lock_guard<std::mutex> hold(lock_);
        return windows_;
    }

private:
    std::mutex lock_;
    std::condition_variable wake_;
    std::string text_;
    bool ended_ = false;
    std::vector<std::uintptr_t> windows_;
};

// One control code to one of the driver's devices, as the form's stream
// driver calls send it.
bool Send(const char16_t* device, int code, std::span<const std::uint8_t> input, Text& error) {
    // The device is opened before each control code, and the driver's error text is kept only on
    // failure.
    StreamDrivers& drivers = PacketCaptureDrivers();
    std::uint32_t lastError = 0;
    drivers.OpenDevice(device);
    bool sent = drivers.DeviceControl(code, input, lastError);
    if (!sent) error = drivers.LastErrorText();
    return sent;
}

TEST(PacketCaptureTest, ALoopbackDatagramIsCapturedWhereAPacketSocketIsAllowed) {
    RecordedCharacters recorded;
    Text error;
    // A code is sent to the "CTE0:" device first and code 105 to "NLG0:" must fail; where the
    // start with code 1 fails, the error must name the missing right and the test is skipped.
    ASSERT_TRUE(Send(u"CTE0:", 1000, {}, error));
    EXPECT_FALSE(Send(u"NLG0:", 105, {}, error));
    if (!Send(u"NLG0:", 1, {}, error)) {
        EXPECT_TRUE(error.StartsWith(u"Capturing network traffic needs the right to open a packet socket"));
        GTEST_SKIP() << "no packet socket here: " << error.ToUtf8();
    }
    // Each input is passed as raw bytes: the window value 7 as four little-endian bytes, which the
    // poster must echo, and the tags as NUL-terminated "[[" and "]]".
    const std::uint8_t window[] = {7, 0, 0, 0};
    const std::uint8_t start[] = {'[', '[', 0};
    const std::uint8_t end[] = {']', ']', 0};
    const std::uint8_t ansi[] = {1, 0, 0, 0};
    EXPECT_TRUE(Send(u"NLG0:", 101, window, error));
    EXPECT_TRUE(Send(u"NLG0:", 102, start, error));
    EXPECT_TRUE(Send(u"NLG0:", 103, end, error));
    EXPECT_TRUE(Send(u"NLG0:", 104, ansi, error));

    // Binding with port 0 lets the system pick a free port, which getsockname then reads back into
    // address before the send.
    int receiver = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(receiver, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(receiver, reinterpret_cast<sockaddr*>(&address), &size);
    int sender = ::socket(AF_INET, SOCK_DGRAM, 0);
    const std::string datagram = "noise [[order 42]] more";
    ::sendto(sender, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // Only the text between "[[" and "]]" in the datagram may be posted.
    EXPECT_EQ(recorded.WaitForCapture(), "order 42");
    EXPECT_EQ(recorded.Windows().front(), 7u);
    EXPECT_TRUE(Send(u"NLG0:", 2, {}, error));
    EXPECT_TRUE(Send(u"CTE0:", 1001, {}, error));
    ::close(sender);
    ::close(receiver);
}

// In a child process without the right to open packet sockets (root's
// child gives it up), the start fails and says why.
TEST(PacketCaptureTest, WithoutTheRightTheStartFailsAndSaysWhy) {
    // The child's exit code reports the outcome: 3 if dropping to uid 65534 failed, 2 if the start
    // succeeded anyway, 1 if the error text is wrong, and 0 if it names CAP_NET_RAW.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && ::setresuid(65534, 65534, 65534) != 0) ::_exit(3);
        Text error;
        if (Send(u"NLG0:", 1, {}, error)) ::_exit(2);
        bool named = error.StartsWith(u"Capturing network traffic needs the right to open a packet socket (CAP_NET_RAW)");
        ::_exit(named ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // Exit code 2 means this user may open packet sockets, so there is nothing to check here.
    if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "this user may open packet sockets";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace wc::net
