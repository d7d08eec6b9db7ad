// Delimited and fixed-width text files into a table and query rows out to
// text files: the exact statements, the three encodings, RECORDCOUNT, the
// savepoint renewed in a long import, failures, and the bytes written.
#include <gtest/gtest.h>

#include <algorithm>

#include "exchange_fixture.h"
#include "support/extreme_numbers.h"

namespace wc::test {
namespace {

using Strings = std::vector<std::string>;

// Builds UTF-16 little-endian bytes from ASCII text: the FF FE mark, then each character followed
// by a zero byte. The braces pick the initializer-list constructor, so std::string{c, '\0'} is
// those two characters, not c copies of a zero. For example "A;" becomes FF FE 41 00 3B 00.
std::string Utf16(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
}

// Each test starts with two empty tables. CLIENTS has an M_SYN column and CODE as primary key;
// NOSYNC has neither.
class TextFileExchangeTest : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        Run(*state_.DataConnection,
            u"Create Table CLIENTS(M_SYN Text, CODE Text Primary Key, NAME Text, CREDIT Real, ORIGIN Text)");
        // NOSYNC lacks M_SYN, and the import names M_SYN in every Insert (see the logged statement
        // below), so every row sent to NOSYNC is refused.
        Run(*state_.DataConnection, u"Create Table NOSYNC(CODE Text, NAME Text, CREDIT Real, ORIGIN Text)");
    }

    // The example layout: CODE, NAME (width 40), CREDIT with a comma, and ORIGIN = "FILE".
    static Text Import(const Text& table, const Text& end = Quoted(u"<13><10>"), const Text& separator = Quoted(u";"),
                       const Text& files = DelimitedColumns(), const Text& stop = u"0", const Text& deleteAfter = u"0") {
        // The arguments in order are: input file, table, an empty piece, record end, separator,
        // decimal comma, stop-at-first-failure flag, the column list, a constant ORIGIN column,
        // and the delete-after-import flag. A "1" in stop ends the import at the first refused
        // record; a "1" in deleteAfter removes the file after an import without errors.
        return Pieces({Quoted(u"\\in.txt"), table, u"", end, separator, Quoted(u","), stop, u"1", files,
                       Fields({u"COL(ORIGIN)", Quoted(u"FILE"), u"1"}), u"0", deleteAfter});
    }
    static Text DelimitedColumns() {
        return Items({Fields({u"COL(CODE)", u"1", u"-1", u"0", u"0", u"1"}),
                      Fields({u"COL(NAME)", u"1", u"40", u"0", u"0", u"1"}),
                      Fields({u"COL(CREDIT)", u"2", u"-1", u"1", u"0", u"2"})});
    }
    // Each row comes back as its columns joined by "|". Ordering by CODE keeps the comparison
    // independent of insert order.
    Strings Clients() { return Rows(u"Select M_SYN, CODE, NAME, CREDIT, ORIGIN From CLIENTS Order By CODE"); }
    // rfind(start, 0) == 0 is a prefix test, so "Savepoint ..." does not also count the "Release
    // Savepoint ..." lines.
    int Count(const std::string& start) {
        return static_cast<int>(std::count_if(traced_.begin(), traced_.end(),
                                              [&](const std::string& s) { return s.rfind(start, 0) == 0; }));
    }
};

TEST_F(TextFileExchangeTest, DelimitedRecordsInEveryEncoding) {
    // The three records cover a comma decimal (1250,50 read as 1250.5), spaces around a name that
    // are trimmed, an apostrophe, and an empty CREDIT stored as 0.0.
    std::string text = "001;Widget;1250,50\r\n002; O'Brien ;7\r\n003;Last;\r\n";
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"UTF-16", Utf16(text)},
        {"UTF-8", "\xEF\xBB\xBF" + text},
        {"ANSI", text},
    };
    // The table is emptied before each encoding; otherwise the CODE primary key would refuse the
    // second pass's rows.
    for (const Case& c : cases) {
        Run(*state_.DataConnection, u"Delete From CLIENTS");
        WriteFile(u"\\in.txt", c.bytes);
        ActReader(ImportTextFileToTable, Import(u"TBL(CLIENTS)"), 245);
        ExpectSuccess();
        EXPECT_EQ(recordCount_, 3) << c.name;
        EXPECT_EQ(Clients(), (Strings{"N|001|Widget|1250.5|FILE", "N|002|O'Brien|7.0|FILE", "N|003|Last|0.0|FILE"}))
            << c.name;
    }
}

