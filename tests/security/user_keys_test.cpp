// The user's keys of MSUSR on a fixture database: a user made with an RSA
// key of the test, opened with the password, migrated from the migration
// password, given a new password; texts enciphered and deciphered with the
// opened key.
#include <gtest/gtest.h>

#include "support/text_printer.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>
#include <vector>

#include "data/database_connection.h"
#include "data/query.h"
#include "data/sql_text.h"
#include "foundation/base64.h"
#include "platform/message_box.h"
#include "security/document_security_module.h"
#include "security/security_secrets.h"
#include "security/user_keys.h"
#include "support/temp_root.h"

namespace wc {
namespace {

// Encodes the raw bytes with Base64Codec and wraps the encoded characters as UTF-8 Text. The tests
// use it for the PKCS #8 key, for RSA cipher texts, and for hand-made inputs to
// DecryptWithPassword.
Text Base64Of(const std::string& bytes) {
    Base64Codec codec;
    codec.Encode(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return Text::FromUtf8(std::string(codec.EncodedData(), codec.EncodedLength()));
}

// An RSA key: its PKCS #8 form in Base64 and a value enciphered for it.
struct UserRsaKey {
    // The DER of the PKCS #8 PrivateKeyInfo, in Base64. After a successful open,
    // UserKeys().privateKey must equal this text exactly.
    Text privateKeyBase64;
    // Owned by this struct and released in the destructor with EVP_PKEY_free.
    EVP_PKEY* key = nullptr;

    // Each fixture builds its own UserRsaKey, so every test gets a freshly generated 1024-bit key.
    UserRsaKey() {
        key = EVP_RSA_gen(1024);
        unsigned char* der = nullptr;
        PKCS8_PRIV_KEY_INFO* info = EVP_PKEY2PKCS8(key);
        // Because der starts as null, i2d allocates the output buffer itself, and OPENSSL_free
        // releases it once it has been Base64-encoded.
        int length = i2d_PKCS8_PRIV_KEY_INFO(info, &der);
        privateKeyBase64 = Base64Of(std::string(reinterpret_cast<char*>(der), static_cast<std::size_t>(length)));
        OPENSSL_free(der);
        PKCS8_PRIV_KEY_INFO_free(info);
    }
    ~UserRsaKey() { EVP_PKEY_free(key); }

    // Uses the usual two-call form of EVP_PKEY_encrypt. The first call, with no output buffer,
    // reports the maximum size. The second call writes into a buffer of that size and sets the
    // real length. With a 1024-bit key and PKCS #1 padding the result is 128 bytes, which is 172
    // Base64 characters (43 groups of 4). The output is stored as field 4 of USRACL.
    Text Encipher(const std::string& plain) const {
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(key, nullptr);
        EVP_PKEY_encrypt_init(context);
        EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING);
        std::size_t length = 0;
        auto in = reinterpret_cast<const unsigned char*>(plain.data());
        EVP_PKEY_encrypt(context, nullptr, &length, in, plain.size());
        std::string out(length, '\0');
        EVP_PKEY_encrypt(context, reinterpret_cast<unsigned char*>(out.data()), &length, in, plain.size());
        EVP_PKEY_CTX_free(context);
        out.resize(length);
        return Base64Of(out);
    }
};

class UserKeysTest : public ::testing::Test {
protected:
    // The BEL character that separates the eight fields of USRACL; it is the 7 passed to
    // ExtractString below.
    static constexpr char16_t kSeparator = u'\x07';
    // The ü checks that the key survives the UTF-8 round trip. The text must stay under the
    // 117-byte limit of PKCS #1 padding for a 128-byte RSA key.
    const std::string kEncryptionKey = "chave do utilizador ü 42";

