// Actions 109 to 114, 130 to 132 and 210: an FTP session of the application
// state against pyftpdlib, on the client's own engine (plain and explicit
// TLS) and on the platform path.
#include <fstream>

#include "actions/action_families.h"
#include "comms/ftp/ftp_session.h"
#include "comms/ftp_test_server.h"
#include "database_action_fixture.h"
#include "foundation/text_cipher.h"
#include "interpreter/actions.h"
#include "support/test_ca.h"

namespace wc {
namespace {

using test::FtpTestServer;

class FtpActionsTest : public test::DatabaseActionTest {
protected:
    void SetUp() override {
        test::DatabaseActionTest::SetUp();
        ASSERT_TRUE(certificates_.ok());
        RegisterFtpActions();
    }
    void TearDown() override { ftp::FtpSessionOf(state_).Close(); }

    // Builds the call from the pieces and the action number, wraps state_ in a ProjectForm under
    // formPrefix_, and runs the routine registered for that number. The RecordingReader writes
    // what the action stores into record_.
    void Do(int number, std::initializer_list<Text> pieces) {
        ActionCall call = Call(pieces, number);
        test::ProjectForm form(state_, formPrefix_);
        test::RecordingReader reader(form, call, record_);
        RoutineOf(number)(reader);
    }
    // Runs action 109 against the test server's port as user alice. The password is enciphered
    // with StoredPasswordKey. The sixth piece is the kind: "3" is the client's own engine in plain
    // mode, "2" is explicit TLS, "0" is the platform path, and "5" is refused as SSH.
    void Connect(const char* kind, const char* password = FtpTestServer::kPassword, const char* host = "127.0.0.1") {
        Do(109, {Text::FromAscii(host), IntText(server_.port()), u"alice",
                 EncipherText(Text::FromAscii(password), StoredPasswordKey()), u"2", Text::FromAscii(kind), u"", u"0",
                 u"", u""});
    }
    // Uses operator[], so asking for a reference that was never stored inserts an empty entry and
    // returns an empty value.
    Text Stored(const Text& reference) { return stored_[reference].value; }
    void Write(const Text& devicePath, const std::string& bytes) {
        std::filesystem::create_directories(Host(devicePath).parent_path());
        std::ofstream(Host(devicePath), std::ios::binary) << bytes;
    }
    // Writes straight into the server's home folder without going through FTP, so listings and
    // downloads see the files at once.
    void WriteRemote(const std::filesystem::path& relative, const std::string& bytes) {
        std::filesystem::create_directories((server_.Home() / relative).parent_path());
        std::ofstream(server_.Home() / relative, std::ios::binary) << bytes;
    }

