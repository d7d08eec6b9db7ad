// The start-up step in a temporary device root: folders, the terminal
// database beside the program or at the root, and the client ini file.
#include "data/terminal_startup.h"

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "data/data_state_fixture.h"
#include "data/terminal_parameters.h"
#include "database_fixture.h"
#include "foundation/ini_file.h"
#include "foundation/secrets.h"
#include "platform/exit_status.h"
#include "platform/message_box.h"
#include "support/secrets_file.h"

namespace wc {
namespace {

namespace fs = std::filesystem;

// Each test runs with WCLIENT_PROGRAM_FOLDER unset unless ProgramIn sets it. Message boxes are not
// shown: their texts are kept in shown_ and each is answered with kIdOk.
class TerminalStartup : public test::DatabaseTest {
protected:
    void SetUp() override {
        // The outer value is saved so that TearDown can restore it, or unset the variable again if
        // there was none.
        if (const char* old = std::getenv("WCLIENT_PROGRAM_FOLDER")) previousFolder_ = old;
        unsetenv("WCLIENT_PROGRAM_FOLDER");
        previousHandler_ = SetMessageBoxHandler([this](const Text& text, const Text&, unsigned) {
            shown_.push_back(text);
            return kIdOk;
        });
    }
    void TearDown() override {
        SetMessageBoxHandler(previousHandler_);
        if (previousFolder_) setenv("WCLIENT_PROGRAM_FOLDER", previousFolder_->c_str(), 1);
        else unsetenv("WCLIENT_PROGRAM_FOLDER");
    }

    // Names a device folder as the program's folder and creates it at its host place under the
    // temporary root.
    void ProgramIn(const char* deviceFolder) {
        setenv("WCLIENT_PROGRAM_FOLDER", deviceFolder, 1);
        fs::create_directories(Host(Text::FromUtf8(deviceFolder)));
    }

    // A terminal database with its terminal number and code.
    void MakeTerminalDatabase(const Text& path, const Text& code, const Text& cbd) {
        // The code and cbd texts are put into the SQL as they are, so the values passed here must
        // contain no apostrophe.
        DatabaseConnection setup;
        ASSERT_TRUE(setup.Open(path, u"", 1000, false));
        Run(setup, u"Create Table MFTER(TERPAR Text, TERVAL Text)");
        Run(setup, u"Insert Into MFTER Values('COD', '" + code + u"')");
        Run(setup, u"Insert Into MFTER Values('QOR-CBD', '" + cbd + u"')");
    }

    // Writes a single key into the WConfig section, as a Unicode or an ANSI file as asked.
    void WriteIni(const Text& path, bool unicode, const Text& key, const Text& value) {
        IniFile ini;
        ini.SetFileName(path);
        ini.writeUnicode = unicode;
        ASSERT_TRUE(ini.WriteValue(u"WConfig", key, value));
    }

