// The text cipher of stored passwords and the secrets file its key comes from.
#include "foundation/text_cipher.h"

#include <gtest/gtest.h>

#include <fstream>

#include "foundation/secrets.h"
#include "support/temp_root.h"

namespace wc {
namespace {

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
        EXPECT_EQ(EncipherText(c.text, c.key), Text(c.enciphered)) << Text(c.text).ToUtf8();
        EXPECT_EQ(DecipherText(c.enciphered, c.key), Text(c.text)) << Text(c.text).ToUtf8();
    }
}

TEST(TextCipher, DecipheringReadsWholeGroupsOnly) {
    EXPECT_EQ(DecipherText(u"0006512", u""), Text(u"A"));
    EXPECT_EQ(DecipherText(u"", u"key"), Text());
    EXPECT_EQ(DecipherText(u"99999", u""), Text(std::u16string(1, static_cast<char16_t>(99999 & 0xFFFF))));
    Text any = u"Pässwörd \x4E2D\x6587 \xD83D\xDE00";
    EXPECT_EQ(DecipherText(EncipherText(any, u"Qp2r"), u"Qp2r"), any);
}

TEST(Secrets, TheFileOverridesTheBuiltInValue) {
    test::TempRoot root;
    SetSecretsFolder(u"\\");
    EXPECT_EQ(StoredPasswordKey(), Text(u"Qp2rTx8mWk4nZb9hJc1L"));  // no file
    {
        std::ofstream file(root.path() / "wclient-secrets.ini");
        file << "; settings of this terminal\n[Other]\nStoredPasswordKey=wrong\n"
             << "[Secrets]\r\n  storedpasswordkey = n3w-k\xC3\xA9y \r\nPackageKey=p\n";
    }
    EXPECT_EQ(StoredPasswordKey(), Text(u"n3w-k\x00E9y"));
    EXPECT_EQ(ReadSecret(u"PackageKey", u"default"), Text(u"p"));
    EXPECT_EQ(ReadSecret(u"Missing", u"default"), Text(u"default"));
    SetSecretsFolder(u"\\elsewhere");
    EXPECT_EQ(StoredPasswordKey(), Text(u"Qp2rTx8mWk4nZb9hJc1L"));
}

}  // namespace
}  // namespace wc
