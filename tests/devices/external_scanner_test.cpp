// The external scanner on its own: the stream cut into labels, the failures
// of each channel's connect, and Close ending the reader thread whatever it
// waits for. Delivery to a page through the actions is tested with the
// scanner actions.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devices/scanners/external_scanner.h"
#include "platform/bluetooth_socket.h"
#include "support/temp_root.h"

namespace wc {
namespace {

// Turns the labels into UTF-8 strings so that whole vectors compare with EXPECT_EQ and print
// readably when a case fails.
std::vector<std::string> Utf8(const std::vector<Text>& labels) {
    std::vector<std::string> out;
    for (const Text& label : labels) out.push_back(label.ToUtf8());
    return out;
}

// Each case feeds its chunks in order to a fresh cutter, collects every label returned, then
// compares them and the text still pending.
TEST(LabelCutter, CutsAtTheTerminatorAcrossChunks) {
    struct Case {
        const char* name;
        const char16_t* terminator;
        std::vector<const char*> chunks;
        std::vector<std::string> labels;
        const char* pending;
    };
    const Case cases[] = {
        {"a label joined across two chunks", u"\r", {"123\r45", "6\r"}, {"123", "456"}, ""},
        {"two terminators in a row give an empty label", u"\r", {"1\r\r2\r"}, {"1", "", "2"}, ""},
        {"a label without its terminator waits", u"\r", {"12", "34"}, {}, "1234"},
        {"a terminator of two split across chunks", u"\r\n", {"ab\r", "\ncd\r\n"}, {"ab", "cd"}, ""},
        {"no terminator: each chunk is a label", u"", {"12\r", "34"}, {"12\r", "34"}, ""},
        {"no terminator: an empty chunk is no label", u"", {""}, {}, ""},
    };
    for (const Case& c : cases) {
        // A new cutter for each case keeps pending text from one case out of the next.
        LabelCutter cutter{Text(c.terminator)};
        std::vector<std::string> labels;
        for (const char* chunk : c.chunks) {
            // cut starts true so that the check below proves Add clears it whenever no label was
            // forced out at the bound.
            bool cut = true;
            // Add returns only the labels this chunk completes; text without its terminator stays
            // in Pending, as in the "waits" case where "12" then "34" leave "1234".
            for (const std::string& label : Utf8(cutter.Add(Text::FromLatin1(chunk), cut))) labels.push_back(label);
            EXPECT_FALSE(cut) << c.name;
        }
        EXPECT_EQ(labels, c.labels) << c.name;
        EXPECT_EQ(cutter.Pending().ToUtf8(), c.pending) << c.name;
    }
}

// Worked numbers: kMaxPending + 10 'x' followed by a '\r' gives one forced label of kMaxPending -
// 1 characters. That leaves the last 10 'x' and the '\r' pending, and the later "\n" completes the
// two-character terminator.
TEST(LabelCutter, ALabelThatNeverEndsIsCutAtTheBound) {
    LabelCutter cutter{Text(u"\r\n")};
    // cut starts false so that the first check proves Add sets it when the bound forces a label.
    bool cut = false;
    // Ends with half the terminator: that half stays pending for the next chunk.
    std::string stream(LabelCutter::kMaxPending + 10, 'x');
    stream.back() = '\r';
    std::vector<Text> labels = cutter.Add(Text::FromLatin1(stream), cut);
    EXPECT_TRUE(cut);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].GetLength(), LabelCutter::kMaxPending - 1);
    EXPECT_LE(cutter.Pending().GetLength(), LabelCutter::kMaxPending);
    // The '\n' joins the pending '\r' into the full terminator, so the 10 leftover 'x' end as an
    // ordinary label and cut is cleared.
    labels = cutter.Add(Text(u"\n"), cut);
    EXPECT_FALSE(cut);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].ToUtf8(), std::string(10, 'x'));
}

// Bluetooth connects that fail with a given errno, counted.
class FailingBluetooth final : public BluetoothSocketFactory {
public:
    // Installs itself as the process-wide Bluetooth factory for its lifetime and removes it on
    // destruction, so each instance must stay inside one test block.
    explicit FailingBluetooth(int error) : error_(error) { SetBluetoothSocketFactory(this); }
    ~FailingBluetooth() override { SetBluetoothSocketFactory(nullptr); }
    // Records every address tried, then fails with the chosen errno, which lets the tests count
    // retries.
    int Connect(std::uint64_t address) override {
        addresses.push_back(address);
        errno = error_;
        return -1;
    }
    std::vector<std::uint64_t> addresses;

private:
    int error_;
};

