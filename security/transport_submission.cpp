// The transport-document submission.
#include "security/transport_submission.h"

#include <vector>

#include "comms/sync_server_link.h"
#include "data/bound_statement.h"
#include "data/query.h"
#include "foundation/code_pages.h"
#include "foundation/numbers.h"
#include "foundation/text_cipher.h"
#include "foundation/text_fields.h"
#include "foundation/xml_text.h"
#include "platform/log.h"
#include "platform/network_connection.h"
#include "security/document_security_module.h"
#include "security/openssl_binding.h"
#include "security/security_secrets.h"
#include "security/user_keys.h"
#include "security/ws_security_token.h"
#include "shell/application_state.h"

namespace wc {

namespace {

constexpr char16_t kEnvelopeNamespace[] = u"http://schemas.xmlsoap.org/soap/envelope/";
constexpr char16_t kServiceNamespace[] = u"https://servicos.portaldasfinancas.gov.pt/sgdtws/documentosTransporte/";
constexpr char16_t kSecurityNamespace[] = u"http://schemas.xmlsoap.org/ws/2002/12/secext";
// Prefixed to the server link's last error on each failure of the relayed path (connecting,
// sending the request, relaying).
constexpr char16_t kSubmitFailure[] = u"Erro ao submeter pedido!\r\n";

// A function-local static, so the installed channel lives for the whole process and starts empty.
// While it is empty, a direct submission sends nothing and reports the ssleay32.dll load failure
// instead.
TransportTlsExchange& DirectExchange() {
    static TransportTlsExchange exchange;
    return exchange;
}

// The columns of an MSSYN profile, by position.
enum ProfileColumn {
    // Each enumerator indexes the row that ReadProfile returns, so its order must match the select
    // list of kProfileColumns exactly. A new column goes at the same position in both.
    kSYNTIP, kSYNPRT, kSYNBDR, kSYNPAR, kSYNDTB, kSYNSTB, kSYNFLX, kSYNTMO, kSYNTNT, kSYNTMW, kSYNREC,
    kSYNTAB, kSYNALT, kSYNNOM, kSYNSRV, kSYNTEL, kSYNUSR, kSYNPWD, kSYNLAB, kSYNLBA, kSYNPMC, kSYNUF2, kSYNACL,
};
constexpr char16_t kProfileColumns[] =
    u"Select SYNTIP, SYNPRT, SYNBDR, SYNPAR, SYNDTB, SYNSTB, SYNFLX, SYNTMO, SYNTNT, SYNTMW, SYNREC, SYNTAB, "
    u"SYNALT, SYNNOM, SYNSRV, SYNTEL, SYNUSR, SYNPWD, SYNLAB, SYNLBA, SYNPMC, SYNUF2, SYNACL From MSSYN ";

// The profile row of mode 1 (with a fallback to the lowest number) or 2;
// false with the reason in error.
bool ReadProfile(const DocumentSecurityModule& module, bool fallback, const Text& number,
                 std::vector<Text>& row, Text& error) {
    // The profile number is bound as a parameter, not put into the text. Only the first row
    // returned is used.
    BoundStatement select(module.dataConnection, Text(kProfileColumns) + u"Where SYNNUM=?");
    bool failed = false;
    auto rows = select.ReadRows({number}, &failed);
    // The fallback runs only when the exact lookup succeeded but found nothing and fallback is set
    // (mode 1); it then takes the row with the lowest SYNNUM. A failed read skips the fallback and
    // is reported below.
    if (!failed && rows.empty() && fallback) {
        BoundStatement first(module.dataConnection, Text(kProfileColumns) + u"Order By SYNNUM");
        rows = first.ReadRows({}, &failed);
    }
    // Sets error and returns false in one statement. A read failure takes precedence over an empty
    // result.
    if (failed) return error = u"Erro ao ler tabela MSSYN!", false;
    if (rows.empty()) return error = u"Registo não encontrado na tabela MSSYN!", false;
    row = rows[0];
    return true;
}

link::SyncLinkSettings ProfileLink(const DocumentSecurityModule& module, const std::vector<Text>& row) {
    link::SyncLinkSettings settings;
    // Numeric columns go through TextToInt. SYNFLX is not read: flow is always "X".
    settings.linkType = TextToInt(row[kSYNTIP]);
    settings.port = TextToInt(row[kSYNPRT]);
    settings.server = row[kSYNSRV];
    settings.phone = row[kSYNTEL];
    settings.timeout = TextToInt(row[kSYNTMO]);
    settings.tries = TextToInt(row[kSYNTNT]);
    settings.waitTime = TextToInt(row[kSYNTMW]);
    settings.baudCode = TextToInt(row[kSYNBDR]);
    settings.parity = row[kSYNPAR];
    settings.dataBitsCode = TextToInt(row[kSYNDTB]);
    settings.stopBitsCode = TextToInt(row[kSYNSTB]);
    settings.flow = u"X";
    settings.productCode = module.productCode;
    settings.clientText = module.identificationText;
    // Spaces in the identification text become underscores, e.g. "Loja 1" is sent as "Loja_1".
    settings.clientText.Replace(u' ', u'_');
    // Without an application state, the terminal number and device identifier keep their defaults.
    if (module.appState) {
        settings.terminalNumber = TextToInt(module.appState->TerminalNumber);
        settings.deviceIdentifier = module.appState->DeviceIdentifier;
    }
    // SYNPMC may hold an "ENCRYPTED:" value, which needs the user's keys opened; if it cannot be
    // deciphered, the password is "".
    settings.password = ResolveProtectedValue(row[kSYNPMC]);
    // Only field 0 of SYNACL, cut at the module's first separator character, decides encryption:
    // "S" after trimming turns it on, anything else leaves it off.
    Text flag = GetFieldByChar(row[kSYNACL], 0, module.fieldSeparator[0]);
    settings.encrypted = flag.Trim() == u"S";
    return settings;
}

// The network of the destination, raised for the exchange and let go at its
// end on every path.
class RaisedNetwork {
public:
    explicit RaisedNetwork(const Text& destination) : destination_(destination) {}
    // Releases only what Raise actually connected, so a failed or skipped raise releases nothing.
    ~RaisedNetwork() {
        if (raised_) ReleaseNetworkConnection(&connection_, dialUp_, destination_);
    }
    bool Raise() {
        // An empty destination needs no network: Raise succeeds without connecting, and raised_
        // stays false.
        if (destination_.IsEmpty()) return true;
        raised_ = ConnectThroughConnectionManager(NetworkProgressRows(), &connection_, dialUp_, destination_, Text(),
                                                  Text(), Text()) != 0;
        return raised_;
    }

private:
    Text destination_;
    NetworkHandle connection_ = 0;
    NetworkHandle dialUp_ = 0;
    bool raised_ = false;
};

// A document code as the service writes them: letters, digits and a few
// marks, short; anything else is not stored.
bool IsDocumentCode(const Text& code) {
    // Empty codes and codes longer than 64 units are refused before the characters are checked.
    if (code.IsEmpty() || code.GetLength() > 64) return false;
    for (char16_t unit : code.view()) {
        // ASCII letters, digits and "-_/." only: "ABC-123/4" passes, while "AB C" fails on the
        // space.
        bool plain = (unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'Z') ||
                     (unit >= u'a' && unit <= u'z') || unit == u'-' || unit == u'_' || unit == u'/' || unit == u'.';
        if (!plain) return false;
    }
    return true;
}

// The document code of the answer, or "" with the reason in error.
Text CheckAnswer(const Text& received, const TransportDocumentKey& key, Text& error) {
    // A channel that already failed has set error, and that reason is kept. Only a silent empty
    // answer gets the generic text.
    if (received.IsEmpty()) {
        if (error.IsEmpty()) error = u"Não recebi nenhuma resposta!";
        return Text();
    }
    // Numeric entities are decoded once here, so every element read below sees plain characters.
    Text answer = DecodeNumericEntities(received);
    Text returnCode = XmlElementText(answer, u"ReturnCode");
    // An answer without ReturnCode is taken as a SOAP fault, and its faultcode and faultstring are
    // reported.
    if (returnCode.IsEmpty()) {
        error = u"Erro na resposta ao pedido!\r\nCódigo de erro:" + XmlElementText(answer, u"faultcode") +
                u"(faultCode)\r\nMensagem de erro:" + XmlElementText(answer, u"faultstring");
        return Text();
    }
    Text returnMessage = XmlElementText(answer, u"ReturnMessage");
    // Any nonzero return code is a refusal; the service's own code and message are passed on.
    if (TextToInt(returnCode) != 0) {
        error = u"Erro na resposta ao pedido!\r\nCódigo de erro:" + returnCode + u"\r\nMensagem de erro:" +
                returnMessage;
        return Text();
    }
    Text returned = XmlElementText(answer, u"DocumentNumber");
    returned.Trim();
    // The answer must name the very document that was sent. Both numbers are built the same way
    // and trimmed before they are compared, so surrounding spaces do not cause a mismatch.
    Text requested = TransportDocumentNumber(key);
    requested.Trim();
    if (returned != requested) {
        error = u"A resposta retornou um número de documento diferente do pedido!\r\nDocumento pedido:" + requested +
                u"\r\nDocumento retornado:" + returned;
        return Text();
    }
    Text code = XmlElementText(answer, u"ATDocCodeID");
    if (code.IsEmpty()) {
        error = u"A resposta retornou um ID de documento vazio!";
        return Text();
    }
    // The code is validated before it is written into DCCACL and returned to the caller.
    if (!IsDocumentCode(code)) {
        error = u"A resposta retornou um ID de documento inválido!";
        return Text();
    }
    return code;
}

Text FolderFile(const Text& folder, const char16_t* file) { return AddTrailingBackslash(folder) + file; }

}  // namespace

TransportTlsExchange SetTransportTlsExchange(TransportTlsExchange exchange) {
    // Swaps the channels, so a caller can put back the previous one it receives.
    TransportTlsExchange previous = std::move(DirectExchange());
    DirectExchange() = std::move(exchange);
    return previous;
}

Text SetSeparatedField(const Text& text, int n, const Text& value, char16_t separator) {
    // When there are too few fields, separators are appended before the value: "a|b" with n=3
    // gives "a|b||v". Otherwise the field is replaced in place: "a|b|c" with n=1 gives "a|v|c",
    // and a last field runs to the end of the text.
    int separators = CountChar(text, separator);
    if (separators < n) return text + Text(static_cast<std::size_t>(n - separators), separator) + value;
    int start = n == 0 ? 0 : FindNthChar(text, separator, n - 1) + 1;
    int end = FindNthChar(text, separator, n);
    return text.Left(start) + value + (end < 0 ? Text() : text.Mid(end));
}

void SplitServiceUrl(const Text& url, Text& host, Text& path) {
    Text rest = url;
    // Only the text after the first "://" is split; a second "://" cuts the rest there. For
    // example, scheme, host h:8443 and path /a/b give host "h:8443" and path "/a/b". A URL without
    // a "/" after the host gives path "".
    int scheme = rest.Find(u"://");
    if (scheme >= 0) {
        rest = rest.Mid(scheme + 3);
        int further = rest.Find(u"://");
        if (further >= 0) rest = rest.Left(further);
    }
    int slash = rest.Find(u'/');
    host = slash < 0 ? rest : rest.Left(slash);
    path = slash < 0 ? Text() : rest.Mid(slash);
}

Text TransportEnvelope(const Text& user, const UsernameTokenValues& token, const Text& body) {
    // Only the user name is escaped here; the token values are inserted as built, and the body is
    // already escaped by its builder.
    return u"<soapenv:Envelope xmlns:soapenv=\"" + Text(kEnvelopeNamespace) + u"\" xmlns:doc=\"" +
           Text(kServiceNamespace) + u"\"><soapenv:Header><wss:Security xmlns:wss=\"" + Text(kSecurityNamespace) +
           u"\"><wss:UsernameToken><wss:Username>" + EscapeXmlText(user) + u"</wss:Username><wss:Nonce>" +
           token.nonce + u"</wss:Nonce><wss:Password>" + token.password + u"</wss:Password><wss:Created>" +
           token.created + u"</wss:Created></wss:UsernameToken></wss:Security></soapenv:Header>" + body +
           u"</soapenv:Envelope>";
}

Text SubmitTransportDocument(DocumentSecurityModule& module, const TransportDocumentKey& key, Text& error) {
    // The module carries the crypto library path under its library folder. It is set before the
    // module is passed to the token builder and the exchange.
    module.cryptoLibraryPath = FolderFile(module.libraryFolder, u"libeay32.dll");
    Query query(module.dataConnection);
    auto parameter = [&](const char16_t* name) { return module.ReadParameter(query, name); };
    TransportCompany company{parameter(u"COMPANY_TAXREGISTRATIONNUMBER"), parameter(u"COMPANY_NAME"),
                             parameter(u"COMPANY_ADDRESS"),              parameter(u"COMPANY_CITY"),
                             parameter(u"COMPANY_POSTALCODE"),           parameter(u"COMPANY_COUNTRY")};
    Text user = parameter(u"AT_USER");
    Text storedPassword = parameter(u"AT_PASSWORD");
    // With no user encryption key loaded, the stored password is deciphered with the transport
    // password key. Otherwise it is resolved, which deciphers only an "ENCRYPTED:" value.
    Text password = UserKeys().encryptionKey.IsEmpty() ? DecipherText(storedPassword, TransportPasswordKey())
                                                       : ResolveProtectedValue(storedPassword);
    Text url = parameter(u"AT_URLDOCTRANSPORTE");
    Text mode = parameter(u"AT_COMMODE");
    Text profile, connectionName;
    // Mode 6 redirects to the T_ settings: the real mode, the profile and the connection name are
    // all read from them.
    if (mode == u"6") {
        mode = parameter(u"T_AT_COMMODE");
        profile = parameter(u"T_AT_COMPROFILE");
        connectionName = parameter(u"T_AT_CONNECTIONNAME");
    } else {
        profile = parameter(u"AT_COMPROFILE");
        connectionName = parameter(u"AT_CONNECTIONNAME");
    }
    // A missing or non-numeric TCO gives 0, which makes mode 1 fall back to profile "1".
    int tco = TextToInt(parameter(u"TCO"));
    Text backOfficeFolder = parameter(u"BO_EXEDIR");

    const struct {
        const Text& value;
        const char16_t* missing;
    } required[] = {
        {company.taxNumber, u"O NIF da empresa não está configurado!"},
        {company.name, u"O nome da empresa não está configurado!"},
        {company.address, u"A morada da empresa não está configurada!"},
        {company.city, u"A localidade da empresa não está configurada!"},
        {company.postalCode, u"O Código Postal da empresa não está configurado!"},
        {company.country, u"O País da empresa não está configurado!"},
    };
    // The company values are checked in this order, and the first empty one is reported.
    for (const auto& value : required) {
        if (value.value.IsEmpty()) return error = value.missing, Text();
    }
    if (company.country != u"PT") return error = u"O País da empresa não é válido!", Text();

    Text body, dccacl;
    // The body is built before any network is raised, so a bad document never opens a connection.
    // dccacl is kept for the update after the answer.
    if (!BuildTransportDocumentBody(module, company, key, body, dccacl, error)) return Text();

    bool relayed = mode == u"1" || mode == u"2";
    std::vector<Text> profileRow;
    Text destination;
    if (relayed) {
        // In mode 1 the profile is TCO, or "1" when TCO is 0, and it may fall back to the lowest
        // profile. In mode 2 it is the configured profile, or "1" when that is empty, with no
        // fallback.
        Text number = mode == u"1" ? (tco != 0 ? IntToText(tco) : Text(u"1")) : (profile.IsEmpty() ? Text(u"1") : profile);
        if (!ReadProfile(module, mode == u"1", number, profileRow, error)) return Text();
        // A profile of link type 3 names the network to raise; other types raise none.
        if (profileRow[kSYNTIP] == u"3") destination = profileRow[kSYNNOM];
    } else if (mode == u"3") {
        destination = u"IID_DestNetInternet";
    } else if (mode == u"4") {
        destination = u"IID_DestNetCorp";
    } else if (mode == u"5") {
        destination = connectionName;
    }
    // Every return from here on releases the raised network through the destructor.
    RaisedNetwork network(destination);
    if (!network.Raise()) return error = u"Erro ao activar ligação!", Text();

    std::unique_ptr<link::SyncServerLink> serverLink;
    if (relayed) {
        serverLink = std::make_unique<link::SyncServerLink>(module.appState, ProfileLink(module, profileRow), nullptr,
                                                            nullptr);
        // A nonzero result from ConnectAndIdentify is failure, and the link's last error is
        // reported.
        if (serverLink->ConnectAndIdentify() != 0) return error = kSubmitFailure + serverLink->LastError(), Text();
        if (!serverLink->SendRequest("96", Text())) {
            error = kSubmitFailure + serverLink->LastError();
            serverLink->EndCommunication();
            serverLink->HangUp();
            return Text();
        }
    }
    // Ends and hangs up an established link on the early exits below. It does nothing in the
    // direct modes, where serverLink is empty.
    auto endLink = [&] {
        if (!serverLink) return;
        serverLink->EndCommunication();
        serverLink->HangUp();
    };

    UsernameTokenValues token;
    if (!BuildUsernameToken(module, password, token, error)) return endLink(), Text();
    Text envelope = TransportEnvelope(user, token, body);
    Text host, path;
    SplitServiceUrl(url, host, path);
    // Content-Length counts only the envelope, in UTF-8 bytes, because that is how it is sent. For
    // example, "não" is 3 characters but 4 bytes.
    Text request = u"POST " + path + u" HTTP/1.0\r\nContent-Type: text/xml;charset=utf-8\r\nAccept: text/xml\r\n" +
                   u"Host: " + host + u"\r\nContent-Length: " + IntToText(Utf8Length(envelope)) + u"\r\n\r\n" +
                   envelope;
    // The search starts at index 1. A URL containing ":701" selects the test certificate file and
    // its password.
    bool testMode = url.Find(u":701", 1) >= 0;
    const char16_t* certificateFile = testMode ? u"Certificado_QVX_EF_Teste.pfx" : u"Certificado_QVX_EF.pfx";
    Text certificatePassword = TransportCertificatePassword(testMode);

    Text answer;
    if (relayed) {
        std::string bytes = ToUtf8(request);
        std::string received;
        // The relayed request uses the certificate from the back-office folder; the direct one
        // uses the certificate from the library folder. The answer comes back as UTF-8 bytes.
        if (serverLink->RelayRawRequest(url, bytes, FolderFile(backOfficeFolder, certificateFile),
                                        certificatePassword, received, false) == 0) {
            answer = FromUtf8(received.data(), static_cast<int>(received.size()));
        } else {
            error = kSubmitFailure + serverLink->LastError();
        }
        // Destroys the link before the answer is checked.
        serverLink.reset();
    } else if (DirectExchange()) {
        answer = DirectExchange()(module, url, request, FolderFile(module.libraryFolder, certificateFile),
                                  certificatePassword, error);
    } else {
        error = LibraryLoadFailureText(u"ssleay32.dll");
    }

    // Runs on every path. An empty answer with error already set keeps that reason.
    Text code = CheckAnswer(answer, key, error);
    if (code.IsEmpty()) return Text();
    BoundStatement update(module.dataConnection,
                          u"Update MSDCC Set DCCACL=? Where DCCEXR=? And DCCTPD=? And DCCSER=? And DCCNDC=?");
    // If the update fails, the caller receives both the code and a non-empty error.
    if (!update.IsReady() ||
        !update.Run({SetSeparatedField(dccacl, 12, code, module.fieldSeparator[0]), key.exercise, key.documentType,
                     key.series, IntToText(key.number)})) {
        // The service has registered the document and will not give its
        // code again: it is handed back and logged, not lost.
        error = u"Erro ao actualizar documento na base de dados!";
        LogLine("security", u"Transport document " + TransportDocumentNumber(key) + u" was registered with code " +
                                code + u" but not stored: " + update.lastError);
    }
    return code;
}

}  // namespace wc
