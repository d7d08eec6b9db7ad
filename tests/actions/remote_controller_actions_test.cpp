// Actions 302 and 303: the remote controller's settings file written from a
// TCP/IP profile and the program started, and the end file that stops it.
// The program is a small script that reports through a named pipe how it
// was started and whether an end file was lying there.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "foundation/ini_file.h"
#include "sync_profile_fixture.h"

namespace wc {
namespace {

namespace fs = std::filesystem;

// The key the test enciphers the profile's password with to predict the stored Password setting;
// the check only passes if the action enciphers with this same key.
constexpr char16_t kControllerKey[] = u"Rc4Lm8Qz2Tw6Yp1Hn5Vx9";

// Every test starts with a program folder on the host, three sync profiles and the remote
// controller routines registered; pipe_ holds the read end of the program's named pipe once a test
// installs the program.
class RemoteControllerActionsTest : public test::SyncProfileActionTest {
protected:
    void SetUp() override {
        SyncProfileActionTest::SetUp();
        RegisterRemoteControllerActions();
        state_.ProgramFolder = u"\\Program";
        fs::create_directories(Host(u"\\Program"));
        // Profile 1 is the full TCP/IP profile whose columns the start test expects back as
        // settings; profile 0 has a different server, so a fall to profile 0 can be told apart;
        // profile 2 has type 1, which the refusal test expects rejected as not TCP/IP.
        AddSyncProfile(1, {{"SYNTIP", "3"}, {"SYNSRV", "srv.example"}, {"SYNPRT", "7001"}, {"SYNMPW", "s3cret"},
                           {"SYNTMO", "30"}, {"SYNTNT", "3"}, {"SYNTMW", "100"}, {"SYNNOM", "Work"},
                           {"SYNENC", "1"}});
        AddSyncProfile(0, {{"SYNTIP", "3"}, {"SYNSRV", "zero.example"}});
        AddSyncProfile(2, {{"SYNTIP", "1"}, {"SYNSRV", "serial"}});
    }
    void TearDown() override {
        // Only a test that called InstallProgram has a pipe to close; the -1 start value marks the
        // others.
        if (pipe_ >= 0) close(pipe_);
    }

    // The program: writes its argument and "stale" or "clear" (whether the
    // end file was there) into a named pipe the test reads.
    void InstallProgram() {
        const fs::path fifo = Host(u"\\Program") / "started.fifo";
        // The FIFO must exist before the script runs, or its echo would create a plain file that
        // the test never reads.
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // Non-blocking, so this open returns at once without a writer; the script's later open for
        // writing then finds a reader waiting.
        pipe_ = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(pipe_, 0);
        const fs::path program = Host(u"\\Program") / "QOR_Remote_Controller.exe";
        // The script checks for the end file at the moment it starts, so "clear" shows the action
        // removed a leftover end file before launching it; it also echoes its first argument, so
        // the test sees how it was called.
        std::ofstream(program) << "#!/bin/sh\nif [ -e '" << EndFile().string() << "' ]; then e=stale; else e=clear; fi\n"
                               << "echo \"$1 $e\" > '" << fifo.string() << "'\n";
        // owner_all gives the owner read, write and execute, so the action can run the script.
        fs::permissions(program, fs::perms::owner_all);
    }
    // What the program reported, or "" when it did not within the bound.
    std::string Started() {
        // Collects bytes until a whole line arrives, the writer closes after sending something, or
        // poll waits five seconds with nothing readable; on such a timeout it returns what came so
        // far, possibly "".
        std::string said;
        for (;;) {
            pollfd ready{pipe_, POLLIN, 0};
            if (poll(&ready, 1, 5000) <= 0) return said;
            char buffer[64];
            ssize_t got = read(pipe_, buffer, sizeof buffer);
            if (got > 0) said.append(buffer, static_cast<std::size_t>(got));
            if (!said.empty() && said.back() == '\n') return said;
            // read gives 0 when no writer holds the pipe; that ends the wait only once some text
            // has arrived, so an end of file seen before the script opens the pipe keeps the loop
            // going.
            if (got == 0 && !said.empty()) return said;
        }
    }

    fs::path Settings() { return Host(u"\\Program\\QOR_Remote_Controller.ini"); }
    fs::path EndFile() { return Host(u"\\Program") / "QOR_Remote_Controller.end"; }
    // Reads a key of the Config section through IniFile, with "<missing>" for an absent key so
    // that an absent key fails its comparison instead of matching "".
    Text Setting(const Text& key) {
        IniFile ini;
        ini.SetFileName(u"\\Program\\QOR_Remote_Controller.ini");
        return ini.ReadValue(u"Config", key, u"<missing>");
    }

