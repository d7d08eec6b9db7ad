/*
 * Tests WriteSyncExportFile. The fixture defines CUSTOMERS under profile 1 with a server-database
 * row, four sent columns and one column that is not sent, then creates the data tables with their
 * M_SYN flag column. It points a SyncExportRun at both databases under project "demo". Each test
 * fills rows with flags, exports, then compares the bytes of ToPC\demo.WDF, the flags left in the
 * data, and the run's counters and error id.
 */
#include "sync/sync_data_file.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sync/project_tables.h"
#include "sync_fixture.h"

namespace wc::test {
namespace {

class SyncDataFileTest : public SyncTest {
protected:
    void SetUp() override {
        SyncTest::SetUp();
        // CUSTOMERS in profile 1 (a server database of type 1): CODE text key,
        // NAME text, AMOUNT number, SINCE date written as DD/MM/YYYY, and
        // SECRET, which is not sent.
        Run(definition,
            u"Insert Into MFODB (ODBIDP, ODBNUM, ODBTYP, ODBODB, ODBDBN, ODBOUS, ODBOPW, ODBUAQ, ODBNLO, ODBPRF) "
            u"Values(1, 0, 1, 'SRV', 'SHOP', 'user', 'enc', '1', '0', 'P')");
        AddTable(1, u"CUSTOMERS", 1);
        AddColumn(1, u"CODE", 1, u"10", 1, 1);
        AddColumn(1, u"NAME", 1, u"40", 0, 2);
        AddColumn(1, u"AMOUNT", 3, u"10", 0, 3);
        AddColumn(1, u"SINCE", 4, u"", 0, 4, u"DD/MM/YYYY");
        AddColumn(1, u"SECRET", 1, u"10", 0, 5);
        // AddColumn marks every column as sent; clearing TBCTPC leaves SECRET out, so the header
        // lists 4 columns, not 5.
        Run(definition, u"Update MFTBC Set TBCTPC = 0 Where TBCCOL = 'SECRET'");
        // Returns the number of tables made; only CUSTOMERS is defined.
        ASSERT_EQ(CreateProjectTables(&definition, &data), 1);
        std::filesystem::create_directories(root_.path() / "ToPC");
        run.definition = &definition;
        run.data = &data;
        run.projectName = u"demo";
    }
    // Reads the whole file as raw bytes; a missing file reads as an empty string.
    std::string FileBytes() {
        std::ifstream in(root_.path() / "ToPC" / "demo.WDF", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    SyncExportRun run;
};

// The header expected for CUSTOMERS in mode "S": the profile values, then the column count 4, then
// each sent column's name, type and key flag followed by a last field.
const std::string kHeader =
    "\x02T\x08" "CUSTOMERS\x08" "S\x08" "1\x08SRV\x08SHOP\x08user\x08" "enc\x08" "1\x08P\x08" "0\x08" "4"
    "\x08" "CODE\x04" "1\x04" "1\x04" "1\x08NAME\x04" "1\x04" "0\x04" "1\x08" "AMOUNT\x04" "3\x04" "0\x04" "1"
    "\x08SINCE\x04" "4\x04" "0\x04" "1\x03\r\n";

TEST_F(SyncDataFileTest, WritesTheHeaderAndChangedRowsByteForByteAndMarksThem) {
    // C1 is changed ('N'). Its empty AMOUNT is written as 0, and its stored date 20261224 goes
    // through the DD/MM/YYYY mask to become 24/12/2026. Its SECRET value 'x' never appears.
    Run(data, u"Insert Into CUSTOMERS Values('C1', 'Jos\u00E9', '', '20261224', 'x', 'N')");
    // C2 is flagged 'Y', so it is neither written nor counted; that is why the progress shows "/
    // 2".
    Run(data, u"Insert Into CUSTOMERS Values('C2', 'Sent', 5, '', '', 'Y')");
    // NULL NAME and SINCE come out as empty fields between separators.
    Run(data, u"Insert Into CUSTOMERS (CODE, NAME, AMOUNT, SINCE, M_SYN) Values('C3', NULL, 2.5, NULL, 'N')");
    std::vector<std::string> shown;
    run.showCount = [&shown](const Text& text) { shown.push_back(text.ToUtf8()); };
    ASSERT_TRUE(run.errorId.IsEmpty() && WriteSyncExportFile(run, u"CUSTOMERS", u"S")) << run.errorMessage.ToUtf8();
    EXPECT_EQ(shown, (std::vector<std::string>{"N\xC2\xBA of records: 1 / 2", "N\xC2\xBA of records: 2 / 2"}));
    EXPECT_EQ(FileBytes(), kHeader +
                               "\x02" "A\x08" "CUSTOMERS\x08" "C1\x08Jos\xC3\xA9\x08" "0\x08" "24/12/2026\x03\r\n"
                               "\x02" "A\x08" "CUSTOMERS\x08" "C3\x08\x08" "2.5\x08\x03\r\n");
    // All three rows end flagged Y: C1 and C3 by the export, and C2 as it already was.
    EXPECT_EQ(Rows(data, u"Select CODE, M_SYN From CUSTOMERS Order By CODE"), "C1|Y;C2|Y;C3|Y");
    EXPECT_EQ(run.recordCounter, 2);
    EXPECT_EQ(run.outgoingPath.ToUtf8(), "ToPC\\demo.WDF");

    // A second export appends: only the header, since no row is changed.
    ASSERT_TRUE(WriteSyncExportFile(run, u"CUSTOMERS", u"S"));
    // The file is appended to, not replaced; with no changed row left, only a second header is
    // added, so the tail equals kHeader.
    EXPECT_EQ(FileBytes().substr(FileBytes().size() - kHeader.size()), kHeader);
}

TEST_F(SyncDataFileTest, ATableWithoutProfileOrColumnsWritesNothing) {
    // Profile 7 has no MFODB row, so the export succeeds and the file stays empty or absent;
    // FileBytes reads "" either way.
    AddTable(2, u"LOOSE", 7);
    AddColumn(2, u"ID", 2, u"", 1, 1);
    ASSERT_TRUE(WriteSyncExportFile(run, u"LOOSE", u"S"));
    EXPECT_EQ(FileBytes(), "");
}

TEST_F(SyncDataFileTest, AValueHoldingALineCharacterIsRefused) {
    Run(data, u"Begin");
    // 150 changed rows, which makes two batches of 100 and 50 judging by the counts checked below.
    for (int i = 0; i < 150; ++i) {
        Run(data, u"Insert Into CUSTOMERS Values('R" + IntText(1000 + i) + u"', 'n', 1, '', '', 'N')");
    }
    Run(data, u"Commit");
    // char(8) is the byte that separates fields in the file. R1120 is the 121st code, so it falls
    // in the second batch.
    Run(data, u"Update CUSTOMERS Set NAME = 'bad' || char(8) || 'name' Where CODE = 'R1120'");
    EXPECT_FALSE(WriteSyncExportFile(run, u"CUSTOMERS", u"S"));
    EXPECT_EQ(run.errorId.ToUtf8(), "3.96");
    // The first batch went out and stays marked; the batch of the bad row stays changed.
    std::string bytes = FileBytes();
    // 101 record ends: the header plus the first batch of 100 rows.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\x03'), 101);
    EXPECT_EQ(Rows(data, u"Select count(*) From CUSTOMERS Where M_SYN = 'Y'"), "100");
    EXPECT_EQ(bytes.find("bad"), std::string::npos);
}

TEST_F(SyncDataFileTest, MarksExactlyTheRowsItWroteAcrossBatches) {
    // 250 rows, every seventh already sent ('Y') or held back ('H'): those in
    // between the changed rows of a batch are neither written nor marked.
    Run(data, u"Begin");
    for (int i = 0; i < 250; ++i) {
        // Among i = 0 to 249, 36 values have i % 7 == 3 and 35 have i % 7 == 5, which leaves 179
        // rows flagged 'N'.
        const char16_t* flag = i % 7 == 3 ? u"Y" : i % 7 == 5 ? u"H" : u"N";
        Run(data, u"Insert Into CUSTOMERS Values('R" + IntText(1000 + i) + u"', 'n', 1, '', '', '" + flag + u"')");
    }
    Run(data, u"Commit");
    const std::string changed = Rows(data, u"Select count(*) From CUSTOMERS Where M_SYN = 'N'");
    ASSERT_TRUE(WriteSyncExportFile(run, u"CUSTOMERS", u"S")) << run.errorMessage.ToUtf8();
    std::string bytes = FileBytes();
    // One end byte belongs to the header, so the rest must equal the number of changed rows.
    EXPECT_EQ(std::to_string(std::count(bytes.begin(), bytes.end(), '\x03') - 1), changed);
    EXPECT_EQ(Rows(data, u"Select M_SYN, count(*) From CUSTOMERS Group By M_SYN Order By M_SYN"),
              "H|35;Y|" + std::to_string(250 - 35));
    EXPECT_EQ(std::to_string(run.recordCounter), changed);
}

TEST_F(SyncDataFileTest, AMarkThatFailsKeepsTheEarlierBatchesAndWritesNothingOfItsOwn) {
    Run(data, u"Begin");
    for (int i = 0; i < 150; ++i) {
        Run(data, u"Insert Into CUSTOMERS Values('R" + IntText(1000 + i) + u"', 'n', 1, '', '', 'N')");
    }
    Run(data, u"Commit");
    // The guard is turned off only so the trigger can be created, and is restored before the
    // export runs.
    data.injectionGuard = false;  // the trigger's body holds a ";"
    Run(data, u"Create Trigger NO_MARK Before Update On CUSTOMERS When new.CODE = 'R1120' "
              u"Begin Select Raise(Abort, 'not now'); End");
    data.injectionGuard = true;
    // The trigger makes marking R1120 fail. The first 100 rows are already written and marked, and
    // nothing of R1120's batch reaches the file.
    EXPECT_FALSE(WriteSyncExportFile(run, u"CUSTOMERS", u"S"));
    EXPECT_EQ(run.errorId.ToUtf8(), "3.16");
    std::string bytes = FileBytes();
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\x03'), 101);
    EXPECT_EQ(Rows(data, u"Select count(*) From CUSTOMERS Where M_SYN = 'Y'"), "100");
    EXPECT_EQ(bytes.find("R1120"), std::string::npos);
}

TEST_F(SyncDataFileTest, UnsafeTableNamesAreRefused) {
    // A table name carrying SQL text is refused with id 3.11.
    EXPECT_FALSE(WriteSyncExportFile(run, u"CUSTOMERS\" Set M_SYN='Y' --", u"S"));
    EXPECT_EQ(run.errorId.ToUtf8(), "3.11");
}

}  // namespace
}  // namespace wc::test
