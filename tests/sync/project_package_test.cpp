#include "sync/project_package.h"

#include <zip.h>

#include <filesystem>
#include <fstream>

#include "shell/project_keys.h"
#include "sync_fixture.h"

namespace wc::test {
namespace {

class ProjectPackageTest : public SyncTest {
protected:
    // A definition database keyed with the package key: table ITEMS
    // (CODE key, NAME; NOTE when withNote), the given LINKED_PROJECTS.
    std::filesystem::path MakeDefinition(const std::string& name, bool withNote, const std::u16string& linked = u"") {
        std::filesystem::create_directories(root_.path() / "build");
        std::filesystem::remove(root_.path() / "build" / (name + ".WPR"));
        const Text path = u"\\build\\" + Text::FromUtf8(name) + u".WPR";
        DatabaseConnection wpr;
        EXPECT_TRUE(wpr.Open(path, ProjectPackageKey(), 1000, false));
        Run(wpr, u"Create Table MFTER (TERPAR TEXT, TERVAL TEXT)");
        Run(wpr, u"Insert Into MFTER Values('LINKED_PROJECTS', '" + Text(linked) + u"')");
        Run(wpr, u"Create Table MFTAB (TABIDO INTEGER, TABTAB TEXT, TABIDP INTEGER, TABSYN TEXT)");
        Run(wpr, u"Create Table MFTBC (TBCIDO INTEGER, TBCCOL TEXT, TBCTYP INTEGER, TBCSIZ TEXT, TBCDEC TEXT, "
                 u"TBCKEY INTEGER, TBCORD INTEGER, TBCSYN TEXT)");
        Run(wpr, u"Create Table MFIND (INDIDI INTEGER, INDIDO INTEGER, INDTBL TEXT, INDCOL TEXT, INDWAY INTEGER, "
                 u"INDORD INTEGER)");
        Run(wpr, u"Create Table MFODB (ODBIDP INTEGER, ODBNUM INTEGER, ODBTYP INTEGER)");
        Run(wpr, u"Insert Into MFTAB Values(1, 'ITEMS', 0, 'N')");
        Run(wpr, u"Insert Into MFTBC Values(1, 'CODE', 1, '10', '', 1, 1, 'N')");
        Run(wpr, u"Insert Into MFTBC Values(1, 'NAME', 1, '40', '', 0, 2, 'N')");
        if (withNote) Run(wpr, u"Insert Into MFTBC Values(1, 'NOTE', 2, '', '', 0, 3, 'N')");
        wpr.Close();
        return root_.path() / "build" / (name + ".WPR");
    }
    // A package of (entry name, source file) pairs.
    void MakePackage(const std::filesystem::path& package,
                     const std::vector<std::pair<std::string, std::filesystem::path>>& entries) {
        std::filesystem::create_directories(package.parent_path());
        int error = 0;
        zip_t* archive = zip_open(package.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(archive, nullptr);
        for (const auto& [name, source] : entries) {
            zip_source_t* file = zip_source_file(archive, source.c_str(), 0, -1);
            ASSERT_GE(zip_file_add(archive, name.c_str(), file, ZIP_FL_OVERWRITE), 0);
        }
        ASSERT_EQ(zip_close(archive), 0);
    }
    std::filesystem::path TextFile(const std::string& content) {
        std::filesystem::path path = root_.path() / "build" / "note.txt";
        std::ofstream(path) << content;
        return path;
    }
    void Install(const char16_t* project, bool required = true) {
        Text processed = u";";
        installer.Install(project, project, processed, required);
    }
    std::string DataRows(const std::string& project, const Text& sql) {
        DatabaseConnection wdb;
        EXPECT_TRUE(wdb.Open(u"\\" + Text::FromUtf8(project) + u"\\" + Text::FromUtf8(project) + u".WDB", Text(),
                             1000, false));
        return Rows(wdb, sql);
    }

    TransferContext context{&progress, nullptr, u"001"};
    PackageInstallOptions options{Text(), 1, true};
    ProjectPackageInstaller installer{context, options};
};

TEST_F(ProjectPackageTest, InstallsThePackageAndItsLinkedProject) {
    auto sub = MakeDefinition("SUB", false);
    MakePackage(root_.path() / "build" / "SUB.WZP", {{"SUB.WPR", sub}});
    auto main = MakeDefinition("MAIN", false, u"SUB.WPR\x05" u"1");
    MakePackage(root_.path() / "MAIN" / "MAIN.WZP",
                {{"MAIN.WPR", main}, {"SUB.WZP", root_.path() / "build" / "SUB.WZP"}, {"x.WIZ", TextFile("x")}});
    Install(u"MAIN");
    EXPECT_EQ(installer.errorFlag, 0) << testing::PrintToString(progress.rows);
    EXPECT_EQ(DataRows("MAIN", u"Select count(*) From ITEMS"), "0");
    EXPECT_TRUE(std::filesystem::exists(root_.path() / "MAIN" / "SUB.WDB"));
    EXPECT_FALSE(std::filesystem::exists(root_.path() / "MAIN" / "x.WIZ"));
    EXPECT_FALSE(std::filesystem::exists(root_.path() / "MAIN" / "MAIN.WZP"));
    EXPECT_FALSE(std::filesystem::exists(root_.path() / "MAIN" / "SUB.WZP"));
}

TEST_F(ProjectPackageTest, AnUpdateKeepsTheRowsWhenAColumnIsAdded) {
    MakePackage(root_.path() / "P" / "P.WZP", {{"P.WPR", MakeDefinition("P", false)}});
    Install(u"P");
    {
        DatabaseConnection wdb;
        ASSERT_TRUE(wdb.Open(u"\\P\\P.WDB", Text(), 1000, false));
        Run(wdb, u"Insert Into ITEMS Values('C1', 'kept', 'N')");
    }
    MakePackage(root_.path() / "P" / "P.WZP", {{"P.WPR", MakeDefinition("P", true)}});
    Install(u"P");
    EXPECT_EQ(installer.errorFlag, 0) << testing::PrintToString(progress.rows);
    EXPECT_EQ(DataRows("P", u"Select CODE, NAME, NOTE, M_SYN From ITEMS"), "C1|kept|0|N");
}

TEST_F(ProjectPackageTest, EntriesThatLeaveTheFolderAreRefused) {
    for (const char* evil : {"../evil.txt", "/tmp/evil.txt", "sub/evil.txt", "..\\evil.txt"}) {
        SCOPED_TRACE(evil);
        installer.errorFlag = 0;
        MakePackage(root_.path() / "Q" / "Q.WZP", {{"Q.WPR", MakeDefinition("Q", false)}, {evil, TextFile("x")}});
        Install(u"Q");
        EXPECT_EQ(installer.errorFlag, 1);
        EXPECT_FALSE(std::filesystem::exists(root_.path() / "evil.txt"));
        EXPECT_FALSE(std::filesystem::exists(root_.path() / "Q" / "sub"));
        EXPECT_TRUE(std::filesystem::exists(root_.path() / "Q" / "Q.WZP"));
    }
}

TEST_F(ProjectPackageTest, NamesAreChecked) {
    EXPECT_TRUE(IsPlainFileName(u"MAIN"));
    for (const char16_t* bad : {u"", u"..", u"a\\b", u"a/b", u"C:x"}) {
        EXPECT_FALSE(IsPlainFileName(bad)) << Text(bad).ToUtf8();
    }
    Text processed;
    installer.Install(u"..", u"x", processed, true);
    EXPECT_EQ(installer.errorFlag, 1);
}

TEST_F(ProjectPackageTest, AMissingPackageIsAnErrorOnlyWhenRequired) {
    Install(u"NONE", false);
    EXPECT_EQ(installer.errorFlag, 0);
    Install(u"NONE", true);
    EXPECT_EQ(installer.errorFlag, 1);
    EXPECT_EQ(progress.rows.back(), "Error opening project file \"NONE\\NONE.WZP\"");
}

}  // namespace
}  // namespace wc::test