TEST_F(TextFileExchangeTest, ExactStatementsInTheFailureLog) {
    // A table without M_SYN refuses every row; the log holds each statement
    // as written, and the file stays although deletion was asked for.
    WriteFile(u"\\in.txt", "001;Widget;1250,50\r\n002;O'Brien;7");
    ActReader(ImportTextFileToTable, Import(u"TBL(NOSYNC)", Quoted(u"<13><10>"), Quoted(u";"), DelimitedColumns(),
                                            u"0", u"1"),
              245);
    ExpectError(-103, "1.866");
    // Both records count even though neither was inserted.
    EXPECT_EQ(recordCount_, 2);
    std::string log = error_.message.ToUtf8();
    // The logged statement adds M_SYN unquoted with 'N', quotes the other column names, and keeps
    // CREDIT's two digits as 1250.50.
    EXPECT_NE(log.find("\r\nInsert Into \"NOSYNC\"(M_SYN,\"CODE\",\"NAME\",\"CREDIT\",\"ORIGIN\") "
                       "Values('N','001','Widget',1250.50,'FILE')\r\n\r\nError inserting record into database!\r\n"),
              std::string::npos)
        << log;
    // The apostrophe in O'Brien is doubled inside the SQL literal.
    EXPECT_NE(log.find("Values('N','002','O''Brien',7,'FILE')\r\n\r\n"), std::string::npos) << log;
    EXPECT_FALSE(ReadFile(u"\\in.txt").empty());

    // Stopping at the first failure counts the records before it.
    Run(*state_.DataConnection, u"Insert Into CLIENTS(CODE) Values('002')");
    WriteFile(u"\\in.txt", "001;A;1\r\n002;B;2\r\n003;C;3\r\n");
    ActReader(ImportTextFileToTable,
              Import(u"TBL(CLIENTS)", Quoted(u"<13><10>"), Quoted(u";"), DelimitedColumns(), u"1"), 245);
    // With stop set to "1", record 001 goes in, 002 fails, and 003 is never tried, so the count is
    // 1. The table holds the imported 001 and the 002 inserted beforehand.
    ExpectError(-103, "1.863");
    EXPECT_EQ(recordCount_, 1);
    EXPECT_EQ(Rows(u"Select CODE From CLIENTS Order By CODE"), (Strings{"001", "002"}));
}

