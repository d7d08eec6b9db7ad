// Digests and checksums: RFC 1321, FIPS 180, RFC 4231 and PBKDF2 vectors,
// the hex forms and the file helpers.
#include "foundation/digests.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/temp_root.h"
#include "test_bytes.h"

namespace wc {
namespace {

using test::FromHex;

// Ascii serves hex and plain strings. Bytes keeps each byte from 0x00 to 0xFF as one character, so
// keys such as 0xAA pass through unchanged.
Text Ascii(const std::string& s) { return Text::FromAscii(s); }
Text Bytes(const std::string& s) { return Text::FromLatin1(s); }

// Md5OfBytes returns upper-case hex, while Md5Digest::HexDigest gives lower case, and empty text
// before Final.
TEST(Digests, Md5Rfc1321Suite) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"1234567890123456789012345678901234567890"
         "1234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [message, digest] : cases) {
        EXPECT_EQ(Md5OfBytes(message.data(), message.size()), Ascii(digest).Upper()) << message;
        // Fed in uneven pieces, the object gives the same digest in lower case.
        Md5Digest md5;
        // Pieces of 7 bytes never line up with the 64-byte block, which exercises the object's
        // buffering. std::min trims the last piece, and the empty message makes no call at all.
        for (std::size_t i = 0; i < message.size(); i += 7)
            md5.Update(message.data() + i, std::min<std::size_t>(7, message.size() - i));
        EXPECT_TRUE(md5.HexDigest().IsEmpty());
        md5.Final();
        EXPECT_EQ(md5.HexDigest(), Ascii(digest)) << message;
    }
}

// Update after Final and a second Final change nothing, so the result is the empty-input digest.
TEST(Digests, Md5IgnoresInputAfterFinal) {
    Md5Digest md5;
    md5.Final();
    md5.Update("abc", 3);
    md5.Final();
    EXPECT_EQ(md5.HexDigest(), u"d41d8cd98f00b204e9800998ecf8427e");
}

// Sha256OfBytes gives upper-case hex. Sha256DigestOfText gives raw bytes, compared through
// test::ToHex in lower case. The million-byte case spans many blocks.
TEST(Digests, Sha256Fips180Vectors) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
        {"abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
        {std::string(1000000, 'a'),
         "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0"},
    };
    for (const auto& [message, digest] : cases) {
        EXPECT_EQ(Sha256OfBytes(message.data(), message.size()), Ascii(digest));
        auto bytes = Sha256DigestOfText(Ascii(message));
        EXPECT_EQ(test::ToHex(bytes.data(), bytes.size()), Ascii(digest).Lower().ToUtf8());
    }
}

