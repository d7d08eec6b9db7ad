// The key derivation of keyed files gives what OpenSSL's general PBKDF2
// routine gives, so files keyed by any build still open: key texts shorter
// than, as long as and longer than the hash block (which are hashed first),
// salts of every length, one and many iterations. Material derived ahead is
// handed out only for exactly the derivation it was made for, and only once.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "data/page_cipher.h"

namespace wc::db {
namespace {

// The reference is PKCS5_PBKDF2_HMAC with SHA-256 writing 32 bytes. SHA-256's HMAC block is 64
// bytes, so the 64-byte key is used as it is and the 65-byte key is hashed first.
TEST(Pbkdf2Sha256, GivesWhatOpenSslsGeneralRoutineGives) {
    struct Case {
        const char* name;
        std::string key;
        std::string salt;
        std::uint32_t iterations;
    };
    // The key with zero bytes is built with an explicit length, 3 plus 200 bytes, so the zeros are
    // part of the key on both sides.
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
        // OpenSSL's routine returns 1 on success.
        ASSERT_EQ(PKCS5_PBKDF2_HMAC(c.key.data(), static_cast<int>(c.key.size()), salt,
                                    static_cast<int>(c.salt.size()), static_cast<int>(c.iterations), EVP_sha256(),
                                    sizeof expected, expected),
                  1);
        // Zero-filled, so an output the routine never wrote cannot match by chance through
        // leftover bytes.
        unsigned char derived[32] = {};
        ASSERT_TRUE(Pbkdf2Sha256(c.key, salt, c.salt.size(), c.iterations, derived));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(derived), sizeof derived),
                  std::string(reinterpret_cast<char*>(expected), sizeof expected));
    }
}

TEST(Pbkdf2Sha256, RefusesZeroIterations) {
    unsigned char derived[32];
    // Zero iterations make the routine return false.
    EXPECT_FALSE(Pbkdf2Sha256("s3cret", reinterpret_cast<const unsigned char*>("salt"), 4, 0, derived));
}

std::string MaterialBytes(const KeyMaterial& material) {
    // Compares the whole object byte for byte; the size check in the next test shows that
    // KeyMaterial is exactly the derived bytes.
    return std::string(reinterpret_cast<const char*>(&material), sizeof material);
}

// The material as the derivation gives it, "" when it fails.
std::string Derived(std::string_view key, const std::string& salt, std::uint32_t iterations) {
    KeyMaterial material;
    if (!DeriveKeyMaterial(key, reinterpret_cast<const unsigned char*>(salt.data()), salt.size(), iterations,
                           &material)) {
        return std::string();
    }
    return MaterialBytes(material);
}

bool Prepare(std::string_view key, const std::string& salt, std::uint32_t iterations) {
    return PrepareKeyMaterial(key, reinterpret_cast<const unsigned char*>(salt.data()), salt.size(), iterations);
}

// The material is the PBKDF2 secret split by HMAC-SHA256 under fixed labels,
// as OpenSSL's general routines give them: files keyed by earlier builds
// keep opening.
TEST(KeyMaterial, IsTheSecretSplitByTheLabelledHmacsOfOpenSslsGeneralRoutines) {
    const std::string salt = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10";
    for (const std::string& key : {std::string("project package key"), std::string(100, 'k')}) {
        SCOPED_TRACE(key);
        unsigned char secret[32];
        // The 32-byte secret from 1000 iterations, the same count the material is derived with
        // below.
        ASSERT_EQ(PKCS5_PBKDF2_HMAC(key.data(), static_cast<int>(key.size()),
                                    reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                                    1000, EVP_sha256(), sizeof secret, secret),
                  1);
        std::string expected;
        // Each label's HMAC-SHA256 under the secret is appended in this order, giving four 32-byte
        // parts, 128 bytes in all.
        for (const char* label :
             {"wclient unit key 1", "wclient unit key 2", "wclient stream key", "wclient key check"}) {
            unsigned char part[32];
            unsigned int length = 0;
            ASSERT_NE(HMAC(EVP_sha256(), secret, sizeof secret, reinterpret_cast<const unsigned char*>(label),
                           std::strlen(label), part, &length),
                      nullptr);
            expected.append(reinterpret_cast<const char*>(part), length);
        }
        KeyMaterial material;
        ASSERT_TRUE(DeriveKeyMaterial(key, reinterpret_cast<const unsigned char*>(salt.data()), salt.size(), 1000,
                                      &material));
        // The material equals those 128 bytes, part for part in label order.
        EXPECT_EQ(MaterialBytes(material), expected);
    }
}

