// The key derivation of keyed files gives what OpenSSL's general PBKDF2
// routine gives, so files keyed by any build still open: key texts shorter
// than, as long as and longer than the hash block (which are hashed first),
// salts of every length, one and many iterations.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>

#include "data/page_cipher.h"

namespace wc::db {
namespace {

TEST(Pbkdf2Sha256, GivesWhatOpenSslsGeneralRoutineGives) {
    struct Case {
        const char* name;
        std::string key;
        std::string salt;
        std::uint32_t iterations;
    };
    const Case cases[] = {
        {"empty key, one iteration", "", "0123456789abcdef", 1},
        {"short key, two iterations", "s3cret", "0123456789abcdef", 2},
        {"key of a whole block", std::string(64, 'k'), "salt", 1000},
        {"key one past the block", std::string(65, 'k'), "salt", 1000},
        {"long key with zero bytes", std::string("a\0b", 3) + std::string(200, 'z'), "0123456789abcdef", 3},
        {"empty salt", "s3cret", "", 17},
        {"salt longer than a block", "s3cret", std::string(100, '\x5c'), 17},
        {"the files' count of iterations", "project package key", "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10", 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* salt = reinterpret_cast<const unsigned char*>(c.salt.data());
        unsigned char expected[32];
        ASSERT_EQ(PKCS5_PBKDF2_HMAC(c.key.data(), static_cast<int>(c.key.size()), salt,
                                    static_cast<int>(c.salt.size()), static_cast<int>(c.iterations), EVP_sha256(),
                                    sizeof expected, expected),
                  1);
        unsigned char derived[32] = {};
        ASSERT_TRUE(Pbkdf2Sha256(c.key, salt, c.salt.size(), c.iterations, derived));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(derived), sizeof derived),
                  std::string(reinterpret_cast<char*>(expected), sizeof expected));
    }
}

TEST(Pbkdf2Sha256, RefusesZeroIterations) {
    unsigned char derived[32];
    EXPECT_FALSE(Pbkdf2Sha256("s3cret", reinterpret_cast<const unsigned char*>("salt"), 4, 0, derived));
}

}  // namespace
}  // namespace wc::db
