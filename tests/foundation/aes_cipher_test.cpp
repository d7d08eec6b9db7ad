// AES object: FIPS-197 and SP 800-38A vectors, padding rules, result codes.
#include "foundation/aes_cipher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_bytes.h"

namespace wc {
namespace {

using test::FromHex;
using test::ToHex;
using test::U8;

// Four 16-byte plaintext blocks and the IV shared by the ECB, CBC and CFB vectors below.
const std::string kNistPlain = FromHex(
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
const std::string kNistIv = FromHex("000102030405060708090a0b0c0d0e0f");

// One published vector: a name for failure messages, the mode and key-length codes passed to Init,
// and the hex key and ciphertext.
struct Vector {
    const char* name;
    int mode;
    int keyCode;
    const char* key;
    const char* cipher;
};

// Block deciphering undoes the published ciphertexts; padded enciphering
// reproduces them in its whole blocks.
TEST(AesCipher, Sp80038aVectors) {
    const Vector vectors[] = {
        {"ECB-128", AesEcb, AesKey128, "2b3f4c92420bce57e3989dce43c2c7c5",
         "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
         "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4"},
        {"CBC-128", AesCbc, AesKey128, "2b3f4c92420bce57e3989dce43c2c7c5",
         "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
         "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
        {"CBC-192", AesCbc, AesKey192, "8efce3ba4155384898a7bdf66435bfbf5e4c0cdc298278fc",
         "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
         "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd"},
        {"CBC-256", AesCbc, AesKey256,
         "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
         "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
         "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
    };
    for (const auto& v : vectors) {
        std::string key = FromHex(v.key), cipher = FromHex(v.cipher);
        AesCipher enc, dec;
        ASSERT_EQ(enc.Init(v.mode, AesEncrypt, U8(key), v.keyCode, U8(kNistIv)), AesOk) << v.name;
        ASSERT_EQ(dec.Init(v.mode, AesDecrypt, U8(key), v.keyCode, U8(kNistIv)), AesOk) << v.name;
        std::vector<std::uint8_t> out(80);
        // Padding always adds bytes. With 64 input bytes, 16 * (64 / 16 + 1) = 80 bytes are
        // written, and only the first 64 bytes are compared with the vector.
        EXPECT_EQ(enc.PadEncrypt(U8(kNistPlain), 64, out.data()), 80) << v.name;
        EXPECT_EQ(ToHex(out.data(), 64), v.cipher) << v.name;
        // BlockDecrypt counts its length in bits: 512 bits are the 64 ciphertext bytes, and the
        // return value is the number of bits processed.
        EXPECT_EQ(dec.BlockDecrypt(U8(cipher), 512, out.data()), 512) << v.name;
        EXPECT_EQ(ToHex(out.data(), 64), ToHex(kNistPlain)) << v.name;
    }
}

TEST(AesCipher, Fips197AppendixC) {
    const std::pair<const char*, const char*> vectors[] = {
        {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "8ea2b7ca516745bfeafc49904b496089"},
    };
    const std::string plain = FromHex("00112233445566778899aabbccddeeff");
    // The loop index is passed directly as the key-length code, matching the 16-, 24- and 32-byte
    // keys in the order listed.
    for (int code = 0; code < 3; ++code) {
        std::string key = FromHex(vectors[code].first);
        std::string cipher = FromHex(vectors[code].second);
        AesCipher enc, dec;
        ASSERT_EQ(enc.Init(AesEcb, AesEncrypt, U8(key), code, nullptr), AesOk);
        ASSERT_EQ(dec.Init(AesEcb, AesDecrypt, U8(key), code, nullptr), AesOk);
        std::uint8_t out[32];
        // A 16-byte input gains a whole 16-byte pad block, which gives 32 output bytes.
        ASSERT_EQ(enc.PadEncrypt(U8(plain), 16, out), 32);
        EXPECT_EQ(ToHex(out, 16), vectors[code].second);
        ASSERT_EQ(dec.BlockDecrypt(U8(cipher), 128, out), 128);
        EXPECT_EQ(ToHex(out, 16), ToHex(plain));
        // The whole padded output deciphers to the sixteen input bytes.
        std::uint8_t padded[32], back[31];
        enc.PadEncrypt(U8(plain), 16, padded);
        EXPECT_EQ(dec.PadDecrypt(padded, 32, back), 16);
        EXPECT_EQ(ToHex(back, 16), ToHex(plain));
    }
}

TEST(AesCipher, CipherFeedbackBlockDecrypt) {
    // SP 800-38A F.3.1 gives the first 16 bits; the rest follows the same chain.
    std::string key = FromHex("2b3f4c92420bce57e3989dce43c2c7c5");
    std::string cipher = FromHex("68b3a264f838f5f8c3101070d1ab4c2e");
    // Under CFB1, BlockDecrypt gives the same plaintext whichever direction Init received.
    // PadEncrypt is refused either way, with a different code for each direction.
    for (int direction : {AesEncrypt, AesDecrypt}) {
        AesCipher aes;
        ASSERT_EQ(aes.Init(AesCfb1, direction, U8(key), AesKey128, U8(kNistIv)), AesOk);
        std::uint8_t out[16];
        EXPECT_EQ(aes.BlockDecrypt(U8(cipher), 128, out), 128);
        EXPECT_EQ(ToHex(out, 16), "6bc1bee22e409f96e93d7e117393172a");
        EXPECT_EQ(aes.PadEncrypt(U8(cipher), 16, out), direction == AesEncrypt ? AesUnsupportedMode
                                                                               : AesNotInitialised);
    }
}

TEST(AesCipher, PaddedRoundTripForEveryShortLength) {
    std::string key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    std::string data = test::FillerBytes(70);
    for (int mode : {AesEcb, AesCbc}) {
        AesCipher enc, dec;
        enc.Init(mode, AesEncrypt, U8(key), AesKey256, U8(kNistIv));
        dec.Init(mode, AesDecrypt, U8(key), AesKey256, U8(kNistIv));
        for (int n = 1; n <= 70; ++n) {
            std::vector<std::uint8_t> cipher(96), back(96);
            int written = enc.PadEncrypt(U8(data), n, cipher.data());
            // The output always gains 1 to 16 pad bytes. For example, n = 15 gives 16 bytes, n =
            // 16 gives 32 and n = 70 gives 80, so the 96-byte buffers are large enough.
            ASSERT_EQ(written, 16 * (n / 16 + 1)) << n;
            ASSERT_EQ(dec.PadDecrypt(cipher.data(), written, back.data()), n) << n;
            EXPECT_EQ(std::string(back.begin(), back.begin() + n), data.substr(0, n)) << n;
        }
        // Five bytes gain eleven pad bytes of value 11.
        std::uint8_t cipher[16], plain[16];
        enc.PadEncrypt(U8(data), 5, cipher);
        ASSERT_EQ(dec.BlockDecrypt(cipher, 128, plain), 128);
        // The pad bytes all carry the pad count: 16 - 5 = 11 bytes of value 0x0b.
        EXPECT_EQ(ToHex(plain + 5, 11), "0b0b0b0b0b0b0b0b0b0b0b");
    }
}

TEST(AesCipher, EveryCallStartsANewChainFromTheIv) {
    std::string key(16, 'k');
    AesCipher enc;
    enc.Init(AesCbc, AesEncrypt, U8(key), AesKey128, nullptr);
    std::string data = test::FillerBytes(40);
    std::uint8_t first[48], second[48];
    enc.PadEncrypt(U8(data), 40, first);
    enc.PadEncrypt(U8(data), 40, second);
    // Equal output from two calls on one object shows that the second call does not continue the
    // CBC chain of the first.
    EXPECT_EQ(ToHex(first, 48), ToHex(second, 48));
    // A null IV is sixteen zero bytes.
    AesCipher zeroIv;
    std::string zeros(16, '\0');
    zeroIv.Init(AesCbc, AesEncrypt, U8(key), AesKey128, U8(zeros));
    zeroIv.PadEncrypt(U8(data), 40, second);
    EXPECT_EQ(ToHex(first, 48), ToHex(second, 48));
}

TEST(AesCipher, ResultCodes) {
    std::string key(32, 'k');
    std::uint8_t in[32] = {}, out[48];
    AesCipher aes;
    EXPECT_EQ(aes.PadEncrypt(in, 16, out), AesNotInitialised);
    // Mode 3 is rejected, and the object stays uninitialised for PadEncrypt.
    EXPECT_EQ(aes.Init(3, AesEncrypt, U8(key), AesKey128, nullptr), AesUnsupportedMode);
    EXPECT_EQ(aes.PadEncrypt(in, 16, out), AesNotInitialised);
    EXPECT_EQ(aes.Init(AesEcb, 2, U8(key), AesKey128, nullptr), AesUnsupportedDirection);
    EXPECT_EQ(aes.Init(AesEcb, AesEncrypt, U8(key), 3, nullptr), AesUnsupportedKeyLength);
    EXPECT_EQ(aes.Init(AesEcb, AesEncrypt, nullptr, AesKey256, nullptr), AesNoKey);
    EXPECT_FALSE(aes.IsValid());

    ASSERT_EQ(aes.Init(AesCbc, AesEncrypt, U8(key), AesKey256, nullptr), AesOk);
    // A zero length or a null input writes nothing and returns 0 rather than an error code.
    EXPECT_EQ(aes.PadEncrypt(in, 0, out), 0);
    EXPECT_EQ(aes.PadEncrypt(nullptr, 16, out), 0);
    // The decrypting calls on an encrypting object report AesWrongDirection. PadEncrypt on a
    // decrypting object reports AesNotInitialised instead (see below).
    EXPECT_EQ(aes.PadDecrypt(in, 32, out), AesWrongDirection);
    EXPECT_EQ(aes.BlockDecrypt(in, 128, out), AesWrongDirection);
    // A failed Init leaves a valid object invalid.
    EXPECT_EQ(aes.Init(AesCbc, AesEncrypt, U8(key), 7, nullptr), AesUnsupportedKeyLength);
    EXPECT_EQ(aes.PadEncrypt(in, 16, out), AesNotInitialised);

    AesCipher dec;
    ASSERT_EQ(dec.Init(AesEcb, AesDecrypt, U8(key), AesKey256, nullptr), AesOk);
    EXPECT_EQ(dec.PadEncrypt(in, 16, out), AesNotInitialised);
    // 20 bytes are not a whole number of blocks, so the input is reported as corrupt.
    EXPECT_EQ(dec.PadDecrypt(in, 20, out), AesCorruptData);
    // The bit count is rounded down to whole blocks: 127 bits give 0, and 300 bits give two
    // blocks, or 256 bits.
    EXPECT_EQ(dec.BlockDecrypt(in, 127, out), 0);
    EXPECT_EQ(dec.BlockDecrypt(in, 300, out), 256);
}

TEST(AesCipher, PadDecryptRejectsBadPadding) {
    std::string key(16, 'p');
    AesCipher enc, dec;
    enc.Init(AesEcb, AesEncrypt, U8(key), AesKey128, nullptr);
    dec.Init(AesEcb, AesDecrypt, U8(key), AesKey128, nullptr);
    // Enciphers one chosen last block by padding a 16-byte input and keeping
    // its first block.
    auto lastBlock = [&](std::string block) {
        std::uint8_t out[32];
        enc.PadEncrypt(U8(block), 16, out);
        return std::string(reinterpret_cast<char*>(out), 16);
    };
    std::string zero = lastBlock(std::string(15, 'a') + '\0');
    std::string seventeen = lastBlock(std::string(15, 'a') + '\x11');
    std::string unequal = lastBlock(std::string(13, 'a') + "\x02\x03\x03");
    std::string good = lastBlock(std::string(13, 'a') + "\x03\x03\x03");
    std::uint8_t out[16];
    // A pad byte of 0 or 17 is out of range. The bytes 02 03 03 end in 3 but are not all 3. The
    // good block, 03 03 03, leaves 16 - 3 = 13 bytes.
    EXPECT_EQ(dec.PadDecrypt(U8(zero), 16, out), AesCorruptData);
    EXPECT_EQ(dec.PadDecrypt(U8(seventeen), 16, out), AesCorruptData);
    EXPECT_EQ(dec.PadDecrypt(U8(unequal), 16, out), AesCorruptData);
    EXPECT_EQ(dec.PadDecrypt(U8(good), 16, out), 13);
}

}  // namespace
}  // namespace wc
