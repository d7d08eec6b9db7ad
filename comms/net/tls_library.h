// OpenSSL's TLS library (libssl), loaded with the first TLS connection
// instead of at start: the TLS sessions of the network clients and the hooks
// the HTTP exchange sets on libcurl's TLS context call it through this one
// binding. What they use of OpenSSL's general library (certificates, keys,
// errors) is linked as before.
#pragma once

#include <openssl/ssl.h>

#include <string>

#include "platform/late_library.h"

#define WC_TLS_FUNCTIONS(X)                                                                                    \
    X(TLS_client_method) X(SSL_CTX_new) X(SSL_CTX_free) X(SSL_CTX_ctrl) X(SSL_CTX_use_certificate)             \
    X(SSL_CTX_use_PrivateKey) X(SSL_CTX_set_default_verify_paths) X(SSL_CTX_load_verify_locations)              \
    X(SSL_CTX_set_verify) X(SSL_CTX_get_verify_mode) X(SSL_CTX_set_client_cert_cb) X(SSL_CTX_set_ex_data)       \
    X(SSL_CTX_get_ex_data) X(SSL_new) X(SSL_free) X(SSL_set_fd) X(SSL_ctrl) X(SSL_get0_param) X(SSL_connect)     \
    X(SSL_get_error) X(SSL_get_verify_result) X(SSL_read) X(SSL_write) X(SSL_pending) X(SSL_shutdown)          \
    X(SSL_get_SSL_CTX) X(SSL_get_ex_data_X509_STORE_CTX_idx) X(SSL_get1_session) X(SSL_set_session)   \
    X(SSL_SESSION_free)

namespace wc::net {

WC_LATE_BOUND_API(TlsApi, WC_TLS_FUNCTIONS)

// The bound library, or null with the loader's reason in *error.
const TlsApi* TlsLibrary(std::string* error = nullptr);

}  // namespace wc::net