// Each block builds its own scanner and checks one channel's connect failure code and error text.
TEST(ExternalScanner, EachChannelReportsItsConnectFailure) {
    test::TempRoot root;
    {
        ExternalScanner scanner;
        ExternalSerialLine line;
        line.portName = u"COM7:";
        // The serial port cannot be opened, so the connect fails and the error text ends with a
        // code in parentheses.
        EXPECT_EQ(scanner.ConnectSerial(line, u"\r", false, 3), -602);
        EXPECT_TRUE(scanner.ErrorText().EndsWith(u"(2)")) << scanner.ErrorText().ToUtf8();
        EXPECT_FALSE(scanner.ReaderRunning());
        // With no connection, starting and cancelling a scan are refused with the same code and
        // the "Not connected!" text.
        EXPECT_EQ(scanner.StartScan(ui::WindowHandle::None, u"VAR(1)"), -912);
        EXPECT_EQ(scanner.ErrorText().ToUtf8(), "Not connected!");
        EXPECT_EQ(scanner.CancelScan(), -912);
    }
    {
        // An unsupported socket family fails at socket creation, and no further attempt is made,
        // so only one address is recorded.
        FailingBluetooth noBluetooth(EAFNOSUPPORT);
        ExternalScanner scanner;
        EXPECT_EQ(scanner.ConnectBluetooth(u"00:11:22:AA:BB:CC", u"\r", false, 3), -702);
        EXPECT_EQ(scanner.ErrorText().ToUtf8(), "Error creating the socket: " + std::to_string(EAFNOSUPPORT) + "!");
        EXPECT_EQ(noBluetooth.addresses.size(), 1u) << "nothing to try again with";
    }
    {
        FailingBluetooth silent(EHOSTDOWN);
        ExternalScanner scanner;
        // A host that is down is tried again: the three recorded attempts match the last argument,
        // and the address parses the same with or without colons.
        EXPECT_EQ(scanner.ConnectBluetooth(u"001122AABBCC", u"\r", false, 3), -703);
        EXPECT_EQ(scanner.ErrorText().ToUtf8(), "Error connecting the socket: " + std::to_string(EHOSTDOWN) + "!");
        EXPECT_EQ(silent.addresses, std::vector<std::uint64_t>(3, 0x001122AABBCCull)) << "three tries, colons or not";
    }
    {
        // A port that nothing listens on: refused at once.
        int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed port makes bind pick a free loopback port; getsockname reads it back, and
        // closing the socket unheard gives a port to connect to in vain.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), size), 0);
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
        ::close(probe);
        ExternalScanner scanner;
        // A failed TCP connect returns the same code as a failed Bluetooth connect and leaves the
        // scanner unconnected.
        EXPECT_EQ(scanner.ConnectTcp(u"127.0.0.1", ntohs(address.sin_port), u"\r", false), -703);
        EXPECT_TRUE(scanner.ErrorText().StartsWith(u"Error connecting the socket: ")) << scanner.ErrorText().ToUtf8();
        EXPECT_FALSE(scanner.Connected());
    }
}

// Both waits are raised to an hour, so a Close that sat out either of them would hang the test.
TEST(ExternalScanner, CloseEndsTheReaderWhateverItWaitsFor) {
    test::TempRoot root;
    // The timing is process-wide, so it is saved here and restored at the end for the tests that
    // follow.
    ExternalScannerTimes saved = ExternalScannerTiming();
    // Waits far longer than any test: Close must not sit them out.
    ExternalScannerTiming().reconnectWaitMs = 3600 * 1000;
    ExternalScannerTiming().firstByteWaitMs = 3600 * 1000;

    // Reopening a port that is not there, between long pauses.
    {
        ExternalScanner scanner;
        ExternalSerialLine line;
        line.portName = u"COM8:";
        // Here the connect returns 0 and starts the reader, which keeps retrying the missing port
        // between reconnect pauses.
        ASSERT_EQ(scanner.ConnectSerial(line, u"\r", true, 3), 0);
        EXPECT_TRUE(scanner.Connected());
        EXPECT_TRUE(scanner.ReaderRunning());
        // Close has to end the reader while it is inside its long pause, and still return 0.
        EXPECT_EQ(scanner.Close(), 0);
        EXPECT_FALSE(scanner.ReaderRunning());
        EXPECT_FALSE(scanner.Connected());
    }
    // Reading a socket whose peer never sends; the object simply goes.
    {
        // One end of the pair serves as the scanner's Bluetooth socket; the test keeps the other
        // end as a peer that sends only two bytes.
        int pair[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        class PairBluetooth final : public BluetoothSocketFactory {
        public:
            explicit PairBluetooth(int fd) : fd_(fd) { SetBluetoothSocketFactory(this); }
            ~PairBluetooth() override { SetBluetoothSocketFactory(nullptr); }
            // Hands out the descriptor once; every later connect gets -1.
            int Connect(std::uint64_t) override { return std::exchange(fd_, -1); }

        private:
            int fd_;
        } bluetooth(pair[0]);
        auto scanner = std::make_unique<ExternalScanner>();
        // The factory ignores the address, so the short "01" is enough to connect.
        ASSERT_EQ(scanner->ConnectBluetooth(u"01", u"\r", false, 1), 0);
        // Two bytes without the terminator leave a partial label and the reader waiting on the
        // socket.
        ASSERT_EQ(::write(pair[1], "12", 2), 2);
        // Destroying the scanner without calling Close must still end the reader; the peer end is
        // closed only afterwards.
        scanner.reset();
        ::close(pair[1]);
    }
    ExternalScannerTiming() = saved;
}

}  // namespace
}  // namespace wc
