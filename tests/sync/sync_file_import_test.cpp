#include "sync/sync_file_import.h"

#include <filesystem>
#include <fstream>

#include "sync/project_tables.h"
#include "sync_fixture.h"

namespace wc::test {
namespace {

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
    std::string Items() { return Rows(data, u"Select CODE, PRICE, NAME, M_SYN From ITEMS Order By CODE"); }

    SyncImportRun run;
};

TEST_F(SyncFileImportTest, AppliesRecordsAndSkipsWhatItDoesNotKnow) {
    Run(data, u"Insert Into ITEMS Values('OLD', 1, 'x', 'Y')");
    WriteFile("\xEF\xBB\xBF" + Record("T", "ITEMS", {"S"}) + "\x02Zx\r\n" + Record("K", "ITEMS") +
              Record("A", "ITEMS", {"I1", ".5", "O'Neil \xC3\xA9"}) + Record("a", "items", {"I2", "", "", "extra"}));
    ASSERT_TRUE(ImportSyncFile(run)) << run.errorMessage.ToUtf8();
    EXPECT_EQ(Items(), "I1|0.5|O'Neil \xC3\xA9|Y;I2|0||Y");
    EXPECT_EQ(run.recordCounter, 3);
    EXPECT_EQ(run.receivedDataPath.ToUtf8(), "ToPDA\\demo.WDF");
    EXPECT_TRUE(run.receivedPackagePath.IsEmpty());
}

TEST_F(SyncFileImportTest, NoFileIsNothingToDo) {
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
        WriteFile(Record("K", "ITEMS") + Record("A", "ITEMS", {"NEW", "2", "y"}) + c.tail);
        EXPECT_FALSE(ImportSyncFile(run));
        EXPECT_EQ(run.errorId.ToUtf8(), c.id);
        EXPECT_EQ(Items(), "OLD|1|x|Y");
    }
}

TEST_F(SyncFileImportTest, ValuesAreBoundAndUnsentChangesKept) {
    Run(data, u"Insert Into ITEMS Values('MINE', 1, 'local', 'N')");
    WriteFile(Record("K", "ITEMS") + Record("A", "ITEMS", {"MINE", "9", "server"}) +
              Record("A", "ITEMS", {"X", "1); Delete From ITEMS; --", "'); Drop Table ITEMS; --"}));
    ASSERT_TRUE(ImportSyncFile(run)) << run.errorMessage.ToUtf8();
    EXPECT_EQ(Items(), "MINE|1|local|N;X|1); Delete From ITEMS; --|'); Drop Table ITEMS; --|Y");
    EXPECT_EQ(run.conflicts, 2);
}

}  // namespace
}  // namespace wc::test
