/*
 * Tests the installation of project packages, which are zip archives (.WZP) holding a definition
 * (.WPR) and other entries, built under the fixture's root with the package_builder.h helpers.
 * ProjectPackageInstaller is built from a TransferContext, whose progress collects the report
 * rows, and from PackageInstallOptions. Install opens {project}\{project}.WZP, checks every entry
 * name and the total size before writing, extracts the entries, creates or updates the data
 * database {project}.WDB from the definition's ITEMS table, and removes the package once
 * installed. InstallLinked follows a definition's LINKED_PROJECTS and takes the packages from
 * ToPDA. The tests read errorFlag and progress.rows, and they reset errorFlag themselves before
 * reusing an installer. VerifyProjectPackage and IsPackageWhole check an archive without
 * installing it.
 */
#include "sync/project_package.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "package_builder.h"
#include "platform/late_library.h"
#include "sync/package_check.h"
#include "sync_fixture.h"

namespace wc::test {
namespace {

class ProjectPackageTest : public SyncTest {
protected:
    std::filesystem::path MakeDefinition(const std::string& name, bool withNote, const std::u16string& linked = u"",
                                         const Text& dataKey = Text()) {
        // withNote gives ITEMS a third column. The links and the data key go into MFTER.
        return MakePackagedDefinition(root_.path(), name, {linked, dataKey, withNote});
    }
    void MakePackage(const std::filesystem::path& package,
                     const std::vector<std::pair<std::string, std::filesystem::path>>& entries) {
        MakePackageFile(package, entries);
    }
    // Every call writes the same build/note.txt, so each call replaces what the previous one
    // wrote.
    std::filesystem::path TextFile(const std::string& content) {
        std::filesystem::path path = root_.path() / "build" / "note.txt";
        std::ofstream(path) << content;
        return path;
    }
    void Install(const char16_t* project, bool required = true) {
        Text processed = u";";
        // The project is passed as both names. processed starts as ";", the form of the list
        // (";A;B;").
        installer.Install(project, project, processed, required);
    }
    std::string DataRows(const std::string& project, const Text& sql) {
        DatabaseConnection wdb;
        EXPECT_TRUE(wdb.Open(u"\\" + Text::FromUtf8(project) + u"\\" + Text::FromUtf8(project) + u".WDB", Text(),
                             1000, false));
        return Rows(wdb, sql);
    }

