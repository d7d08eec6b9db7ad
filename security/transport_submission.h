// The submission of one transport document to the tax authority's service:
// the company settings and credentials from MSTER, the body of MSDCC and
// MSDCL, the username token, the SOAP envelope in an HTTP request, sent
// either relayed by the communication server (requests 53 and 54 of the
// server link) or directly over TLS with the client certificate; the
// answer checked, and the document code stored in field 12 of the
// document's DCCACL.
//
// The document keys and every value the submission writes are bound to
// their statements. A document code that the service registered but the
// database refused is still returned (and logged), since the service will
// not hand it out again.
#pragma once

#include <functional>

#include "platform/text.h"
#include "security/transport_document_body.h"

namespace wc {

class DocumentSecurityModule;

// The direct channel: sends the request text over TLS with the PKCS #12
// client certificate and gives the whole answer, or "" with the reason in
// error (an empty answer without a reason: the server said nothing).
using TransportTlsExchange =
    std::function<Text(DocumentSecurityModule& module, const Text& url, const Text& request,
                       const Text& certificatePath, const Text& certificatePassword, Text& error)>;
// Installs the direct channel (the TLS client); the previous one is given
// back.
TransportTlsExchange SetTransportTlsExchange(TransportTlsExchange exchange);

// The document code, or "" with the reason in error.
Text SubmitTransportDocument(DocumentSecurityModule& module, const TransportDocumentKey& key, Text& error);

// The text with field n (from 0, fields separated by `separator`) replaced
// by the value; separators are added when the text has fewer fields.
Text SetSeparatedField(const Text& text, int n, const Text& value, char16_t separator);

// The parts of a service URL: the host (up to the first "/" after "://")
// and the path from that "/" on ("" when there is none).
void SplitServiceUrl(const Text& url, Text& host, Text& path);

// The SOAP envelope of a body with the token values; no declaration, no
// white space between elements.
Text TransportEnvelope(const Text& user, const struct UsernameTokenValues& token, const Text& body);

}  // namespace wc