    int pipe_ = -1;
};

TEST_F(RemoteControllerActionsTest, AStartWritesTheSettingsAndStartsTheProgram) {
    InstallProgram();
    // An empty end file is placed first, so the start must remove it for the script to report
    // "clear".
    std::ofstream(EndFile()) << "";
    // evaluate_ maps expression texts to values: "SYN(ONE)" therefore names profile 1, and REFRESH
    // and QUALITY give 250 and 75, both inside their bounds.
    evaluate_.values = {{u"ONE", u"1"}, {u"REFRESH", u"250"}, {u"QUALITY", u"75"}};
    Do(302, {u"SYN(ONE)", u"REFRESH", u"QUALITY", u""});
    ExpectSuccess();
    // "START" is the argument the action passes to the program.
    EXPECT_EQ(Started(), "START clear\n") << "a stale end file is removed before the start";

    const std::string bytes = FileBytes(Settings());
    ASSERT_GE(bytes.size(), 2u);
    // FF FE is the little-endian UTF-16 byte-order mark; the raw bytes are checked before IniFile
    // reads the file.
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE") << "UTF-16 with its byte-order mark";
    const std::pair<const char16_t*, const char16_t*> expected[] = {
        {u"Terminal", u"42"}, {u"Server", u"srv.example"}, {u"Port", u"7001"},        {u"Encrypted", u"1"},
        {u"Timeout", u"30"},  {u"Tries", u"3"},             {u"Timewait", u"100"},     {u"Connection", u"Work"},
        {u"Refresh Interval", u"250"}, {u"JPG Quality", u"75"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(Setting(key), Text(value)) << Text(key).ToUtf8();
    // The password is not written as given: the expected value is the profile's password
    // enciphered with kControllerKey.
    EXPECT_EQ(Setting(u"Password"), EncipherText(u"s3cret", kControllerKey));
}

// Refresh 0 or -5 is written as 1000 and quality 0 or -5 as 1; quality 150 is cut to 100, while
// refresh 300 and 250 pass unchanged.
TEST_F(RemoteControllerActionsTest, RefreshAndQualityAreKeptInTheirBounds) {
    evaluate_.values = {{u"ZERO", u"0"}, {u"NEGATIVE", u"-5"}, {u"HIGH", u"150"}};
    struct Case {
        const char* name;
        Text refresh;
        Text quality;
        const char16_t* writtenRefresh;
        const char16_t* writtenQuality;
    } cases[] = {
        {"nothing given", u"ZERO", u"ZERO", u"1000", u"1"},
        {"below nothing", u"NEGATIVE", u"NEGATIVE", u"1000", u"1"},
        {"quality above 100", u"300", u"HIGH", u"300", u"100"},
        {"in bounds", u"250", u"100", u"250", u"100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Do(302, {u"SYN(1)", c.refresh, c.quality, u""});
        // No program is installed: the settings are written all the same.
        ExpectError(-4, "1.1095");
        EXPECT_NE(error_.message.ToUtf8().find("Error executing QOR_Remote_Controller.exe!\r\n"), std::string::npos);
        EXPECT_EQ(Setting(u"Refresh Interval"), Text(c.writtenRefresh));
        EXPECT_EQ(Setting(u"JPG Quality"), Text(c.writtenQuality));
    }
}

TEST_F(RemoteControllerActionsTest, OtherSectionsStayAndTheKeysAreRewritten) {
    // Written as plain bytes with another section and an extra Config key, to show the action
    // updates keys in place instead of replacing the file.
    std::ofstream(Settings(), std::ios::binary) << "[Viewer]\r\nZoom=2\r\n[Config]\r\nServer=old\r\nOwn=kept\r\n";
    // "SYN()" gives no number and selects profile 0; refresh and quality 0 fall to their lower
    // bounds.
    Do(302, {u"SYN()", u"0", u"0", u""});
    EXPECT_EQ(Setting(u"Server"), u"zero.example") << "an empty profile expression selects profile 0";
    Do(302, {u"SYN(1)", u"0", u"0", u""});
    EXPECT_EQ(Setting(u"Server"), u"srv.example");
    // Own is no key the action writes, so it survives the rewrite.
    EXPECT_EQ(Setting(u"Own"), u"kept");
    IniFile ini;
    ini.SetFileName(u"\\Program\\QOR_Remote_Controller.ini");
    EXPECT_EQ(ini.ReadValue(u"Viewer", u"Zoom", u""), u"2");
}

TEST_F(RemoteControllerActionsTest, AProfileThatCannotServeWritesNothing) {
    struct Case {
        const char* name;
        Text profile;
        int code;
        const char* id;
        const char* message;
    } cases[] = {
        {"not TCP/IP", u"SYN(2)", -405, "1.1094", "The specified synchronization profile is not TCP/IP type!"},
        {"no such profile", u"SYN(9)", -404, "1.1093", "The specified synchronization profile was not found!"},
        {"not a number", u"SYN(x y)", -403, "1.1092",
         "Error reading synchronization profile information!\r\nInvalid profile number: x y"},
    };
    // Each case fails before anything is written; the settings file is checked absent after every
    // case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Do(302, {c.profile, u"0", u"0", u""});
        ExpectError(c.code, c.id);
        EXPECT_EQ(error_.message.ToUtf8(), c.message);
        EXPECT_FALSE(fs::exists(Settings()));
    }
}

TEST_F(RemoteControllerActionsTest, AStopCreatesTheEndFileOrSaysItCouldNot) {
    // A leftover end file with content: the stop must leave an empty end file, not the old one.
    std::ofstream(EndFile()) << "left over";
    Do(303, {});
    ExpectSuccess();
    ASSERT_TRUE(fs::exists(EndFile()));
    EXPECT_EQ(fs::file_size(EndFile()), 0u) << "created empty";

    // A program folder that does not exist makes the creation fail, reported as -4 with id 1.1096.
    state_.ProgramFolder = u"\\Missing";
    Do(303, {});
    ExpectError(-4, "1.1096");
    EXPECT_NE(error_.message.ToUtf8().find("Error creating QOR_Remote_Controller.end!\r\n"), std::string::npos);
}

}  // namespace
}  // namespace wc
