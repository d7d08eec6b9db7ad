// The synchronisation run by files against the test peer playing the
// server: what goes out, what comes back, the status lines, and what a
// failed, cancelled or killed run leaves for the next one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <future>

#include "platform/ui/desktop.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/window.h"
#include "support/child_test_process.h"
#include "support/link_test_peer.h"
#include "sync/project_tables.h"
#include "sync/sync_run.h"
#include "sync_context_fixture.h"

namespace wc::test {
namespace {

// Builds one record line of a data file, e.g. Record("A", "CUSTOMERS", {"S1", "x"}) gives
// "\x02A\x08CUSTOMERS\x08S1\x08x\x03\r\n".
std::string Record(const std::string& operation, const std::string& table, const std::vector<std::string>& values) {
    std::string line = "\x02" + operation + "\x08" + table;
    for (const std::string& value : values) line += "\x08" + value;
    return line + "\x03\r\n";
}

class SyncRunTest : public SyncContextTest {
protected:
    // The local CUSTOMERS table holds unsent C1 and C2 and already-sent C0, and the profile's port
    // points at the test peer.
    void SetUp() override {
        SyncContextTest::SetUp();
        Run(*app.ProjectConnection, u"Insert Into MFODB (ODBIDP, ODBNUM, ODBTYP) Values(1, 0, 1)");
        Run(*app.ProjectConnection, u"Insert Into MFTAB (TABIDO, TABTAB, TABIDP, TABSYN) Values(1, 'CUSTOMERS', 1, 'S')");
        Run(*app.ProjectConnection,
            u"Insert Into MFTBC Values(1, 'CODE', 1, '10', '0', 1, 1, 'S', 1, '', '', 1), "
            u"(1, 'NAME', 1, '40', '0', 0, 2, 'S', 1, '', '', 1)");
        ASSERT_EQ(CreateProjectTables(app.ProjectConnection.get(), app.DataConnection.get()), 1);
        Run(*app.DataConnection, u"Insert Into CUSTOMERS Values('C1', 'Ann', 'N'), ('C2', 'Bob', 'N'), "
                                 u"('C0', 'Old', 'Y')");
        Profile profile;
        profile.port = IntText(peer_.Port());
        AddProfile(profile);
        // A successful exchange removes this marker from ToPDA, while a failed one leaves it in
        // place.
        WriteFile("ToPDA/TRD_A_B.txt", "marker");
    }

    // Mode 1 runs by files; the upload entry carries the field S and the download entry the fields
    // 1 and 0.
    std::unique_ptr<SyncProgressDialog> RunContext(bool hidden = true) {
        auto context = MakeContext(u"1", hidden);
        context->runMode = 1;
        context->uploadList = u"CUSTOMERS\x0005S";
        context->downloadList = u"CUSTOMERS\x0005" u"1\x0005" u"0";
        return context;
    }

    std::string Customers() {
        return Rows(*app.DataConnection, u"Select CODE, NAME, M_SYN From CUSTOMERS Order By CODE");
    }

