// Opening, re-protecting and using the user's keys of MSUSR.
#include "security/user_keys.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cstdint>
#include <vector>

#include "data/bound_statement.h"
#include "foundation/aes_cipher.h"
#include "foundation/code_pages.h"
#include "foundation/digests.h"
#include "foundation/hex_texts.h"
#include "platform/message_box.h"
#include "security/base64_texts.h"
#include "security/document_security_module.h"
#include "security/security_secrets.h"

namespace wc {

namespace {

// Its 13 characters are skipped by Mid(13) when a migrated private key is read.
constexpr char16_t kMigrationMark[] = u"MIGRATIONV50:";
constexpr int kKeyIterations = 10000;
constexpr char16_t kReadFailure[] = u"Error reading user data!\r\n";

// The PBKDF2 result is hex, converted here to raw bytes. Callers accept only a 32-byte key for
// AES-256.
std::string PasswordKey(const Text& password, const Text& salt) {
    std::string utf8 = ToUtf8(password);
    return HexToBytes(Pbkdf2OfBytes(utf8.data(), utf8.size(), salt, kKeyIterations));
}

// The key that enciphers the project's texts: the user's, else the
// migration password.
Text TextKey() {
    // Without opened user keys, texts are enciphered under the migration password.
    const Text& key = UserKeys().encryptionKey;
    return key.IsEmpty() ? UserKeyMigrationPassword() : key;
}

// Clears the store, so a failed opening never leaves partial keys behind.
Text UserRowFailure(const Text& reason) {
    UserKeys() = UserKeyStore();
    return kReadFailure + reason;
}

}  // namespace

UserKeyStore& UserKeys() {
    static UserKeyStore store;
    return store;
}

Text EncryptWithPassword(const void* data, std::size_t length, const Text& password, const Text& salt) {
    if (length == 0) return Text();
    std::string key = PasswordKey(password, salt);
    std::uint8_t iv[16];
    // A fresh random IV on each call, so the same text gives a different cipher text each time. A
    // failed random source gives "".
    if (key.size() != 32 || RAND_bytes(iv, sizeof iv) != 1) return Text();
    AesCipher aes;
    if (aes.Init(AesCbc, AesEncrypt, reinterpret_cast<const std::uint8_t*>(key.data()), AesKey256, iv) != AesOk) {
        return Text();
    }
    // Room for the IV plus PKCS #7 padding, which always adds 1 to 16 bytes. For example, 20 bytes
    // of data pad to 32 and need 48 in all; 32 bytes of data pad to 48 and need 64.
    std::vector<std::uint8_t> out(16 + (length / 16 + 1) * 16);
    std::copy(iv, iv + 16, out.begin());
    int written = aes.PadEncrypt(static_cast<const std::uint8_t*>(data), static_cast<int>(length), out.data() + 16);
    if (written <= 0) return Text();
    // Only the IV and the bytes actually written are encoded.
    return Base64Text(out.data(), 16 + static_cast<std::size_t>(written));
}

std::optional<std::string> DecryptWithPassword(const Text& cipherText, const Text& password, const Text& salt) {
    std::string decoded = Base64Bytes(cipherText, true);
    // An IV alone carries no cipher block: that is no cipher text.
    if (decoded.size() <= 16 || (decoded.size() - 16) % 16 != 0) return std::nullopt;
    // The first 16 decoded bytes are handed to Init as the IV; the cipher text starts after them.
    std::string key = PasswordKey(password, salt);
    AesCipher aes;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(decoded.data());
    if (key.size() != 32 ||
        aes.Init(AesCbc, AesDecrypt, reinterpret_cast<const std::uint8_t*>(key.data()), AesKey256, bytes) != AesOk) {
        return std::nullopt;
    }
    int cipherBytes = static_cast<int>(decoded.size() - 16);
    std::string plain(static_cast<std::size_t>(cipherBytes), '\0');
    int length = aes.PadDecrypt(bytes + 16, cipherBytes, reinterpret_cast<std::uint8_t*>(plain.data()));
    // A negative length means the padding check failed, as after a wrong password or salt.
    if (length < 0) return std::nullopt;
    plain.resize(static_cast<std::size_t>(length));
    return plain;
}

std::optional<std::string> DecryptWithPrivateKey(const Text& cipherText, const Text& privateKey) {
    std::string der = Base64Bytes(privateKey, true);
    const unsigned char* at = reinterpret_cast<const unsigned char*>(der.data());
    // The private key is DER PKCS #8 inside Base64. The parsed info is freed as soon as the key is
    // taken from it.
    PKCS8_PRIV_KEY_INFO* info = d2i_PKCS8_PRIV_KEY_INFO(nullptr, &at, static_cast<long>(der.size()));
    if (!info) return std::nullopt;
    EVP_PKEY* key = EVP_PKCS82PKEY(info);
    PKCS8_PRIV_KEY_INFO_free(info);
    if (!key) return std::nullopt;
    std::optional<std::string> plain;
    std::string cipher = Base64Bytes(cipherText, false);
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(key, nullptr);
    std::size_t length = 0;
    // Only RSA keys are used. The first decrypt call asks for the output size, and the second
    // fills a buffer of that size and trims it to the real length.
    if (context && EVP_PKEY_base_id(key) == EVP_PKEY_RSA && EVP_PKEY_decrypt_init(context) == 1 &&
        EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING) == 1 &&
        EVP_PKEY_decrypt(context, nullptr, &length, reinterpret_cast<const unsigned char*>(cipher.data()),
                         cipher.size()) == 1) {
        std::string out(length, '\0');
        if (EVP_PKEY_decrypt(context, reinterpret_cast<unsigned char*>(out.data()), &length,
                             reinterpret_cast<const unsigned char*>(cipher.data()), cipher.size()) == 1) {
            out.resize(length);
            plain = std::move(out);
        }
    }
    // Context and key are freed on every path once the key was parsed.
    EVP_PKEY_CTX_free(context);
    EVP_PKEY_free(key);
    return plain;
}

