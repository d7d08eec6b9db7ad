// The synchronisation action (3) and the project update action (558)
// against the test peer playing the server.
#include "actions/sync_run_actions.h"

#include <gtest/gtest.h>

#include <zip.h>

#include "database_action_fixture.h"
#include "sync/project_tables.h"
#include "sync/sync_context_fixture.h"

namespace wc::test {
namespace {

// Builds one exchange line. It starts with \x02 and the operation, then the table and each value,
// each preceded by \x08, and ends with \x03 and CRLF. For example, Record("A", "CUSTOMERS", {"S1",
// "Server"}) gives "\x02A\x08CUSTOMERS\x08S1\x08Server\x03\r\n".
std::string Record(const std::string& operation, const std::string& table, const std::vector<std::string>& values) {
    std::string line = "\x02" + operation + "\x08" + table;
    for (const std::string& value : values) line += "\x08" + value;
    return line + "\x03\r\n";
}

// A form whose page end the test reads.
class EndingForm : public ProjectForm {
public:
    using ProjectForm::ProjectForm;
    // Records the result code instead of ending a page. Tests reset it to 0 before each run, so 0
    // means the page was not ended.
    void EndPage(int resultCode) override { endedWith = resultCode; }
    int endedWith = 0;
};

// Sets up project version 1.10 in MFTER and two synchronised tables: CUSTOMERS, built in the data
// database from its MFTBC columns, and REMOTE, linked to the second MFODB row. It also adds
// profile 1, whose port is the test peer's.
class SyncRunActionsTest : public SyncContextTest {
protected:
    void SetUp() override {
        SyncContextTest::SetUp();
        Run(*app.ProjectConnection, u"Create Table MFTER (TERPAR TEXT, TERVAL TEXT)");
        Run(*app.ProjectConnection, u"Insert Into MFTER Values('PRJ_VERSION', '1.10')");
        Run(*app.ProjectConnection, u"Insert Into MFODB (ODBIDP, ODBNUM, ODBTYP) Values(1, 0, 1), (2, 1, 1)");
        Run(*app.ProjectConnection, u"Insert Into MFTAB (TABIDO, TABTAB, TABIDP, TABSYN) Values(1, 'CUSTOMERS', 1, "
                                    u"'S'), (2, 'REMOTE', 2, 'S')");
        Run(*app.ProjectConnection,
            u"Insert Into MFTBC Values(1, 'CODE', 1, '10', '0', 1, 1, 'S', 1, '', '', 1), "
            u"(1, 'NAME', 1, '40', '0', 0, 2, 'S', 1, '', '', 1)");
        // CreateProjectTables must return 1 here. The CUSTOMERS it builds takes three values at
        // the insert below; its third column is the M_SYN that the synchronise test reads.
        ASSERT_EQ(CreateProjectTables(app.ProjectConnection.get(), app.DataConnection.get()), 1);
        // REMOTE is created by hand with one unsynchronised row ('N'). The update test relies on
        // this row not blocking an update.
        Run(*app.DataConnection, u"Create Table REMOTE (CODE TEXT, M_SYN TEXT)");
        Run(*app.DataConnection, u"Insert Into REMOTE Values('R1', 'N')");
        Run(*app.DataConnection, u"Insert Into CUSTOMERS Values('C1', 'Ann', 'N')");
        Profile profile;
        profile.port = IntText(peer_.Port());
        AddProfile(profile);
    }

    // Routes the action's error into error_ through context_, joins the pieces, and runs the
    // routine over form_ with a recording reader. It returns the routine's own result.
    int Act(ActionRoutineFunction routine, std::initializer_list<Text> pieces, int id) {
        context_.error = &error_;
        ActionCall call{id, JoinPieces(pieces), &context_};
        RecordingReader reader(form_, call, record_);
        return routine(reader);
    }
    void ExpectError(int code, const std::string& id) {
        EXPECT_EQ(error_.code, code) << error_.message.ToUtf8();
        EXPECT_EQ(error_.errorId.ToUtf8(), id);
    }
    // A zip archive with one entry, as a byte string.
    std::string Package(const std::string& content) {
        // The archive is built on disk with libzip, read back as bytes, and the file is removed.
        const std::filesystem::path path = root_.path() / "built.zip";
        int error = 0;
        zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        // With a last argument of 0, libzip does not free the buffer. The content only has to
        // outlive zip_close, which it does.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        zip_file_add(archive, "Main.WPR", source, ZIP_FL_OVERWRITE);
        zip_close(archive);
        std::string bytes = ReadFile("built.zip");
        std::filesystem::remove(path);
        return bytes;
    }

