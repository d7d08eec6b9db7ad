// Actions 306, 307 and 333: files enciphered into other files and onto
// themselves, texts in raw and text form, the cipher's failures; the nine
// security sub-operations of 306 reached through the guard text; digests of
// texts and files against the openssl command.
#include <fstream>

#include "foundation/date_time_texts.h"
#include "foundation/numbers.h"
#include "foundation/text_cipher.h"
#include "platform/clock.h"
#include "platform/late_library.h"
#include "security/openssl_binding.h"
#include "security/security_secrets.h"
#include "security/user_keys.h"
#include "support/command_output.h"
#include "system_action_fixture.h"

namespace wc {
namespace {

// Each test starts from the fixture's setup with an empty-constructed user key store, so a key set
// by one test (as the last steps of the sub-operation test set encryptionKey) is never seen by
// another.
class SecurityActionsTest : public test::SystemActionTest {
protected:
    void SetUp() override {
        test::SystemActionTest::SetUp();
        UserKeys() = UserKeyStore();
    }
    void TearDown() override {
        UserKeys() = UserKeyStore();
        test::SystemActionTest::TearDown();
    }
    // A pass piece as the project stores it: enciphered.
    static Text Pass(const Text& pass) { return EncipherText(pass, StoredPasswordKey()); }
    // Builds the guard text, a dot and a number, enciphered like any pass piece; for example
    // Selector(4) enciphers the guard text followed by ".4". Action 306 then runs a sub-operation
    // instead of enciphering.
    static Text Selector(int n) { return Pass(SecurityGuardText() + u"." + IntToText(n)); }
    // Lists the names in the host folder that stands for the root, so a run can be compared before
    // and after to show it left no file behind.
    std::vector<std::string> RootFiles() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Host(u"\\"))) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }
};

TEST_F(SecurityActionsTest, FileRoundTripInPlaceAndToAnotherFile) {
    std::string content(12000, '\0');
    // Fills the content with i*7 truncated to a byte, so the bytes wrap past 255 and include
    // zeros; for example i = 37 gives 259, stored as 3.
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
    WriteBytes(u"\\Docs\\a.bin", content);
    // The in-place round trip is run once in raw form ("0") and once in text form ("1").
    for (const char16_t* textForm : {u"0", u"1"}) {
        SCOPED_TRACE(Text(textForm).ToUtf8());
        std::vector<std::string> before = RootFiles();
        // The pieces are the file mode "1", the pass, "0", source, destination and text form; here
        // the source and destination are the same path, so the file is enciphered onto itself.
        Do(306, {u"1", Pass(u"file pass"), u"0", u"\\Docs\\a.bin", u"\\Docs\\a.bin", textForm});
        ExpectSuccess();
        EXPECT_NE(Bytes(u"\\Docs\\a.bin"), content);
        // Another spelling of the same path is the same file.
        Do(307, {u"1", Pass(u"file pass"), u"0", u"\\Docs\\a.bin", u"\\DOCS\\..\\Docs\\a.bin", textForm});
        ExpectSuccess();
        EXPECT_EQ(Bytes(u"\\Docs\\a.bin"), content);
        EXPECT_EQ(RootFiles(), before);  // no temporary file left
    }
    Do(306, {u"1", Pass(u"file pass"), u"0", u"\\Docs\\a.bin", u"\\Docs\\a.enc", u"0"});
    ExpectSuccess();
    Do(307, {u"1", Pass(u"other pass"), u"0", u"\\Docs\\a.enc", u"\\Docs\\b.bin", u"0"});
    // A wrong pass fails with code -1 and leaves a two-line message in the error record.
    ExpectError(-1, "1.1050");
    EXPECT_EQ(error_.message, u"Error decrypting file!\r\nError in encryption/decryption process!");
    Do(307, {u"1", Pass(u"file pass"), u"0", u"\\Docs\\a.enc", u"\\Docs\\b.bin", u"0"});
    ExpectSuccess();
    EXPECT_EQ(Bytes(u"\\Docs\\b.bin"), content);
    // A missing source fails with -503 when enciphering to another file; the in-place decipher
    // below fails with the same code but a different id.
    Do(306, {u"1", Pass(u"p"), u"0", u"\\Docs\\none.bin", u"\\Docs\\x.bin", u"0"});
    ExpectError(-503, "1.1026");
    EXPECT_EQ(error_.message, u"Error encrypting file!\r\nCan't open the source file!");
    Do(307, {u"1", Pass(u"p"), u"0", u"\\Docs\\none.bin", u"\\Docs\\none.bin", u"0"});
    ExpectError(-503, "1.1046");
}

