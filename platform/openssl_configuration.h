// When OpenSSL reads its configuration file. The start only decrypts the
// project's files and digests the device identifier, which the file does not
// change; reading it (and making the modules it names) maps over half a
// megabyte of libcrypto's code. TLS and certificates, which the system's TLS
// defaults and the providers the file names do change, read it first.
#pragma once

namespace wc {

// Asks OpenSSL, before its first use, to leave its configuration file unread
// until ReadOpenSslConfiguration. Without this call OpenSSL reads it at its
// first use, as it always does.
void DeferOpenSslConfiguration();

// Reads OpenSSL's configuration file once, if its reading was deferred;
// called before TLS is set up or a certificate is read. A missing file or a
// fault in it leaves OpenSSL's defaults, as OpenSSL's own reading does.
void ReadOpenSslConfiguration();

}  // namespace wc