TEST_F(TextFileExchangeTest, FixedWidthAndMarkers) {
    // CODE takes 3 characters, an unnamed field skips 1, NAME takes 6, and CREDIT takes 5 with 2
    // implied decimals. For example "001" "x" "Widget" "12500" gives 125.00, and "00005" gives
    // 0.05.
    Text fixed = Items({Fields({u"COL(CODE)", u"1", u"3", u"0", u"0", u"1"}), Fields({u"", u"1", u"1"}),
                        Fields({u"COL(NAME)", u"1", u"6", u"0", u"0", u"1"}),
                        Fields({u"COL(CREDIT)", u"2", u"5", u"0", u"2", u"2"})});
    // 3 + 1 + 6 + 5 characters a record; the short last one is dropped.
    WriteFile(u"\\in.txt", "001xWidget12500002yGadget00005003zShort");
    // An empty end and an empty separator select fixed widths. The final "1" asks for the file to
    // be deleted, which the last check confirms.
    ActReader(ImportTextFileToTable, Import(u"TBL(CLIENTS)", u"", u"", fixed, u"0", u"1"), 245);
    ExpectSuccess();
    EXPECT_EQ(recordCount_, 2);
    EXPECT_EQ(Clients(), (Strings{"N|001|Widget|125.0|FILE", "N|002|Gadget|0.05|FILE"}));
    EXPECT_TRUE(ReadFile(u"\\in.txt").empty()) << "the file is deleted after a clean import";

    // Records between start and end markers; text around them is ignored.
    Run(*state_.DataConnection, u"Delete From CLIENTS");
    // "[009|Nine" has no closing marker, yet it is still imported, with CREDIT 0.0.
    WriteFile(u"\\in.txt", "junk[007|Seven|1,5]more[008|Eight|2]tail[009|Nine");
    // This shorter argument list has no constant ORIGIN column and no delete flag.
    ActReader(ImportTextFileToTable,
              Pieces({Quoted(u"\\in.txt"), u"TBL(CLIENTS)", Quoted(u"["), Quoted(u"]"), Quoted(u"|"), Quoted(u","), u"0",
                      u"0", DelimitedColumns()}),
              245);
    ExpectSuccess();
    EXPECT_EQ(Rows(u"Select CODE, NAME, CREDIT From CLIENTS Order By CODE"),
              (Strings{"007|Seven|1.5", "008|Eight|2.0", "009|Nine|0.0"}));

    // Widths that add up to nothing would never end.
    ActReader(ImportTextFileToTable,
              Import(u"TBL(CLIENTS)", u"", u"", Fields({u"COL(CODE)", u"1", u"0", u"0", u"0", u"1"})), 245);
    // A single field of width 0 gives a record length of 0. That is refused with code -1 before
    // any record is read.
    EXPECT_EQ(error_.code, -1);
    EXPECT_EQ(error_.message.ToUtf8(), "The fixed field widths add up to 0 or less!");
}

TEST_F(TextFileExchangeTest, LongImportRenewsItsSavepoint) {
    std::string text;
    // Codes run from 100000 to 124999, so every one of the 25,000 primary keys is distinct.
    for (int i = 0; i < 25000; ++i) text += std::to_string(100000 + i) + ";N" + std::to_string(i) + ";1\r\n";
    WriteFile(u"\\in.txt", text);
    TraceStatements();
    ActReader(ImportTextFileToTable, Import(u"TBL(CLIENTS)"), 245);
    ExpectSuccess();
    EXPECT_EQ(recordCount_, 25000);
    // As many releases as savepoints means the import left none of its savepoints open.
    EXPECT_EQ(Count("Savepoint \"W_INTERNAL_FileImportToTable\""), 3);
    EXPECT_EQ(Count("Release Savepoint \"W_INTERNAL_FileImportToTable\""), 3);
    EXPECT_EQ(Value(*state_.DataConnection, u"Select Count(*) From CLIENTS"), "25000");
}

TEST_F(TextFileExchangeTest, ImportFailures) {
    // No input file has been written in this test, so the import fails. Autocommit still being on
    // shows no transaction was left open.
    ActReader(ImportTextFileToTable, Import(u"TBL(CLIENTS)"), 245);
    ExpectError(-503, "1.862");
    EXPECT_EQ(sqlite3_get_autocommit(*state_.DataConnection->HandleRef()), 1);
    WriteFile(u"\\in.txt", "1;2;3");
    // A table name holding a quote and a semicolon is refused with 1.856.
    ActReader(ImportTextFileToTable, Import(u"TBL(CLIENTS\";x)"), 245);
    EXPECT_EQ(error_.errorId.ToUtf8(), "1.856");
}

