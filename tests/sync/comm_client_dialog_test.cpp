// The server command dialog: which operation a command word runs, shown or
// without a window, against the test peer on loopback.
#include <gtest/gtest.h>

#include <future>

#include "platform/ui/desktop.h"
#include "support/link_test_peer.h"
#include "sync/comm_client_dialog.h"
#include "sync_context_fixture.h"

namespace wc::test {
namespace {

// Fixture that aims every command at the loopback test peer peer_ and scripts the peer's side of
// one exchange on another thread.
class CommClientDialogTest : public SyncContextTest {
protected:
    // Fills every link field the dialog passes on. The password must match the one the peer checks
    // in AnswerIdentification, or identification fails. The default link type 3 really connects to
    // the peer, while type 0 never does.
    CommandRequest Request(const Text& word, int linkType = 3) {
        CommandRequest request;
        request.app = &app;
        request.commandWord = word;
        request.link.linkType = linkType;
        request.link.server = u"127.0.0.1";
        request.link.port = peer_.Port();
        request.link.timeout = 2;
        request.link.receiveFolder = u"\\ToPDA";
        request.link.sendFolder = u"\\ToPC";
        request.link.productCode = u"WC40";
        request.link.terminalNumber = 7;
        request.link.clientText = u"003abc_V4.0.0";
        request.link.deviceIdentifier = u"00000000000001";
        request.link.password = u"link-password";
        return request;
    }
    // The peer answers one PING with the reply text.
    std::future<bool> ServePing(const std::string& answer) {
        // The peer runs on its own thread so that RunCommand can connect from this one. The future
        // yields false at the first step the peer sees go wrong.
        return std::async(std::launch::async, [this, answer] {
            if (!peer_.Accept() || !peer_.AnswerIdentification(u"link-password", true, u"")) return false;
            PeerFrame ping = peer_.ReadRequest();
            // The chain stops at the first false, so a request that is not code "30" with payload
            // "PING" gets no "31" reply and the client gets no answer.
            return ping.code == "30" && ping.payload == "PING" && peer_.Send("31", answer) && peer_.AnswerEnd();
        });
    }
};

// Matching ignores case but nothing else: "GET SERVER INFO" with spaces, the unknown "SYNC" and
// the empty word find no handler and give -1.
TEST_F(CommClientDialogTest, CommandWordsAreComparedInUpperCase) {
    // Link type 0 makes every link operation answer 1 at once, so the result
    // tells whether a handler ran (1) or none did (-1).
    struct Case {
        const char16_t* word;
        int result;
    } cases[] = {
        {u"sincronize", 1}, {u"Sincronize", 1}, {u"ONLINEREQUEST", 1}, {u"SendFile", 1},
        {u"getfile", 1},    {u"LISTFILES", 1},  {u"PrintPdf", 1},      {u"ping", 1},
        {u"get_server_info", 1}, {u"HTTP_REQUEST", 1}, {u"GET SERVER INFO", -1}, {u"SYNC", -1}, {u"", -1},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh dialog with link type 0, so no case opens a connection.
        CommClientDialog command(Request(c.word, 0));
        EXPECT_EQ(command.RunCommand(), c.result) << Text(c.word).ToUtf8();
    }
    // The peer must have read no frame at all, which shows that type 0 handlers never touched the
    // network.
    EXPECT_EQ(peer_.FramesRead(), 0);
}

TEST_F(CommClientDialogTest, PingOfAnUnreachableServerSucceedsWithoutReply) {
    CommandRequest request = Request(u"PING");
    {
        // The peer is made and destroyed inside the block, so its port is known to have no
        // listener when the command runs.
        LinkTestPeer closed;
        request.link.port = closed.Port();
    }  // nobody listens there any more
    // It starts true so that the test sees the command clear it, rather than leave it as it was.
    bool replied = true;
    request.pingReply = &replied;
    CommClientDialog command(request);
    // A PING that reaches no server still returns 0, and only the reply flag tells the two
    // outcomes apart.
    EXPECT_EQ(command.RunCommand(), 0);
    EXPECT_FALSE(replied);
}

// Records the status lines the link writes into the shown dialog.
class RecordingCommand : public CommClientDialog {
public:
    using CommClientDialog::CommClientDialog;
    void SetStatusLine(int controlId, const Text& text) override {
        // Lines are recorded only while the window is visible, so a hidden run leaves shownLines
        // empty. The base call runs either way, so the dialog behaves as usual.
        if (IsWindowVisible()) shownLines.push_back(std::to_string(controlId) + " " + text.ToUtf8());
        CommClientDialog::SetStatusLine(controlId, text);
    }
    std::vector<std::string> shownLines;
};

TEST_F(CommClientDialogTest, ShownCommandGivesWhatTheHiddenOneGivesAndShowsItsProgress) {
    // Runs the same PING hidden and then shown. Each round needs its own ServePing, because one
    // call serves one session.
    for (bool shown : {false, true}) {
        auto peer = ServePing("PING REPLY");
        CommandRequest request = Request(u"Ping");
        request.shown = shown;
        bool replied = false;
        request.pingReply = &replied;
        RecordingCommand command(request);
        EXPECT_EQ(command.RunCommand(), 0) << shown;
        EXPECT_TRUE(replied) << shown;
        EXPECT_TRUE(peer.get()) << shown;
        EXPECT_EQ(command.LastError(), Text()) << shown;
        // Status lines must appear exactly when the dialog is shown, and never for the hidden run.
        EXPECT_EQ(command.shownLines.empty(), !shown);
        // After RunCommand no window remains in either mode.
        EXPECT_EQ(command.Handle(), ui::WindowHandle::None);
    }
}

TEST_F(CommClientDialogTest, FailedCommandKeepsTheLinksErrorText) {
    auto peer = std::async(std::launch::async, [this] {
        // The peer refuses identification, so the future is true only if the client connected and
        // got the refusal.
        return peer_.Accept() && !peer_.AnswerIdentification(u"link-password", false, u"");
    });
    CommandRequest request = Request(u"GET_SERVER_INFO");
    link::ServerInfo info;
    request.serverInfo = &info;
    CommClientDialog command(request);
    // Any nonzero result is a failure here. The link's error text must then stay available through
    // LastError.
    EXPECT_NE(command.RunCommand(), 0);
    EXPECT_TRUE(peer.get());
    EXPECT_FALSE(command.LastError().IsEmpty());
}

}  // namespace
}  // namespace wc::test

