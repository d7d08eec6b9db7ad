// Connection profiles: which profiles WClient.ini or MFSYN offer, what a
// chosen profile fills, and passwords kept enciphered in the file.
#include "sync/connection_settings.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/text_cipher.h"
#include "sync_fixture.h"

namespace wc::test {
namespace {

// SetUp opens the terminal database \Wendrel.wdb. Listed and every load read MFSYN through it.
class ConnectionSettingsTest : public SyncTest {
protected:
    void SetUp() override {
        SyncTest::SetUp();
        ASSERT_TRUE(terminal.Open(u"\\Wendrel.wdb", Text(), 1000, false));
    }
    // Written in binary so that line ends stay as given; one test writes \r\n.
    void WriteIni(const std::string& text) { std::ofstream(root_.path() / "WClient.ini", std::ios::binary) << text; }
    std::string ReadIni() {
        std::ifstream in(root_.path() / "WClient.ini", std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    void MakeProfileTable() {
        // The columns are in the order that AddProfile's Values list fills them.
        Run(terminal, u"Create Table MFSYN (SYNNUM INTEGER, SYNDSC TEXT, SYNTIP TEXT, SYNPRT TEXT, SYNBDR TEXT, "
                      u"SYNPAR TEXT, SYNDTB TEXT, SYNSTB TEXT, SYNFLX TEXT, SYNTMO TEXT, SYNTNT TEXT, SYNTMW TEXT, "
                      u"SYNREC TEXT, SYNALT TEXT, SYNNOM TEXT, SYNSRV TEXT, SYNTEL TEXT, SYNUSR TEXT, SYNPWD TEXT, "
                      u"SYNMPW TEXT, SYNCMG TEXT, SYNENC TEXT)");
    }
    // A database profile with the flags given and everything else filled.
    void AddProfile(int number, const Text& description, const Text& receive, const Text& alternative,
                    const Text& encrypted) {
        // Only the number, description, SYNREC, SYNALT and SYNENC vary. Both passwords are stored
        // enciphered with StoredPasswordKey, the form the loader deciphers.
        Run(terminal, u"Insert Into MFSYN Values(" + IntText(number) + u", '" + description + u"', '3', '4000', "
                      u"'9600', 'NONE', '8', '1', 'HW', '20', '3', '5', '" + receive + u"', '" + alternative +
                      u"', 'GPRS', '10.0.0.1', '555', 'ana', '" + EncipherText(u"dial-pw", StoredPasswordKey()) +
                      u"', '" + EncipherText(u"server-pw", StoredPasswordKey()) + u"', '2', '" + encrypted + u"')");
    }
    // Renders the offered profiles as "base: number=description ...", or "<failed>" when the read
    // returns false. File sections show as negative numbers (section 1 is -1), and MFSYN rows show
    // their SYNNUM.
    std::string Listed() {
        ConnectionProfiles profiles;
        if (!ReadConnectionProfiles(u"", &terminal, profiles)) return "<failed>";
        std::string out = profiles.sectionBase.ToUtf8() + ":";
        for (std::size_t i = 0; i < profiles.numbers.size(); ++i)
            out += " " + std::to_string(profiles.numbers[i]) + "=" + profiles.descriptions[i].ToUtf8();
        return out;
    }

    DatabaseConnection terminal;
};

TEST_F(ConnectionSettingsTest, FileProfilesRunWithoutGapsAndOtherwiseMfsynIsOffered) {
    MakeProfileTable();
    AddProfile(7, u"Seven", u"S", u"N", u"0");
    AddProfile(2, u"Two", u"S", u"N", u"0");
    struct Case {
        const char* name;
        const char* ini;
        const char* listed;
    };
    // File sections are read from 1 upward and end at the first missing number or empty
    // Description. Any Sinc section wins over Sync. With no file profile, the MFSYN rows are
    // listed by ascending number, so 2 comes before 7 although 7 was inserted first.
    const Case cases[] = {
        {"a gap ends the list", "[Sinc1]\nDescription=One\n[Sinc3]\nDescription=Three\n", "Sinc: -1=One"},
        {"an empty description ends it", "[Sinc1]\nDescription=One\n[Sinc2]\nDescription=\n[Sinc3]\nDescription=3\n",
         "Sinc: -1=One"},
        {"Sync sections without Sinc1", "[Sync1]\nDescription=A\n[Sync2]\nDescription=B\n", "Sync: -1=A -2=B"},
        {"Sinc wins over Sync", "[Sync1]\nDescription=A\n[Sinc1]\nDescription=S\n", "Sinc: -1=S"},
        {"no file profiles: MFSYN by number", "[WConfig]\nTerminal=7\n", "Sinc: 2=Two 7=Seven"},
    };
    for (const Case& c : cases) {
        WriteIni(c.ini);
        EXPECT_EQ(Listed(), c.listed) << c.name;
    }
    std::filesystem::remove(root_.path() / "WClient.ini");
    // Without WClient.ini the database profiles are offered just as with a file that has no
    // sections.
    EXPECT_EQ(Listed(), "Sinc: 2=Two 7=Seven") << "no file at all";
    Run(terminal, u"Drop Table MFSYN");
    // With neither file profiles nor an MFSYN table, the read fails.
    EXPECT_EQ(Listed(), "<failed>");
}

TEST_F(ConnectionSettingsTest, AFileProfileFillsItsKeysAndDefaults) {
    // "01" counts as encrypted, and the ENC(...) password is deciphered. Profile 2 gives only a
    // Description and an Encrypted spelling.
    WriteIni("[Sync1]\nDescription=Office\nType=3\nServer=srv\nEncrypted=01\nConnection=GPRS\nPassword=ENC(" +
             EncipherText(u"pw", StoredPasswordKey()).ToUtf8() + ")\n[Sync2]\nDescription=Bare\nEncrypted=true\n");
    ConnectionSettings office;
    ASSERT_TRUE(LoadConnectionProfile(u"", &terminal, u"Sync", -1, office));
    EXPECT_EQ(office.type, u"3");
    EXPECT_EQ(office.server, u"srv");
    // A key absent from the section reads as two double quotes, not as empty.
    EXPECT_EQ(office.port, u"\"\"");
    EXPECT_TRUE(office.encrypted);
    EXPECT_EQ(office.connection, u"GPRS");
    EXPECT_EQ(office.password, u"pw");

    ConnectionSettings bare;
    // Preset against what loading gives, to show that a file profile always sets receive true and
    // alternative false.
    bare.receive = false;
    bare.alternative = true;
    ASSERT_TRUE(LoadConnectionProfile(u"", &terminal, u"Sync", -2, bare));
    for (const Text* member : {&bare.type, &bare.port, &bare.baudrate, &bare.parity, &bare.databits, &bare.stopbits,
                               &bare.flux, &bare.timeout, &bare.tries, &bare.timewait, &bare.server, &bare.phone}) {
        EXPECT_EQ(*member, u"\"\"");
    }
    // Left as read: empty.
    EXPECT_EQ(bare.connection, u"");
    EXPECT_EQ(bare.user, u"");
    EXPECT_EQ(bare.password, u"");
    // An absent connection-manager key becomes "3", unlike the fields that are left empty.
    EXPECT_EQ(bare.useConnectionManager, u"3");
    // "true" is not one of the spellings that count as encrypted.
    EXPECT_FALSE(bare.encrypted);
    EXPECT_TRUE(bare.receive);
    EXPECT_FALSE(bare.alternative);
}

TEST_F(ConnectionSettingsTest, ADatabaseProfileReadsItsFlagsAndDeciphersItsPasswords) {
    MakeProfileTable();
    struct Case {
        int number;
        const char16_t* receive;
        const char16_t* alternative;
        const char16_t* encrypted;
        bool receiveFlag;
        bool alternativeFlag;
        bool encryptedFlag;
    };
    // From these rows: receive is no only for "n" or "N" and yes when empty or "S". Alternative is
    // yes for "s" or "S". Encrypted is true for "1" and "01" and false for "2" and "Y".
    const Case cases[] = {
        {1, u"n", u"s", u"1", false, true, true},
        {2, u"", u"", u"2", true, false, false},
        {3, u"N", u"S", u"Y", false, true, false},
        {4, u"S", u"N", u"01", true, false, true},
    };
    for (const Case& c : cases) AddProfile(c.number, u"P", c.receive, c.alternative, c.encrypted);
    for (const Case& c : cases) {
        ConnectionSettings s;
        ASSERT_TRUE(LoadConnectionProfile(u"", &terminal, u"Sinc", c.number, s)) << c.number;
        EXPECT_EQ(s.receive, c.receiveFlag) << c.number;
        EXPECT_EQ(s.alternative, c.alternativeFlag) << c.number;
        EXPECT_EQ(s.encrypted, c.encryptedFlag) << c.number;
        EXPECT_EQ(s.password, u"dial-pw");
        EXPECT_EQ(s.passwordQor, u"server-pw");
        // Every other column comes straight from AddProfile's fixed values, whatever the flags.
        EXPECT_EQ(s.type + u"|" + s.port + u"|" + s.connection + u"|" + s.server + u"|" + s.phone + u"|" + s.user +
                      u"|" + s.useConnectionManager + u"|" + s.flux,
                  u"3|4000|GPRS|10.0.0.1|555|ana|2|HW");
    }
    // A profile without a row leaves what was loaded before.
    ConnectionSettings kept;
    kept.server = u"earlier";
    // There is no row 99, so the load returns false and leaves every field as it was.
    EXPECT_FALSE(LoadConnectionProfile(u"", &terminal, u"Sinc", 99, kept));
    EXPECT_EQ(kept.server, u"earlier");
}

// The file that holds the enciphered passwords is its owner's alone,
// whatever the umask, and so is one whose clear passwords are enciphered.
TEST_F(ConnectionSettingsTest, PasswordsAreKeptEncipheredInTheFile) {
    // With umask 022 a new file would be 0644, so the expected 0600 can only come from the writer
    // setting the mode. The old umask is restored at the end.
    const mode_t umask = ::umask(022);
    auto mode = [&] { return unsigned(std::filesystem::status(root_.path() / "WClient.ini").permissions()); };
    ConnectionSettings written;
    written.type = u"3";
    written.server = u"127.0.0.1";
    written.password = u"dial secret";
    written.passwordQor = u"server secret";
    written.encrypted = true;
    ASSERT_TRUE(WriteConnectionProfile(u"", u"Sinc", 1, u"Office", written));
    std::string file = ReadIni();
    // Both passwords contain "secret", so one search shows that neither is stored in clear.
    EXPECT_EQ(file.find("secret"), std::string::npos) << file;
    EXPECT_NE(file.find("Password=ENC("), std::string::npos) << file;
    EXPECT_EQ(mode(), 0600u);
    ConnectionSettings read;
    ASSERT_TRUE(LoadConnectionProfile(u"", &terminal, u"Sinc", -1, read));
    EXPECT_EQ(read.password, u"dial secret");
    EXPECT_EQ(read.passwordQor, u"server secret");
    EXPECT_TRUE(read.encrypted);
    // The written profile is then offered as section 1 of Sinc under its description.
    EXPECT_EQ(Listed(), "Sinc: -1=Office");

    // A password an older tool wrote in clear is used, and leaves the file.
    std::filesystem::remove(root_.path() / "WClient.ini");
    WriteIni("[Sinc1]\r\nDescription=Old\r\nPassword=plain words\r\nPassword_QOR=12345\r\n");
    // A file written by ofstream gets the umask's 0644, which is the starting point for the check
    // after loading.
    EXPECT_EQ(mode(), 0644u);
    // Loading rewrites the file: its mode becomes 0600 and the clear values are replaced, yet the
    // returned passwords are the clear ones.
    ASSERT_TRUE(LoadConnectionProfile(u"", &terminal, u"Sinc", -1, read));
    EXPECT_EQ(mode(), 0600u);
    EXPECT_EQ(read.password, u"plain words");
    EXPECT_EQ(read.passwordQor, u"12345");
    file = ReadIni();
    EXPECT_EQ(file.find("plain words"), std::string::npos) << file;
    // Searches with the equals sign, the way the clear value followed its key.
    EXPECT_EQ(file.find("=12345"), std::string::npos) << file;
    ConnectionSettings again;
    // A second load reads the now enciphered values back to the same passwords.
    ASSERT_TRUE(LoadConnectionProfile(u"", &terminal, u"Sinc", -1, again));
    EXPECT_EQ(again.password, u"plain words");
    EXPECT_EQ(again.passwordQor, u"12345");
    ::umask(umask);
}

}  // namespace
}  // namespace wc::test
