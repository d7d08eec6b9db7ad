// The C prototypes of the OpenSSL entry points the signing, verification and
// token operations bind by name, one exact prototype each, over opaque types
// of our own: the program does not take them from the library's headers.
#pragma once

#include <cstddef>

namespace wc::ossl {

struct Rsa;
struct Bio;
struct BioMethod;
struct X509;
struct EvpPkey;
using PasswordCallback = int (*)(char*, int, int, void*);

using RSA_new = Rsa* (*)();
using RSA_free = void (*)(Rsa*);
using RSA_size = int (*)(const Rsa*);
using RSA_sign = int (*)(int, const unsigned char*, unsigned int, unsigned char*, unsigned int*, Rsa*);
using RSA_verify = int (*)(int, const unsigned char*, unsigned int, const unsigned char*, unsigned int, Rsa*);
using RSA_public_encrypt = int (*)(int, const unsigned char*, unsigned char*, Rsa*, int);
using BIO_new = Bio* (*)(const BioMethod*);
using BIO_vfree = void (*)(Bio*);
using BIO_s_mem = const BioMethod* (*)();
using BIO_puts = int (*)(Bio*, const char*);
using SHA1 = unsigned char* (*)(const unsigned char*, std::size_t, unsigned char*);
using PEM_read_bio_RSAPrivateKey = Rsa* (*)(Bio*, Rsa**, PasswordCallback, void*);
using PEM_read_bio_RSA_PUBKEY = Rsa* (*)(Bio*, Rsa**, PasswordCallback, void*);
using X509_new = X509* (*)();
using X509_free = void (*)(X509*);
using PEM_read_bio_X509 = X509* (*)(Bio*, X509**, PasswordCallback, void*);
using X509_get_pubkey = EvpPkey* (*)(X509*);
using EVP_PKEY_get1_RSA = Rsa* (*)(EvpPkey*);
using EVP_PKEY_free = void (*)(EvpPkey*);
using RAND_bytes = int (*)(unsigned char*, int);

// The digest type of SHA-1 and the PKCS #1 v1.5 padding mode.
inline constexpr int kSha1Type = 64;
inline constexpr int kPkcs1Padding = 1;

}  // namespace wc::ossl
