// The user's keys: MSUSR keeps, in the fields of USRACL (separated by U+0007),
// the user's encryption key enciphered for the user's RSA key (field 4), a
// kept value (field 5) and the RSA private key enciphered under the user's
// password (field 6; "MIGRATIONV50:" in front marks one kept under the
// migration password until its first opening). Opening them fills the one
// key store of the process; from then on the encryption key enciphers and
// deciphers the project's texts and the submission's protected values.
//
// Password cipher texts are Base64 of a 16-byte IV and the AES-256-CBC
// cipher text (PKCS #7 padding) under the key PBKDF2-HMAC-SHA256 derives
// from the password's UTF-8 bytes (salt UserKeySalt, 10000 iterations).
//
// Every operation reports failure as a text; "" is success.
#pragma once

#include <optional>
#include <string>

#include "platform/text.h"

namespace wc {

class DocumentSecurityModule;

// The key store of the process: empty at start and after a failed opening.
struct UserKeyStore {
    Text encryptionKey;
    Text extraKeyValue;
    Text privateKey;
};
UserKeyStore& UserKeys();

Text ReadUserKeys(DocumentSecurityModule& module, const Text& userName, const Text& password);
Text ChangeUserKeyPassword(DocumentSecurityModule& module, const Text& userName, const Text& newPassword);
Text EncryptTextWithUserKey(const Text& text, Text& cipherText);
Text DecryptTextWithUserKey(const Text& cipherText, Text& text);
Text GetStoredEncryptionKey();
// A value "ENCRYPTED:<cipher text>" deciphered with the user's key (a failure
// is shown in a message box and gives ""); any other value as it is.
Text ResolveProtectedValue(const Text& value);

// The building blocks. EncryptWithPassword gives "" on failure (empty data
// included); DecryptWithPassword fails on anything but whole, well-padded
// cipher blocks after the IV.
Text EncryptWithPassword(const void* data, std::size_t length, const Text& password, const Text& salt);
std::optional<std::string> DecryptWithPassword(const Text& cipherText, const Text& password, const Text& salt);
// RSA (PKCS #1 v1.5) decryption of a Base64 cipher text with a Base64
// PKCS #8 private key.
std::optional<std::string> DecryptWithPrivateKey(const Text& cipherText, const Text& privateKey);

}  // namespace wc
