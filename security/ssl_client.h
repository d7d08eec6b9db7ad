// The TLS channel of the transport-document submission: a TCP connection to
// the host of the service URL, wrapped in TLS with the device's client
// certificate from a PKCS#12 file; one complete request text is written and
// everything the server sends until it closes is the answer. It knows
// nothing of HTTP or SOAP: the caller builds the request and reads the
// answer.
//
// OpenSSL is bound at run time: the cryptography library is the module's
// (loaded when it holds none, and kept), the TLS library is loaded for one
// exchange and released at its end. A library or entry point that is
// missing gives the binding's texts with the entry point's number code:
// 201 to 216 for the TLS library, 221 to 226 for the cryptography library,
// in that order; the entry points that check the server come after each
// group, 231 to 235 and 241 to 246.
//
// The server's certificate is checked (chain and name) as the terminal's
// TLS settings say; the connect, the handshake and each wait for data are
// bounded, and so is the size of the answer. The connection ends with both
// closing alerts (net::CloseTlsSoundly), the server's awaited no longer
// than a read. The answer's bytes are
// gathered before they are decoded, so a character split between two reads
// arrives whole.
#pragma once

#include <cstddef>
#include <string>

#include "comms/net/tls_session.h"
#include "platform/text.h"

namespace wc {

struct SslClientSettings {
    net::TlsTrust trust;
    int connectTimeoutMs = 30000;    // the connect, and the handshake again
    int readTimeoutMs = 30000;       // each wait for the server
    std::size_t answerLimit = 16 * 1024 * 1024;
};

class DocumentSecurityModule;

// Host and port of a service URL: every "http://" and "https://" removed,
// the text before the first "/"; a ":" in it gives the port (its leading
// digits, 0 without any) and the host before it, else the port is 443.
struct SslClientTarget {
    std::string host;
    int port = 443;
};
SslClientTarget SslTargetOfUrl(const Text& serviceUrl);

// The answer text; on failure "" with `error` set. An empty answer without
// an error: the server closed the connection without sending anything.
Text SslClientExchange(DocumentSecurityModule& module, const Text& serviceUrl, const Text& request,
                       const Text& certificatePath, const Text& certificatePassword, Text& error,
                       const SslClientSettings& settings = {});

// The exchange with the terminal's TLS settings (the [TLS] section of
// WClient.ini in the program folder): the direct channel the application
// installs for the transport-document submission.
Text TerminalSslClientExchange(DocumentSecurityModule& module, const Text& serviceUrl, const Text& request,
                               const Text& certificatePath, const Text& certificatePassword, Text& error);

}  // namespace wc
