// OpenSSL's configuration file: left unread by the first digest when the
// start deferred it, read once when TLS asks; read at the first use when the
// start did not defer it. Each case runs in a fresh process, as OpenSSL's
// set-up happens once a process.
#include <gtest/gtest.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/openssl_configuration.h"

namespace wc {
namespace {

// A configuration whose one visible effect is an object identifier it names.
constexpr char kConfiguration[] =
    "openssl_conf = init\n"
    "[init]\n"
    "oid_section = oids\n"
    "[oids]\n"
    "wcTestObject = 1.3.6.1.4.1.55555.1\n";

bool ConfigurationRead() { return OBJ_txt2nid("wcTestObject") != NID_undef; }

bool DigestWorks() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    return EVP_Digest("abc", 3, digest, &length, EVP_sha256(), nullptr) == 1 && length == 32;
}

// Points OpenSSL at a file of the given text (none: a missing file) for the
// child process's checks; the file goes when the checks end, as the child
// ends with exit and unwinds nothing.
int WithConfiguration(const char* text, int (*checks)()) {
    char path[] = "/tmp/wclient-openssl-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return 100;
    close(fd);
    if (text) {
        std::ofstream(path) << text;
    } else {
        unlink(path);
    }
    setenv("OPENSSL_CONF", path, 1);
    int result = checks();
    unlink(path);
    return result;
}

class OpenSslConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(OpenSslConfigurationTest, ADeferredFileIsReadOnlyWhenAskedFor) {
    EXPECT_EXIT(std::exit(WithConfiguration(kConfiguration, [] {
                    DeferOpenSslConfiguration();
                    if (!DigestWorks()) return 2;
                    if (ConfigurationRead()) return 3;
                    ReadOpenSslConfiguration();
                    if (!ConfigurationRead()) return 4;
                    ReadOpenSslConfiguration();
                    return DigestWorks() ? 0 : 5;
                })),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(OpenSslConfigurationTest, WithoutDeferringOpenSslReadsItAtItsFirstUse) {
    EXPECT_EXIT(std::exit(WithConfiguration(kConfiguration, [] {
                    if (!DigestWorks()) return 2;
                    if (!ConfigurationRead()) return 3;
                    ReadOpenSslConfiguration();
                    return ConfigurationRead() ? 0 : 4;
                })),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(OpenSslConfigurationTest, AFaultyOrMissingFileLeavesTheDefaultsAndNoError) {
    for (const char* text : {"openssl_conf = init\n[init\noid_section = nowhere\n", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(text ? "faulty" : "missing");
        EXPECT_EXIT(std::exit(WithConfiguration(text, [] {
                        DeferOpenSslConfiguration();
                        ReadOpenSslConfiguration();
                        if (ERR_peek_error() != 0) return 2;
                        return DigestWorks() ? 0 : 3;
                    })),
                    ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
}  // namespace wc
