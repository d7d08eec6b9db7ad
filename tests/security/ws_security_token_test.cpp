// The username token's values: the Nonce opened with the private key of the
// service certificate the test sets in the secrets file (by the openssl
// command), the password and the Created text opened with the session key,
// their lengths, and a library without RAND_bytes.
#include <gtest/gtest.h>

#include "support/text_printer.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/base64.h"
#include "support/base64_bytes.h"
#include "foundation/hex_texts.h"
#include "foundation/secrets.h"
#include "platform/late_library.h"
#include "security/document_security_module.h"
#include "security/openssl_binding.h"
#include "security/ws_security_token.h"
#include "support/command_output.h"
#include "support/secrets_file.h"
#include "support/temp_root.h"
#include "support/test_ca.h"

namespace wc {
namespace {

class WsSecurityTokenTest : public ::testing::Test {
protected:
    // Writes the server certificate's DER, as one line of Base64 (base64 -w0), into the secrets
    // file under TransportServiceCertificate. It also points the module at the crypto library
    // path.
    void SetUp() override {
        ASSERT_TRUE(certificates_.ok());
        SetSecretsFolder(u"\\");
        std::string der = test::CommandOutput("openssl x509 -in " + certificates_.ServerCertificate() +
                                              " -outform DER | base64 -w0");
        test::WriteSecretsFile(root_.path() / "wclient-secrets.ini",
                               "[Secrets]\nTransportServiceCertificate=" + der + "\n");
        module_.cryptoLibraryPath = u"\\Lib\\libeay32.dll";
    }
    // What openssl makes of some bytes (written and read as files: the
    // output may hold any byte).
    std::string Openssl(const std::string& arguments, const std::string& input) {
        // The old output file is removed first, so a failed openssl run reads as an empty string
        // rather than as the bytes of an earlier run.
        std::filesystem::path in = root_.path() / "in.bin", out = root_.path() / "out.bin";
        std::filesystem::remove(out);
        std::ofstream(in, std::ios::binary) << input;
        test::CommandOutput("openssl " + arguments + " -in " + in.string() + " -out " + out.string() + " 2>/dev/null");
        std::ifstream result(out, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(result), {});
    }

    test::TempRoot root_;
    test::TestCertificates certificates_;
    DocumentSecurityModule module_{nullptr, nullptr, u"\\Lib", u"", u""};
};

TEST_F(WsSecurityTokenTest, NonceCarriesTheSessionKeyThatEnciphersTheValues) {
    // MakeSessionKeyNonce fills the key with random bytes and returns 1 on success. The nonce is
    // that key enciphered with the certificate's public key, in Base64.
    SessionKey key{};
    Text nonce, error;
    ASSERT_EQ(MakeSessionKeyNonce(module_, key, nonce, error), 1) << error.ToUtf8();
    // The 256 bytes form 86 groups of 3 bytes, so the Base64 text is 86 × 4 = 344 characters.
    EXPECT_EQ(nonce.GetLength(), 344);  // 256 bytes of a 2048-bit key
    EXPECT_NE(module_.cryptoLibrary, nullptr);  // kept for the module's next operation
    // Deciphering with the server's private key under PKCS #1 padding must give back exactly the
    // session key bytes.
    std::string opened = Openssl("pkeyutl -decrypt -pkeyopt rsa_padding_mode:pkcs1 -inkey " +
                                     certificates_.ServerKey(),
                                 test::Base64Bytes(nonce));
    EXPECT_EQ(opened, std::string(reinterpret_cast<const char*>(key.data()), key.size()));

    // The first 16 bytes of the session key, in hex, serve as the AES-128 key for openssl. ECB
    // mode needs no IV, and openssl removes the block padding.
    std::string hexKey = BytesToHex(reinterpret_cast<const char*>(key.data()), 16).ToUtf8();
    struct Case {
        const char* name;
        Text plain;
        int base64Length;
    } cases[] = {
        {"15 bytes", u"fifteen bytes!!", 24},
        {"16 bytes", u"sixteen bytes!!!", 44},
        {"Created text", TokenCreatedText(u"20240305", u"140709"), 44},
        {"40 bytes", u"a service password that is forty bytes.", 64},
    };
    // A 16-byte block padding means 15 bytes fill one block, which is 24 Base64 characters. 16
    // bytes gain a whole padding block, giving 32 bytes and 44 characters. The 23-character
    // Created text also pads to 32 bytes. 40 bytes pad to 48 bytes, which is 64 characters.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Text cipher = EncryptWithSessionKey(module_, c.plain, key, error);
        EXPECT_EQ(cipher.GetLength(), c.base64Length);
        EXPECT_EQ(Openssl("enc -d -aes-128-ecb -K " + hexKey, test::Base64Bytes(cipher)), c.plain.ToUtf8());
    }
    // The date (YYYYMMDD) and the time (HHMMSS) become ISO text with hundredths and a Z suffix.
    EXPECT_EQ(TokenCreatedText(u"20240305", u"140709"), u"2024-03-05T14:07:09.00Z");
    error = Text();
    // Empty plain text gives an empty result and sets the encryption error.
    EXPECT_EQ(EncryptWithSessionKey(module_, u"", key, error), u"");
    EXPECT_EQ(error, u"Error encrypting password!");
}

// Each token gets a new session key, so its nonce, its password cipher and its Created cipher all
// differ from the other token's.
TEST_F(WsSecurityTokenTest, EveryTokenHasItsOwnSessionKey) {
    UsernameTokenValues first, second;
    Text error;
    ASSERT_TRUE(BuildUsernameToken(module_, u"password", first, error)) << error.ToUtf8();
    ASSERT_TRUE(BuildUsernameToken(module_, u"password", second, error)) << error.ToUtf8();
    EXPECT_NE(first.nonce, second.nonce);
    EXPECT_NE(first.password, second.password);
    EXPECT_NE(first.created, second.created);
    EXPECT_FALSE(BuildUsernameToken(module_, u"", first, error));
    EXPECT_EQ(error, u"Error encrypting password!");
}

TEST_F(WsSecurityTokenTest, LibraryWithoutRandBytes) {
    // For this scope the crypto library is loaded from a stub without RAND_bytes. The failure
    // names the function by number and the configured path, and the module keeps no library
    // handle.
    RedirectLateLibrary stub(kCryptoSoname, WC_TOKEN_STUB_FILE);
    SessionKey key{};
    Text nonce, error;
    EXPECT_EQ(MakeSessionKeyNonce(module_, key, nonce, error), 0);
    EXPECT_EQ(error, u"Erro ao carregar função 113 do \\Lib\\libeay32.dll!");
    EXPECT_EQ(module_.cryptoLibrary, nullptr);
}

}  // namespace
}  // namespace wc
