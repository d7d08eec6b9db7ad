/*
 * Checks ApplySyncFileLines, which reads the received file \ToPDA\demo.WDF record by record and
 * applies each record to the project tables. Add lines insert rows, or replace them, and store
 * M_SYN "Y". Clear lines empty a table. Lines naming an unknown table, and rows with local changes
 * not yet sent, are skipped, logged to \LogSinc.txt and set context.errorFlag. The run reports
 * progress rows and messages, stops when the cancel callback says so, and leaves the database as
 * it was when a record cannot be read.
 */
#include "sync/received_data_lines.h"

#include <filesystem>
#include <fstream>

#include "sync/project_tables.h"
#include "sync_fixture.h"

namespace wc::test {
namespace {

// One data line: record start, operation, the table and the values each
// after a field separator, record end, CR LF.
std::string Line(const std::string& operation, const std::string& table, const std::vector<std::string>& values = {}) {
    std::string line = "\x02" + operation + "\x08" + table;
    for (const std::string& value : values) line += "\x08" + value;
    return line + "\x03\r\n";
}

class ReceivedDataLinesTest : public SyncTest {
protected:
    void SetUp() override {
        SyncTest::SetUp();
        // ORDERS: CODE text key, QTY number, DAY date (mask DD/MM/YYYY), NOTE text.
        AddTable(1, u"ORDERS");
        AddColumn(1, u"CODE", 1, u"20", 1, 1);
        AddColumn(1, u"QTY", 3, u"10", 0, 2);
        // The last argument is the date mask, so "24/12/2026" is stored as 20261224.
        AddColumn(1, u"DAY", 4, u"", 0, 3, u"DD/MM/YYYY");
        AddColumn(1, u"NOTE", 1, u"100", 0, 4);
        ASSERT_EQ(CreateProjectTables(&definition, &data), 1);
        std::filesystem::create_directories(root_.path() / "ToPDA");
        // These paths are relative to the temporary root and use backslashes.
        context.paths.receivedDataFile = u"\\ToPDA\\demo.WDF";
        context.paths.syncLog = u"\\LogSinc.txt";
    }
    void WriteFile(const std::string& bytes) {
        std::ofstream(root_.path() / "ToPDA" / "demo.WDF", std::ios::binary) << bytes;
    }
    int Apply(const std::function<bool()>& exitPressed = {}) {
        return ApplySyncFileLines(context, &definition, &data, exitPressed);
    }
    std::string Log() {
        std::ifstream in(root_.path() / "LogSinc.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string Orders() { return Rows(data, u"Select CODE, QTY, DAY, NOTE, M_SYN From ORDERS Order By CODE"); }

    TransferContext context{&progress, nullptr, u""};
};

TEST_F(ReceivedDataLinesTest, ValuesAreConvertedByColumnKindAndStoredAsTyped) {
    // The "T" line adds no row, and lower-case "a" and "orders" still add A2. An empty QTY reads 0
    // and an empty DAY stays empty. ".5" becomes 0.5, and A3's fifth value is dropped.
    WriteFile(Line("T", "HEADER") + Line("A", "ORDERS", {"A1", ".5", "24/12/2026", "O'Neil \xC3\xA9"}) +
              Line("a", "orders", {"A2", "", "", "x"}) + Line("A", "ORDERS", {"A3", "7", "01/01/2027", "", "extra"}));
    EXPECT_EQ(Apply(), 1);
    EXPECT_EQ(Orders(), "A1|0.5|20261224|O'Neil \xC3\xA9|Y;A2|0||x|Y;A3|7|20270101||Y");
    EXPECT_EQ(context.errorFlag, 0);
    EXPECT_EQ(progress.rows.back(), "File successfully read");
}

TEST_F(ReceivedDataLinesTest, HostileValuesAndNamesNeverBecomeSql) {
    // Quotes and semicolons land in the columns as plain text. The unknown table is logged and
    // skipped, which sets errorFlag while the result stays 1.
    WriteFile(Line("A", "ORDERS", {"B1", "1); Delete From ORDERS; --", "", "'); Drop Table ORDERS; --"}) +
              Line("A", "MFTAB\"; Drop Table ORDERS; --", {"x"}) + Line("K", "sqlite_master"));
    EXPECT_EQ(Apply(), 1);
    EXPECT_EQ(Orders(), "B1|1); Delete From ORDERS; --||'); Drop Table ORDERS; --|Y");
    EXPECT_EQ(context.errorFlag, 1);
    EXPECT_NE(Log().find("not a table of the project"), std::string::npos);
}

TEST_F(ReceivedDataLinesTest, LocalChangesNotYetSentAreKept) {
    Run(data, u"Insert Into ORDERS Values('L1', 5, '', 'local change', 'N')");
    Run(data, u"Insert Into ORDERS Values('L2', 6, '', 'sent', 'Y')");
    // L1 still carries M_SYN "N", so the server's values for it are refused and logged. L2 was
    // already sent, so it is replaced.
    WriteFile(Line("A", "ORDERS", {"L1", "9", "", "server"}) + Line("A", "ORDERS", {"L2", "9", "", "server"}));
    EXPECT_EQ(Apply(), 1);
    EXPECT_EQ(Orders(), "L1|5||local change|N;L2|9||server|Y");
    EXPECT_EQ(context.errorFlag, 1);
    EXPECT_NE(Log().find("Conflict in ORDERS: local change of (L1) not yet sent"), std::string::npos);
}

// Deleting rows the user entered and never sent would lose them: a clear
// keeps them, and the log names the key of each one kept.
TEST_F(ReceivedDataLinesTest, ClearLineKeepsUnsentRows) {
    Run(data, u"Insert Into ORDERS Values('L1', 5, '', '', 'N')");
    Run(data, u"Insert Into ORDERS Values('L2', 6, '', '', 'Y')");
    Run(data, u"Insert Into ORDERS Values('L0', 7, '', '', 'N')");
    // Lower-case "k" also clears the table. L2 is deleted, while L1 and L0 stay, and the single
    // log line names both with L0 first.
    WriteFile(Line("k", "ORDERS") + Line("A", "ORDERS", {"N1", "1", "", ""}));
    EXPECT_EQ(Apply(), 1);
    EXPECT_EQ(Orders(), "L0|7|||N;L1|5|||N;N1|1|||Y");
    EXPECT_EQ(Log(), "Conflict in ORDERS: 2 local changes not yet sent kept when clearing the table: (L0), (L1)\r\n");
}

TEST_F(ReceivedDataLinesTest, AFailureOnTheLastRecordLeavesTheDatabaseUnchanged) {
    Run(data, u"Insert Into ORDERS Values('OLD', 1, '', '', 'Y')");
    // The last record holds two values for four columns and has no CR LF. The whole file is
    // undone, the clear included, so OLD stays.
    WriteFile(Line("K", "ORDERS") + Line("A", "ORDERS", {"N1", "1", "", ""}) + "\x02" "A\x08ORDERS\x08N2\x08" "3\x03");
    EXPECT_EQ(Apply(), 0);
    EXPECT_EQ(Orders(), "OLD|1|||Y");
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Error reading file. Unable to read the values of the fields!");
    // The log receives the message without a line end.
    EXPECT_EQ(Log(), "Error reading file. Unable to read the values of the fields!");
}

TEST_F(ReceivedDataLinesTest, EndTextsAndMissingFile) {
    EXPECT_EQ(Apply(), 1);  // no file: nothing at all
    EXPECT_TRUE(progress.rows.empty());
    // An empty file still shows an opening row and an end row. The file in the first test, which
    // had a "T" line, ended with "File successfully read" instead.
    WriteFile("");
    EXPECT_EQ(Apply(), 1);
    EXPECT_EQ(progress.rows, (std::vector<std::string>{"Integrating second synchronization file ...",
                                                       "File successfully integrated "}));
    // A last record without CR LF is still applied, since it carries all four values.
    WriteFile("\x02" "A\x08ORDERS\x08Z\x08" "1\x08\x08\x03");
    EXPECT_EQ(Apply(), 1);
    EXPECT_EQ(progress.rows.back(), "File successfully integrated ");
    EXPECT_EQ(Rows(data, u"Select CODE From ORDERS"), "Z");
}

TEST_F(ReceivedDataLinesTest, ProgressRowsEveryHundredRecordsAndCancel) {
    std::string file;
    for (int i = 0; i < 600; ++i) file += Line("A", "ORDERS", {"R" + std::to_string(i), "1", "", ""});
    WriteFile(file);
    int asked = 0;
    // The callback's 50th call comes at record 250, so the callback is asked every fifth record.
    // Cancelling keeps the 249 rows before that record, returns 1 and shows one message.
    EXPECT_EQ(Apply([&] { return ++asked == 50; }), 1);  // the 250th record's test cancels
    EXPECT_EQ(Rows(data, u"Select count(*) From ORDERS"), "249");
    // A progress row is added after each hundred records, so 100 and 200 appear before the cancel.
    EXPECT_EQ(progress.rows, (std::vector<std::string>{"Integrating second synchronization file ...", "100 ...",
                                                       "200 ...", "File successfully integrated "}));
    EXPECT_EQ(messages, (std::vector<std::string>{"Data importation canceled!"}));
}

}  // namespace
}  // namespace wc::test