TEST(PreparedKeyMaterial, IsHandedOutOnceAndOnlyForExactlyItsDerivation) {
    const std::string key = "project package key";
    const std::string salt = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10";
    struct Case {
        const char* name;
        std::string key;
        std::string salt;
        std::uint32_t iterations;
    };
    // Each case differs from the prepared derivation in exactly one detail: key, salt or iteration
    // count.
    const Case others[] = {
        {"key one shorter", key.substr(0, key.size() - 1), salt, 1000},
        {"key one longer", key + " ", salt, 1000},
        {"key with a zero byte after it", key + std::string(1, '\0'), salt, 1000},
        {"another letter case", "Project package key", salt, 1000},
        {"last salt byte changed", key, salt.substr(0, 15) + "\x11", 1000},
        {"salt one shorter", key, salt.substr(0, 15), 1000},
        {"one iteration fewer", key, salt, 999},
        {"one iteration more", key, salt, 1001},
    };
    // What each derivation gives with nothing prepared.
    const std::string expected = Derived(key, salt, 1000);
    ASSERT_EQ(expected.size(), sizeof(KeyMaterial));
    std::vector<std::string> otherExpected;
    // These are taken before anything is prepared, so they are fresh derivations.
    for (const Case& c : others) otherExpected.push_back(Derived(c.key, c.salt, c.iterations));

    // The use counter is shared by the whole process, so the checks count from its value at this
    // point.
    const std::uint64_t usesBefore = PreparedKeyMaterialUses();
    ASSERT_TRUE(Prepare(key, salt, 1000));
    // While material for a derivation is kept, preparing the same one again returns false.
    EXPECT_FALSE(Prepare(key, salt, 1000)) << "the same derivation is kept once";
    for (std::size_t i = 0; i < std::size(others); ++i) {
        SCOPED_TRACE(others[i].name);
        EXPECT_EQ(Derived(others[i].key, others[i].salt, others[i].iterations), otherExpected[i]);
        // No near match takes the prepared material: the count stays put and each result equals
        // its fresh derivation.
        EXPECT_EQ(PreparedKeyMaterialUses(), usesBefore) << "derived afresh";
    }
    EXPECT_EQ(Derived(key, salt, 1000), expected);
    EXPECT_EQ(PreparedKeyMaterialUses(), usesBefore + 1) << "the prepared material answered";
    EXPECT_EQ(Derived(key, salt, 1000), expected);
    // The second identical derivation finds nothing left and derives afresh.
    EXPECT_EQ(PreparedKeyMaterialUses(), usesBefore + 1) << "handed out once, then derived afresh";

    // Forgotten material answers nothing.
    ASSERT_TRUE(Prepare(key, salt, 1000));
    // Forgetting drops the material, so the next derivation adds no use.
    ForgetPreparedKeyMaterial();
    EXPECT_EQ(Derived(key, salt, 1000), expected);
    EXPECT_EQ(PreparedKeyMaterialUses(), usesBefore + 1);
}

TEST(PreparedKeyMaterial, AFailedPreparationLeavesTheDerivationAsItWas) {
    const std::uint64_t usesBefore = PreparedKeyMaterialUses();
    EXPECT_FALSE(Prepare("s3cret", "salt", 0));
    // Zero iterations fail both when preparing and when deriving.
    EXPECT_EQ(Derived("s3cret", "salt", 0), "") << "zero iterations still fail";
    EXPECT_EQ(PreparedKeyMaterialUses(), usesBefore);
}

TEST(PreparedKeyMaterial, ADerivationMeetingOneUnderWayGetsTheSameMaterial) {
    const std::string salt = "0123456789abcdef";
    const std::string expected = Derived("s3cret", salt, 20000);
    // Prepare runs on another thread while the main thread derives the same material.
    std::thread ahead([&] { Prepare("s3cret", salt, 20000); });
    // Whether it waits for the thread or comes first and derives itself,
    // the material is the same.
    EXPECT_EQ(Derived("s3cret", salt, 20000), expected);
    ahead.join();
    // If the main thread derived first, the thread's prepared material is still kept; forgetting
    // it stops it from answering a later test.
    ForgetPreparedKeyMaterial();
}

}  // namespace
}  // namespace wc::db
