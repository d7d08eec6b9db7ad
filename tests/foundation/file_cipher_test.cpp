// File cipher container: stored layout, round trips of every chunk shape in
// both forms, header checks and wrong pass texts.
#include "foundation/file_cipher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_root.h"
#include "test_bytes.h"

namespace wc {
namespace {

// Nineteen bytes that open the stored container; Decrypt compares them with the signature it is
// given.
const ContainerSignature kSignature = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                                       11, 12, 13, 14, 15, 16, 17, 18, 19};

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
// void.
std::string Encrypt(const std::string& plain, bool textForm, std::string_view pass = "secret") {
    FileCipherContainer container;
    std::string out;
    EXPECT_EQ(container.EncryptBuffer(plain.data(), plain.size(), pass, kSignature, textForm, out),
              CipherDone);
    return out;
}

// Returns the container's status code. sig lets a test decrypt under a different signature.
int Decrypt(const std::string& stored, bool textForm, std::string& out,
            std::string_view pass = "secret", const ContainerSignature& sig = kSignature) {
    FileCipherContainer container;
    return container.DecryptToBuffer(pass, sig, stored.data(), stored.size(), textForm, out);
}

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lengths around the 16-byte block and the 5120-byte chunk, just under, at and just over each
// edge, plus two whole chunks and 1 MiB for many chunks.
const std::size_t kLengths[] = {0, 1, 15, 16, 5103, 5104, 5105, 5118, 5119, 5120, 5136,
                                10224, 10240, 1 << 20};

// The 25-byte header holds the signature in bytes 0–18 and the pad count in bytes 19–20 as two
// values from 0 to 9, not characters. Whole 5120-byte chunks are stored unpadded. Only a final
// partial chunk is padded to a multiple of 16, with a full block of 16 when it already is one. So
// 5119 gains 1 byte, 5136 becomes 5120 + 32, and empty input stores no data yet records 16.
TEST(FileCipher, StoredLayout) {
    const struct {
        std::size_t length;
        std::size_t data;
        int pad;
    } cases[] = {{0, 0, 16}, {1, 16, 15}, {16, 32, 16}, {5104, 5120, 16}, {5119, 5120, 1},
                 {5120, 5120, 16}, {5136, 5152, 16}};
    for (const auto& c : cases) {
        std::string stored = Encrypt(test::FillerBytes(c.length), false);
        ASSERT_EQ(stored.size(), 25 + c.data) << c.length;
        for (int i = 0; i < 19; ++i) EXPECT_EQ(stored[i], kSignature[i]);
        EXPECT_EQ(stored[19] * 10 + stored[20], c.pad) << c.length;
    }
}

TEST(FileCipher, KnownAnswerOfTwoChunks) {
    // Each chunk is AES-256-CBC from a zero IV under the case-patterned MD5
    // hex of the pass text; the expected bytes come from the openssl tool.
    std::string plain(5137, '\0');
    for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<char>(i * 7);
    std::string stored = Encrypt(plain, false);
    // 5137 bytes leave 17 for the second chunk, which is padded to 32. The first check takes the
    // last 16 bytes of the first chunk.
    ASSERT_EQ(stored.size(), 25u + 5120 + 32);
    EXPECT_EQ(test::ToHex(stored.substr(25 + 5120 - 16, 16)), "06385e71690ed96891cac780c2d59271");
    EXPECT_EQ(test::ToHex(stored.substr(25 + 5120)),
              "0dcd3752b139ff64565b303b2205deb169d5a90018a8ed8111c10a4abb37cdba");
}

// The text form is exactly three times the binary size and holds only decimal digits. back starts
// as untouched, so a decrypt that appended instead of replacing would fail the size check.
TEST(FileCipher, BufferRoundTripsEveryLengthInBothForms) {
    for (bool textForm : {false, true}) {
        for (std::size_t length : kLengths) {
            std::string plain = test::FillerBytes(length, static_cast<std::uint32_t>(length + 1));
            std::string stored = Encrypt(plain, textForm);
            if (textForm) {
                EXPECT_EQ(stored.size(), 3 * Encrypt(plain, false).size()) << length;
                EXPECT_EQ(stored.find_first_not_of("0123456789"), std::string::npos);
            }
            std::string back = "untouched";
            ASSERT_EQ(Decrypt(stored, textForm, back), CipherDone) << length << " " << textForm;
            EXPECT_EQ(back.size(), length) << length << " " << textForm;
            EXPECT_TRUE(back == plain) << length << " " << textForm;
        }
    }
}

TEST(FileCipher, WholeChunkEndingInPadLikeBytesStaysWhole) {
    // 5104 + 16 bytes of value 16 cannot be told from 5104 padded bytes; the
    // shorter reading is chosen. Every other ending of a whole chunk stays.
    std::string plain = test::FillerBytes(5120);
    // Bytes 5105–5119 become fifteen bytes of value 15, so the chunk ends the way a 5105-byte text
    // padded with 15 would. Decryption must still return all 5120 bytes.
    plain.replace(5105, 15, 15, '\x0f');
    std::string back;
    ASSERT_EQ(Decrypt(Encrypt(plain, false), false, back), CipherDone);
    EXPECT_TRUE(back == plain);
}

TEST(FileCipher, SameInputSameContainerAndEqualChunksAlike) {
    std::string chunk = test::FillerBytes(5120);
    std::string stored = Encrypt(chunk + chunk, false);
    EXPECT_EQ(stored, Encrypt(chunk + chunk, false));
    // Each chunk starts from the same state, so two equal 5120-byte chunks give equal stored
    // bytes.
    EXPECT_EQ(stored.substr(25, 5120), stored.substr(25 + 5120, 5120));
}

// A different signature argument gives a mismatch. A changed fixed byte at offset 22, a letter at
// offset 4 (ASCII or 0xE9) and a header cut to 20 of its 25 bytes are all malformed. out is never
// written.
TEST(FileCipher, HeaderChecks) {
    std::string stored = Encrypt("payload", false);
    std::string out = "untouched";
    ContainerSignature other = kSignature;
    other[18] = 20;
    EXPECT_EQ(Decrypt(stored, false, out, "secret", other), CipherSignatureMismatch);
    std::string fixedChanged = stored;
    fixedChanged[22] ^= 1;
    EXPECT_EQ(Decrypt(fixedChanged, false, out), CipherHeaderMalformed);
    std::string letter = stored;
    letter[4] = 'A';
    EXPECT_EQ(Decrypt(letter, false, out), CipherHeaderMalformed);
    std::string latin1Letter = stored;
    latin1Letter[4] = static_cast<char>(0xE9);
    EXPECT_EQ(Decrypt(latin1Letter, false, out), CipherHeaderMalformed);
    EXPECT_EQ(Decrypt(stored.substr(0, 20), false, out), CipherHeaderMalformed);
    EXPECT_EQ(out, "untouched");
}

// Cutting 5 bytes leaves a data length that is not a multiple of 16, and it fails as a step just
// like a wrong pass text; out stays as it was.
TEST(FileCipher, WrongPassTextOrDamagedDataFails) {
    for (std::size_t length : {1, 15, 16, 5103, 5119, 5136, 1 << 20}) {
        std::string plain = test::FillerBytes(length);
        std::string stored = Encrypt(plain, false, "right pass");
        std::string out = "untouched";
        EXPECT_EQ(Decrypt(stored, false, out, "wrong pass"), CipherStepFailed) << length;
        EXPECT_EQ(Decrypt(stored.substr(0, stored.size() - 5), false, out, "right pass"),
                  CipherStepFailed)
            << length;
        EXPECT_EQ(out, "untouched");
    }
}

// Only byte 35 of the 40-byte pass text differs from the first 32. Decrypting with those 32 bytes,
// under kServerLinkSignature in the binary form, proves the cut and shows which signature
// EncryptBufferWithPass uses. Twenty é characters are 40 bytes in UTF-8.
TEST(FileCipher, PassTextIsCutTo32Bytes) {
    std::string long40(40, 'p'), first32(32, 'p');
    long40[35] = 'x';
    std::string plain = "server body";
    std::string stored;
    ASSERT_TRUE(EncryptBufferWithPass(plain.data(), plain.size(), Text::FromAscii(long40), stored));
    FileCipherContainer container;
    std::string back;
    EXPECT_EQ(container.DecryptToBuffer(first32, kServerLinkSignature, stored.data(), stored.size(),
                                        false, back),
              CipherDone);
    EXPECT_EQ(back, plain);
    // Pass texts whose UTF-8 form passes 32 bytes work both ways too.
    Text wide(20, u'\u00e9');
    ASSERT_TRUE(EncryptBufferWithPass(plain.data(), plain.size(), wide, stored));
    EXPECT_TRUE(DecryptBufferWithPass(stored.data(), stored.size(), wide, back));
    EXPECT_EQ(back, plain);
    EXPECT_FALSE(DecryptBufferWithPass(stored.data(), stored.size(), u"other", back));
}

// The file form must write exactly the bytes the buffer form produces for the same input.
TEST(FileCipher, FilesRoundTripInBothForms) {
    test::TempRoot root;
    for (bool textForm : {false, true}) {
        for (std::size_t length : kLengths) {
            std::string plain = test::FillerBytes(length, 7);
            std::ofstream(root.path() / "plain.bin", std::ios::binary) << plain;
            FileCipherContainer container;
            ASSERT_EQ(container.EncryptFile(u"\\plain.bin", u"\\box.bin", "pw", kSignature,
                                            textForm),
                      CipherDone);
            std::string stored = ReadFile(root.path() / "box.bin");
            EXPECT_EQ(stored, Encrypt(plain, textForm, "pw")) << length;
            ASSERT_EQ(container.DecryptFile(u"\\box.bin", u"\\back.bin", "pw", kSignature,
                                            textForm),
                      CipherDone);
            EXPECT_TRUE(ReadFile(root.path() / "back.bin") == plain) << length << " " << textForm;
        }
    }
}

TEST(FileCipher, FileFailures) {
    test::TempRoot root;
    std::ofstream(root.path() / "plain.bin") << "some text";
    FileCipherContainer container;
    EXPECT_EQ(container.EncryptFile(u"\\missing.bin", u"\\box.bin", "pw", kSignature, false),
              CipherInputNotOpened);
    // A path under folders that do not exist cannot be created.
    EXPECT_EQ(container.EncryptFile(u"\\plain.bin", u"\\no\\such\\box.bin", "pw", kSignature,
                                    false),
              CipherOutputNotCreated);
    EXPECT_EQ(container.DecryptFile(u"\\missing.bin", u"\\out.bin", "pw", kSignature, false),
              CipherInputNotOpened);
    // A valid box.bin is made first so that the later decrypts reach the output and pass-text
    // steps.
    ASSERT_EQ(container.EncryptFile(u"\\plain.bin", u"\\box.bin", "pw", kSignature, false),
              CipherDone);
    EXPECT_EQ(container.DecryptFile(u"\\box.bin", u"\\no\\such\\out.bin", "pw", kSignature, false),
              CipherOutputNotCreated);
    // A wrong pass text is reported before any output is created.
    EXPECT_EQ(container.DecryptFile(u"\\box.bin", u"\\out.bin", "nope", kSignature, false),
              CipherStepFailed);
    EXPECT_FALSE(std::filesystem::exists(root.path() / "out.bin"));
}

}  // namespace
}  // namespace wc
