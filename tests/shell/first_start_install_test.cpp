// The first start of a build: files, package and stamp written once, the
// terminal code carried over, and the failures that end the start.
#include "shell/first_start_install.h"

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/files.h"
#include "platform/device_fs.h"
#include "shell/application_state.h"
#include "shell/resource_bundle.h"
#include "shell_fixture.h"

namespace wc {
namespace {

namespace fs = std::filesystem;

// A bundle whose entries own their bytes.
class TestBundle {
public:
    // Stores the bytes and the id at the same index of contents_ and ids_, so Bundle can pair them
    // by position; returns itself so calls can be chained.
    TestBundle& Add(int id, std::string bytes) {
        contents_.push_back(std::move(bytes));
        ids_.push_back(id);
        return *this;
    }
    // Builds the entries afresh on each call, with pointers into the strings in contents_ rather
    // than copies; clearing entries_ first matters because Install is called several times on the
    // same TestBundle and would otherwise list every entry again.
    ResourceBundle Bundle() {
        entries_.clear();
        for (std::size_t i = 0; i < ids_.size(); ++i) {
            entries_.push_back({ids_[i], reinterpret_cast<const unsigned char*>(contents_[i].data()),
                                contents_[i].size()});
        }
        return ResourceBundle(entries_);
    }

private:
    std::vector<int> ids_;
    std::vector<std::string> contents_;
    std::vector<ResourceEntry> entries_;
};

// Joins the items with '\x02' between them and none at either end, e.g. {"a", "b"} gives "a\x02b";
// an empty item still adds a separator, which the empty-item test relies on.
std::string FileList(std::initializer_list<std::string> items) {
    std::string list;
    for (const std::string& item : items) {
        if (!list.empty()) list += '\x02';
        list += item;
    }
    return list;
}

class FirstStartInstallTest : public test::ShellTest {
protected:
    // Creates a terminal database with an empty code only to capture its bytes as the template,
    // then removes it so the device root starts without a Wendrel.wdb.
    void SetUp() override {
        ShellTest::SetUp();
        // The terminal database template: an MFTER without a terminal code.
        MakeTerminalDatabase(u"\\template.wdb", "");
        auto bytes = ReadWholeFile(u"\\template.wdb");
        ASSERT_TRUE(bytes);
        template_.assign(bytes->begin(), bytes->end());
        fs::remove(ToHostPath(u"\\template.wdb"));
    }

    // The bundle of an application build, with or without a package.
    TestBundle Build(const std::string& stamp, bool withPackage = true) {
        // Each file-list item is a resource id, '\x05' and a file name; 1099 is listed but no
        // resource 1099 is added, so Missing.dll checks a listed file that has no bytes.
        TestBundle bundle;
        bundle.Add(kResourceApplicationName, "Route")
            .Add(kResourceBuildStamp, stamp)
            .Add(kResourceFileList, FileList({"1007\x05Wendrel.wdb", "1002\x05" "CameraCapture.exe",
                                              "1099\x05Missing.dll"}))
            .Add(1007, template_)
            .Add(1002, "camera helper");
        if (withPackage) bundle.Add(kResourcePackagedProject, "PK package bytes");
        return bundle;
    }

    // A fresh ApplicationState per call, so nothing from an earlier start carries over except the
    // files on the device.
    InstallResult Install(TestBundle& bundle) {
        ApplicationState app;
        ResourceBundle resources = bundle.Bundle();
        return RunFirstStartInstall(resources, Text(), app);
    }

    static bool Exists(const Text& path) { return FileExists(path) != 0; }

