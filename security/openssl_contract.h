// The C prototypes of the OpenSSL entry points the signing, verification,
// token and TLS client operations bind by name, one exact prototype each,
// over opaque types of our own: the program does not take them from the
// library's headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace wc::ossl {

struct Rsa;
struct Bio;
struct BioMethod;
struct X509;
struct EvpPkey;
struct Pkcs12;
struct Ssl;
struct SslCtx;
struct SslMethod;
struct VerifyParam;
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

// The TLS client. OpenSSL 3 sets itself up through OPENSSL_init_ssl and
// OPENSSL_init_crypto, with the options below, and names the
// version-flexible client method TLS_client_method.
using OPENSSL_init_ssl = int (*)(std::uint64_t, const void*);
using OPENSSL_init_crypto = int (*)(std::uint64_t, const void*);
using TLS_client_method = const SslMethod* (*)();
using SSL_get_error = int (*)(const Ssl*, int);
using SSL_CTX_new = SslCtx* (*)(const SslMethod*);
using SSL_CTX_free = void (*)(SslCtx*);
using SSL_CTX_use_certificate = int (*)(SslCtx*, X509*);
using SSL_CTX_use_PrivateKey = int (*)(SslCtx*, EvpPkey*);
using SSL_CTX_set_verify = void (*)(SslCtx*, int, void*);
using SSL_CTX_load_verify_locations = int (*)(SslCtx*, const char*, const char*);
using SSL_CTX_set_default_verify_paths = int (*)(SslCtx*);
using SSL_new = Ssl* (*)(SslCtx*);
using SSL_free = void (*)(Ssl*);
using SSL_set_fd = int (*)(Ssl*, int);
using SSL_ctrl = long (*)(Ssl*, int, long, void*);
using SSL_connect = int (*)(Ssl*);
using SSL_write = int (*)(Ssl*, const void*, int);
using SSL_read = int (*)(Ssl*, void*, int);
using SSL_shutdown = int (*)(Ssl*);
using SSL_get0_param = VerifyParam* (*)(Ssl*);
using SSL_get_verify_result = long (*)(const Ssl*);
using d2i_PKCS12_fp = Pkcs12* (*)(std::FILE*, Pkcs12**);
using PKCS12_parse = int (*)(Pkcs12*, const char*, EvpPkey**, X509**, void**);
using PKCS12_free = void (*)(Pkcs12*);
using X509_VERIFY_PARAM_set1_host = int (*)(VerifyParam*, const char*, std::size_t);
using X509_VERIFY_PARAM_set1_ip_asc = int (*)(VerifyParam*, const char*);
using X509_verify_cert_error_string = const char* (*)(long);
using ERR_peek_last_error = unsigned long (*)();
using ERR_error_string_n = void (*)(unsigned long, char*, std::size_t);
using ERR_clear_error = void (*)();

inline constexpr std::uint64_t kInitAddAllCiphers = 0x4;
inline constexpr std::uint64_t kInitAddAllDigests = 0x8;
inline constexpr int kSslVerifyNone = 0;
inline constexpr int kSslVerifyPeer = 1;
inline constexpr int kSslErrorWantRead = 2;
inline constexpr int kSslErrorWantWrite = 3;
inline constexpr int kSslErrorSyscall = 5;
inline constexpr int kSslErrorZeroReturn = 6;
// SSL_ctrl commands: the mode (with auto-retry), the server name sent in
// the handshake, the lowest protocol version.
inline constexpr int kSslCtrlMode = 33;
inline constexpr long kSslModeAutoRetry = 4;
inline constexpr int kSslCtrlSetServerName = 55;
inline constexpr long kServerNameTypeHost = 0;
inline constexpr int kSslCtrlSetMinProtocol = 123;
inline constexpr long kTls12Version = 0x0303;
inline constexpr long kVerifyOk = 0;

// The digest type of SHA-1 and the PKCS #1 v1.5 padding mode.
inline constexpr int kSha1Type = 64;
inline constexpr int kPkcs1Padding = 1;

}  // namespace wc::ossl