// The temporary files of an in-place run lie in the program folder (here
// the root), and a failure names them as they are.
TEST_F(SecurityActionsTest, InPlaceFailuresNameTheirTemporaryFiles) {
    // A fixed clock makes the timestamp texts predictable, so the test can build the temporary
    // names the action will pick.
    FakeClock clock(1700000000000LL);
    SetClock(&clock);
    TaggedText stamp;
    Text date, time;
    CurrentTimeStampTexts(stamp, date, time);
    // The second temporary name is "\Temp2_" followed by the date and time texts of that clock.
    const Text second = u"\\Temp2_" + date + time;
    // A folder in the second temporary's place: the source cannot move there.
    WriteBytes(u"\\Docs\\a.bin", "content");
    // Writing a file under the second temporary's name turns that name into a folder.
    WriteBytes(second + u"\\kept", "x");
    Do(306, {u"1", Pass(u"p"), u"0", u"\\Docs\\a.bin", u"\\Docs\\a.bin", u"0"});
    // The clock is detached right after the action, before any expectation, so the global pointer
    // never outlives the local FakeClock.
    SetClock(nullptr);
    ExpectError(-514, "1.1022");
    EXPECT_TRUE(error_.message.StartsWith(
        (u"Error encrypting file!\r\nUnable to move \"\\Docs\\a.bin\" to \"" + second + u"\"!\r\n").view()))
        << error_.message.ToUtf8();
    // After the failure the source keeps its plain content, and the first temporary "\Temp_" still
    // exists.
    EXPECT_EQ(Bytes(u"\\Docs\\a.bin"), "content");
    EXPECT_TRUE(std::filesystem::exists(Host(u"\\Temp_" + date + time)));
}