    std::string template_;
};

TEST_F(FirstStartInstallTest, FirstStartInstallsAndKeepsTheTerminalCodeSecondStartWritesNothing) {
    // A database with code "17" already exists; the install writes the template, which has no
    // code, over it, and the checks below expect the code to survive as the only MFTER row.
    MakeTerminalDatabase(u"\\Wendrel.wdb", "17");
    TestBundle bundle = Build("2024061512300000");
    InstallResult first = Install(bundle);
    EXPECT_TRUE(first.proceed);
    EXPECT_EQ(first.applicationName, u"Route");
    EXPECT_EQ(first.startMode, u"2");
    EXPECT_EQ(Value(u"\\Wendrel.wdb", u"", u"Select TERVAL From MFTER Where TERPAR='COD'"), u"17");
    EXPECT_EQ(Value(u"\\Wendrel.wdb", u"", u"Select count(*) From MFTER"), u"1");
    EXPECT_TRUE(Exists(u"\\CameraCapture.exe"));
    EXPECT_FALSE(Exists(u"\\Missing.dll"));
    auto package = ReadWholeFile(u"\\ToPDA\\Route.WZP");
    ASSERT_TRUE(package);
    EXPECT_EQ(std::string(package->begin(), package->end()), "PK package bytes");
    auto stamp = ReadWholeFile(u"\\Route\\Route.WPT");
    ASSERT_TRUE(stamp);
    EXPECT_EQ(std::string(stamp->begin(), stamp->end()), "2024061512300000");
    EXPECT_TRUE(messages.empty());

    // The second start of the same build touches nothing.
    fs::remove(ToHostPath(u"\\CameraCapture.exe"));
    fs::remove(ToHostPath(u"\\ToPDA\\Route.WZP"));
    // Two installed files were deleted before this start, so a second install of the same stamp
    // would have recreated them; their absence and the empty start mode show that nothing was
    // written.
    InstallResult second = Install(bundle);
    EXPECT_TRUE(second.proceed);
    EXPECT_EQ(second.applicationName, u"Route");
    EXPECT_EQ(second.startMode, u"");
    EXPECT_FALSE(Exists(u"\\CameraCapture.exe"));
    EXPECT_FALSE(Exists(u"\\ToPDA\\Route.WZP"));

    // A new build, or a lost stamp, installs again.
    TestBundle next = Build("2024070100000000");
    // A different stamp installs again and reports start mode "2".
    EXPECT_EQ(Install(next).startMode, u"2");
    EXPECT_TRUE(Exists(u"\\ToPDA\\Route.WZP"));
    // Deleting the stamp file with the same build still present forces another install, and the
    // code "17" survives this second overwrite of the database.
    fs::remove(ToHostPath(u"\\Route\\Route.WPT"));
    fs::remove(ToHostPath(u"\\CameraCapture.exe"));
    EXPECT_EQ(Install(next).startMode, u"2");
    EXPECT_TRUE(Exists(u"\\CameraCapture.exe"));
    EXPECT_EQ(Value(u"\\Wendrel.wdb", u"", u"Select TERVAL From MFTER Where TERPAR='COD'"), u"17");
}

TEST_F(FirstStartInstallTest, TerminalDatabaseWithoutCodeGetsNone) {
    MakeTerminalDatabase(u"\\Wendrel.wdb", "");
    TestBundle bundle = Build("1");
    EXPECT_TRUE(Install(bundle).proceed);
    // With no code in the old database, no COD row is written at all, rather than an empty one.
    EXPECT_EQ(Value(u"\\Wendrel.wdb", u"", u"Select count(*) From MFTER Where TERPAR='COD'"), u"0");
}

// No application name resource: the start goes on, but the listed file is not written and the
// start mode stays empty.
TEST_F(FirstStartInstallTest, BuildWithoutApplicationNameInstallsNothing) {
    TestBundle bundle;
    bundle.Add(kResourceBuildStamp, "1").Add(kResourceFileList, "1002\x05" "CameraCapture.exe").Add(1002, "x");
    InstallResult result = Install(bundle);
    EXPECT_TRUE(result.proceed);
    EXPECT_EQ(result.applicationName, u"");
    EXPECT_EQ(result.startMode, u"");
    EXPECT_FALSE(Exists(u"\\CameraCapture.exe"));
}

TEST_F(FirstStartInstallTest, BuildWithoutPackageRecordsItsStampToo) {
    // No package resource: no package file is written, but the stamp still is, so the next start
    // of the same build writes nothing.
    TestBundle bundle = Build("5", /*withPackage=*/false);
    EXPECT_EQ(Install(bundle).startMode, u"2");
    EXPECT_FALSE(Exists(u"\\ToPDA\\Route.WZP"));
    EXPECT_TRUE(Exists(u"\\Route\\Route.WPT"));
    fs::remove(ToHostPath(u"\\CameraCapture.exe"));
    EXPECT_EQ(Install(bundle).startMode, u"");
    EXPECT_FALSE(Exists(u"\\CameraCapture.exe"));
}

// The empty item stops the list, so CFReader.dll is not written even though resource 1003 exists.
TEST_F(FirstStartInstallTest, EmptyItemEndsTheFileList) {
    TestBundle bundle;
    bundle.Add(kResourceApplicationName, "Route")
        .Add(kResourceFileList, FileList({"1002\x05" "CameraCapture.exe", "", "1003\x05" "CFReader.dll"}))
        .Add(1002, "a")
        .Add(1003, "b");
    Install(bundle);
    EXPECT_TRUE(Exists(u"\\CameraCapture.exe"));
    EXPECT_FALSE(Exists(u"\\CFReader.dll"));
}

TEST_F(FirstStartInstallTest, FileThatCannotBeCreatedEndsTheStartWithoutStamp) {
    fs::create_directories(ToHostPath(u"\\CameraCapture.exe.new"));   // blocks the file's creation
    // With directories at both the file's name and its ".new" name, the file can't be created; the
    // missing stamp and package show that the failure ends the install before they are written.
    fs::create_directories(ToHostPath(u"\\CameraCapture.exe"));
    TestBundle bundle = Build("9");
    InstallResult result = Install(bundle);
    EXPECT_FALSE(result.proceed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], u"Error creating file!\r\n\\CameraCapture.exe");
    EXPECT_FALSE(Exists(u"\\Route\\Route.WPT"));
    EXPECT_FALSE(Exists(u"\\ToPDA\\Route.WZP"));
}

TEST_F(FirstStartInstallTest, UnreadableTerminalCodeStopsTheInstallAndKeepsTheDatabase) {
    // Writes plain text under the terminal database's name, so reading the code from it fails.
    fs::create_directories(root_.path());
    {
        std::FILE* f = std::fopen(ToHostPath(u"\\Wendrel.wdb").c_str(), "wb");
        std::fputs("this is not a database, but it holds a terminal's settings", f);
        std::fclose(f);
    }
    auto before = ReadWholeFile(u"\\Wendrel.wdb");
    TestBundle bundle = Build("3");
    InstallResult result = Install(bundle);
    EXPECT_FALSE(result.proceed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], u"Error reading the terminal code!\r\n\\Wendrel.wdb");
    // The unreadable database must come through byte for byte, and no listed file is written, so
    // the code is read before any file is installed.
    EXPECT_EQ(ReadWholeFile(u"\\Wendrel.wdb"), before);
    EXPECT_FALSE(Exists(u"\\CameraCapture.exe"));
}

}  // namespace
}  // namespace wc
