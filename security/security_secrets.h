// The keys, passwords and certificate of the security operations. Each is a
// secret of the secrets file (foundation/secrets.h) under the name below;
// the value the client carries is only the default a site replaces, above
// all the document-signing key pair, which every installation should set to
// its own. Key and certificate values are one line of Base64 (the DER form),
// since a line of the file holds one value; the PEM texts the library reads
// are made from them.
#pragma once

#include <string>

#include "platform/text.h"

namespace wc {

// The text that, followed by "." and a digit, selects a security
// sub-operation of action 306 (89 letters and digits).
Text SecurityGuardText();
// The signing pair: PKCS #1 private key and SubjectPublicKeyInfo public key,
// as PEM texts (64-character lines, LF after each).
std::string DocumentSigningKeyPem();
std::string DocumentVerificationKeyPem();
// The salt of the key derivation of user-key cipher texts and the password
// that migrated private keys are kept under.
Text UserKeySalt();
Text UserKeyMigrationPassword();
// The key text of the transport service's stored password, the two
// certificate passwords (production and test) and the service's
// certificate (PEM, CR LF line ends), whose public key protects the token.
Text TransportPasswordKey();
Text TransportCertificatePassword(bool testMode);
std::string TransportServiceCertificatePem();

// A PEM text of the Base64 body given in one line: the begin line, the body
// in lines of 64 characters, the end line, each line ending with lineEnd.
std::string PemText(const std::string& label, const std::string& base64, const char* lineEnd);

}  // namespace wc