    // Builds four users. alice has field 6 enciphered under her password. bob has it under the
    // migration password, marked with the MIGRATIONV50: prefix. carol has both key fields empty.
    // o'brien shares alice's fields so that only the name differs.
    void SetUp() override {
        ASSERT_TRUE(connection_.Open(u"\\qvx.db", u"", 1000, false));
        Run(u"Create Table MSUSR (USRUSR Text, USRACL Text, USRST3 Text)");
        std::string privateKey = privateKey_.privateKeyBase64.ToUtf8();
        // Field 6 holds the UTF-8 bytes of the Base64 private key, enciphered with the user's
        // password and the fixed user-key salt.
        Text field6 = EncryptWithPassword(privateKey.data(), privateKey.size(), u"alice-pw", UserKeySalt());
        Text migrated = u"MIGRATIONV50:" +
                        EncryptWithPassword(privateKey.data(), privateKey.size(), UserKeyMigrationPassword(),
                                            UserKeySalt());
        Text field4 = privateKey_.Encipher(kEncryptionKey);
        AddUser(u"alice", field4, field6);
        AddUser(u"bob", field4, migrated);
        AddUser(u"carol", u"", u"");
        AddUser(u"o'brien", field4, field6);
        // UserKeys() is a store shared by the whole process. Clearing it here and in TearDown
        // keeps keys opened by one test from reaching the next.
        UserKeys() = UserKeyStore();
    }
    void TearDown() override { UserKeys() = UserKeyStore(); }

    // An ASSERT inside a helper only returns from that helper; the calling test keeps running,
    // although the failure is still recorded.
    void Run(const Text& sql) { ASSERT_TRUE(Query(&connection_).Execute(sql)) << sql.ToUtf8(); }
    // Joins eight fields with seven separators: field 4, then "kept" in field 5, then field 6, and
    // "f" everywhere else. For example: f␇f␇f␇f␇<field4>␇kept␇<field6>␇f. The name goes through
    // DoubleApostrophes, so o'brien is written as 'o''brien' inside the SQL literal.
    void AddUser(const Text& name, const Text& field4, const Text& field6) {
        Text acl;
        for (int i = 0; i < 8; ++i) {
            acl += i == 4 ? field4 : i == 5 ? Text(u"kept") : i == 6 ? field6 : Text(u"f");
            if (i < 7) acl += kSeparator;
        }
        Query insert(&connection_);
        ASSERT_TRUE(insert.Execute(u"Insert Into MSUSR Values ('" + DoubleApostrophes(name) + u"', '" + acl + u"', 'Y')"))
            << insert.lastError.ToUtf8();
    }
    // Returns field 0 of the first row of "Select <expression>" for the user. The name is placed
    // in the literal exactly as passed, so callers give the lower-case stored names.
    Text Column(const Text& user, const char16_t* expression) {
        Query query(&connection_);
        EXPECT_TRUE(query.Execute(Text(u"Select ") + expression + u" From MSUSR Where USRUSR='" + user + u"'"));
        query.MoveFirst();
        return query.GetFieldText(0);
    }
    // Builds a module with no owner, this connection and empty paths. It returns ReadUserKeys's
    // error text, which is empty on success; on success the shared store holds the opened keys.
    Text Open(const Text& user, const Text& password) {
        DocumentSecurityModule module(nullptr, &connection_, u"", u"", u"");
        return ReadUserKeys(module, user, password);
    }