    // The send folder's working folder holds nothing once a run is over:
    // no compression of the data file made while it was written stays.
    bool SendWorkFolderIsEmpty() {
        // With the error_code overload, a folder that does not exist also compares equal to the
        // end iterator, so it counts as empty.
        std::error_code ignored;
        return std::filesystem::directory_iterator(root_.path() / "ToPC" / "Temp", ignored) ==
               std::filesystem::directory_iterator();
    }

};

// The server answers one session with a Main.WDF holding S1 and a "#01"-prefixed file. The sent
// data file must contain C1 and C2 but not the already-sent C0. Locally, every row ends as 'Y'
// with S1 imported and recordCount 1. The extra file lands at the root without its prefix, and
// both the ToPDA marker and ToPC/Main.WDF are gone.
TEST_F(SyncRunTest, ExchangeSendsChangedRowsImportsTheAnswerAndPlacesFiles) {
    ServerScript server;
    server.answerFiles = {{"Main.WDF", Record("A", "CUSTOMERS", {"S1", "From server"})},
                          {"#01readme.txt", "read me"}};
    auto peer = ServeSessions(server, 1);
    auto context = RunContext();
    EXPECT_EQ(context->Execute(u"", u"extra"), 0);
    ASSERT_TRUE(peer.get());

    EXPECT_EQ(context->error.code, 0) << context->error.message.ToUtf8() << " " << context->error.id.ToUtf8();
    EXPECT_EQ(server.requests.back(), "07 1");
    ASSERT_TRUE(server.received.count("Main.WDF.LZM"));
    const std::string sent = server.received["Main.WDF.LZM"];
    EXPECT_NE(sent.find(Record("A", "CUSTOMERS", {"C1", "Ann"})), std::string::npos) << sent;
    EXPECT_NE(sent.find(Record("A", "CUSTOMERS", {"C2", "Bob"})), std::string::npos) << sent;
    EXPECT_EQ(sent.find("C0"), std::string::npos);
    EXPECT_TRUE(server.received.count("Main.WDD.LZM"));
    EXPECT_EQ(Customers(), "C0|Old|Y;C1|Ann|Y;C2|Bob|Y;S1|From server|Y");
    EXPECT_EQ(context->recordCount, 1);
    EXPECT_EQ(ReadFile("readme.txt"), "read me");
    EXPECT_FALSE(Exists("ToPDA/TRD_A_B.txt"));
    EXPECT_FALSE(Exists("ToPC/Main.WDF"));
    EXPECT_TRUE(SendWorkFolderIsEmpty());
    EXPECT_TRUE(messages.empty());
}

// Records the status lines with what was visible when they were written.
class StatusRecordingContext : public SyncProgressDialog {
public:
    // The prefix is the line's position from the first status line, e.g. kSyncStatusLine1Id gives
    // "1:" and the next id "2:".
    void SetStatusLine(int controlId, const Text& text) override {
        SyncProgressDialog::SetStatusLine(controlId, text);
        lines.push_back(std::to_string(controlId - kSyncStatusLine1Id + 1) + ":" + text.ToUtf8());
        if (onWrite) onWrite(text);
    }
    std::vector<std::string> lines;
    std::function<void(const Text&)> onWrite;
};

TEST_F(SyncRunTest, ShownRunWritesItsStepsOnTheTwoLinesAndEndsWithThemEmpty) {
    ServerScript server;
    server.answerFiles = {{"Main.WDF", Record("A", "CUSTOMERS", {"S1", "x"}) + Record("A", "CUSTOMERS", {"S2", "y"})}};
    auto peer = ServeSessions(server, 1);
    StatusRecordingContext context;
    context.app = &app;
    context.profileNumber = u"1";
    context.runMode = 1;
    context.uploadList = u"CUSTOMERS";
    bool pictured = false;
    context.onWrite = [&](const Text& text) {
        if (text != u"Exporting CUSTOMERS" || !context.IsWindowVisible()) return;
        EXPECT_EQ(context.StatusLine(kSyncStatusLine1Id), u"Exporting CUSTOMERS");
        std::filesystem::create_directories("screens");
        pictured = ui::SaveScreenshot("screens/sync-progress-exporting.png");
    };
    EXPECT_EQ(context.Execute(u"", u""), 0);
    ASSERT_TRUE(peer.get());
    EXPECT_EQ(context.error.code, 0) << context.error.message.ToUtf8();
    EXPECT_TRUE(pictured);

    // Gives a line's first position in the record, or -1 when it never appears, so a missing step
    // fails the ordering check.
    auto at = [&](const std::string& line) {
        auto found = std::find(context.lines.begin(), context.lines.end(), line);
        return found == context.lines.end() ? -1 : static_cast<int>(found - context.lines.begin());
    };
    const int reading = at("1:Reading synchronization configuration...");
    const int parameters = at("1:Creating parameter file...");
    const int exporting = at("1:Exporting CUSTOMERS");
    const int communication = at("1:Communication");
    const int count = at("2:N\xC2\xBA of records: 2");
    EXPECT_TRUE(reading >= 0 && reading < parameters && parameters < exporting && exporting < communication &&
                communication < count)
        << ::testing::PrintToString(context.lines);
    ASSERT_GE(context.lines.size(), 2u);
    EXPECT_EQ(context.lines[context.lines.size() - 2], "1:");
    EXPECT_EQ(context.lines.back(), "2:");
}

// A leftover data file holds a "T" record and a C9 row. The peer takes the connection and answers
// identification with false where the successful session below passes true, so the exchange fails
// with -19, id 3.24 and a message starting with "(". The rows go back to 'N', Main.WDF is cut back
// to exactly the earlier content, Main.WDD is gone, the "#01" file is still placed, and the marker
// stays.
TEST_F(SyncRunTest, FailedExchangeGivesTheRowsBackAndCutsTheDataFile) {
    // A data file an earlier run could not send keeps its line.
    const std::string earlier = Record("T", "CUSTOMERS", {"S"}) + Record("A", "CUSTOMERS", {"C9", "Earlier"});
    WriteFile("ToPC/Main.WDF", earlier);
    WriteFile("ToPDA/#01late.txt", "placed anyway");
    auto peer = std::async(std::launch::async, [this] {
        return peer_.Accept() && !peer_.AnswerIdentification(u"link-password", false, u"");
    });
    auto context = RunContext();
    context->Execute(u"", u"");
    EXPECT_TRUE(peer.get());

    EXPECT_EQ(context->error.code, -19);
    EXPECT_EQ(context->error.id, u"3.24");
    EXPECT_EQ(context->error.message.Left(1), u"(");
    EXPECT_EQ(Customers(), "C0|Old|Y;C1|Ann|N;C2|Bob|N");
    EXPECT_EQ(ReadFile("ToPC/Main.WDF"), earlier);
    EXPECT_FALSE(Exists("ToPC/Main.WDD"));
    EXPECT_EQ(ReadFile("late.txt"), "placed anyway");
    EXPECT_TRUE(Exists("ToPDA/TRD_A_B.txt"));
    EXPECT_TRUE(SendWorkFolderIsEmpty());
}

// The named connection does not come up in mode "1", so the run stops with -18 and id 3.23 before
// any data file is written or any row is marked.
TEST_F(SyncRunTest, ConnectionThatDoesNotComeUpStopsBeforeTheExchange) {
    Run(*app.ProjectConnection, u"Update MFSYN Set SYNNOM = 'Office', SYNCMG = '1'");
    auto context = RunContext();
    context->Execute(u"", u"");
    EXPECT_EQ(context->error.code, -18);
    EXPECT_EQ(context->error.message, u"Error activating connection: Office");
    EXPECT_EQ(context->error.id, u"3.23");
    EXPECT_EQ(Customers(), "C0|Old|Y;C1|Ann|N;C2|Bob|N");
    EXPECT_FALSE(Exists("ToPC/Main.WDF"));
}

// Escape is posted to the dialog as soon as the export line appears. The run still returns 0 but
// leaves -20 and id 3.97, no data files, unchanged rows, an empty work folder, and no frame read
// by the peer.
TEST_F(SyncRunTest, EscapeDuringTheRunCancelsItBeforeTheExchange) {
    StatusRecordingContext context;
    context.app = &app;
    context.profileNumber = u"1";
    context.runMode = 1;
    context.uploadList = u"CUSTOMERS";
    context.onWrite = [&context](const Text& text) {
        if (text == u"Exporting CUSTOMERS") {
            ui::PostMessage(context.Handle(), ui::WM_KEYDOWN, ui::VK_ESCAPE, 0);
        }
    };
    EXPECT_EQ(context.Execute(u"", u""), 0);
    EXPECT_EQ(context.error.code, -20);
    EXPECT_EQ(context.error.id, u"3.97");
    EXPECT_EQ(Customers(), "C0|Old|Y;C1|Ann|N;C2|Bob|N");
    EXPECT_FALSE(Exists("ToPC/Main.WDF"));
    EXPECT_FALSE(Exists("ToPC/Main.WDD"));
    EXPECT_TRUE(SendWorkFolderIsEmpty());
    EXPECT_EQ(peer_.FramesRead(), 0);
}

// The server takes the identification and never answers; Escape pressed
// meanwhile ends the wait at once (the profile's time-out would say "no
// answer within 2 s" instead) and the run fails as a failed exchange.
TEST_F(SyncRunTest, EscapeDuringTheExchangeEndsItWithoutWaitingForTheServer) {
    // The Escape goes to a separate small top-level window, not to the dialog, and the shown run
    // still ends its wait on the server.
    ui::Window keys;
    ASSERT_TRUE(keys.CreateTopLevel({0, 0, 10, 10}, ui::WS_POPUP));
    const ui::WindowHandle target = keys.Handle();
    auto peer = std::async(std::launch::async, [this, target] {
        // The peer reads the first frame, then posts Escape and waits for the client to close its
        // side.
        bool read = peer_.Accept() && peer_.Read().ok;
        if (read) ui::PostMessage(target, ui::WM_KEYDOWN, ui::VK_ESCAPE, 0);
        peer_.WaitForClose();
        return read;
    });
    auto context = RunContext(false);
    context->Execute(u"", u"");
    EXPECT_TRUE(peer.get());
    EXPECT_NE(context->error.code, 0);
    EXPECT_NE(context->error.message.Find(u"(cancelled)"), -1) << context->error.message.ToUtf8();
    EXPECT_EQ(Customers(), "C0|Old|Y;C1|Ann|N;C2|Bob|N") << "the rows stay unsent";
}

// Mode 3 skips the exchange and does not read the profile. It imports S7 from ToPDA/Main.WDF and
// marks the local rows 'Y', while the new Main.WDF and Main.WDD stay in ToPC.
TEST_F(SyncRunTest, RunWithoutExchangeImportsWhatWaitsAndKeepsTheDataFile) {
    WriteFile("ToPDA/Main.WDF", Record("A", "CUSTOMERS", {"S7", "Waiting"}));
    auto context = RunContext();
    context->runMode = 3;
    context->profileNumber = u"404";  // not read in this mode
    context->Execute(u"", u"");
    EXPECT_EQ(context->error.code, 0) << context->error.message.ToUtf8();
    EXPECT_EQ(Customers(), "C0|Old|Y;C1|Ann|Y;C2|Bob|Y;S7|Waiting|Y");
    EXPECT_TRUE(Exists("ToPC/Main.WDF"));  // goes with the next exchange
    EXPECT_TRUE(Exists("ToPC/Main.WDD"));
}

// The child half of the test below: a hidden run against the parent's
// server, in the parent's device root.
TEST_F(SyncRunTest, KilledRunChild) {
    // The setting holds the parent's device root and the peer's port, joined by '|'.
    const char* setting = std::getenv("WC_SYNC_RUN_CHILD");
    if (!setting) GTEST_SKIP() << "runs only as the child of AKilledRunLosesNoRowWhenRunAgain";
    std::string value = setting;
    const std::size_t bar = value.find('|');
    // Both connections are closed before the device root changes and are reopened from the
    // parent's folder, so the child works on the parent's files.
    app.DataConnection.reset();
    app.ProjectConnection.reset();
    SetDeviceRoot(value.substr(0, bar));
    app.ProjectConnection = std::make_unique<DatabaseConnection>();
    ASSERT_TRUE(app.ProjectConnection->Open(u"\\Main.WPR", u"", 1000, false));
    app.DataConnection = std::make_unique<DatabaseConnection>();
    ASSERT_TRUE(app.DataConnection->Open(u"\\Main.WDB", u"", 1000, false));
    Run(*app.ProjectConnection, u"Update MFSYN Set SYNPRT = '" + Text::FromUtf8(value.substr(bar + 1)) + u"'");
    // "running" is flushed so the parent's NextLine returns before the run starts.
    std::printf("running\n");
    std::fflush(stdout);
    RunContext()->Execute(u"", u"");
}

// The first session identifies with true and answers each "05" frame with "06" "OK". It reports
// success once a "03" frame naming Main.WDF is followed by "04", and then the child is killed
// mid-transfer. The second run, with C3 added, must send C1, C2 and C3 and leave every local row
// 'Y'.
TEST_F(SyncRunTest, AKilledRunLosesNoRowWhenRunAgain) {
    // The first session: the client is killed while its data file travels.
    auto killer = std::async(std::launch::async, [this] {
        if (!peer_.Accept() || !peer_.AnswerIdentification(u"link-password", true, u"")) return false;
        for (;;) {
            PeerFrame frame = peer_.ReadRequest();
            if (!frame.ok) return false;
            if (frame.code == "03" && frame.payload.find("Main.WDF") != std::string::npos) {
                return peer_.ReadRequest().code == "04";
            }
            if (frame.code == "05") peer_.Send("06", "OK");
        }
    });
    ChildTestProcess child;
    ASSERT_TRUE(child.Start("SyncRunTest.KilledRunChild",
                            "WC_SYNC_RUN_CHILD=" + root_.path().string() + "|" + std::to_string(peer_.Port())));
    std::string line;
    ASSERT_TRUE(child.NextLine(line));
    ASSERT_TRUE(killer.get()) << "the child's data file never reached the server";
    child.Kill();
    ASSERT_TRUE(child.EndedByKill());
    peer_.CloseConnection();

    // Run again, with one more row changed meanwhile: the server gets all.
    Run(*app.DataConnection, u"Insert Into CUSTOMERS Values('C3', 'Cy', 'N')");
    ServerScript server;
    auto peer = ServeSessions(server, 1);
    auto context = RunContext();
    context->Execute(u"", u"");
    ASSERT_TRUE(peer.get());
    EXPECT_EQ(context->error.code, 0) << context->error.message.ToUtf8();
    const std::string sent = server.received["Main.WDF.LZM"];
    for (const char* code : {"C1", "C2", "C3"}) {
        // Searching with a separator on both sides matches the code as a whole field.
        EXPECT_NE(sent.find("\x08" + std::string(code) + "\x08"), std::string::npos) << code << " lost: " << sent;
    }
    EXPECT_EQ(Customers(), "C0|Old|Y;C1|Ann|Y;C2|Bob|Y;C3|Cy|Y");
}

}  // namespace
}  // namespace wc::test
