// Signing of document texts and checking of their signatures: RSA over the
// SHA-1 digest of the text's low bytes (up to the first zero byte), with the
// installation's signing pair (security_secrets.h), as standard Base64 text.
// Each call loads the cryptography library, binds its ten (signing) or nine
// (verification) entry points, and releases everything before it returns.
#pragma once

#include "platform/text.h"

namespace wc {

// The Base64 signature, or "" with the reason in error. A new signature is
// checked before it is given.
Text SignDocumentText(const Text& folder, const Text& text, Text& error);
// 1 when the signature belongs to the text, else 0 with the reason in error.
// Line breaks in the signature are ignored.
int VerifyDocumentSignature(const Text& folder, const Text& text, const Text& signature, Text& error);

}  // namespace wc
