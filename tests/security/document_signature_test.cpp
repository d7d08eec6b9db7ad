// Document signing and verification: a round trip with the signature also
// checked by the openssl command, the texts that sign alike, and the two
// failure texts of the run-time binding (a library that lacks an entry
// point, a library that is not there).
#include <gtest/gtest.h>

#include "support/text_printer.h"

#include <filesystem>
#include <fstream>

#include "foundation/base64.h"
#include "support/base64_bytes.h"
#include "platform/late_library.h"
#include "security/document_signature.h"
#include "security/openssl_binding.h"
#include "security/security_secrets.h"
#include "support/command_output.h"
#include "support/temp_root.h"

namespace wc {
namespace {

TEST(DocumentSignatureTest, SignsAndVerifiesAndTheOpensslCommandAgrees) {
    test::TempRoot root;
    Text error;
    Text text = u"GT A/125;2024-03-05;123.45;Ação";
    Text signature = SignDocumentText(u"\\Project", text, error);
    ASSERT_EQ(signature.GetLength(), 172) << error.ToUtf8();
    EXPECT_TRUE(signature.EndsWith(u"="));
    EXPECT_EQ(VerifyDocumentSignature(u"\\Project\\", text, signature, error), 1);

    // The signature is PKCS #1 v1.5 over SHA-1 of the text's low bytes.
    std::filesystem::path folder = root.path();
    std::string latin1;
    for (char16_t unit : text.view()) latin1 += static_cast<char>(unit & 0xFF);
    std::ofstream(folder / "data.bin", std::ios::binary) << latin1;
    std::ofstream(folder / "signature.bin", std::ios::binary) << test::Base64Bytes(signature);
    std::ofstream(folder / "public.pem") << DocumentVerificationKeyPem();
    std::string verdict = test::CommandOutput("openssl dgst -sha1 -verify " + (folder / "public.pem").string() +
                                              " -signature " + (folder / "signature.bin").string() + " " +
                                              (folder / "data.bin").string() + " 2>&1");
    EXPECT_EQ(verdict, "Verified OK\n");

    // Line breaks in a signature are ignored.
    Text broken = signature.Left(64) + u"\r\n" + signature.Mid(64, 64) + u"\r\n" + signature.Mid(128);
    EXPECT_EQ(VerifyDocumentSignature(u"\\Project", text, broken, error), 1);
}

TEST(DocumentSignatureTest, VerificationFailures) {
    Text error;
    Text signature = SignDocumentText(u"", u"Document 1", error);
    ASSERT_FALSE(signature.IsEmpty()) << error.ToUtf8();
    struct Case {
        const char* name;
        Text text;
        Text signature;
    } cases[] = {
        {"one character changed", u"Document 2", signature},
        {"not Base64", u"Document 1", u"%%%%"},
        {"empty signature", u"Document 1", u""},
        {"cut short", u"Document 1", signature.Left(100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        error = Text();
        EXPECT_EQ(VerifyDocumentSignature(u"", c.text, c.signature, error), 0);
        EXPECT_EQ(error, u"Erro ao verificar assinatura do documento!\r\nErro nº: 6");
    }
}

TEST(DocumentSignatureTest, TextsSignUpToTheirFirstZeroLowByte) {
    Text error;
    // U+0100 has a zero low byte: what follows it is not signed.
    Text first = SignDocumentText(u"", u"same start\x0100 one tail", error);
    Text second = SignDocumentText(u"", u"same start\x0100 another tail", error);
    ASSERT_FALSE(first.IsEmpty());
    EXPECT_EQ(first, second);
    EXPECT_EQ(VerifyDocumentSignature(u"", u"same start", first, error), 1);
}

TEST(DocumentSignatureTest, MissingLibraryOrEntryPoint) {
    struct Case {
        const char* name;
        std::string replacement;
        Text signing;
        Text verification;
    } cases[] = {
        {"no library", "/nonexistent/libcrypto-missing.so", u"Erro ao carregar libeay32.dll!",
         u"Erro ao carregar libeay32.dll!"},
        {"no BIO_vfree", WC_SIGNING_STUB_FILE, u"Erro ao carregar função 4 do libeay32.dll!",
         u"Erro ao carregar função 24 do libeay32.dll!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RedirectLateLibrary stub(kCryptoSoname, c.replacement);
        Text error;
        EXPECT_EQ(SignDocumentText(u"\\Project", u"text", error), u"");
        EXPECT_EQ(error, c.signing);
        error = Text();
        EXPECT_EQ(VerifyDocumentSignature(u"\\Project", u"text", u"AAAA", error), 0);
        EXPECT_EQ(error, c.verification);
    }
}

}  // namespace
}  // namespace wc