    std::vector<Text> shown_;
    MessageBoxHandler previousHandler_;
    // Empty when the variable was not set before the test.
    std::optional<std::string> previousFolder_;
};

TEST_F(TerminalStartup, AFreshRootGetsItsFoldersAndANewTerminalDatabase) {
    // A umask of 022 would leave group and others able to read the file. The 0600 check below
    // therefore shows that start-up sets the mode itself. The old umask is restored after the
    // check.
    const mode_t umask = ::umask(022);
    test::TestDataState state;
    // SyncMode starts at 0 so that its value of 2 afterwards shows start-up set it.
    state.SyncMode = 0;
    ASSERT_TRUE(ConnectTerminalDatabase(state));
    EXPECT_TRUE(shown_.empty());
    // With no program folder variable, the program folder is empty and everything is placed at the
    // device root.
    EXPECT_EQ(state.ProgramFolder, Text(u""));
    for (const char* folder : {"ToPDA", "ToPC", "Temp", "TempR"}) {
        EXPECT_TRUE(fs::is_directory(root_.path() / folder)) << folder;
    }
    EXPECT_TRUE(fs::exists(root_.path() / "Wendrel.wdb"));
    // The terminal's settings are its owner's alone, whatever the umask.
    EXPECT_EQ(unsigned(fs::status(root_.path() / "Wendrel.wdb").permissions()), 0600u);
    ::umask(umask);
    // Start-up leaves the terminal connection holding its exclusive transaction, as the client
    // keeps it.
    EXPECT_TRUE(state.TerminalConnection.HoldsExclusiveTransaction());
    // No ini file: the terminal number is the (empty) COD, Unicode is on.
    EXPECT_EQ(state.TerminalNumber, Text(u""));
    EXPECT_TRUE(state.UnicodeFlag);
    EXPECT_EQ(state.SyncMode, 2);
    // The transfer file names are fixed. Only their folder follows the terminal database: the next
    // test shows them with the program folder in front.
    EXPECT_EQ(state.SyncFilePaths.toPdaTransfer, Text(u"\\ToPDA\\TRD_A_B.txt"));
    EXPECT_EQ(state.SyncFilePaths.toPdaTemporary, Text(u"\\ToPDA\\TRF_A_B.tmp"));
    EXPECT_EQ(state.SyncFilePaths.toPcTransfer, Text(u"\\ToPC\\TRF_B_A.txt"));
    EXPECT_EQ(state.SyncFilePaths.log, Text(u"\\LogSinc.txt"));
    EXPECT_EQ(state.SyncFilePaths.status, Text(u"\\SincStatus.txt"));

    // The new database takes a terminal number at once.
    Query query(&state.TerminalConnection);
    EXPECT_TRUE(WriteTerminalParameter(query, u"COD", u"7", true)) << query.lastError.ToUtf8();
}

// A database exists both beside the program and at the root. The one beside the program wins: its
// COD and QOR-CBD are read, and the folders are made beside it rather than at the root.
TEST_F(TerminalStartup, TheDatabaseBesideTheProgramComesFirst) {
    ProgramIn("\\Program Files\\App");
    MakeTerminalDatabase(u"\\Program Files\\App\\Wendrel.wdb", u"12", u"CBD-9");
    MakeTerminalDatabase(u"\\Wendrel.wdb", u"99", u"ROOT");
    test::TestDataState state;
    ASSERT_TRUE(ConnectTerminalDatabase(state));
    EXPECT_EQ(state.ProgramFolder, Text(u"\\Program Files\\App"));
    EXPECT_TRUE(fs::is_directory(root_.path() / "Program Files/App/ToPDA"));
    EXPECT_TRUE(fs::is_directory(root_.path() / "Program Files/App/ToPC"));
    EXPECT_FALSE(fs::exists(root_.path() / "ToPDA"));
    EXPECT_EQ(state.TerminalNumber, Text(u"12"));
    EXPECT_EQ(state.CbdCode, Text(u"CBD-9"));
    EXPECT_EQ(state.SyncFilePaths.toPcTransfer, Text(u"\\Program Files\\App\\ToPC\\TRF_B_A.txt"));
}

// Only the root has a database, so the program folder stays empty, the folders go at the root, and
// no database is made beside the program.
TEST_F(TerminalStartup, WithoutADatabaseBesideTheProgramTheRootIsUsed) {
    ProgramIn("\\Program Files\\App");
    MakeTerminalDatabase(u"\\Wendrel.wdb", u"99", u"ROOT");
    test::TestDataState state;
    ASSERT_TRUE(ConnectTerminalDatabase(state));
    EXPECT_EQ(state.ProgramFolder, Text(u""));
    EXPECT_EQ(state.TerminalNumber, Text(u"99"));
    EXPECT_TRUE(fs::is_directory(root_.path() / "ToPDA"));
    EXPECT_FALSE(fs::exists(root_.path() / "Program Files/App/Wendrel.wdb"));
}

// Each case writes a fresh WClient.ini with one WConfig key, over a database whose COD is 12. It
// then checks the four values that start-up takes from the ini.
TEST_F(TerminalStartup, ClientIniKeys) {
    struct Case {
        const char* name;
        bool unicodeFile;
        const char16_t* key;
        const char16_t* value;
        const char16_t* terminal;
        bool unicodeFlag;
        // The received limit is given in megabytes and kept in bytes: 5 becomes 5 << 20, which is
        // 5242880. A value that is not a number, or is zero, leaves the default in place.
        std::uint64_t receivedLimit = kDefaultReceivedSizeLimit;
        // A script limit that is not a number, or is negative, leaves this default in place.
        int scriptSeconds = kDefaultScriptTimeLimitSeconds;
    } cases[] = {
        {"AnsiTurnsUnicodeOff", false, u"Encoding", u"ansi", u"12", false},
        {"UnicodeInAnyCase", true, u"Encoding", u"unicode", u"12", true},
        {"EncodingMissing", true, u"Other", u"x", u"12", true},
        {"TerminalOverridesCod", false, u"Terminal", u"34", u"34", true},
        {"ReceivedLimitInMegabytes", false, u"ReceivedSizeLimitMB", u"5", u"12", true, 5u << 20},
        {"ReceivedLimitNotANumber", false, u"ReceivedSizeLimitMB", u"none", u"12", true},
        {"ReceivedLimitZero", false, u"ReceivedSizeLimitMB", u"0", u"12", true},
        {"ScriptLimitInSeconds", false, u"ScriptTimeLimitSeconds", u"5", u"12", true, kDefaultReceivedSizeLimit, 5},
        {"ScriptLimitNotANumber", false, u"ScriptTimeLimitSeconds", u"soon", u"12", true},
        {"ScriptLimitNegative", false, u"ScriptTimeLimitSeconds", u"-3", u"12", true},
    };
    MakeTerminalDatabase(u"\\Wendrel.wdb", u"12", u"");
    for (const Case& c : cases) {
        // The ini is removed first so that each case sees only its own key.
        fs::remove(root_.path() / "WClient.ini");
        WriteIni(u"\\WClient.ini", c.unicodeFile, c.key, c.value);
        // A fresh state for each case, so nothing read in an earlier case carries over.
        test::TestDataState state;
        ASSERT_TRUE(ConnectTerminalDatabase(state)) << c.name;
        EXPECT_EQ(state.TerminalNumber, Text(c.terminal)) << c.name;
        EXPECT_EQ(state.UnicodeFlag, c.unicodeFlag) << c.name;
        EXPECT_EQ(state.ReceivedSizeLimit, c.receivedLimit) << c.name;
        EXPECT_EQ(state.ScriptTimeLimitSeconds, c.scriptSeconds) << c.name;
    }
}

// Program in one folder, terminal database beside it or at the root: the
// secrets file that counts is the one beside the terminal database.
TEST_F(TerminalStartup, SecretsAreReadBesideTheTerminalDatabase) {
    struct Case {
        const char* name;
        const char16_t* databaseFolder;
        const char* secret;
    } cases[] = {
        {"BesideTheProgram", u"\\Program Files\\App", "program folder key"},
        {"AtTheRoot", u"", "root key"},
    };
    // The secrets folder is global and start-up sets it. It is saved here and put back after the
    // loop.
    const Text previousFolder = SecretsFolder();
    for (const Case& c : cases) {
        // Each case has its own TempRoot, with two secrets files holding different keys: one
        // beside the program and one at the root.
        test::TempRoot root;
        ProgramIn("\\Program Files\\App");
        test::WriteSecretsFile(root.path() / "Program Files/App" / "wclient-secrets.ini",
                               "[Secrets]\nStoredPasswordKey=program folder key\n");
        test::WriteSecretsFile(root.path() / "wclient-secrets.ini", "[Secrets]\nStoredPasswordKey=root key\n");
        // Only the database's folder differs between the two cases; the program folder is the same
        // in both.
        MakeTerminalDatabase(Text(c.databaseFolder) + u"\\Wendrel.wdb", u"1", u"");
        test::TestDataState state;
        ASSERT_TRUE(ConnectTerminalDatabase(state)) << c.name;
        // The secrets folder follows the database: the program folder when the database is beside
        // it, and the empty root otherwise.
        EXPECT_EQ(SecretsFolder().ToUtf8(), Text(c.databaseFolder).ToUtf8()) << c.name;
        // built-in is the fallback value, so reading the file's key shows the file was found and
        // read.
        EXPECT_EQ(ReadSecret(u"StoredPasswordKey", u"built-in").ToUtf8(), c.secret) << c.name;
    }
    SetSecretsFolder(previousFolder);
}

// A secrets file that other users can read stops the start before anything
// is made: running on the built-in keys instead of the user's would key new
// files with values everyone knows. The user is told how to fix it.
TEST_F(TerminalStartup, ASecretsFileOthersCanReadStopsTheStart) {
    const Text previousFolder = SecretsFolder();
    const fs::path secrets = root_.path() / "wclient-secrets.ini";
    test::WriteSecretsFile(secrets, "[Secrets]\nStoredPasswordKey=mine\n");
    // Adds read access for group and others to the file WriteSecretsFile made.
    fs::permissions(secrets, fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
    // Clears any exit failure recorded earlier, so the code checked below comes from this start.
    ClearExitFailure();
    test::TestDataState state;
    // Start-up fails and records kExitDeviceRootUnusable. Its exit message carries the chmod
    // command with the file's full host path, and the same message is shown in one box.
    EXPECT_FALSE(ConnectTerminalDatabase(state));
    EXPECT_EQ(RecordedExitCode(), kExitDeviceRootUnusable);
    EXPECT_NE(RecordedExitMessage().find("chmod 600 " + secrets.string()), std::string::npos)
        << RecordedExitMessage();
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].ToUtf8(), RecordedExitMessage());
    // No terminal database exists yet, so the check came before anything was created.
    EXPECT_FALSE(fs::exists(root_.path() / "Wendrel.wdb"));
    ClearExitFailure();

    // Setting the mode back to owner read and write only lets the same root start, using the
    // file's key.
    fs::permissions(secrets, fs::perms::owner_read | fs::perms::owner_write);
    test::TestDataState fixed;
    EXPECT_TRUE(ConnectTerminalDatabase(fixed));
    EXPECT_EQ(ReadSecret(u"StoredPasswordKey", u"built-in"), Text(u"mine"));
    SetSecretsFolder(previousFolder);
}

TEST_F(TerminalStartup, ABrokenTerminalDatabaseStopsTheStart) {
    // Something that is no database where the terminal database should be.
    std::ofstream(root_.path() / "Wendrel.wdb", std::ios::binary) << std::string(4096, 'x');
    test::TestDataState state;
    // Start-up refuses the file and shows one box with the connection error.
    EXPECT_FALSE(ConnectTerminalDatabase(state));
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0], Text(u"Error. Unable to connect to the terminal configuration Data Base."));
    // All 4096 bytes are as they were, so start-up neither replaced nor rewrote a file it could
    // not open.
    EXPECT_EQ(test::DatabaseTest::FileBytes(root_.path() / "Wendrel.wdb"), std::string(4096, 'x'));
}

}  // namespace
}  // namespace wc
