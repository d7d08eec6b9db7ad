// The system's own reversible scrambling of a text under a key text: every
// UTF-16 unit plus the key's unit at the same position (the key repeats),
// modulo 65536, written as five decimal digits. Stored passwords and other
// protected parameters are kept in this form, so the algorithm stays as it is
// for the files and peers that rely on it.
#pragma once

#include "platform/text.h"

namespace wc {

Text EncipherText(const Text& text, const Text& key);
// Groups of five digits back to units; characters after the last whole group
// are ignored.
Text DecipherText(const Text& enciphered, const Text& key);

// The key of stored passwords and protected parameters: the secret
// "StoredPasswordKey" of the secrets file, else the key the client has
// always used.
Text StoredPasswordKey();

}  // namespace wc