    Text formPrefix_;
    // formPrefix_ is declared before form_, so it is already constructed when form_ is initialised
    // with it.
    EndingForm form_{app, formPrefix_};
    ReaderRecord record_;
    EventContext context_;
    ActionError error_;
};

// Checks the full synchronise path. The local CUSTOMERS row is sent and the table is named in the
// sent WDD file. The server's row S1 is imported. Both rows end up marked 'Y', and the marker file
// under ToPDA is gone.
TEST_F(SyncRunActionsTest, SynchroniseWritesExchangesImportsAndDeletesTheMarker) {
    WriteFile("ToPDA/TRD_A_B.txt", "marker");
    ServerScript server;
    server.answerFiles = {{"Main.WDF", Record("A", "CUSTOMERS", {"S1", "Server"})}};
    auto peer = ServeSessions(server, 1);
    // The error starts non-zero so that ExpectError(0, "") below shows the action cleared it.
    error_.code = -1;
    Act(SynchronizeAction,
        {u"1", u"SYN(1)", u"1", u"CUSTOMERS\x0005S", u"CUSTOMERS\x0005" u"1\x0005" u"0", u"", u"extra"}, 3);
    // peer.get() must yield true before the server's recorded traffic is read.
    ASSERT_TRUE(peer.get());
    ExpectError(0, "");
    EXPECT_NE(server.received["Main.WDF.LZM"].find(Record("A", "CUSTOMERS", {"C1", "Ann"})), std::string::npos);
    EXPECT_NE(server.received["Main.WDD.LZM"].find("CUSTOMERS"), std::string::npos);
    EXPECT_EQ(Rows(*app.DataConnection, u"Select CODE, M_SYN From CUSTOMERS Order By CODE"), "C1|Y;S1|Y");
    EXPECT_FALSE(Exists("ToPDA/TRD_A_B.txt"));
}

// Each failure id is prefixed with "1.117". For example, a missing profile gives "1.117;3.56;3.4"
// and a non-profile reference gives "1.117;3.56;3.3".
TEST_F(SyncRunActionsTest, SynchroniseFailurePutsItsIdInFront) {
    struct Case {
        const char* name;
        const char16_t* profile;
        int code;
        const char* id;
    } cases[] = {
        {"no such profile", u"SYN(9)", -404, "1.117;3.56;3.4"},
        {"not the profile form", u"9", -403, "1.117;3.56;3.3"},
    };
    for (const Case& c : cases) {
        Act(SynchronizeAction, {u"1", c.profile, u"1", u"", u"", u"", u""}, 3);
        ExpectError(c.code, c.id);
        EXPECT_EQ(error_.message.ToUtf8(), "Error reading synchronization configuration!") << c.name;
    }
}

// Versions compare part by part as numbers, returning 1 when the server is lower, 2 when equal and
// 3 when higher. "1.2" is lower than "1.10" because 2 < 10. A missing part counts as 0 ("1.2"
// equals "1.2.0"). A non-numeric part also counts as 0 ("1.x" equals "1.0"). Leading zeros are
// ignored.
TEST_F(SyncRunActionsTest, VersionsCompareAsNumbers) {
    struct Case {
        const char16_t* server;
        const char16_t* own;
        int result;
    } cases[] = {
        {u"1.2", u"1.10", 1}, {u"1.2.1", u"1.2", 3}, {u"1.2", u"1.2.0", 2}, {u"2", u"1.9.9", 3},
        {u"1.10", u"1.9", 3}, {u"", u"", 2},        {u"1.x", u"1.0", 2},   {u"01.2", u"1.2", 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareProjectVersions(c.server, c.own), c.result)
            << Text(c.server).ToUtf8() << " against " << Text(c.own).ToUtf8();
    }
}

// With protection on and the C1 row still 'N', the update is refused before any frame is read from
// the peer. The page is not ended and the routine returns 0.
TEST_F(SyncRunActionsTest, UpdateRefusesWhileRowsAreUnsynchronised) {
    app.ProtectUnsyncedData = true;
    EXPECT_EQ(Act(ProjectUpdateAction, {u"1", u"SYN(1)", u"1", u"1", u"", u"1", u"1", u"", u""}, 558), 0);
    ExpectError(-111, "1.2113");
    EXPECT_EQ(error_.message.ToUtf8(),
              "Error updating project!\r\nThis is a safety feature from Wendrel to prevent a project update when "
              "there is unsynchronized offline data!\r\nPlease contact your software vendor.");
    EXPECT_EQ(peer_.FramesRead(), 0);
    EXPECT_EQ(form_.endedWith, 0);

    // Once sent, the update goes on; the remote database's table is not looked at.
    Run(*app.DataConnection, u"Update CUSTOMERS Set M_SYN = 'Y'");
    // The archive is placed under ToPDA/Main.WZP for the next call to take.
    WriteFile("ToPDA/Main.WZP", Package("definition"));
    // Once every CUSTOMERS row is 'Y', the check passes even though REMOTE still holds an 'N' row.
    // This call ends the page with 7, whereas the fetched packages in the tests below end it with
    // 6.
    EXPECT_EQ(Act(ProjectUpdateAction, {u"2", u"SYN(1)", u"2", u"1", u"", u"1", u"1", u"", u""}, 558), 1);
    ExpectError(0, "");
    EXPECT_EQ(form_.endedWith, 7);
}

// A version query fetches only \Main.WPV. It stores the server's version as text and the
// comparison as a number: "1.2" against the own "1.10" gives 1, server lower.
TEST_F(SyncRunActionsTest, VersionQueryStoresTheServersVersionAndTheComparison) {
    app.ProtectUnsyncedData = true;  // not looked at for a query
    ServerScript server;
    server.serverFiles = {{"\\Main.WPV", "1.2"}};
    auto peer = ServeSessions(server, 2);
    Act(ProjectUpdateAction, {u"3", u"SYN(1)", u"1", u"1", u"", u"2", u"1", u"VERSION", u"RESULT"}, 558);
    ASSERT_TRUE(peer.get());
    ExpectError(0, "");
    EXPECT_EQ(server.requests, (std::vector<std::string>{"38 N\\Main.WPV", "36 N\\Main.WPV"}));
    EXPECT_EQ(record_.stored[u"VERSION"], (Stored{u"1.2", true}));
    EXPECT_EQ(record_.stored[u"RESULT"], (Stored{u"1", false}));
}

// With no version file served, the query fails with -1 and 1.2118 and stores nothing.
TEST_F(SyncRunActionsTest, VersionQueryWithoutAVersionOnTheServerFails) {
    ServerScript server;
    auto peer = ServeSessions(server, 1);
    Act(ProjectUpdateAction, {u"3", u"SYN(1)", u"1", u"1", u"", u"2", u"1", u"VERSION", u"RESULT"}, 558);
    ASSERT_TRUE(peer.get());
    ExpectError(-1, "1.2118");
    EXPECT_EQ(error_.message.ToUtf8(), "No version found on server");
    EXPECT_TRUE(record_.stored.empty());
}

// A package is kept and the page ended with 6 only when the archive arrives intact. A truncated
// archive, or one with a single changed bit, is refused with -112 and 1.2119, returns 0 and leaves
// no file.
TEST_F(SyncRunActionsTest, UpdateFetchesThePackageAndEndsThePageOnlyWhenItArrivedWhole) {
    // Content that does not compress, so the archive is mostly entry data.
    std::string content;
    // A linear congruential sequence supplies 5000 bytes. Each byte is bits 16 to 23 of the
    // running value, after the char conversion.
    for (unsigned value = 7; content.size() < 5000; value = value * 1103515245u + 12345u) {
        content += static_cast<char>(value >> 16);
    }
    const std::string whole = Package(content);
    struct Case {
        const char* name;
        std::string package;
        int result;
        int endedWith;
        int code;
        const char* id;
    } cases[] = {
        {"whole", whole, 1, 6, 0, ""},
        {"cut short", whole.substr(0, whole.size() - 30), 0, 0, -112, "1.2119"},
        {"one byte changed", whole.substr(0, 100) + char(whole[100] ^ 1) + whole.substr(101), 0, 0, -112, "1.2119"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form_.endedWith = 0;
        ServerScript server;
        server.serverFiles = {{"Main.WZP", c.package}};
        auto peer = ServeSessions(server, 2);
        EXPECT_EQ(Act(ProjectUpdateAction, {u"1", u"SYN(1)", u"1", u"1", u"", u"1", u"1", u"", u""}, 558), c.result);
        ASSERT_TRUE(peer.get());
        EXPECT_EQ(server.requests, (std::vector<std::string>{"38 NMain.WZP", "36 DMain.WZP"}));
        ExpectError(c.code, c.id);
        EXPECT_EQ(form_.endedWith, c.endedWith);
        EXPECT_EQ(Exists("ToPDA/Main.WZP"), c.result == 1);
        // The package is removed so that the next case starts without one.
        std::filesystem::remove(root_.path() / "ToPDA/Main.WZP");
    }
}

// Against the own version 1.10, the package is requested only after the server's version proves
// higher. "1.9" and "1.10.0" stop after the version request, while "1.11" goes on to fetch
// Main.WZP and ends the page with 6.
TEST_F(SyncRunActionsTest, SharedPackageIsFetchedOnlyWhenTheServersVersionIsHigher) {
    struct Case {
        const char* name;
        const char* serverVersion;
        std::vector<std::string> requests;
    } cases[] = {
        {"lower", "1.9", {"38 N\\Main.WPV", "36 N\\Main.WPV"}},
        {"equal", "1.10.0", {"38 N\\Main.WPV", "36 N\\Main.WPV"}},
        {"higher", "1.11", {"38 N\\Main.WPV", "36 N\\Main.WPV", "38 N\\Main.WZP", "36 N\\Main.WZP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form_.endedWith = 0;
        ServerScript server;
        server.serverFiles = {{"\\Main.WPV", c.serverVersion}, {"\\Main.WZP", Package("new")}};
        // The peer serves exactly as many sessions as the case expects requests.
        auto peer = ServeSessions(server, static_cast<int>(c.requests.size()));
        Act(ProjectUpdateAction, {u"1", u"SYN(1)", u"1", u"1", u"", u"2", u"2", u"", u""}, 558);
        ASSERT_TRUE(peer.get());
        EXPECT_EQ(server.requests, c.requests);
        EXPECT_EQ(form_.endedWith, c.requests.size() == 4 ? 6 : 0);
        std::filesystem::remove(root_.path() / "ToPDA/Main.WZP");
    }
}

}  // namespace
}  // namespace wc::test
