// The transport-document submission on the fixture database: the request it
// sends directly (through a recording channel in place of the TLS client),
// the checks of the service's answer, the document code stored in field 12
// of DCCACL, the direct channel itself against a loopback TLS server that
// requires the device's certificate, and the relay by the communication
// server against the test peer of the server link.
#include <gtest/gtest.h>

#include "support/text_printer.h"

#include <filesystem>
#include <fstream>
#include <future>

#include "foundation/code_pages.h"
#include "foundation/numbers.h"
#include "foundation/secrets.h"
#include "foundation/text_cipher.h"
#include "platform/clock.h"
#include "security/security_secrets.h"
#include "security/ssl_client.h"
#include "security/transport_submission.h"
#include "security/user_keys.h"
#include "shell/application_state.h"
#include "support/link_test_peer.h"
#include "support/secrets_file.h"
#include "support/web_test_server.h"
#include "transport_fixture.h"

namespace wc {
namespace {

// The return message is always "Bad"; the return code, document number and code vary, so each
// check of the answer can be reached on its own.
std::string Answer(const std::string& returnCode, const std::string& number, const std::string& code) {
    return "<S:Envelope><S:Body><ns2:envioDocumentoTransporteResponseElem><ReturnCode>" + returnCode +
           "</ReturnCode><ReturnMessage>Bad</ReturnMessage><DocumentNumber>" + number +
           "</DocumentNumber><ATDocCodeID>" + code +
           "</ATDocCodeID></ns2:envioDocumentoTransporteResponseElem></S:Body></S:Envelope>";
}

class TransportSubmissionTest : public test::TransportFixture {
protected:
    // The company parameters repeat company_ so the submission passes its company checks;
    // AT_PASSWORD is stored enciphered with TransportPasswordKey, and the "empty password" case
    // shows that an empty value fails.
    void SetUp() override {
        test::TransportFixture::SetUp();
        WriteHeader();
        SetParameter(u"COMPANY_TAXREGISTRATIONNUMBER", company_.taxNumber);
        SetParameter(u"COMPANY_NAME", company_.name);
        SetParameter(u"COMPANY_ADDRESS", company_.address);
        SetParameter(u"COMPANY_CITY", company_.city);
        SetParameter(u"COMPANY_POSTALCODE", company_.postalCode);
        SetParameter(u"COMPANY_COUNTRY", u"PT");
        SetParameter(u"AT_USER", u"user<&>");
        SetParameter(u"AT_PASSWORD", EncipherText(u"service-pw", TransportPasswordKey()));
        SetParameter(u"AT_URLDOCTRANSPORTE", u"https://tax.example:701/sgdtws/documentosTransporte");
        // Resets the store UserKeys returns, so no keys from an earlier test carry over.
        UserKeys() = UserKeyStore();
        // The recorder keeps the URL, the request, the certificate path and the password it was
        // given, and answers with answer_, so no network is used.
        TransportTlsExchange replaced = SetTransportTlsExchange([this](DocumentSecurityModule&, const Text& url, const Text& request,
                                                  const Text& path, const Text& password, Text&) {
            sent_ = {url, request, path, password};
            return Text::FromUtf8(answer_);
        });
        // A table of cases sets up again: the channel of before the test is
        // the one put back.
        if (!installed_) previous_ = std::move(replaced);
        installed_ = true;
    }
    void TearDown() override { SetTransportTlsExchange(previous_); }

    Text Submit(Text& error) {
        // "\Lib" is the folder the certificate path is built from, as the check of certificatePath
        // shows.
        DocumentSecurityModule module(&app_, &connection_, u"\\Lib", u"WC40", u"client text");
        return SubmitTransportDocument(module, key_, error);
    }
    // Reads field 12 of DCCACL, split on character 7, which is where the code is stored.
    Text StoredCode() { return Cell(u"Select ExtractString(DCCACL, 12, 7) From MSDCC"); }