    test::TempRoot root_;
    DatabaseConnection connection_;
    UserRsaKey privateKey_;
};

// "ALICE" opens the row stored as "alice", so the lookup ignores case. Field 5 comes back as
// extraKeyValue.
TEST_F(UserKeysTest, OpensTheUsersKeys) {
    EXPECT_EQ(Open(u"ALICE", u"alice-pw"), u"");
    EXPECT_EQ(UserKeys().encryptionKey, Text::FromUtf8(kEncryptionKey));
    EXPECT_EQ(UserKeys().extraKeyValue, u"kept");
    EXPECT_EQ(UserKeys().privateKey, privateKey_.privateKeyBase64);
    EXPECT_EQ(GetStoredEncryptionKey(), Text::FromUtf8(kEncryptionKey));
    // A name with an apostrophe is looked up as typed.
    EXPECT_EQ(Open(u"o'brien", u"alice-pw"), u"");
    EXPECT_EQ(UserKeys().encryptionKey, Text::FromUtf8(kEncryptionKey));
}

// Every failure must clear keys that were already open, not just fail to load new ones.
TEST_F(UserKeysTest, FailuresLeaveTheStoreEmpty) {
    struct Case {
        const char* name;
        Text user;
        Text password;
        Text error;
    } cases[] = {
        {"wrong password", u"alice", u"wrong", u"Error reading user data!\r\nUnable to access user private key!"},
        {"no such user", u"dave", u"x", u"Error reading user data!\r\nUser not found."},
        {"a quote in the name finds nobody", u"x' Or '1'='1", u"alice-pw",
         u"Error reading user data!\r\nUser not found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening alice first fills the store, so the checks after the failing open show that the
        // failure emptied it.
        ASSERT_EQ(Open(u"alice", u"alice-pw"), u"");
        Text error = Open(c.user, c.password);
        // A wrong key may leave valid padding by chance; then the RSA step fails.
        if (c.name == std::string("wrong password") && error.EndsWith(u"encryption key!")) {
            EXPECT_EQ(error, u"Error reading user data!\r\nUnable to access encryption key!");
        } else {
            EXPECT_EQ(error, c.error);
        }
        EXPECT_EQ(UserKeys().encryptionKey, u"");
        EXPECT_EQ(UserKeys().privateKey, u"");
    }
}

// bob's field 6 carries the migration prefix, so any password opens it. The open then re-enciphers
// the key under the password given, drops the prefix, sets USRST3 to N and leaves field 5 as it
// was.
TEST_F(UserKeysTest, MigratedKeyIsStoredUnderTheUsersPassword) {
    EXPECT_EQ(Open(u"bob", u"bob-pw"), u"");
    EXPECT_EQ(UserKeys().encryptionKey, Text::FromUtf8(kEncryptionKey));
    // ExtractString(USRACL, 6, 7) takes field 6, splitting on character code 7, the same separator
    // AddUser uses.
    Text field6 = Column(u"bob", u"ExtractString(USRACL, 6, 7)");
    EXPECT_FALSE(field6.StartsWith(u"MIGRATIONV50:"));
    EXPECT_EQ(Column(u"bob", u"USRST3"), u"N");
    EXPECT_EQ(Column(u"bob", u"ExtractString(USRACL, 5, 7)"), u"kept");
    // From now on the user's own password opens it, and only that.
    EXPECT_EQ(Open(u"bob", u"bob-pw"), u"");
    EXPECT_NE(Open(u"bob", u"other"), u"");
}

// ChangeUserKeyPassword re-enciphers the private key that is currently open under the new
// password. It also sets USRST3 to N, and after it the old password no longer opens the keys.
TEST_F(UserKeysTest, ChangedPasswordOpensTheKeys) {
    ASSERT_EQ(Open(u"alice", u"alice-pw"), u"");
    DocumentSecurityModule module(nullptr, &connection_, u"", u"", u"");
    EXPECT_EQ(ChangeUserKeyPassword(module, u"Alice", u"new-pw"), u"");
    EXPECT_EQ(Column(u"alice", u"USRST3"), u"N");
    EXPECT_NE(Open(u"alice", u"alice-pw"), u"");
    EXPECT_EQ(Open(u"alice", u"new-pw"), u"");
    // With no keys open there is nothing to store.
    UserKeys() = UserKeyStore();
    Text before = Column(u"alice", u"USRACL");
    EXPECT_EQ(ChangeUserKeyPassword(module, u"alice", u"third"), u"");
    EXPECT_EQ(Column(u"alice", u"USRACL"), before);
}

TEST_F(UserKeysTest, TextsRoundTripWithTheUsersKeyOrTheMigrationPassword) {
    // carol's key fields are empty, so her open succeeds with an empty store. The round trip must
    // still work for her as well as for alice.
    for (const char* user : {"alice", "carol"}) {
        SCOPED_TRACE(user);
        ASSERT_EQ(Open(Text::FromUtf8(user), u"alice-pw"), u"");
        Text text = u"Olá, mundo ✓";
        Text first, second, back;
        EXPECT_EQ(EncryptTextWithUserKey(text, first), u"");
        EXPECT_EQ(EncryptTextWithUserKey(text, second), u"");
        // Two cipher texts of the same text differ, so each encryption brings its own randomness.
        EXPECT_NE(first, second);
        EXPECT_EQ(DecryptTextWithUserKey(first, back), u"");
        EXPECT_EQ(back, text);
        // Another key's cipher text does not give its plain text back. The
        // stored form has no check value, so a wrong key is caught by the
        // padding only: about one cipher text in 256 passes it by chance
        // and gives garbage, hence many cipher texts, not one.
        int refused = 0;
        // A wrong key gets past the padding about once in 256 tries, so 64 tries are expected to
        // pass about 0.25 times. The bar of 56 refusals leaves room for 8 chance passes.
        for (int i = 0; i < 64; ++i) {
            Text foreign = EncryptWithPassword("x", 1, u"another key", UserKeySalt());
            Text error = DecryptTextWithUserKey(foreign, back);
            if (error.IsEmpty()) {
                EXPECT_NE(back, u"x");
            } else {
                EXPECT_EQ(error, u"Unable to decrypt text with user password!");
                EXPECT_EQ(back, u"");
                ++refused;
            }
        }
        EXPECT_GE(refused, 56);
    }
    // carol, opened last, leaves an empty encryption key in the store.
    EXPECT_EQ(UserKeys().encryptionKey, u"");  // carol has no protected keys
    Text cipher;
    // Empty plain text is refused with the encryption error.
    EXPECT_EQ(EncryptTextWithUserKey(u"", cipher), u"Unable to encrypt text with user password!");
    // DecryptWithPassword returns an empty optional on failure; here it must give back the three
    // bytes enciphered with the migration password.
    std::optional<std::string> plain = DecryptWithPassword(
        EncryptWithPassword("abc", 3, UserKeyMigrationPassword(), UserKeySalt()), UserKeyMigrationPassword(),
        UserKeySalt());
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, "abc");
}

// Each decoded input is shorter than a 16-byte IV plus one full block: 0, 16 and 24 bytes. All of
// them must yield no value.
TEST_F(UserKeysTest, CipherTextsWithoutABlockAreRefused) {
    struct Case {
        const char* name;
        std::string decoded;
    } cases[] = {
        {"nothing", ""},
        {"an IV alone", std::string(16, 'v')},
        {"an IV and half a block", std::string(24, 'v')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(DecryptWithPassword(Base64Of(c.decoded), u"pw", UserKeySalt()));
    }
}

TEST_F(UserKeysTest, ProtectedValues) {
    Text shown;
    MessageBoxHandler previous = SetMessageBoxHandler([&](const Text& text, const Text&, unsigned) {
        shown = text;
        return 1;
    });
    Text cipher;
    ASSERT_EQ(EncryptTextWithUserKey(u"service password", cipher), u"");
    // Only values with the ENCRYPTED: prefix are deciphered. Other values, including empty ones,
    // come back unchanged and show no message.
    EXPECT_EQ(ResolveProtectedValue(u"ENCRYPTED:" + cipher), u"service password");
    EXPECT_EQ(ResolveProtectedValue(u"plain"), u"plain");
    EXPECT_EQ(ResolveProtectedValue(u""), u"");
    EXPECT_EQ(shown, u"");
    // A cipher text of another key whose padding does not pass by chance
    // under this one (about one in 256 does).
    Text foreign, back;
    // Repeats until a foreign cipher text is refused. Since about 255 in 256 are refused, this
    // usually takes a single pass.
    do {
        foreign = EncryptWithPassword("x", 1, u"another key", UserKeySalt());
    } while (DecryptTextWithUserKey(foreign, back).IsEmpty());
    // When deciphering fails, the value resolves to empty and the decryption error is shown
    // through the message box handler.
    EXPECT_EQ(ResolveProtectedValue(u"ENCRYPTED:" + foreign), u"");
    EXPECT_EQ(shown, u"Unable to decrypt text with user password!");
    SetMessageBoxHandler(previous);
}

}  // namespace
}  // namespace wc
