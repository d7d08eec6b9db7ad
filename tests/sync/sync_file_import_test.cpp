/*
 * Tests ImportSyncFile. The fixture defines ITEMS with a CODE key, PRICE and NAME, creates the
 * data tables, and points a SyncImportRun at project "demo", whose received file WriteFile places
 * at ToPDA\demo.WDF. Tests build that file with Record and check the resulting rows and M_SYN
 * flags, the counters, the error ids and the paths the run keeps. The last two tests work as a
 * pair: the parent starts the import in a child process and kills it partway through, then checks
 * the database.
 */
#include "sync/sync_file_import.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/device_fs.h"
#include "support/child_test_process.h"

#include "sync/project_tables.h"
#include "sync_fixture.h"

namespace wc::test {
namespace {

// Frames a record the way the files are built: for example, Record("A", "ITEMS", {"I1"}) gives
// "\x02A\x08ITEMS\x08I1\x03\r\n".
std::string Record(const std::string& operation, const std::string& table, const std::vector<std::string>& values = {}) {
    std::string line = "\x02" + operation + "\x08" + table;
    for (const std::string& value : values) line += "\x08" + value;
    return line + "\x03\r\n";
}

class SyncFileImportTest : public SyncTest {
protected:
    void SetUp() override {
        SyncTest::SetUp();
        AddTable(1, u"ITEMS");
        AddColumn(1, u"CODE", 1, u"20", 1, 1);
        AddColumn(1, u"PRICE", 3, u"10", 0, 2);
        AddColumn(1, u"NAME", 1, u"40", 0, 3);
        ASSERT_EQ(CreateProjectTables(&definition, &data), 1);
        std::filesystem::create_directories(root_.path() / "ToPDA");
        run.definition = &definition;
        run.data = &data;
        run.projectName = u"demo";
        run.syncLog = u"\\LogSinc.txt";
        run.receivedPackagePath = u"\\ToPDA\\demo.WZP";
    }
    void WriteFile(const std::string& bytes) {
        std::ofstream(root_.path() / "ToPDA" / "demo.WDF", std::ios::binary) << bytes;
    }
    // The M_SYN column shows whether each row came from the server (Y) or was changed locally.
    std::string Items() { return Rows(data, u"Select CODE, PRICE, NAME, M_SYN From ITEMS Order By CODE"); }