    // Declared before installer: members are built in declaration order, so context and options
    // exist when the installer is built from them.
    TransferContext context{&progress, nullptr, u"001"};
    PackageInstallOptions options{Text(), 1, true};
    ProjectPackageInstaller installer{context, options};
};

// The project files taken out of a package are their owner's alone,
// whatever the umask.
TEST_F(ProjectPackageTest, InstallsThePackageAndItsLinkedProject) {
    // Sets umask 022 so that the 0600 expected below cannot come from the umask.
    const mode_t umask = ::umask(022);
    auto sub = MakeDefinition("SUB", false);
    MakePackage(root_.path() / "build" / "SUB.WZP", {{"SUB.WPR", sub}});
    // MAIN links SUB.WPR, and SUB's own package travels inside MAIN's package.
    auto main = MakeDefinition("MAIN", false, u"SUB.WPR\x05" u"1");
    MakePackage(root_.path() / "MAIN" / "MAIN.WZP",
                {{"MAIN.WPR", main}, {"SUB.WZP", root_.path() / "build" / "SUB.WZP"}, {"x.WIZ", TextFile("x")}});
    Install(u"MAIN");
    EXPECT_EQ(installer.errorFlag, 0) << testing::PrintToString(progress.rows);
    EXPECT_EQ(DataRows("MAIN", u"Select count(*) From ITEMS"), "0");
    // SUB.WDB in MAIN's folder shows that the linked package was unpacked and installed there. The
    // .WIZ entry is not kept, and both packages are removed.
    EXPECT_TRUE(std::filesystem::exists(root_.path() / "MAIN" / "SUB.WDB"));
    EXPECT_FALSE(std::filesystem::exists(root_.path() / "MAIN" / "x.WIZ"));
    EXPECT_FALSE(std::filesystem::exists(root_.path() / "MAIN" / "MAIN.WZP"));
    EXPECT_FALSE(std::filesystem::exists(root_.path() / "MAIN" / "SUB.WZP"));
    for (const char* file : {"MAIN.WPR", "SUB.WPR"}) {
        // Both definitions end as 0600 whatever the umask.
        EXPECT_EQ(unsigned(std::filesystem::status(root_.path() / "MAIN" / file).permissions()), 0600u) << file;
    }
    ::umask(umask);
}

TEST_F(ProjectPackageTest, AnUpdateKeepsTheRowsWhenAColumnIsAdded) {
    MakePackage(root_.path() / "P" / "P.WZP", {{"P.WPR", MakeDefinition("P", false)}});
    Install(u"P");
    {
        DatabaseConnection wdb;
        ASSERT_TRUE(wdb.Open(u"\\P\\P.WDB", Text(), 1000, false));
        // The data table carries an M_SYN column besides the definition's CODE and NAME.
        Run(wdb, u"Insert Into ITEMS Values('C1', 'kept', 'N')");
    }
    MakePackage(root_.path() / "P" / "P.WZP", {{"P.WPR", MakeDefinition("P", true)}});
    Install(u"P");
    EXPECT_EQ(installer.errorFlag, 0) << testing::PrintToString(progress.rows);
    // The update adds NOTE to the existing row, which reads 0 there, and keeps every other value.
    EXPECT_EQ(DataRows("P", u"Select CODE, NAME, NOTE, M_SYN From ITEMS"), "C1|kept|0|N");
}

TEST_F(ProjectPackageTest, EntriesThatLeaveTheFolderAreRefused) {
    // A parent step, an absolute path and a subfolder written with either separator are all
    // refused.
    for (const char* evil : {"../evil.txt", "/tmp/evil.txt", "sub/evil.txt", "..\\evil.txt"}) {
        SCOPED_TRACE(evil);
        installer.errorFlag = 0;
        MakePackage(root_.path() / "Q" / "Q.WZP", {{"Q.WPR", MakeDefinition("Q", false)}, {evil, TextFile("x")}});
        Install(u"Q");
        EXPECT_EQ(installer.errorFlag, 1);
        EXPECT_FALSE(std::filesystem::exists(root_.path() / "evil.txt"));
        EXPECT_FALSE(std::filesystem::exists(root_.path() / "Q" / "sub"));
        // A refused package stays where it was.
        EXPECT_TRUE(std::filesystem::exists(root_.path() / "Q" / "Q.WZP"));
    }
}

// Every entry name and the total size are checked before the first entry is
// written: a refused package leaves nothing of itself, even when the entry
// at fault comes last.
TEST_F(ProjectPackageTest, ARefusedPackageWritesNothing) {
    const std::filesystem::path definition = MakeDefinition("R", false);
    // The note entry is the four bytes "abcd". For example, an 8192-byte definition gives 8196.
    const std::uint64_t whole = std::filesystem::file_size(definition) + 4;  // with the four-byte note
    struct Case {
        const char* name;
        const char* lastEntry;
        std::uint64_t limit;
        bool installed;
    } cases[] = {
        {"an entry that leaves the folder", "../evil.txt", kDefaultReceivedSizeLimit, false},
        {"an entry that is no plain name", "sub/note.txt", kDefaultReceivedSizeLimit, false},
        {"one byte over the limit", "note.txt", whole - 1, false},
        {"exactly the limit", "note.txt", whole, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without R's folder, so the existence checks reflect this case alone.
        std::filesystem::remove_all(root_.path() / "R");
        MakePackage(root_.path() / "R" / "R.WZP", {{"R.WPR", definition}, {c.lastEntry, TextFile("abcd")}});
        PackageInstallOptions limited{Text(), 1, true};
        limited.sizeLimit = c.limit;
        ProjectPackageInstaller bounded{context, limited};
        Text processed = u";";
        bounded.Install(u"R", u"R", processed, true);
        EXPECT_EQ(bounded.errorFlag, c.installed ? 0 : 1) << testing::PrintToString(progress.rows);
        // All or nothing: the definition and the note exist only when installed, and the package
        // is removed only then.
        EXPECT_EQ(std::filesystem::exists(root_.path() / "R" / "R.WPR"), c.installed);
        EXPECT_EQ(std::filesystem::exists(root_.path() / "R" / "note.txt"), c.installed);
        EXPECT_EQ(std::filesystem::exists(root_.path() / "R" / "R.WZP"), !c.installed);
        EXPECT_FALSE(std::filesystem::exists(root_.path() / "evil.txt"));
    }
}

TEST_F(ProjectPackageTest, NamesAreChecked) {
    EXPECT_TRUE(IsPlainFileName(u"MAIN"));
    // Refused: the empty name, "..", either separator, and a drive-style colon.
    for (const char16_t* bad : {u"", u"..", u"a\\b", u"a/b", u"C:x"}) {
        EXPECT_FALSE(IsPlainFileName(bad)) << Text(bad).ToUtf8();
    }
    Text processed;
    // An install under a name that is not plain sets the error flag.
    installer.Install(u"..", u"x", processed, true);
    EXPECT_EQ(installer.errorFlag, 1);
}

TEST_F(ProjectPackageTest, AMissingPackageIsAnErrorOnlyWhenRequired) {
    // A missing package sets no error when it is optional, but when it is required it sets the
    // flag and writes the row checked next.
    Install(u"NONE", false);
    EXPECT_EQ(installer.errorFlag, 0);
    Install(u"NONE", true);
    EXPECT_EQ(installer.errorFlag, 1);
    EXPECT_EQ(progress.rows.back(), "Error opening project file \"NONE\\NONE.WZP\"");
}

// An entry that holds another size than it declares, or bytes that do not
// match its CRC-32, makes the package damaged; the reason says what was
// found, never libzip's "No error" of an entry that merely ended early.
TEST_F(ProjectPackageTest, ADamagedEntryIsNamedWithWhatWasFound) {
    std::filesystem::create_directories(root_.path() / "build");
    auto source = TextFile(std::string(1200, 'x'));
    const auto package = root_.path() / "D" / "D.WZP";
    // The fields of the first local header and of its central directory entry.
    struct Field {
        std::size_t local;
        std::size_t central;
    };
    // In the zip format, the CRC-32 sits at offset 14 of the local header and 16 of the central
    // entry. The uncompressed size sits at 22 and 24. The first local header begins the file.
    constexpr Field kCrc{14, 16};
    constexpr Field kSize{22, 24};
    struct Case {
        const char* name;
        Field field;
        std::uint32_t value;
        const char* reason;
    };
    const Case cases[] = {
        {"declares more than it holds", kSize, 1250, "Damaged entry A.TXT: 1200 of its 1250 bytes read"},
        {"declares less than it holds", kSize, 1150, "Damaged entry A.TXT: 1200 of its 1150 bytes read"},
        {"bytes that do not match", kCrc, 1234, "Damaged entry A.TXT: CRC error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakePackage(package, {{"A.TXT", source}});
        std::string bytes;
        {
            std::ifstream in(package, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        // "PK\x01\x02" begins the central directory entry. With a single entry this is the one
        // that matches the first local header.
        const std::size_t central = bytes.find("PK\x01\x02");
        ASSERT_NE(central, std::string::npos);
        for (std::size_t at : {c.field.local, central + c.field.central}) {
            // Writes the value little-endian into both headers. For example, 1250 becomes the
            // bytes E2 04 00 00.
            for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(c.value >> (8 * i));
        }
        std::ofstream(package, std::ios::binary | std::ios::trunc) << bytes;
        Text reason;
        // Only the verification runs, so the reason must name what was read against what was
        // declared, or the CRC error.
        EXPECT_FALSE(VerifyProjectPackage(u"\\D\\D.WZP", &reason));
        EXPECT_EQ(reason.ToUtf8(), c.reason);
    }
}

// libzip is loaded with the first package: without it a package is refused
// the way an unreadable one is, and nothing of it is installed.
TEST_F(ProjectPackageTest, WithoutLibzipAPackageIsRefusedAsUnreadable) {
    MakePackage(root_.path() / "Z" / "Z.WZP", {{"Z.WPR", MakeDefinition("Z", false)}});
    {
        // For the life of this block, loading libzip.so.4 is sent to a library that does not
        // exist.
        RedirectLateLibrary missing("libzip.so.4", "libwc-no-such-library.so.1");
        Install(u"Z");
        EXPECT_EQ(installer.errorFlag, 1);
        EXPECT_EQ(progress.rows.back(), "Error opening project file \"Z\\Z.WZP\"");
        EXPECT_FALSE(std::filesystem::exists(root_.path() / "Z" / "Z.WPR"));
        EXPECT_FALSE(IsPackageWhole(u"\\Z\\Z.WZP"));
        Text reason;
        EXPECT_FALSE(VerifyProjectPackage(u"\\Z\\Z.WZP", &reason));
        EXPECT_EQ(reason.ToUtf8().rfind("Not a whole archive: cannot load libzip.so.4: ", 0), 0u) << reason.ToUtf8();
    }
    // The installer keeps the 1 from the failed run, so it is reset before the next check.
    installer.errorFlag = 0;
    // Once the redirect ends, the same package checks whole and installs, so the failed attempt
    // left nothing in its way.
    EXPECT_TRUE(IsPackageWhole(u"\\Z\\Z.WZP"));
    Text reason;
    EXPECT_TRUE(VerifyProjectPackage(u"\\Z\\Z.WZP", &reason)) << reason.ToUtf8();
    Install(u"Z");
    EXPECT_EQ(installer.errorFlag, 0) << testing::PrintToString(progress.rows);
    EXPECT_TRUE(std::filesystem::exists(root_.path() / "Z" / "Z.WPR"));
}

// The data database ends keyed with the definition's data key whichever key
// it had: the placeholder of a new one, the old key of one that is kept.
TEST_F(ProjectPackageTest, TheDataDatabaseIsReKeyedWithTheDefinitionsDataKey) {
    struct Step {
        const char* name;
        const char16_t* dataKey;
        int repairMode;
        // The expected count reflects the single row that the previous step left behind.
        const char* rows;  // of ITEMS, read with the data key
    };
    const Step steps[] = {
        {"first installation with a data key", u"first-key", 1, "0"},
        {"update with a new key keeps the rows", u"second-key", 1, "1"},
        {"update to a plain database keeps the rows", u"", 1, "1"},
        {"replacement with a key starts empty", u"third-key", 2, "0"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Mode 1 updates an existing data database and keeps its rows. Mode 2 replaces it, so the
        // keyed replacement starts empty.
        options.repairMode = step.repairMode;
        ProjectPackageInstaller run{context, options};
        auto wdb = root_.path() / "build" / "K.WDB";
        std::filesystem::create_directories(wdb.parent_path());
        {
            DatabaseConnection blank;
            std::filesystem::remove(wdb);
            // A data database that replaces the old one comes keyed with the
            // new data key; a first one comes plain.
            ASSERT_TRUE(blank.Open(u"\\build\\K.WDB", step.repairMode == 2 ? step.dataKey : u"", 1000, false));
            Run(blank, u"Create Table ITEMS (CODE TEXT, NAME TEXT, M_SYN TEXT)");
        }
        MakePackage(root_.path() / "K" / "K.WZP",
                    {{"K.WPR", MakeDefinition("K", false, u"", step.dataKey)}, {"K.WDB", wdb}});
        Text processed = u";";
        run.Install(u"K", u"K", processed, true);
        ASSERT_EQ(run.errorFlag, 0) << testing::PrintToString(progress.rows);

        DatabaseConnection keyed;
        ASSERT_TRUE(keyed.Open(u"\\K\\K.WDB", step.dataKey, 1000, false));
        ASSERT_TRUE(keyed.IsSchemaReadable());
        EXPECT_EQ(Rows(keyed, u"Select count(*) From ITEMS"), step.rows);
        // Each step leaves exactly one row, which the next update must keep and a replacement must
        // drop.
        Run(keyed, u"Delete From ITEMS");
        Run(keyed, u"Insert Into ITEMS Values('C1', 'kept', 'N')");
        keyed.Close();
        // With a key, a keyless open cannot read the schema, which shows that the file is
        // enciphered.
        if (!Text(step.dataKey).IsEmpty()) {
            DatabaseConnection plain;
            plain.Open(u"\\K\\K.WDB", Text(), 1000, false);
            EXPECT_FALSE(plain.IsSchemaReadable());
        }
    }
}

TEST_F(ProjectPackageTest, LinkedProjectsOfAnUpdatedProjectComeFromTheIncomingFolder) {
    std::filesystem::create_directories(root_.path() / "MAIN");
    std::filesystem::create_directories(root_.path() / "ToPDA");
    // MAIN links SUB (its package waits in ToPDA), OTHER (followed: its own
    // link LEAF waits in ToPDA), a name with a folder in it, a project whose
    // package never came, and itself.
    std::filesystem::copy_file(MakeDefinition("MAIN", false,
                                              u"SUB.WPR\x05" u"0\x02OTHER.WPR\x05" u"1\x02..\\EVIL.X\x05" u"0\x02"
                                              u"EV\\IL.WPR\x05" u"0\x02NONE.WPR\x05" u"0\x02MAIN.WPR\x05" u"1"),
                               root_.path() / "MAIN" / "MAIN.WPR");
    std::filesystem::copy_file(MakeDefinition("OTHER", false, u"LEAF.WPR\x05" u"0"),
                               root_.path() / "MAIN" / "OTHER.WPR");
    MakePackage(root_.path() / "ToPDA" / "SUB.WZP", {{"SUB.WPR", MakeDefinition("SUB", false)}});
    MakePackage(root_.path() / "ToPDA" / "LEAF.WZP", {{"LEAF.WPR", MakeDefinition("LEAF", false)}});
    std::filesystem::create_directories(root_.path() / "ToPDA" / "EV");
    // An invalid link name whose file really exists must be reported and left alone.
    std::ofstream(root_.path() / "ToPDA" / "EV" / "IL.WZP") << "x";

    Text processed = u";";
    EXPECT_TRUE(installer.InstallLinked(u"MAIN", u"MAIN", processed));
    EXPECT_EQ(installer.errorFlag, 0) << testing::PrintToString(progress.rows);
    // MAIN appears once although it links itself. OTHER joins through its existing definition and
    // then brings in LEAF, while NONE and the invalid names are absent.
    EXPECT_EQ(processed.ToUtf8(), ";MAIN;SUB;OTHER;LEAF;");
    for (const char* installed : {"SUB.WPR", "SUB.WDB", "LEAF.WPR", "LEAF.WDB"}) {
        EXPECT_TRUE(std::filesystem::exists(root_.path() / "MAIN" / installed)) << installed;
    }
    // Installed packages leave ToPDA and MAIN's folder, and no data database is made for MAIN
    // itself.
    for (const char* gone : {"ToPDA/SUB.WZP", "ToPDA/LEAF.WZP", "MAIN/SUB.WZP", "MAIN/LEAF.WZP", "MAIN/MAIN.WDB"}) {
        EXPECT_FALSE(std::filesystem::exists(root_.path() / gone)) << gone;
    }
    EXPECT_TRUE(std::filesystem::exists(root_.path() / "ToPDA" / "EV" / "IL.WZP"));
    EXPECT_NE(std::find(progress.rows.begin(), progress.rows.end(), "Invalid project name EV\\IL"),
              progress.rows.end());

    // A project without a definition is reported and nothing is made.
    const std::size_t before = progress.rows.size();
    // A project with no definition writes one row and returns true without setting the error flag.
    EXPECT_TRUE(installer.InstallLinked(u"MAIN", u"NOPE", processed));
    ASSERT_EQ(progress.rows.size(), before + 1);
    EXPECT_EQ(progress.rows.back(), "Error opening project NOPE");
    EXPECT_FALSE(std::filesystem::exists(root_.path() / "MAIN" / "NOPE.WPR"));
    EXPECT_EQ(installer.errorFlag, 0);

    // A package that cannot be moved in ends the call: later items wait.
    std::filesystem::copy_file(MakeDefinition("UPD", false, u"SUB2.WPR\x05" u"0\x02SUB3.WPR\x05" u"0"),
                               root_.path() / "MAIN" / "UPD.WPR");
    MakePackage(root_.path() / "ToPDA" / "SUB2.WZP", {{"SUB2.WPR", MakeDefinition("SUB2", false)}});
    MakePackage(root_.path() / "ToPDA" / "SUB3.WZP", {{"SUB3.WPR", MakeDefinition("SUB3", false)}});
    // A folder named SUB2.WZP in MAIN's folder blocks moving that package in.
    std::filesystem::create_directories(root_.path() / "MAIN" / "SUB2.WZP" / "busy");
    // The failed move makes the call return false. SUB3's package stays in ToPDA and nothing of
    // SUB3 is installed.
    EXPECT_FALSE(installer.InstallLinked(u"MAIN", u"UPD", processed));
    ASSERT_GE(progress.rows.size(), 2u);
    // The move error is the second-to-last row, and the last row adds further text.
    EXPECT_EQ(progress.rows[progress.rows.size() - 2], "Error moving file to project folder!");
    EXPECT_FALSE(progress.rows.back().empty());
    EXPECT_TRUE(std::filesystem::exists(root_.path() / "ToPDA" / "SUB3.WZP"));
    EXPECT_FALSE(std::filesystem::exists(root_.path() / "MAIN" / "SUB3.WPR"));
    EXPECT_EQ(installer.errorFlag, 0);
}

}  // namespace
}  // namespace wc::test