namespace wc::test {
namespace {

// Takes one picture of the screen once the bar is past the half, and reads
// the bar's two ends there.
class PictureTakingCommand : public CommClientDialog {
public:
    using CommClientDialog::CommClientDialog;
    void SetPosition(int position) override {
        CommClientDialog::SetPosition(position);
        ui::Window* bar = GetDlgItem(kCommProgressBarId);
        // Runs at every progress step, but the picture is taken once, at the first position from
        // 50 to 90 while the bar is visible.
        if (taken || position < 50 || position > 90 || !bar || !bar->IsWindowVisible()) return;
        taken = true;
        const ui::Rect r = bar->GetWindowRect();
        ui::ScreenPixelsLock lock;
        // Samples 4 pixels in from each end at the bar's vertical middle. Past the half the left
        // end is filled and the right end is not, so the two colours must differ.
        filledEnd = ui::ScreenPixels().GetPixel(r.left + 4, (r.top + r.bottom) / 2);
        emptyEnd = ui::ScreenPixels().GetPixel(r.right - 4, (r.top + r.bottom) / 2);
        lines = StatusLine(kCommStatusLine1Id).ToUtf8() + "|" + StatusLine(kCommStatusLine2Id).ToUtf8();
        std::filesystem::create_directories("screens");
        saved = ui::SaveScreenshot("screens/command-dialog-fetching.png");
    }
    bool taken = false;
    bool saved = false;
    ui::ColorRef filledEnd = 0;
    ui::ColorRef emptyEnd = 0;
    std::string lines;
};

TEST_F(CommClientDialogTest, ShownFetchMovesTheBarAndWritesTheLines) {
    std::string content;
    // Builds 40000 bytes from a fixed recurrence seeded with 3, keeping bits 16 to 23 of each
    // unsigned value, which wraps modulo 2^32. The file is the same on every run.
    for (unsigned value = 3; content.size() < 40000; value = value * 1103515245u + 12345u) {
        content += static_cast<char>(value >> 16);
    }
    ServerScript server;
    server.serverFiles = {{"big.bin", content}};
    auto peer = ServeSessions(server, 1);
    CommandRequest request = Request(u"GETFILE");
    request.shown = true;
    request.fileSource = u"big.bin";
    request.fileDestination = u"\\ToPDA\\big.bin";
    request.transferMode = 1;
    PictureTakingCommand command(request);
    EXPECT_EQ(command.RunCommand(), 0) << command.LastError().ToUtf8();
    ASSERT_TRUE(peer.get());
    // The fetched file lands under the root's ToPDA folder, the host form of fileDestination.
    EXPECT_EQ(ReadFile("ToPDA/big.bin"), content);
    ASSERT_TRUE(command.taken);
    EXPECT_TRUE(command.saved);
    EXPECT_NE(command.filledEnd, command.emptyEnd);
    // Not just the separator, so at least one status line held text when the picture was taken.
    EXPECT_NE(command.lines, "|");
}

}  // namespace
}  // namespace wc::test