TEST_F(SecurityActionsTest, TextRoundTrips) {
    // The utf16 and textForm fields are passed as the third and sixth pieces of each action.
    struct Case {
        const char* name;
        Text text;
        Text utf16;
        Text textForm;
    } cases[] = {
        {"UTF-16, text form", u"Olá ✓ mundo", u"1", u"1"},
        {"bytes, text form", u"plain ASCII", u"0", u"1"},
        {"UTF-16, raw form", u"Olá ✓", u"1", u"0"},
        {"bytes, raw form", u"plain ASCII text of some length", u"0", u"0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Do(306, {u"0", Pass(u"text pass"), c.utf16, c.text, u"VAR(1)", c.textForm});
        ExpectSuccess();
        Text cipher = StoredText(u"VAR(1)");
        if (c.textForm == u"1") {
            // The check requires text-form output to be decimal digits only, with a length that is
            // a multiple of three.
            EXPECT_EQ(cipher.GetLength() % 3, 0);
            EXPECT_EQ(cipher.view().find_first_not_of(u"0123456789"), std::u16string_view::npos);
        }
        // The cipher is handed to action 307 through the evaluated name CIPHER rather than as a
        // literal piece.
        evaluate_.values[u"CIPHER"] = cipher;
        Do(307, {u"0", Pass(u"text pass"), c.utf16, u"CIPHER", u"VAR(2)", c.textForm});
        ExpectSuccess();
        EXPECT_EQ(StoredText(u"VAR(2)"), c.text);
        // The result is erased first, so the check after the wrong-pass run shows that a failed
        // decipher stores nothing.
        stored_.erase(u"VAR(2)");
        Do(307, {u"0", Pass(u"wrong pass"), c.utf16, u"CIPHER", u"VAR(2)", c.textForm});
        ExpectError(-1, "1.1058");
        EXPECT_EQ(stored_.count(u"VAR(2)"), 0u);
    }
    // A pass text is its first 32 UTF-8 bytes.
    Text longPass = Text(32, u'k');
    // The two passes share their first 32 characters and differ only after them, so deciphering
    // with the second pass must still succeed.
    Do(306, {u"0", Pass(longPass + u"one"), u"0", u"abc", u"VAR(1)", u"1"});
    evaluate_.values[u"CIPHER"] = StoredText(u"VAR(1)");
    Do(307, {u"0", Pass(longPass + u"two"), u"0", u"CIPHER", u"VAR(2)", u"1"});
    ExpectSuccess();
    EXPECT_EQ(StoredText(u"VAR(2)"), u"abc");
    // An empty cipher text deciphers to an empty result and still counts as a success.
    Do(307, {u"0", Pass(u"x"), u"0", u"", u"VAR(3)", u"1"});
    ExpectSuccess();
    EXPECT_EQ(stored_[u"VAR(3)"], (test::Stored{u"", true}));
}

TEST_F(SecurityActionsTest, SubOperationsByTheGuardText) {
    // Action 306's sub-operations read these tables; MSTER's PMSS row is rewritten below to choose
    // the country that selector 4 returns.
    Run(*state_.DataConnection, u"Create Table MSTER (TERPAR Text, TERVAL Text)");
    Run(*state_.DataConnection, u"Create Table MSUSR (USRUSR Text, USRACL Text, USRST3 Text)");
    Run(*state_.DataConnection, u"Insert Into MSTER Values ('PMSS', 'ES')");

    Do(306, {u"0", Selector(1), u"0", u"document text", u"VAR(1)", u"ignored"});
    ExpectSuccess();
    Text signature = StoredText(u"VAR(1)");
    // The signature from selector 1 is 172 characters long.
    EXPECT_EQ(signature.GetLength(), 172);
    {
        // Without the library the signature is empty, and that is the only sign.
        RedirectLateLibrary missing(kCryptoSoname, "/nonexistent/libcrypto-missing.so");
        // This run gives only five pieces, without a text form, and still succeeds.
        Do(306, {u"0", Selector(1), u"0", u"document text", u"VAR(11)"});
        ExpectSuccess();
        EXPECT_EQ(stored_[u"VAR(11)"], (test::Stored{u"", true}));
    }
    evaluate_.values[u"SIG"] = signature;
    Do(306, {u"0", Selector(2), u"0", u"document text", u"SIG"});
    ExpectSuccess();
    Do(306, {u"0", Selector(2), u"0", u"other text", u"SIG"});
    // A signature that does not match the text fails with code -1 and id "0".
    ExpectError(-1, "0");
    EXPECT_TRUE(error_.message.StartsWith(u"Error verifying signature!\r\n"));

    // Selector 3 takes its input as \x08-separated fields; here it fails with a message that the
    // company NIF is not configured, and it stores nothing.
    Do(306, {u"0", Selector(3), u"0", u"\\Lib\x08WC40\x08id\x08" u"2024\x08GT\x08" u"A\x08" u"1", u"VAR(3)"});
    ExpectError(-1, "1.1825");
    EXPECT_EQ(error_.message, u"O NIF da empresa não está configurado!");
    EXPECT_EQ(stored_.count(u"VAR(3)"), 0u);

    // Only the exact value "ES" yields "ES"; lower-case "es", "DE" and an empty value all yield
    // "PT", so the comparison is case-sensitive.
    for (const auto& [pmss, country] : {std::pair{u"ES", u"ES"}, {u"es", u"PT"}, {u"DE", u"PT"}, {u"", u"PT"}}) {
        Run(*state_.DataConnection, u"Update MSTER Set TERVAL='" + Text(pmss) + u"'");
        Do(306, {u"0", Selector(4), u"0", u"", u"VAR(4)"});
        ExpectSuccess();
        EXPECT_EQ(StoredText(u"VAR(4)"), Text(country));
    }

    // With no user's key open, selector 9 stores an empty text.
    Do(306, {u"0", Selector(9), u"0", u"", u"VAR(9)"});
    ExpectSuccess();
    EXPECT_EQ(stored_[u"VAR(9)"], (test::Stored{u"", true}));
    Do(306, {u"0", Selector(5), u"0", u"nobody\x08pw", u""});
    ExpectError(-1, "0");
    EXPECT_EQ(error_.message, u"Error reading user data!\r\nUser not found.");
    Do(306, {u"0", Selector(6), u"0", u"nobody\x08pw", u""});
    ExpectSuccess();  // no keys open: nothing to store

    // No user's keys: texts are enciphered with the migration password.
    Do(306, {u"0", Selector(7), u"0", u"secret text", u"VAR(7)"});
    ExpectSuccess();
    Text cipher = StoredText(u"VAR(7)");
    Text plain;
    // DecryptTextWithUserKey returns an empty text on success and puts the plain text in its
    // second argument.
    EXPECT_EQ(DecryptTextWithUserKey(cipher, plain), u"");
    EXPECT_EQ(plain, u"secret text");
    evaluate_.values[u"C"] = cipher;
    Do(306, {u"0", Selector(8), u"0", u"C", u"VAR(8)"});
    ExpectSuccess();
    EXPECT_EQ(StoredText(u"VAR(8)"), u"secret text");
    Do(306, {u"0", Selector(8), u"0", u"not a cipher text", u"VAR(8)"});
    ExpectError(-1, "0");
    EXPECT_EQ(error_.message, u"Unable to decrypt text with user password!");

    // With a user's key open, .9 gives it only in its protected form.
    UserKeys().encryptionKey = u"the user's key";
    Do(306, {u"0", Selector(9), u"0", u"", u"VAR(9)"});
    EXPECT_NE(StoredText(u"VAR(9)"), u"the user's key");
    // The protected form deciphers with StoredPasswordKey, the same key that Pass uses for pass
    // pieces.
    EXPECT_EQ(DecipherText(StoredText(u"VAR(9)"), StoredPasswordKey()), u"the user's key");
}

TEST_F(SecurityActionsTest, PassTextsThatOnlyResembleASelectorEncrypt) {
    Text guard = SecurityGuardText();
    // Each pass only resembles a selector: ".0" and ".10" are out of range, a space comes before
    // or after the number, the guard is cut to 88 characters, or a character precedes the guard.
    // Each one must round-trip as an ordinary pass.
    for (const Text& pass : {guard + u".0", guard + u".10", guard + u". 1", guard + u".1 ", guard.Left(88) + u".1",
                             Text(u"x") + guard + u".1"}) {
        // The stored results are cleared so each pass is checked against its own cipher.
        stored_.clear();
        Do(306, {u"0", Pass(pass), u"0", u"text", u"VAR(1)", u"1"});
        ExpectSuccess();
        evaluate_.values[u"CIPHER"] = StoredText(u"VAR(1)");
        Do(307, {u"0", Pass(pass), u"0", u"CIPHER", u"VAR(2)", u"1"});
        EXPECT_EQ(StoredText(u"VAR(2)"), u"text") << pass.ToUtf8();
    }
}

// Each row hashes the same bytes that the openssl command is given.
TEST_F(SecurityActionsTest, DigestsAgreeWithOpenssl) {
    const std::string folder = Host(u"\\").string();
    WriteBytes(u"\\data.txt", "The quick brown fox");
    WriteBytes(u"\\empty.txt", "");
    // Runs "openssl dgst -r" on the file, keeps the hash before the first space and upper-cases it
    // to match the action's output.
    auto dgst = [&](const std::string& options, const std::string& file) {
        std::string line = test::CommandOutput("openssl dgst " + options + " -r " + folder + "/" + file);
        std::string hex = line.substr(0, line.find(' '));
        for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return Text::FromUtf8(hex);
    };
    // Runs "openssl kdf" for a 32-byte PBKDF2-SHA256 key and keeps only the hex digits of its
    // output, so any separators in that output drop out.
    auto kdf = [&](const std::string& password, const std::string& salt, int iterations) {
        std::string line = test::CommandOutput("openssl kdf -keylen 32 -kdfopt digest:SHA256 -kdfopt pass:'" +
                                               password + "' -kdfopt salt:'" + salt + "' -kdfopt iter:" +
                                               std::to_string(iterations) + " PBKDF2");
        std::string hex;
        for (char c : line) {
            if (std::isxdigit(static_cast<unsigned char>(c))) hex += static_cast<char>(std::toupper(c));
        }
        return Text::FromUtf8(hex);
    };
    // The file holds FF FE followed by "a", 0, "b", 0, the bytes that the UTF-16 MD5 case below is
    // expected to hash for the text "ab".
    WriteBytes(u"\\utf16.bin", std::string("\xFF\xFE" "a\0b\0", 6));
    // With the utf16 piece "0", the text U+0141 U+0142 must hash like the bytes 41 42, so only the
    // low byte of each unit is used.
    WriteBytes(u"\\low.bin", "\x41\x42");
    struct Case {
        const char* name;
        // The pieces are the mode (1 CRC-32, 2 MD5, 3 SHA-256, 4 HMAC, 5 PBKDF2), the file flag,
        // the utf16 flag, the input, the target, and then a key or a salt and a count.
        std::vector<Text> pieces;
        Text expected;
    } cases[] = {
        {"CRC-32 of no bytes", {u"1", u"0", u"0", u"", u"VAR(1)"}, u"0"},
        {"CRC-32", {u"1", u"0", u"0", u"123456789", u"VAR(1)"}, u"CBF43926"},
        {"MD5 of a file", {u"2", u"1", u"0", u"\\data.txt", u"VAR(1)"}, dgst("-md5", "data.txt")},
        {"MD5 of an empty file", {u"2", u"1", u"0", u"\\empty.txt", u"VAR(1)"}, dgst("-md5", "empty.txt")},
        {"MD5 of UTF-16 text", {u"2", u"0", u"1", u"ab", u"VAR(1)"}, dgst("-md5", "utf16.bin")},
        {"MD5 of low bytes", {u"2", u"0", u"0", u"\x0141\x0142", u"VAR(1)"}, dgst("-md5", "low.bin")},
        {"SHA-1 is not a mode", {u"6", u"0", u"0", u"x", u"VAR(1)"}, u""},
        {"SHA-256 of a file", {u"3", u"1", u"0", u"\\data.txt", u"VAR(1)"}, dgst("-sha256", "data.txt")},
        {"HMAC-SHA256", {u"4", u"1", u"0", u"\\data.txt", u"VAR(1)", u"key"},
         dgst("-sha256 -hmac key", "data.txt")},
        {"HMAC-SHA256, empty key", {u"4", u"1", u"0", u"\\data.txt", u"VAR(1)", u""},
         // An empty key is padded to the block with zeros, as the key 00 is.
         dgst("-sha256 -mac HMAC -macopt hexkey:00", "data.txt")},
        {"HMAC-SHA256, long key", {u"4", u"1", u"0", u"\\data.txt", u"VAR(1)", Text(70, u'k')},
         dgst("-sha256 -hmac " + std::string(70, 'k'), "data.txt")},
        {"PBKDF2, 1000 iterations", {u"5", u"0", u"0", u"password", u"VAR(1)", u"salt", u"1000"},
         kdf("password", "salt", 1000)},
        {"PBKDF2, 0 is one iteration", {u"5", u"0", u"0", u"password", u"VAR(1)", u"salt", u"0"},
         kdf("password", "salt", 1)},
        {"PBKDF2 of a file", {u"5", u"1", u"0", u"\\data.txt", u"VAR(1)", u"salt", u"2"},
         kdf("The quick brown fox", "salt", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The error record is cleared before each case, so one case's failure is not read by the
        // next.
        ClearError();
        Text parameters;
        // The pieces are joined with \x02 between them; for example {"1", "0"} becomes "1\x02"
        // "0".
        for (std::size_t i = 0; i < c.pieces.size(); ++i) parameters += (i ? u"\x02" : u"") + c.pieces[i];
        DoWhole(333, parameters);
        ExpectSuccess();
        EXPECT_EQ(StoredText(u"VAR(1)"), c.expected);
    }
    // A file that cannot be read stores nothing and says so.
    Do(333, {u"3", u"1", u"0", u"\\missing.txt", u"VAR(2)"});
    ExpectError(-503, "1.1826");
    EXPECT_EQ(stored_[u"VAR(2)"], (test::Stored{u"", true}));
}

}  // namespace
}  // namespace wc
