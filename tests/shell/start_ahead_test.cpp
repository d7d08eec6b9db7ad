// The start's work done ahead: the device identifier is the one the state
// would ask for, and the key material of the project the command line names
// opens that project's definition file; a command line that names nothing to
// open right away, a missing project or a plain definition file prepares
// nothing, and the project still opens as before.
#include "shell/start_ahead.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/page_cipher.h"
#include "foundation/secrets.h"
#include "foundation/terminal_identifier.h"
#include "platform/device_fs.h"
#include "platform/device_identity.h"
#include "platform/log.h"
#include "shell_fixture.h"
#include "support/secrets_file.h"

namespace wc {
namespace {

class StartAheadTest : public test::ShellTest {};

TEST_F(StartAheadTest, PreparesTheKeyOfTheProjectTheCommandLineOpens) {
    MakeProject(u"Stock");
    const std::uint64_t usesBefore = db::PreparedKeyMaterialUses();
    StartAhead ahead(u"Stock");
    EXPECT_EQ(ahead.DeviceIdentifier(), GetDeviceIdentifier(u"3.0.0"));
    ahead.Finish();
    EXPECT_EQ(Value(u"\\Stock\\Stock.WPR", ProjectPackageKey(), u"Select PRJIDF From MFPRJ"), u"Stock");
    EXPECT_EQ(db::PreparedKeyMaterialUses(), usesBefore + 1);
}

TEST_F(StartAheadTest, OtherStartsPrepareNothing) {
    MakeProject(u"Stock");
    ASSERT_EQ(demo::BuildDatabase(u"\\Plain\\Plain.WPR", Text(), {Schema()}), u"");
    const std::uint64_t usesBefore = db::PreparedKeyMaterialUses();
    const char16_t* commandLines[] = {
        u"",          // the project list
        u"Missing",   // no such project
        u"Plain",     // a definition file without a key
        u"Stock 2",   // synchronised before it opens
    };
    for (const char16_t* commandLine : commandLines) {
        SCOPED_TRACE(Text(commandLine).ToUtf8());
        StartAhead ahead(commandLine);
        EXPECT_EQ(ahead.DeviceIdentifier(), GetDeviceIdentifier(u"3.0.0"));
        ahead.Finish();
        EXPECT_EQ(Value(u"\\Stock\\Stock.WPR", ProjectPackageKey(), u"Select PRJIDF From MFPRJ"), u"Stock");
        EXPECT_EQ(db::PreparedKeyMaterialUses(), usesBefore);
    }
}

// Reading the key may log that the secrets file is missing; for a project
// that is not there neither the opener nor the work ahead reads it.
TEST_F(StartAheadTest, AMissingProjectReadsNoSecret) {
    SetSecretsFolder(u"\\");
    const std::filesystem::path file = root_.path() / "wclient-secrets.ini";
    test::WriteSecretsFile(file, "[Secrets]\n");
    const Text builtIn = ProjectPackageKey();  // found: the next missing file is logged again
    std::filesystem::remove(file);
    std::vector<std::string> logged;
    LogSink previous = SetLogSink([&](std::string_view, const Text& line) { logged.push_back(line.ToUtf8()); });
    {
        StartAhead ahead(u"Missing");
        ahead.Finish();
    }
    EXPECT_TRUE(logged.empty()) << logged.front();
    EXPECT_EQ(ProjectPackageKey(), builtIn);
    EXPECT_EQ(logged.size(), 1u) << "a read of the key says the file is missing";
    SetLogSink(previous);
}

// On a machine without a system machine id the identity is kept in the
// device root, which a first start creates only after the thread asked: the
// identifier is then made when the state asks for it, and is the one every
// later ask gives.
TEST_F(StartAheadTest, AnIdentityKeptInADeviceRootMadeLaterStillGivesTheIdentifier) {
    MachineIdSources noSystemId;
    noSystemId.systemFiles = {root_.path() / "no-machine-id"};
    HostDeviceIdentity host(noSystemId);
    SetDeviceIdentityService(&host);
    const std::filesystem::path later = root_.path() / "made-later";
    SetDeviceRoot(later);
    std::optional<Text> made;
    {
        StartAhead ahead(u"");
        ahead.Finish();
        std::filesystem::create_directory(later);
        made = ahead.DeviceIdentifier();
    }
    EXPECT_TRUE(made.has_value() && !made->IsEmpty());
    EXPECT_EQ(made, GetDeviceIdentifier(u"3.0.0"));
    SetDeviceRoot(root_.path());
    SetDeviceIdentityService(nullptr);
}

}  // namespace
}  // namespace wc