// Fixed widths a typo gives: the record length they add up to is counted
// without overflow, and one beyond what an int holds is refused for what it
// is, like one of 0 or less; every other length imports.
TEST_F(TextFileExchangeTest, FixedWidthsAddUpWithoutOverflow) {
    WriteFile(u"\\in.txt", "7");
    for (const ExtremeNumber& number : ExtremeNumbers()) {
        Run(*state_.DataConnection, u"Delete From CLIENTS");
        Text width = Text::FromUtf8(number.text);
        // An unnamed field of the extreme width comes before CODE's one character, so the record
        // length is the width plus 1.
        ActReader(ImportTextFileToTable,
                  Import(u"TBL(CLIENTS)", u"", u"",
                         Items({Fields({u"", u"1", width}), Fields({u"COL(CODE)", u"1", u"1", u"0", u"0", u"1"})})),
                  245);
        // For example, width 2147483646 gives 2147483647, which is accepted. Width 2147483647
        // gives 2147483648, which is refused as too long. Width -1 gives 0, which is refused as 0
        // or less.
        const long long length = number.value + 1;
        const char* expected = length <= 0                ? "The fixed field widths add up to 0 or less!"
                               : length > 2147483647LL ? "The fixed field widths add up to more than 2147483647!"
                                                         : "";
        EXPECT_EQ(error_.message.ToUtf8(), expected) << number.text;
        // A non-empty expected message means error code -1; an empty one means success.
        EXPECT_EQ(error_.code, *expected ? -1 : 0) << number.text;
    }
}

// Every export test starts from the single row 001, Widget, 1250.5.
class QueryExportTest : public TextFileExchangeTest {
protected:
    void SetUp() override {
        TextFileExchangeTest::SetUp();
        Run(*state_.DataConnection, u"Insert Into CLIENTS(CODE, NAME, CREDIT) Values('001', 'Widget', 1250.5)");
    }
    static Text Export(const Text& encoding, const Text& separator, const Text& formats, const Text& replace = u"0",
                       const Text& query = Quoted(u"Select CODE, NAME, CREDIT From CLIENTS")) {
        // The arguments in order are: output file, encoding, query, two empty pieces, CRLF line
        // end, separator, decimal comma, column formats, and the replace flag. "1" overwrites the
        // file; "0" appends, as the UTF-16 append below shows.
        return Pieces({Quoted(u"\\out.txt"), encoding, query, u"", u"", Quoted(u"<13><10>"), separator, Quoted(u","),
                       formats, replace});
    }
    static Text Formats(const Text& widthCode, const Text& widthName, const Text& keepsSeparator) {
        // CODE and NAME are text of the given widths. CREDIT is a number of width 10 with 2
        // decimals, whose separator is kept or dropped by keepsSeparator.
        return Items({Fields({u"", u"1", widthCode}), Fields({u"", u"1", widthName}),
                      Fields({u"", u"2", u"10", keepsSeparator, u"2"})});
    }
};

TEST_F(QueryExportTest, GoldenBytesOfBothLayouts) {
    struct Case {
        const char* name;
        Text encoding, separator, formats;
        std::string bytes;
    } cases[] = {
        {"delimited UTF-8", u"3", Quoted(u";"), Formats(u"-1", u"-1", u"1"), "001;Widget;1250,50\r\n"},
        {"fixed ANSI", u"2", u"", Formats(u"5", u"20", u"1"), "001  Widget              0001250,50\r\n"},
        {"fixed without point", u"7", u"", Formats(u"5", u"20", u"0"), "001  Widget              0000125050\r\n"},
        {"delimited UTF-16", u"1", Quoted(u";"), Formats(u"-1", u"0", u"1"), Utf16("001;;1250,50\r\n")},
    };
    for (const Case& c : cases) {
        // The replace flag is "1", so each case rewrites the file rather than adding to it.
        ActReader(ExportQueryToTextFile, Export(c.encoding, c.separator, c.formats, u"1"), 246);
        ExpectSuccess();
        EXPECT_EQ(recordCount_, 1) << c.name;
        EXPECT_EQ(ReadFile(u"\\out.txt"), c.bytes) << c.name;
    }
    // Appending UTF-16 adds no second mark.
    ActReader(ExportQueryToTextFile, Export(u"1", Quoted(u";"), Formats(u"-1", u"0", u"1")), 246);
    EXPECT_EQ(ReadFile(u"\\out.txt"), Utf16("001;;1250,50\r\n001;;1250,50\r\n"));

    // A negative number keeps its sign before the zeros.
    Run(*state_.DataConnection, u"Update CLIENTS Set CREDIT = -1250.5");
    ActReader(ExportQueryToTextFile, Export(u"3", u"", Items({Fields({u"", u"2", u"10", u"1", u"2"})}), u"1",
                                            Quoted(u"Select CREDIT From CLIENTS")),
              246);
    // The ten characters are the sign, four zeros, and "1250,50".
    EXPECT_EQ(ReadFile(u"\\out.txt"), "-001250,50\r\n");
}

