// OpenSSL's configuration file, read at the first TLS or certificate use
// when the start deferred it.
#include "platform/openssl_configuration.h"

#include <openssl/conf.h>
#include <openssl/crypto.h>
#include <openssl/err.h>

#include <atomic>
#include <mutex>

namespace wc {

namespace {
std::atomic<bool> g_deferred{false};
}  // namespace

void DeferOpenSslConfiguration() {
    if (OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr) == 1) g_deferred = true;
}

void ReadOpenSslConfiguration() {
    static std::once_flag read;
    std::call_once(read, [] {
        if (!g_deferred) return;
        // What OpenSSL's own first use does: its built-in modules (TLS
        // defaults, providers, algorithm settings) over the default file
        // (OPENSSL_CONF, else the one of its installation).
        OPENSSL_load_builtin_modules();
        CONF_modules_load_file(nullptr, nullptr,
                               CONF_MFLAGS_DEFAULT_SECTION | CONF_MFLAGS_IGNORE_MISSING_FILE |
                                   CONF_MFLAGS_IGNORE_RETURN_CODES);
        // A fault in the file is not the caller's: it must not read as the
        // failure of what the caller does next.
        ERR_clear_error();
    });
}

}  // namespace wc
