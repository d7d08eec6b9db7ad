// The server-link key comes from the secrets file when it sets one.
#include <gtest/gtest.h>

#include <filesystem>

#include "comms/server_link_key.h"
#include "foundation/secrets.h"
#include "support/secrets_file.h"
#include "support/temp_root.h"
#include "support/text_printer.h"

namespace wc::link {
namespace {

// The secrets folder is pointed at the root of the temporary tree and restored at the end.
// Removing the file brings the first value back, so ServerLinkKey reads the file on each call
// rather than keeping the override.
TEST(ServerLinkKeyTest, SecretsFileOverridesTheUsualValue) {
    test::TempRoot root;
    Text previous = SecretsFolder();
    SetSecretsFolder(u"\\");
    Text usual = ServerLinkKey();
    EXPECT_EQ(usual.GetLength(), 54);
    test::WriteSecretsFile(root.path() / "wclient-secrets.ini", "[Secrets]\nServerLinkKey=site link key\n");
    EXPECT_EQ(ServerLinkKey(), u"site link key");
    std::filesystem::remove(root.path() / "wclient-secrets.ini");
    EXPECT_EQ(ServerLinkKey(), usual);
    SetSecretsFolder(previous);
}

}  // namespace
}  // namespace wc::link