Text ReadUserKeys(DocumentSecurityModule& module, const Text& userName, const Text& password) {
    UserKeyStore& store = UserKeys();
    // The store is emptied first, so no keys of an earlier user survive a new opening.
    store = UserKeyStore();
    if (!module.dataConnection) return UserRowFailure(u"Not connected to local database!");
    // The user name is bound: a name with an apostrophe is looked up as typed.
    BoundStatement select(module.dataConnection,
                          u"Select ExtractString(USRACL, 4, 7), ExtractString(USRACL, 5, 7), "
                          u"ExtractString(USRACL, 6, 7) From MSUSR Where USRUSR=? COLLATE NOCASE");
    bool failed = false;
    auto rows = select.ReadRows({userName}, &failed);
    if (failed || !select.IsReady()) return UserRowFailure(select.lastError);
    if (rows.empty()) return UserRowFailure(u"User not found.");
    store.encryptionKey = rows[0][0];
    store.extraKeyValue = rows[0][1];
    store.privateKey = rows[0][2];
    // A user without an encryption key is a success, with the store left empty.
    if (store.encryptionKey.IsEmpty()) {
        store = UserKeyStore();
        return Text();
    }
    bool migrated = store.privateKey.StartsWith(kMigrationMark);
    // A migrated key is deciphered under the migration password; any other key is deciphered under
    // the user's own password.
    std::optional<std::string> privateKey =
        migrated ? DecryptWithPassword(store.privateKey.Mid(13), UserKeyMigrationPassword(), UserKeySalt())
                 : DecryptWithPassword(store.privateKey, password, UserKeySalt());
    if (!privateKey) return UserRowFailure(u"Unable to access user private key!");
    // The plain private key must be stored before ChangeUserKeyPassword, which re-enciphers
    // store.privateKey under the new password. The encryption key is still enciphered and
    // non-empty at this point, so the change is not skipped.
    store.privateKey = Text::FromUtf8(*privateKey);
    if (migrated) {
        Text changed = ChangeUserKeyPassword(module, userName, password);
        if (!changed.IsEmpty()) {
            store = UserKeyStore();
            return changed;
        }
    }
    // The encryption key is opened last, with the now plain private key.
    std::optional<std::string> key = DecryptWithPrivateKey(store.encryptionKey, store.privateKey);
    if (!key) return UserRowFailure(u"Unable to access encryption key!");
    store.encryptionKey = Text::FromUtf8(*key);
    return Text();
}

Text ChangeUserKeyPassword(DocumentSecurityModule& module, const Text& userName, const Text& newPassword) {
    const UserKeyStore& store = UserKeys();
    // With no keys opened, there is nothing to re-protect, and this counts as success.
    if (store.encryptionKey.IsEmpty() || store.privateKey.IsEmpty()) return Text();
    std::string plain = ToUtf8(store.privateKey);
    Text cipher = EncryptWithPassword(plain.data(), plain.size(), newPassword, UserKeySalt());
    if (cipher.IsEmpty()) return u"Error updating user data!\r\nUnable to crypt user private key with new password.";
    if (!module.dataConnection) return u"Error updating user data!\r\nNot connected to local database!";
    // Replaces only field 6 of USRACL (fields separated by character 7), sets USRST3 to 'N', and
    // binds both values.
    BoundStatement update(module.dataConnection,
                          u"Update MSUSR Set USRACL=SetString(USRACL, 6, ?, 7), USRST3='N' "
                          u"Where USRUSR=? COLLATE NOCASE");
    if (!update.IsReady() || !update.Run({cipher, userName})) {
        return u"Error updating user data!\r\n" + update.lastError;
    }
    return Text();
}

Text EncryptTextWithUserKey(const Text& text, Text& cipherText) {
    std::string utf8 = ToUtf8(text);
    // Enciphers under the user's key, or the migration password when no key is open.
    cipherText = EncryptWithPassword(utf8.data(), utf8.size(), TextKey(), UserKeySalt());
    return cipherText.IsEmpty() ? Text(u"Unable to encrypt text with user password!") : Text();
}

Text DecryptTextWithUserKey(const Text& cipherText, Text& text) {
    std::optional<std::string> plain = DecryptWithPassword(cipherText, TextKey(), UserKeySalt());
    if (!plain) {
        text = Text();
        return u"Unable to decrypt text with user password!";
    }
    text = Text::FromUtf8(*plain);
    return Text();
}

Text GetStoredEncryptionKey() { return UserKeys().encryptionKey; }

Text ResolveProtectedValue(const Text& value) {
    // Any value without the prefix is returned unchanged. Mid(10) skips the 10 characters of
    // "ENCRYPTED:".
    if (!value.StartsWith(u"ENCRYPTED:")) return value;
    Text plain;
    Text error = DecryptTextWithUserKey(value.Mid(10), plain);
    if (!error.IsEmpty()) {
        ShowMessageBox(error, u"WClient", kMbOk | kMbIconError);
        return Text();
    }
    return plain;
}

}  // namespace wc