// A fixed-width field is padded to its width and a number to its decimals:
// beyond 65,535 characters the format is refused before the query runs and
// the file is left as it was; a width in a delimited layout only cuts, so
// every width is taken there.
TEST_F(QueryExportTest, WidthsAndDecimalsBeyondAFieldAreRefused) {
    struct Layout {
        const char* name;
        Text separator;
        Text (*format)(const Text& number);
        bool refusesBeyond;
    } layouts[] = {
        {"fixed text width", u"", [](const Text& n) { return Fields({u"", u"1", n}); }, true},
        {"fixed number width", u"", [](const Text& n) { return Fields({u"", u"2", n, u"1", u"2"}); }, true},
        {"number decimals", Quoted(u";"), [](const Text& n) { return Fields({u"", u"2", u"10", u"1", n}); }, true},
        {"delimited text width", Quoted(u";"), [](const Text& n) { return Fields({u"", u"1", n}); }, false},
    };
    for (const Layout& layout : layouts) {
        for (const ExtremeNumber& number : ExtremeNumbers()) {
            // The file starts with "kept", so a refused format can be shown to leave it unchanged.
            WriteFile(u"\\out.txt", "kept");
            ActReader(ExportQueryToTextFile,
                      Export(u"3", layout.separator, layout.format(Text::FromUtf8(number.text)), u"1",
                             Quoted(u"Select NAME From CLIENTS")),
                      246);
            // 65535 itself is accepted; only larger values are refused, and only by the three
            // layouts that pad.
            if (layout.refusesBeyond && number.value > 65535) {
                EXPECT_EQ(error_.code, -1) << layout.name << " " << number.text;
                EXPECT_EQ(error_.message.ToUtf8(), "Column format 1 is wider than 65535 characters!");
                EXPECT_EQ(ReadFile(u"\\out.txt"), "kept") << layout.name << " " << number.text;
            } else {
                EXPECT_EQ(error_.code, 0) << layout.name << " " << number.text << ": " << error_.message.ToUtf8();
                // An accepted width still yields a file of at most 2 × 65,537 bytes.
                EXPECT_LE(ReadFile(u"\\out.txt").size(), 65537u + 65537u) << layout.name << " " << number.text;
            }
        }
    }
}

TEST_F(QueryExportTest, FailuresLeaveTheFile) {
    WriteFile(u"\\out.txt", "kept");
    // The query names a table that does not exist, so it fails with 1.874, and the old contents
    // stay although replace was asked for.
    ActReader(ExportQueryToTextFile, Export(u"3", Quoted(u";"), u"", u"1", Quoted(u"Select X From NOTHING")), 246);
    EXPECT_EQ(error_.errorId.ToUtf8(), "1.874");
    EXPECT_EQ(ReadFile(u"\\out.txt"), "kept");
    // The output folder does not exist, so opening the file fails with -503 and 1.875.
    ActReader(ExportQueryToTextFile,
              Pieces({Quoted(u"\\no\\such\\out.txt"), u"3", Quoted(u"Select CODE From CLIENTS")}), 246);
    ExpectError(-503, "1.875");
}

}  // namespace
}  // namespace wc::test