// HmacSha256Hex takes the data first and the key second. Keys and data with bytes above 0x7F go
// through Bytes. The 131-byte keys are longer than a block and are hashed first.
TEST(Digests, HmacSha256Rfc4231) {
    const struct {
        std::string key, data;
        const char* mac;
    } cases[] = {
        {std::string(20, '\x0b'), "Hi There",
         "B0344C61D8DB38535CA8AFCEAF0BF12B881DC200C9833DA726E9376C2E32CFF7"},
        {"Jefe", "what do ya want for nothing?",
         "5BDCC146BF60754E6A042426089575C75A003F089D2739839DEC58B964EC3843"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'),
         "773EA91E36800E46854DB8EBD09181A72959098B3EF8C122D9635514CED565FE"},
        {FromHex("0102030405060708090a0b0c0d0e0f10111213141516171819"), std::string(50, '\xcd'),
         "82558A389A443C0EA4CC819899F2083A85F0FAA3E578F8077A2E3FF46729665B"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60E431591EE0B67F0D8A26AACBF5B77F8E0BC6213728C5140546040F0EE37F54"},
        {std::string(131, '\xaa'),
         "This is a test using a larger than block-size key and a larger than block-size data. "
         "The key needs to be hashed before being used by the HMAC algorithm.",
         "9B09FFA71B942FCB27635FBCD5B0E944BFDC63644F0713938A7F51535C3A35E2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HmacSha256Hex(Bytes(c.data), Bytes(c.key)), Ascii(c.mac));
        EXPECT_EQ(HmacSha256OfBytes(c.data.data(), c.data.size(), Bytes(c.key)), Ascii(c.mac));
    }
}

// SHA-256 works on 64-byte blocks. A 65-byte key must give the same MAC as its digest used as the
// key, while a 64-byte key is used as it is, so hashing it changes the result.
TEST(Digests, HmacKeyOfMoreThanOneBlockIsHashedFirst) {
    std::string key64 = test::FillerBytes(64), key65 = test::FillerBytes(65);
    auto hashed = Sha256Digest(key65.data(), key65.size());
    std::string hashedKey(hashed.begin(), hashed.end());
    EXPECT_EQ(HmacSha256Hex(u"msg", Bytes(key65)), HmacSha256Hex(u"msg", Bytes(hashedKey)));
    auto hashed64 = Sha256Digest(key64.data(), key64.size());
    EXPECT_NE(HmacSha256Hex(u"msg", Bytes(key64)),
              HmacSha256Hex(u"msg", Bytes(std::string(hashed64.begin(), hashed64.end()))));
}

// Both entry points return the derived 32-byte key as upper-case hex. Pbkdf2OfBytes takes the
// password as raw bytes rather than text.
TEST(Digests, Pbkdf2Vectors) {
    const struct {
        const char* password;
        const char* salt;
        int iterations;
        const char* key;
    } cases[] = {
        {"password", "salt", 1, "1205F69EE4AEBD3490F61B430E276E20E17FA686271A966BE27850126D55BA99"},
        {"password", "salt", 2, "AE458BE07EF10BE9219F5FF625693BEB0DBF33B74A87587E4D4BC0884D64396D"},
        {"password", "salt", 4096,
         "C5E478D59288C841AA530DB6845C4C8D962893A001CE4E11A4963873AA98134A"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
         "348C89DBCBD32B2F32D814B8116E84CF2B17347EBC1800181C4E2A1FB8DD53E1"},
        {"passwd", "salt", 1, "55ACE4B03B2B4C9FA06D38381DA498093476CC4408EBF922314D4D24C3E82117"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Pbkdf2HmacSha256Hex(Ascii(c.password), Ascii(c.salt), c.iterations),
                  Ascii(c.key));
        std::string password = c.password;
        EXPECT_EQ(Pbkdf2OfBytes(password.data(), password.size(), Ascii(c.salt), c.iterations),
                  Ascii(c.key));
    }
    // A count of 1 or less runs one iteration.
    EXPECT_EQ(Pbkdf2HmacSha256Hex(u"password", u"salt", 0),
              Pbkdf2HmacSha256Hex(u"password", u"salt", 1));
    EXPECT_EQ(Pbkdf2HmacSha256Hex(u"password", u"salt", -3),
              Pbkdf2HmacSha256Hex(u"password", u"salt", 1));
}

TEST(Digests, Crc32Forms) {
    EXPECT_EQ(Crc32OfBytes("123456789", 9), u"CBF43926");
    // Empty input gives 0, not eight zeros, by the same rule that drops the leading zero below.
    EXPECT_EQ(Crc32OfBytes("", 0), u"0");
    // No leading zeros: crc32("aa") is 0x078A19D7.
    EXPECT_EQ(Crc32OfText(u"a"), u"E8B7BE43");
    EXPECT_EQ(Crc32OfBytes("aa", 2), u"78A19D7");
    // Characters contribute their low bytes only.
    EXPECT_EQ(Crc32OfText(Text(u"\u0131\u0232\u0333")), Crc32OfBytes("123", 3));
}

// The helpers take paths starting with a backslash, and the test expects them to find the files
// written under root.path(). 3000 is not a multiple of 64, so the last block is partial.
TEST(Digests, FileHelpers) {
    test::TempRoot root;
    std::string content = test::FillerBytes(3000);
    std::ofstream(root.path() / "data.bin", std::ios::binary) << content;
    std::ofstream(root.path() / "empty.bin", std::ios::binary).flush();

    EXPECT_EQ(Md5OfFile(u"\\data.bin"), Md5OfBytes(content.data(), content.size()));
    EXPECT_EQ(Sha256OfFile(u"\\data.bin"), Sha256OfBytes(content.data(), content.size()));
    EXPECT_EQ(Crc32OfFile(u"\\data.bin"), Crc32OfBytes(content.data(), content.size()));
    EXPECT_EQ(HmacSha256OfFile(u"\\data.bin", u"key"),
              HmacSha256OfBytes(content.data(), content.size(), u"key"));
    EXPECT_EQ(Pbkdf2OfFile(u"\\data.bin", u"salt", 3),
              Pbkdf2OfBytes(content.data(), content.size(), u"salt", 3));

    // An empty file gives the empty-input digests, here in upper case.
    EXPECT_EQ(Md5OfFile(u"\\empty.bin"), u"D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(Crc32OfFile(u"\\empty.bin"), u"0");
    EXPECT_EQ(Sha256OfFile(u"\\empty.bin"), Sha256OfBytes("", 0));

    // The unary plus turns each captureless lambda into a function pointer, which gives the braced
    // list one element type; without it each lambda has its own type and the list cannot be
    // deduced. A missing file gives empty text from every helper.
    for (auto helper : {+[](const Text& p) { return Md5OfFile(p); },
                        +[](const Text& p) { return Sha256OfFile(p); },
                        +[](const Text& p) { return Crc32OfFile(p); },
                        +[](const Text& p) { return HmacSha256OfFile(p, u"k"); },
                        +[](const Text& p) { return Pbkdf2OfFile(p, u"s", 1); }})
        EXPECT_TRUE(helper(u"\\missing.bin").IsEmpty());
}

// After fseek the stream sits at byte 2, so only abc is read and the digest is that of abc. The
// test leaves the FILE to UpdateFromFile and never calls fclose.
TEST(Digests, Md5UpdateFromFileReadsTheRestAndCloses) {
    test::TempRoot root;
    // Written in text mode, but the content has no newline, so the five bytes on disk are exactly
    // the characters.
    std::ofstream(root.path() / "f.txt") << "xxabc";
    std::FILE* file = std::fopen((root.path() / "f.txt").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::fseek(file, 2, SEEK_SET);
    Md5Digest md5;
    md5.UpdateFromFile(file);
    md5.Final();
    EXPECT_EQ(md5.HexDigest(), u"900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
}  // namespace wc