    ApplicationState app_;
    TransportTlsExchange previous_;
    bool installed_ = false;
    // The number is sent with spaces around it, and the submission still accepts it as "GT A/125".
    std::string answer_ = Answer("0", " GT A/125 ", "ABC123");
    struct Sent {
        Text url, request, certificatePath, certificatePassword;
    } sent_;
};

TEST_F(TransportSubmissionTest, DirectRequestAndStoredCode) {
    Text error;
    EXPECT_EQ(Submit(error), u"ABC123");
    EXPECT_EQ(error, u"");
    EXPECT_EQ(StoredCode(), u"ABC123");
    // Field 12 was added to a DCCACL of 27 fields, the rest kept.
    EXPECT_EQ(Cell(u"Select ExtractString(DCCACL, 21, 7) From MSDCC"), u"140709");

    std::string request = sent_.request.ToUtf8();
    std::size_t bodyStart = request.find("\r\n\r\n");
    ASSERT_NE(bodyStart, std::string::npos);
    std::string envelope = request.substr(bodyStart + 4);
    // The request line and Host come from AT_URLDOCTRANSPORTE split into host with its port and
    // path, and Content-Length is the envelope's length in bytes.
    EXPECT_EQ(request.substr(0, bodyStart + 4),
              "POST /sgdtws/documentosTransporte HTTP/1.0\r\nContent-Type: text/xml;charset=utf-8\r\n"
              "Accept: text/xml\r\nHost: tax.example:701\r\nContent-Length: " +
                  std::to_string(envelope.size()) + "\r\n\r\n");
    // The user name "user<&>" goes into the token with its XML characters escaped.
    EXPECT_NE(envelope.find("<wss:UsernameToken><wss:Username>user&lt;&amp;&gt;</wss:Username><wss:Nonce>"),
              std::string::npos);
    EXPECT_NE(envelope.find("</wss:Created></wss:UsernameToken></wss:Security></soapenv:Header><soapenv:Body>"),
              std::string::npos);
    EXPECT_TRUE(envelope.ends_with("</soapenv:Body></soapenv:Envelope>"));
    EXPECT_EQ(sent_.url, u"https://tax.example:701/sgdtws/documentosTransporte");
    EXPECT_EQ(sent_.certificatePath, u"\\Lib\\Certificado_QVX_EF_Teste.pfx");
    EXPECT_EQ(sent_.certificatePassword, TransportCertificatePassword(true));

    SetParameter(u"AT_URLDOCTRANSPORTE", u":701.example/ws");
    EXPECT_EQ(Submit(error), u"ABC123");
    // Only the URL changed, yet the certificate moved from the _Teste file and
    // TransportCertificatePassword(true) to the other file and password, so the URL decides which
    // pair is used.
    EXPECT_EQ(sent_.certificatePath, u"\\Lib\\Certificado_QVX_EF.pfx");
    EXPECT_EQ(sent_.certificatePassword, TransportCertificatePassword(false));
}

TEST_F(TransportSubmissionTest, AnswersThatStoreNothing) {
    struct Case {
        const char* name;
        std::string answer;
        Text error;
    } cases[] = {
        {"no answer", "", u"Não recebi nenhuma resposta!"},
        {"fault", "<faultcode>S:Client</faultcode><faultstring>Denied</faultstring>",
         u"Erro na resposta ao pedido!\r\nCódigo de erro:S:Client(faultCode)\r\nMensagem de erro:Denied"},
        {"refused", Answer("-100", "GT A/125", "X"),
         u"Erro na resposta ao pedido!\r\nCódigo de erro:-100\r\nMensagem de erro:Bad"},
        {"other document", Answer("0", "GT A/126", "X"),
         u"A resposta retornou um número de documento diferente do pedido!\r\nDocumento pedido:GT A/125\r\n"
         u"Documento retornado:GT A/126"},
        {"no code", Answer("0", "GT A/125", ""), u"A resposta retornou um ID de documento vazio!"},
        {"code with a separator", Answer("0", "GT A/125", "AB\x07" "CD"),
         u"A resposta retornou um ID de documento inválido!"},
        {"code with a quote", Answer("0", "GT A/125", "AB' --"), u"A resposta retornou um ID de documento inválido!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer_ = c.answer;
        Text error;
        EXPECT_EQ(Submit(error), u"");
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(StoredCode(), u"");
    }
    // Character references are read before the answer is checked.
    answer_ = Answer("0", "GT A&#47;125", "&#65;BC");
    Text error;
    EXPECT_EQ(Submit(error), u"ABC");
}

TEST_F(TransportSubmissionTest, CompanyAndConnectionSettings) {
    struct Case {
        const char* name;
        std::vector<std::pair<Text, Text>> parameters;
        Text error;
    } cases[] = {
        {"lower-case country", {{u"COMPANY_COUNTRY", u"pt"}}, u"O País da empresa não é válido!"},
        {"no tax number", {{u"COMPANY_TAXREGISTRATIONNUMBER", u""}}, u"O NIF da empresa não está configurado!"},
        {"no postal code", {{u"COMPANY_POSTALCODE", u""}}, u"O Código Postal da empresa não está configurado!"},
        {"mode 2 without its profile", {{u"AT_COMMODE", u"2"}, {u"AT_COMPROFILE", u"5"}},
         u"Registo não encontrado na tabela MSSYN!"},
        {"mode 6 takes the test mode's profile", {{u"AT_COMMODE", u"6"}, {u"T_AT_COMMODE", u"2"},
                                                  {u"T_AT_COMPROFILE", u"9"}},
         u"Registo não encontrado na tabela MSSYN!"},
        {"empty password", {{u"AT_PASSWORD", u""}}, u"Error encrypting password!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs again for each case, so the parameters of one case do not carry into the
        // next.
        SetUp();
        for (const auto& [name, value] : c.parameters) SetParameter(name, value);
        Text error;
        EXPECT_EQ(Submit(error), u"");
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(TransportSubmissionTest, RegisteredCodeIsReturnedWhenItCannotBeStored) {
    // A view of the rows: read as the table, never written.
    Run(u"Alter Table MSDCC Rename To MSDCC_ROWS");
    Run(u"Create View MSDCC As Select * From MSDCC_ROWS");
    Text error;
    EXPECT_EQ(Submit(error), u"ABC123");
    EXPECT_EQ(error, u"Erro ao actualizar documento na base de dados!");
    EXPECT_EQ(StoredCode(), u"");
}

TEST(SeparatedFieldTest, ReplacesOrAddsTheField) {
    struct Case {
        const char16_t* text;
        int n;
        const char16_t* expected;
    } cases[] = {
        {u"a|b|c", 12, u"a|b|c||||||||||X"},
        {u"a|b|c", 1, u"a|X|c"},
        {u"a|b|c", 0, u"X|b|c"},
        {u"a|b|c", 2, u"a|b|X"},
        {u"", 0, u"X"},
        {u"a|b|c|", 3, u"a|b|c|X"},
    };
    for (const Case& c : cases) {
        Text text = c.text, expected = c.expected;
        text.Replace(u'|', u'\x07');
        expected.Replace(u'|', u'\x07');
        EXPECT_EQ(SetSeparatedField(text, c.n, u"X", u'\x07'), expected) << Text(c.text).ToUtf8() << " " << c.n;
    }
}

TEST(ServiceUrlTest, HostAndPath) {
    struct Case {
        const char16_t* url;
        const char16_t* host;
        const char16_t* path;
    } cases[] = {
        {u"https://h.example:701/ws/doc", u"h.example:701", u"/ws/doc"},
        {u"h.example/ws", u"h.example", u"/ws"},
        {u"https://h.example", u"h.example", u""},
        {u"https://h.example/a://b", u"h.example", u"/a"},
    };
    for (const Case& c : cases) {
        Text host, path;
        SplitServiceUrl(c.url, host, path);
        EXPECT_EQ(host, Text(c.host));
        EXPECT_EQ(path, Text(c.path));
    }
}

// The direct channel the application installs, the SSL client, against a
// loopback server that answers only a device with a certificate the test
// CA signed; the code it gives names that certificate.
class DirectSubmissionTest : public test::WebServerSuite<TransportSubmissionTest> {};

TEST_F(DirectSubmissionTest, LoopbackServerThatRequiresTheDevicesCertificate) {
    // Installs the real SSL client in place of the recorder; TearDown still puts the earlier
    // channel back.
    SetTransportTlsExchange(TerminalSslClientExchange);
    std::filesystem::create_directories(root_.path() / "Lib");
    std::filesystem::copy_file(server_->ClientPfx(), root_.path() / "Lib" / "Certificado_QVX_EF.pfx");
    std::filesystem::copy_file(server_->Certificates().CaFile(), root_.path() / "ca.pem");
    // The ini file points trust at the test CA, and the secrets file supplies the certificate
    // password the test server expects.
    std::ofstream(root_.path() / "WClient.ini") << "[TLS]\nCaFile=\\ca.pem\n";
    SetSecretsFolder(u"\\");
    test::WriteSecretsFile(root_.path() / "wclient-secrets.ini",
                           std::string("[Secrets]\nTransportCertificatePassword=") +
                               test::WebTestServer::kClientPassword + "\n");
    // This URL uses the non-test pair, which is why the store was copied under the name without
    // _Teste.
    SetParameter(u"AT_URLDOCTRANSPORTE", Text::FromUtf8(std::string("https://") + test::LoopbackHost() + ":" +
                                                        std::to_string(server_->ClientCertificatePort()) +
                                                        "/transport"));
    Text error;
    EXPECT_EQ(Submit(error), u"AT-wclient-device") << error.ToUtf8();
    EXPECT_EQ(error, u"");
    EXPECT_EQ(StoredCode(), u"AT-wclient-device");

    // Without the device's certificate nothing is sent and nothing stored.
    std::filesystem::remove(root_.path() / "Lib" / "Certificado_QVX_EF.pfx");
    // Clearing DCCACL ensures the empty stored code comes from this attempt and not from the one
    // before.
    Run(u"Update MSDCC Set DCCACL=''");
    EXPECT_EQ(Submit(error), u"");
    // The failure comes from the SSL client itself, as error 201 for a certificate file that is
    // not there.
    EXPECT_EQ(error, u"Erro ao sumbmeter documento!\r\nErro n\u00BA: 201\r\nError reading: \\Lib\\Certificado_QVX_EF.pfx");
    EXPECT_EQ(StoredCode(), u"");
}

// The relay: mode 1 with a TCO that names no profile falls back to the
// lowest-numbered one, a TCP link to the test peer.
TEST_F(TransportSubmissionTest, RelayedByTheServerLink) {
    FakeClock clock;
    SetClock(&clock);
    app_.LoadDefaultConnectionTexts();
    test::LinkTestPeer peer;
    Run(u"Insert Into MSSYN (SYNNUM, SYNTIP, SYNPRT, SYNSRV, SYNTMO, SYNTNT, SYNPMC, SYNACL, SYNNOM) Values "
        u"(3, '3', '" + IntToText(peer.Port()) + u"', '127.0.0.1', '2', '0', 'link-password', 'N', '')");
    SetParameter(u"AT_COMMODE", u"1");
    SetParameter(u"TCO", u"5");
    // BO_EXEDIR is the folder named in the certificate path the relay sends, as header[1] shows.
    SetParameter(u"BO_EXEDIR", u"C:\\QVX");
    std::string answer = Answer("0", "GT A/125", "RELAY42");
    std::vector<std::string> header;
    std::string body;
    // The peer plays the server on another thread: it accepts and identifies the client, takes the
    // three frames in order, announces the answer's length and then sends the answer itself.
    auto played = std::async(std::launch::async, [&] {
        if (!peer.Accept() || !peer.AnswerIdentification(u"link-password", true, u"")) return false;
        test::PeerFrame hello = peer.Read();  // "96", which ReadRequest takes for a keep-alive
        test::PeerFrame first = peer.ReadRequest();
        test::PeerFrame second = peer.ReadRequest();
        if (hello.code != "96" || first.code != "53" || second.code != "54") return false;
        header = test::PeerFields(first.payload);
        body = second.payload;
        bool ok = peer.Send("52", "OK" + std::to_string(answer.size())) && peer.Send("14", answer) &&
                  peer.Send("17", "") && peer.AnswerEnd();
        peer.CloseConnection();
        return ok;
    });
    Text error;
    EXPECT_EQ(Submit(error), u"RELAY42") << error.ToUtf8();
    // Waits for the peer's thread and fails the test if a frame came in a different order or a
    // send failed.
    EXPECT_TRUE(played.get());
    EXPECT_EQ(StoredCode(), u"RELAY42");
    // The request header carries three fields; the first two are the service URL and the test
    // certificate under BO_EXEDIR, since SetUp's URL selects the _Teste pair.
    ASSERT_EQ(header.size(), 3u);
    EXPECT_EQ(header[0], "https://tax.example:701/sgdtws/documentosTransporte");
    EXPECT_EQ(header[1], "C:\\QVX\\Certificado_QVX_EF_Teste.pfx");
    EXPECT_TRUE(body.starts_with("POST /sgdtws/documentosTransporte HTTP/1.0\r\n"));
    // Clears the clock before the local fake clock goes out of scope.
    SetClock(nullptr);
}

}  // namespace
}  // namespace wc
