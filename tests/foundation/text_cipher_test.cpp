// The text cipher of stored passwords and the secrets file its key comes from.
#include "foundation/text_cipher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/secrets.h"
#include "platform/log.h"
#include "support/secrets_file.h"
#include "support/temp_root.h"

namespace wc {
namespace {

namespace fs = std::filesystem;

// Each unit of the text is added to the key unit at the same position, with the key repeating, and
// the sum modulo 65536 is written as five decimal digits. Traced: 0x20AC is 8364 and "k" is 107,
// giving 08471; 0xFFFF plus 2 is 65537, which wraps to 1.
TEST(TextCipher, EnciphersEachUnitAsFiveDigitsOfItsSumWithTheKey) {
    struct Case { const char16_t* text; const char16_t* key; const char16_t* enciphered; };
    const Case cases[] = {
        {u"", u"key", u""},
        {u"A", u"", u"00065"},                              // no key: the unit's own code
        {u"AB", u"\x0001", u"0006600067"},                 // a short key repeats
        {u"ABC", u"\x0001\x0002", u"000660006800068"},
        {u"\xFFFF", u"\x0002", u"00001"},                  // sums wrap at 65536
        {u"\x20AC", u"k", u"08471"},
    };
    for (const Case& c : cases) {
        // Every case must also decipher back to its text, so the mapping is checked in both
        // directions.
        EXPECT_EQ(EncipherText(c.text, c.key), Text(c.enciphered)) << Text(c.text).ToUtf8();
        EXPECT_EQ(DecipherText(c.enciphered, c.key), Text(c.text)) << Text(c.text).ToUtf8();
    }
}

TEST(TextCipher, DecipheringReadsWholeGroupsOnly) {
    // A trailing group shorter than five digits is ignored.
    EXPECT_EQ(DecipherText(u"0006512", u""), Text(u"A"));
    EXPECT_EQ(DecipherText(u"", u"key"), Text());
    // Five digits can exceed one unit; such a group is cut to its low 16 bits rather than refused.
    EXPECT_EQ(DecipherText(u"99999", u""), Text(std::u16string(1, static_cast<char16_t>(99999 & 0xFFFF))));
    Text any = u"Pässwörd \x4E2D\x6587 \xD83D\xDE00";
    // Units are enciphered one by one, so non-ASCII letters and a surrogate pair survive a round
    // trip.
    EXPECT_EQ(DecipherText(EncipherText(any, u"Qp2r"), u"Qp2r"), any);
}

TEST(Secrets, TheFileOverridesTheBuiltInValue) {
    test::TempRoot root;
    // The folder "\\" resolves to the temp root's directory, where the file is written next. With
    // no file there, the built-in key is returned.
    SetSecretsFolder(u"\\");
    EXPECT_EQ(StoredPasswordKey(), Text(u"Qp9bDl3gMe2hKy3yXi8V"));  // no file
    test::WriteSecretsFile(root.path() / "wclient-secrets.ini",
                           "; settings of this terminal\n[Other]\nStoredPasswordKey=wrong\n"
                           "[Secrets]\r\n  storedpasswordkey = n3w-k\xC3\xA9y \r\nPackageKey=p\n");
    // Only the [Secrets] section counts. Key names match regardless of case, spaces around the
    // name and the value are dropped, CR LF line ends are accepted, and the value is read as
    // UTF-8.
    EXPECT_EQ(StoredPasswordKey(), Text(u"n3w-k\x00E9y"));
    EXPECT_EQ(ReadSecret(u"PackageKey", u"default"), Text(u"p"));
    EXPECT_EQ(ReadSecret(u"Missing", u"default"), Text(u"default"));
    SetSecretsFolder(u"\\elsewhere");
    // Pointing at another folder with no file gives the built-in key again, so values read from
    // the first folder are not kept.
    EXPECT_EQ(StoredPasswordKey(), Text(u"Qp9bDl3gMe2hKy3yXi8V"));
}

// A secrets file that other users can read or change is not trusted, and
// the log line says how to make it its owner's alone; a missing one is said
// once. Either leaves the built-in values in force.
TEST(Secrets, AFileOthersCanReadOrWriteIsRefusedAndAMissingOneIsLoggedOnce) {
    std::vector<std::string> logged;
    // Captures every log line; the previous sink is put back at the end.
    LogSink previous = SetLogSink([&](std::string_view, const Text& line) { logged.push_back(line.ToUtf8()); });
    struct Case { const char* name; fs::perms mode; bool trusted; };
    using P = fs::perms;
    const Case cases[] = {
        {"owner only", P::owner_read | P::owner_write, true},
        {"read only", P::owner_read, true},
        {"group can read", P::owner_read | P::owner_write | P::group_read, false},
        {"readable by all", P::owner_read | P::owner_write | P::group_read | P::others_read, false},
        {"group can write", P::owner_read | P::owner_write | P::group_write, false},
        {"others can write", P::owner_read | P::owner_write | P::others_write, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempRoot root;
        SetSecretsFolder(u"\\");
        const fs::path file = root.path() / "wclient-secrets.ini";
        test::WriteSecretsFile(file, "[Secrets]\nPackageKey=from file\n");
        fs::permissions(file, c.mode);
        logged.clear();
        // Reads twice so the checks below can show that a refused file is logged once, not on
        // every read.
        EXPECT_EQ(ReadSecret(u"PackageKey", u"built-in"), Text(c.trusted ? u"from file" : u"built-in"));
        EXPECT_EQ(ReadSecret(u"PackageKey", u"built-in"), Text(c.trusted ? u"from file" : u"built-in"));
        // SecretsFileRefusal holds the refusal text and is empty for a trusted file.
        const std::string refusal = SecretsFileRefusal().ToUtf8();
        if (c.trusted) {
            EXPECT_TRUE(logged.empty());
            EXPECT_EQ(refusal, "");
        } else {
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_EQ(logged[0], refusal);
            // The refusal starts with the file's path and the reason, names the chmod that fixes
            // it, and never includes a value from the file.
            EXPECT_EQ(refusal.rfind(file.string() + " refused: other users can read or change it", 0), 0u) << refusal;
            EXPECT_NE(refusal.find("chmod 600 " + file.string()), std::string::npos) << refusal;
            EXPECT_EQ(refusal.find("from file"), std::string::npos);
        }
        fs::permissions(file, P::owner_read | P::owner_write);
        ReadSecret(u"PackageKey", u"built-in");
    }

    // A file that turns readable while the client runs keeps giving what it
    // held while it was trusted, not the built-in values.
    test::TempRoot root;
    SetSecretsFolder(u"\\");
    const fs::path file = root.path() / "wclient-secrets.ini";
    test::WriteSecretsFile(file, "[Secrets]\nPackageKey=from file\n");
    EXPECT_EQ(ReadSecret(u"PackageKey", u"built-in"), Text(u"from file"));
    // Others are given read access after a trusted read. The values already read stay in force,
    // and the refusal is logged once.
    fs::permissions(file, P::others_read, fs::perm_options::add);
    logged.clear();
    EXPECT_EQ(ReadSecret(u"PackageKey", u"built-in"), Text(u"from file"));
    EXPECT_EQ(logged.size(), 1u);

    fs::remove(file);
    logged.clear();
    EXPECT_EQ(ReadSecret(u"PackageKey", u"built-in"), Text(u"built-in"));
    EXPECT_EQ(ReadSecret(u"StoredPasswordKey", u"built-in"), Text(u"built-in"));
    // Once the file is gone, both keys fall back to their built-in values, and two reads still
    // give only one log line saying the file is optional.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("wclient-secrets.ini (it is optional): the built-in keys and passwords are in use"),
              std::string::npos)
        << logged[0];
    SetLogSink(previous);
}

}  // namespace
}  // namespace wc
