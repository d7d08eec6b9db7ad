// A client certificate with its private key, read from a PKCS#12 (.pfx)
// file, for the TLS clients that authenticate the device to a server (the
// HTTP exchange, the SSL client). Only the certificate and its key are
// taken; a chain the file may carry is left out. The caller reports each
// failure in its own words, so reading says which step failed.
#pragma once

#include <string>

#include "platform/text.h"

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace wc::net {

enum class IdentityStatus {
    kRead,
    kUnreadable,    // the file is missing, empty or cannot be opened
    kNotPkcs12,     // the bytes hold no PKCS#12 structure
    kNotOpened,     // the key and the certificate cannot be taken (a wrong password, a damaged file)
    kNoCertificate, // the structure holds no certificate
};

class ClientIdentity {
public:
    ClientIdentity() = default;
    ~ClientIdentity();
    ClientIdentity(const ClientIdentity&) = delete;
    ClientIdentity& operator=(const ClientIdentity&) = delete;

    // The identity in the PKCS#12 bytes, opened with the password (UTF-8).
    IdentityStatus Read(const std::string& pkcs12, const std::string& password);

    bool Empty() const { return !certificate_ || !key_; }
    X509* Certificate() const { return certificate_; }
    EVP_PKEY* Key() const { return key_; }

private:
    void Clear();

    X509* certificate_ = nullptr;
    EVP_PKEY* key_ = nullptr;
};

// The whole file at a device path; false when it cannot be read or is empty.
bool ReadIdentityFile(const Text& devicePath, std::string& bytes);

}  // namespace wc::net
