// The project's image libraries and icon: the main library, sub-project
// libraries found by alias and loaded on first use, and the icon with its
// size setting.
#include "shell/project_images.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "data/database_connection.h"
#include "data/query.h"
#include "platform/device_fs.h"
#include "platform/image/resource_module.h"
#include "shell/application_state.h"
#include "support/temp_root.h"
#include "support/wim_builder.h"

namespace wc {
namespace {

// Writes the bytes to the host file behind a device path; the folder must already exist.
void WriteFile(const Text& devicePath, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(ToHostPath(devicePath), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A library holding one text resource naming it, or the project icon.
std::vector<std::uint8_t> NamedLibrary(std::u16string_view name) {
    // One text resource holding the name, so libraries differ and can be told apart.
    return test::BuildResourceModule({{kResourceRcData, 1, test::Utf16Resource(name)}});
}

// A 32×32 icon at 32 bits per pixel, with an icon group 1000 naming it.
std::vector<std::uint8_t> IconLibrary() {
    Image icon;
    EXPECT_TRUE(icon.Create(32, 32, 32));
    std::vector<std::uint8_t> image = test::IconResource(icon, 32);
    return test::BuildResourceModule({{kResourceIcon, 1, image},
                                      {kResourceGroupIcon, 1000, test::IconGroupResource({{32, 32, 1, image.size()}})}});
}

class ProjectImagesTest : public ::testing::Test {
protected:
    // The project folder \Sales is created under the test root, so libraries can be written there.
    ProjectImagesTest() {
        app.ProjectFolder = u"\\Sales";
        app.MainProjectName = u"Sales";
        std::filesystem::create_directories(root.path() / "Sales");
    }
    test::TempRoot root;
    ApplicationState app;
};

TEST_F(ProjectImagesTest, SubProjectLibrariesAreFoundByAliasAndLoadedOnce) {
    WriteFile(u"\\Sales\\Sales.WIM", NamedLibrary(u"main"));
    WriteFile(u"\\Sales\\A.WIM", NamedLibrary(u"A"));
    WriteFile(u"\\Sales\\B.WIM", NamedLibrary(u"B"));
    // Two linked projects give two library entries, which the aliases A and B take in order of
    // first use.
    app.LinkedProjectCount = 2;
    LoadProjectImageLibraries(app);

    const ResourceModule* main = FindProjectImage(app, u"");
    ASSERT_NE(main, nullptr);
    // A trailing dot is dropped, so "A." and "A" give the same library.
    const ResourceModule* a = FindProjectImage(app, u"A.");   // a form's table prefix
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(FindProjectImage(app, u"A"), a);
    EXPECT_NE(a, main);
    const ResourceModule* b = FindProjectImage(app, u"B");
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    // Every entry is taken by another alias.
    EXPECT_EQ(FindProjectImage(app, u"C"), nullptr);
    // Aliases compare with letter case.
    EXPECT_EQ(FindProjectImage(app, u"a"), nullptr);
}

TEST_F(ProjectImagesTest, AMissingSubProjectLibraryKeepsItsEntryAndIsNotRetried) {
    app.LinkedProjectCount = 2;
    LoadProjectImageLibraries(app);
    // With no files, neither the main library nor A is found.
    EXPECT_EQ(FindProjectImage(app, u""), nullptr);
    EXPECT_EQ(FindProjectImage(app, u"A"), nullptr);
    WriteFile(u"\\Sales\\A.WIM", NamedLibrary(u"A"));
    // A.WIM now exists, but the entry already taken by A is kept without a library and not loaded
    // again.
    EXPECT_EQ(FindProjectImage(app, u"A"), nullptr);
    ASSERT_EQ(app.LinkedImageLibraries.size(), 2u);
    EXPECT_EQ(app.LinkedImageLibraries[0].alias, u"A");
    // The second entry is still free for another sub-project.
    WriteFile(u"\\Sales\\B.WIM", NamedLibrary(u"B"));
    EXPECT_NE(FindProjectImage(app, u"B"), nullptr);
}

TEST_F(ProjectImagesTest, TheIconAndItsSizeCode) {
    // The icon is read from the project's folder under the program folder.
    app.ProgramFolder = u"";
    WriteFile(u"\\Sales\\Sales.WIM", IconLibrary());
    struct Case {
        const char* setting;
        int sizeCode;
    };
    // "16" gives code 1, "32" gives 2, and both "24" and no setting give 0; the icon is 32 pixels
    // wide in every case.
    const Case cases[] = {{"16", 1}, {"32", 2}, {"24", 0}, {nullptr, 0}};
    for (const Case& c : cases) {
        // Each case gets a new connection with its own MFTER table, so one case's setting can't
        // leak into the next.
        app.ProjectConnection = std::make_unique<DatabaseConnection>();
        ASSERT_TRUE(app.ProjectConnection->Open(u"", u"", 1000, false));
        Query setup(app.ProjectConnection.get());
        ASSERT_TRUE(setup.Execute(u"Create Table MFTER (TERPAR Text, TERVAL Text)"));
        if (c.setting) {
            ASSERT_TRUE(setup.Execute(u"Insert Into MFTER Values ('PRJ_ICON_SIZE', '" + Text::FromUtf8(c.setting) +
                                      u"')"));
        }
        LoadProjectIcon(app);
        ASSERT_NE(app.ProjectIcon, nullptr) << (c.setting ? c.setting : "none");
        EXPECT_EQ(app.ProjectIcon->Width(), 32);
        EXPECT_EQ(app.ProjectIconSize, c.sizeCode) << (c.setting ? c.setting : "none");
    }
}

TEST_F(ProjectImagesTest, NoLibraryOrNoIconGroupLeavesNoIcon) {
    app.ProgramFolder = u"";
    // The size code set beforehand is reset to 0 when no library is found.
    app.ProjectIconSize = 2;
    LoadProjectIcon(app);
    EXPECT_EQ(app.ProjectIcon, nullptr);
    EXPECT_EQ(app.ProjectIconSize, 0);
    // A library without an icon group gives no icon either.
    WriteFile(u"\\Sales\\Sales.WIM", NamedLibrary(u"no icon"));
    LoadProjectIcon(app);
    EXPECT_EQ(app.ProjectIcon, nullptr);
}

}  // namespace
}  // namespace wc