    test::TestCertificates certificates_;
    FtpTestServer server_;
};

// Every action except 109 and 114 fails with -1303, its own id and the same message while no
// session is open. Action 114 sets no error of its own.
TEST_F(FtpActionsTest, EveryActionNeedsASessionAndCloseLeavesTheError) {
    struct Case {
        int action;
        const char* id;
    } cases[] = {{111, "1.425"}, {112, "1.427"}, {110, "1.423"}, {113, "1.430"},
                 {130, "1.447"}, {131, "1.449"}, {132, "1.452"}, {210, "1.774"}};
    for (const Case& c : cases) {
        // Four pieces are enough for every action in the table; the VAR pieces are only there for
        // the actions that store results.
        Do(c.action, {u"a", u"b", u"VAR(1)", u"VAR(2)"});
        ExpectError(-1303, c.id);
        EXPECT_EQ(error_.message, u"No active connection!");
    }
    // The error kept here is the one left by action 210 at the end of the loop (1.774), not one
    // that action 114 made.
    Do(114, {});
    ExpectError(-1303, "1.774");
    // Kind "5" is refused with -1301 before any connection is tried.
    Do(109, {u"127.0.0.1", u"21", u"u", u"", u"0", u"5"});
    ExpectError(-1301, "1.2244");
    EXPECT_EQ(error_.message, u"SSH FTP not supported on this WClient!");
}

TEST_F(FtpActionsTest, OwnPathSessionMovesFilesAndListsThroughSubdirectories) {
    ASSERT_TRUE(server_.Start(certificates_, {})) << server_.Log();
    // A wrong password gives -1301 and 1.1940, and no half-open session is left behind.
    Connect("3", "wrong");
    ExpectError(-1301, "1.1940");
    EXPECT_FALSE(ftp::FtpSessionOf(state_).IsOpen());
    Connect("3");
    ExpectSuccess();
    EXPECT_EQ(ftp::FtpSessionOf(state_).remoteSeparatorKind, ftp::kSeparatorSlash);

    std::string bytes;
    // 9000 bytes that cycle through the values 0 to 250. The comparison only passes if the
    // transfer keeps every byte unchanged.
    for (int i = 0; i < 9000; ++i) bytes += static_cast<char>(i % 251);
    Write(u"\\out\\a.bin", bytes);
    Do(130, {u"in"});
    ExpectSuccess();
    // A third piece of "0" refuses an existing target, as the next call shows.
    Do(112, {u"\\out\\a.bin", u"in\\a.bin", u"0", u"1"});   // the backslash becomes the server's slash
    ExpectSuccess();
    EXPECT_TRUE(test::ReadWholeFile(server_.Home() / "in" / "a.bin") == bytes);
    Do(112, {u"\\out\\a.bin", u"in/a.bin", u"0", u"1"});
    ExpectError(-1304, "1.1944");
    EXPECT_EQ(error_.message, u"Remote file already exists!");
    // Action 111 downloads to a local path. A local path written with "/" works once the folder
    // exists, and the same file written with "\\" is found at the call below.
    Do(111, {u"in/a.bin", u"/back/a.bin", u"0", u"1"});
    ExpectError(-1304, "1.1943");   // the local folder is missing
    std::filesystem::create_directories(Host(u"\\back"));
    Do(111, {u"in/a.bin", u"/back/a.bin", u"0", u"1"});
    ExpectSuccess();
    EXPECT_TRUE(test::ReadWholeFile(Host(u"\\back\\a.bin")) == bytes);
    Do(111, {u"in/a.bin", u"\\back\\a.bin", u"0", u"1"});
    ExpectError(-1304, "1.1943");
    EXPECT_EQ(error_.message, u"Local file already exists!");

    // Action 113 stores "1" when the remote file exists and "0" when it does not.
    Do(113, {u"in/a.bin", u"VAR(1)"});
    ExpectSuccess();
    EXPECT_EQ(Stored(u"VAR(1)"), u"1");
    Do(113, {u"in/none.bin", u"VAR(1)"});
    EXPECT_EQ(Stored(u"VAR(1)"), u"0");
    Do(132, {u"in/a.bin", u"in/b.bin"});
    ExpectSuccess();
    EXPECT_TRUE(std::filesystem::exists(server_.Home() / "in" / "b.bin"));

    WriteRemote("top.txt", "t");
    WriteRemote("skip.csv", "s");
    WriteRemote("sub/c.txt", "c");
    WriteRemote("sub/deep/d.txt", "d");
    // Pieces are: pattern, recursive flag, list reference, count reference and separator; "<124>"
    // joins the names with "|". Files in the current folder come before files in subfolders, paths
    // are relative to the current folder, and skip.csv does not match.
    Do(210, {u"*.txt", u"1", u"VAR(2)", u"VAR(3)", u"<124>"});
    ExpectSuccess();
    EXPECT_EQ(Stored(u"VAR(2)"), u"top.txt|sub/c.txt|sub/deep/d.txt");
    EXPECT_EQ(Stored(u"VAR(3)"), u"3");
    // Without recursion, a folder name lists that folder's entries by their bare names.
    Do(210, {u"sub", u"0", u"VAR(2)", u"VAR(3)", u""});
    EXPECT_EQ(Stored(u"VAR(2)"), u"c.txt");
    // No match still counts as success: the list is empty and the count is 0.
    Do(210, {u"*.none", u"0", u"VAR(2)", u"VAR(3)", u""});
    ExpectSuccess();
    EXPECT_EQ(Stored(u"VAR(2)"), u"");
    EXPECT_EQ(Stored(u"VAR(3)"), u"0");

    Do(110, {u"\\in"});
    ExpectSuccess();
    // After the rename at action 132, b.bin is the only file in "in", so deleting it leaves the
    // folder empty. The trailing slash then makes action 131 remove that folder.
    Do(131, {u"b.bin "});
    ExpectSuccess();
    Do(110, {u"/"});
    Do(131, {u"in/"});
    ExpectSuccess();
    EXPECT_FALSE(std::filesystem::exists(server_.Home() / "in"));
    Do(131, {u"in/"});
    ExpectError(-1304, "1.1947");

    // The separator kinds: 1 writes every "/" as "\\", 0 leaves the path.
    ftp::FtpSessionOf(state_).remoteSeparatorKind = ftp::kSeparatorBackslash;
    // With the backslash kind, "x/y" reaches the server as the single name "x\\y", which makes one
    // folder with a backslash in its name.
    Do(130, {u"x/y"});
    ExpectSuccess();
    EXPECT_TRUE(std::filesystem::is_directory(server_.Home() / "x\\y"));
    ftp::FtpSessionOf(state_).remoteSeparatorKind = ftp::kSeparatorUnknown;
    Do(130, {u"p\\q"});
    EXPECT_TRUE(std::filesystem::is_directory(server_.Home() / "p\\q"));
    Do(131, {u"in/"});
    ExpectError(-1304, "1.1947");

    // Closing keeps the -1304 left by the failed removal above. After that, action 111 reports
    // that no connection is open.
    Do(114, {});
    ExpectError(-1304, "1.1947");
    Do(111, {u"top.txt", u"\\back\\t.txt", u"1", u"1"});
    ExpectError(-1303, "1.425");
}

TEST_F(FtpActionsTest, RecursiveListingStopsAtItsDepthBound) {
    ASSERT_TRUE(server_.Start(certificates_, {})) << server_.Log();
    std::filesystem::path deep;
    // 34 nested folders go past the 32-level bound. The listing fails before the list reference is
    // written.
    for (int i = 0; i < 34; ++i) deep /= "d";
    WriteRemote(deep / "x.txt", "x");
    Connect("3");
    ExpectSuccess();
    Do(210, {u"*.txt", u"1", u"VAR(2)", u"VAR(3)", u""});
    ExpectError(-1304, "1.1950");
    EXPECT_EQ(error_.message, u"Error listing files!\r\nThe folders go deeper than 32 levels!");
    EXPECT_EQ(stored_.count(u"VAR(2)"), 0u);
}

TEST_F(FtpActionsTest, ExplicitTlsTrustsTheCaOfTheSettings) {
    ASSERT_TRUE(server_.Start(certificates_, {.tls = true, .masquerade = "", .noMlsd = false, .onlyAuthSsl = false}))
        << server_.Log();
    Connect("2", FtpTestServer::kPassword, test::LoopbackHost());
    // The second connect succeeds right after WClient.ini is written. So the [TLS] CaFile setting,
    // resolved as a device path, is read at connect time.
    ExpectError(-1301, "1.1940");   // the system's store does not know the test CA
    std::filesystem::copy_file(certificates_.CaFile(), Host(u"\\test-ca.pem"));
    Write(state_.ProgramFolder + u"\\WClient.ini", "[TLS]\r\nCaFile=\\test-ca.pem\r\n");
    Connect("2", FtpTestServer::kPassword, test::LoopbackHost());
    ExpectSuccess();
    Write(u"\\out\\s.txt", "secret data\r\n");
    // A round trip of text with CRLF line ends; the bytes are compared exactly.
    Do(112, {u"\\out\\s.txt", u"s.txt", u"1", u"0"});
    ExpectSuccess();
    Do(111, {u"s.txt", u"\\s-back.txt", u"1", u"0"});
    ExpectSuccess();
    EXPECT_EQ(test::ReadWholeFile(Host(u"\\s-back.txt")), "secret data\r\n");
}

TEST_F(FtpActionsTest, PlatformPathKeepsItsOwnRulesAndErrors) {
    ASSERT_TRUE(server_.Start(certificates_, {})) << server_.Log();
    // The platform path reports its own id, 1.422, with the platform's code in brackets, and the
    // message must not contain the password.
    Connect("0", "wrong");
    ExpectError(-1301, "1.422");
    EXPECT_TRUE(error_.message.EndsWith(u"(12015)")) << error_.message.ToUtf8();
    EXPECT_EQ(error_.message.Find(u"wrong"), -1);
    Connect("0");
    ExpectSuccess();

    WriteRemote("here.txt", "h");
    Write(u"\\up.txt", "up");
    // The third piece decides overwriting. "0" refuses and leaves the remote "h" unchanged; "1" at
    // the next call replaces it with "up".
    Do(112, {u"\\up.txt", u"here.txt", u"0", u"1"});
    ExpectError(-1304, "1.428");
    EXPECT_EQ(error_.message, u"File already exists!");
    EXPECT_EQ(test::ReadWholeFile(server_.Home() / "here.txt"), "h");
    Do(112, {u"\\up.txt", u"here.txt", u"1", u"1"});
    ExpectSuccess();
    EXPECT_EQ(test::ReadWholeFile(server_.Home() / "here.txt"), "up");
    Do(111, {u"here.txt", u"\\up.txt", u"0", u"1"});
    ExpectError(-1304, "1.426");
    EXPECT_EQ(error_.message, u"The file exists.(80)");
    Do(113, {u"missing.txt", u"VAR(1)"});
    ExpectSuccess();
    EXPECT_EQ(Stored(u"VAR(1)"), u"0");

    std::filesystem::create_directories(server_.Home() / "old");
    // The trailing "/ " makes action 131 remove the folder.
    Do(131, {u"old/ "});
    ExpectSuccess();
    EXPECT_FALSE(std::filesystem::exists(server_.Home() / "old"));
    // A failed delete passes on the server's 550 reply inside the platform's message.
    Do(131, {u"gone.txt"});
    ExpectError(-1304, "1.451");
    EXPECT_TRUE(error_.message.StartsWith(u"An extended error was returned from the server.\n550 "))
        << error_.message.ToUtf8();

    // The subdirectories of the current directory are searched with the
    // pattern's folder: data/*.csv and the subdirectory data give data/data/*.csv.
    WriteRemote("data/a.CSV", "a");
    WriteRemote("data/b.txt", "b");
    WriteRemote("data/data/c.csv", "c");
    std::filesystem::remove(server_.Home() / "here.txt");
    // Matching ignores case, so a.CSV matches *.csv. Files in the current folder are listed
    // without a folder, and "<13><10>" joins the names with CRLF.
    Do(210, {u"data/*.csv", u"1", u"VAR(2)", u"VAR(3)", u"<13><10>"});
    ExpectSuccess();
    EXPECT_EQ(Stored(u"VAR(2)"), u"a.CSV\r\ndata/c.csv");
    EXPECT_EQ(Stored(u"VAR(3)"), u"2");
}

}  // namespace
}  // namespace wc