    SyncImportRun run;
};

TEST_F(SyncFileImportTest, AppliesRecordsAndSkipsWhatItDoesNotKnow) {
    Run(data, u"Insert Into ITEMS Values('OLD', 1, 'x', 'Y')");
    // The file starts with a UTF-8 byte order mark and contains an unknown "Z" line. The K record
    // clears ITEMS, so OLD goes. Lower-case "a" and "items" are accepted and the surplus value is
    // ignored.
    WriteFile("\xEF\xBB\xBF" + Record("T", "ITEMS", {"S"}) + "\x02Zx\r\n" + Record("K", "ITEMS") +
              Record("A", "ITEMS", {"I1", ".5", "O'Neil \xC3\xA9"}) + Record("a", "items", {"I2", "", "", "extra"}));
    ASSERT_TRUE(ImportSyncFile(run)) << run.errorMessage.ToUtf8();
    // ".5" is stored as 0.5 and I2's empty price as 0. Imported rows are flagged Y.
    EXPECT_EQ(Items(), "I1|0.5|O'Neil \xC3\xA9|Y;I2|0||Y");
    EXPECT_EQ(run.recordCounter, 3);
    EXPECT_EQ(run.receivedDataPath.ToUtf8(), "ToPDA\\demo.WDF");
    // After a successful import the package path is cleared and the data file path is kept.
    EXPECT_TRUE(run.receivedPackagePath.IsEmpty());
}

TEST_F(SyncFileImportTest, NoFileIsNothingToDo) {
    // A missing data file counts as success with nothing applied.
    EXPECT_TRUE(ImportSyncFile(run));
    EXPECT_EQ(run.recordCounter, 0);
}

TEST_F(SyncFileImportTest, FailuresLeaveTheDatabaseAsBefore) {
    struct Case {
        const char* name;
        std::string tail;
        const char* id;
    } cases[] = {
        {"cut after the record start", "\x02", "3.27"},
        {"cut after the operation", "\x02" "A", "3.28"},
        {"cut in the table name", "\x02" "A\x08IT", "3.29"},
        {"unknown table", Record("A", "NOPE", {"1"}), "3.30"},
        {"hostile table name", Record("A", "ITEMS\"; Drop Table ITEMS; --", {"1"}), "3.30"},
        {"too few values", Record("A", "ITEMS", {"I9", "1"}), "3.31"},
        {"clear of an unknown table", Record("K", "sqlite_master"), "3.33"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(data, u"Delete From ITEMS");
        Run(data, u"Insert Into ITEMS Values('OLD', 1, 'x', 'Y')");
        // Each case writes a valid clear and insert before its bad tail. The expected OLD row
        // shows that the work done before the fault is rolled back.
        WriteFile(Record("K", "ITEMS") + Record("A", "ITEMS", {"NEW", "2", "y"}) + c.tail);
        EXPECT_FALSE(ImportSyncFile(run));
        EXPECT_EQ(run.errorId.ToUtf8(), c.id);
        EXPECT_EQ(Items(), "OLD|1|x|Y");
    }
}

TEST_F(SyncFileImportTest, ValuesAreBoundAndUnsentChangesKept) {
    Run(data, u"Insert Into ITEMS Values('MINE', 1, 'local', 'N')");
    // MINE has a local change not yet sent ('N'), so the server's version is not applied and a
    // conflict is counted. X's values hold SQL text, which must be stored literally.
    WriteFile(Record("K", "ITEMS") + Record("A", "ITEMS", {"MINE", "9", "server"}) +
              Record("A", "ITEMS", {"X", "1); Delete From ITEMS; --", "'); Drop Table ITEMS; --"}));
    ASSERT_TRUE(ImportSyncFile(run)) << run.errorMessage.ToUtf8();
    // The SQL text in X's values ends up as the stored price and name.
    EXPECT_EQ(Items(), "MINE|1|local|N;X|1); Delete From ITEMS; --|'); Drop Table ITEMS; --|Y");
    EXPECT_EQ(run.conflicts, 2);
}

// The child half of the test below, run in a process of its own: it applies
// the received file of the device root it is given and prints the record
// count each time the import shows it.
TEST_F(SyncFileImportTest, ImportChild) {
    // The variable is set only by the parent test, so a normal test run skips this test.
    const char* root = std::getenv("WC_IMPORT_CHILD_ROOT");
    if (!root) GTEST_SKIP() << "runs only as the child of AKilledImportLeavesTheDatabaseBeforeOrWhole";
    // The fixture opened its databases under its own temporary root; they are reopened under the
    // parent's root so the child works on the parent's files.
    definition.Close();
    data.Close();
    SetDeviceRoot(root);
    ASSERT_TRUE(definition.Open(u"\\demo.WPR", Text(), 1000, false));
    ASSERT_TRUE(data.Open(u"\\demo.WDB", Text(), 1000, false));
    run.showCount = [](const Text& text) {
        // Prints only the number by skipping the fixed prefix, so the parent can read each line
        // with atoi.
        std::printf("%s\n", text.ToUtf8().c_str() + std::string("N\xC2\xBA of records: ").size());
        std::fflush(stdout);
    };
    EXPECT_TRUE(ImportSyncFile(run)) << run.errorMessage.ToUtf8();
}

// A client killed while it applies 100,000 received rows leaves a database
// that checks whole and holds either what it held before or the whole file.
TEST_F(SyncFileImportTest, AKilledImportLeavesTheDatabaseBeforeOrWhole) {
    constexpr int kRows = 100000;
    Run(data, u"Insert Into ITEMS Values('OLD', 1, 'x', 'Y')");
    {
        std::ofstream file(root_.path() / "ToPDA" / "demo.WDF", std::ios::binary);
        file << Record("K", "ITEMS");
        // The file clears ITEMS and then adds 100,000 rows, so a whole import leaves no OLD row.
        for (int i = 0; i < kRows; ++i) file << Record("A", "ITEMS", {"I" + std::to_string(i), "1.5", "name"});
    }
    // Closed so the child process is the only one using the database file.
    data.Close();

    ChildTestProcess child;
    ASSERT_TRUE(child.Start("SyncFileImportTest.ImportChild", "WC_IMPORT_CHILD_ROOT=" + root_.path().string()));
    // Killed once a fifth of the rows are in its savepoint.
    std::string line;
    bool killed = false;
    while (child.NextLine(line)) {
        // kRows / 5 is 20,000. Lines that keep arriving after the kill are read until the pipe
        // ends.
        if (!killed && std::atoi(line.c_str()) >= kRows / 5) {
            child.Kill();
            killed = true;
        }
    }
    ASSERT_TRUE(killed) << "the child ended before a fifth of the rows";
    ASSERT_TRUE(child.EndedByKill()) << "the child applied the whole file";

    ASSERT_TRUE(data.Open(u"\\demo.WDB", Text(), 1000, false));
    EXPECT_EQ(Rows(data, u"PRAGMA integrity_check"), "ok");
    const std::string rows = Rows(data, u"Select count(*), sum(CODE = 'OLD') From ITEMS");
    // "1|1" means only OLD is left, as before the import; "100000|0" means every row is in and OLD
    // was cleared. Any mix of the two fails.
    EXPECT_TRUE(rows == "1|1" || rows == "100000|0") << rows;
}

}  // namespace
}  // namespace wc::test
