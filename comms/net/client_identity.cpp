// Client certificates from PKCS#12 files through OpenSSL; see
// client_identity.h.
#include "comms/net/client_identity.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include "foundation/files.h"
#include "platform/openssl_configuration.h"

namespace wc::net {

ClientIdentity::~ClientIdentity() { Clear(); }

void ClientIdentity::Clear() {
    if (certificate_) X509_free(certificate_);
    if (key_) EVP_PKEY_free(key_);
    certificate_ = nullptr;
    key_ = nullptr;
}

IdentityStatus ClientIdentity::Read(const std::string& pkcs12, const std::string& password) {
    Clear();
    if (pkcs12.empty()) return IdentityStatus::kUnreadable;
    ReadOpenSslConfiguration();
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(pkcs12.data());
    PKCS12* structure = d2i_PKCS12(nullptr, &bytes, static_cast<long>(pkcs12.size()));
    if (!structure) {
        ERR_clear_error();
        return IdentityStatus::kNotPkcs12;
    }
    bool parsed = PKCS12_parse(structure, password.c_str(), &key_, &certificate_, nullptr) == 1;
    PKCS12_free(structure);
    ERR_clear_error();
    if (!parsed) {
        Clear();
        return IdentityStatus::kNotOpened;
    }
    if (!certificate_ || !key_) {
        Clear();
        return IdentityStatus::kNoCertificate;
    }
    return IdentityStatus::kRead;
}

bool ReadIdentityFile(const Text& devicePath, std::string& bytes) {
    return ReadFileBytes(devicePath, bytes) == 0 && !bytes.empty();
}

}  // namespace wc::net
