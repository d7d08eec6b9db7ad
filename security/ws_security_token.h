// The protected values of the WS-Security username token the transport
// service asks for: a session key of 16 random bytes new for each request,
// sent as the Nonce enciphered with the RSA key of the service's
// certificate; the password and the creation time enciphered with the
// session key (AES-128-ECB, PKCS #7 padding); each in Base64. The
// cryptography library is the module's, loaded on first use and kept for
// the rest of the module's life (released at once on a missing function).
#pragma once

#include <array>
#include <cstdint>

#include "platform/text.h"

namespace wc {

class DocumentSecurityModule;

using SessionKey = std::array<std::uint8_t, 16>;

// 1 with the key and the Nonce, 0 with the reason in error.
int MakeSessionKeyNonce(DocumentSecurityModule& module, SessionKey& key, Text& nonce, Text& error);
// The Base64 cipher text of the text's ANSI bytes (any length), or "" with
// "Error encrypting password!" for an empty text.
Text EncryptWithSessionKey(DocumentSecurityModule& module, const Text& plain, const SessionKey& key, Text& error);

struct UsernameTokenValues {
    Text nonce;
    Text password;
    Text created;
};

// The Created text of a UTC date "YYYYMMDD" and time "HHMMSS":
// "YYYY-MM-DDTHH:MM:SS.00Z".
Text TokenCreatedText(const Text& utcDate, const Text& utcTime);

// The three values for one request, with the current UTC time; false with
// the reason in error at the first step that fails.
bool BuildUsernameToken(DocumentSecurityModule& module, const Text& servicePassword, UsernameTokenValues& values,
                        Text& error);

}  // namespace wc
