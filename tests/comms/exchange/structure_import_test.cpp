// The structure imports of JSON and XML into tables: rows and nested rows,
// values of outer levels, the three file encodings, the insert-error log
// and the stop flag, the depth limit and the failures of each action.
#include <gtest/gtest.h>

#include "exchange_fixture.h"
#include "support/fake_remote_database_pool.h"

namespace wc::test {
namespace {

using Strings = std::vector<std::string>;

class StructureImportTest : public ExchangeTest {
protected:
    // T and L take the rows of the outer and nested levels, and K's primary key on ID makes a
    // second row with the same ID fail.
    void SetUp() override {
        ExchangeTest::SetUp();
        Run(*state_.DataConnection, u"Create Table T(M_SYN Text, ID Integer, NAME Text)");
        Run(*state_.DataConnection, u"Create Table L(M_SYN Text, ID Integer, QTY Integer)");
        Run(*state_.DataConnection, u"Create Table K(M_SYN Text, ID Integer Primary Key, NAME Text)");
    }
    // SQLite reports autocommit off while a transaction is open. Each run, whether it succeeds or
    // fails, must end with none left open.
    bool InTransaction() { return sqlite3_get_autocommit(*state_.DataConnection->HandleRef()) == 0; }

    // A JSON record reading a file: table, parent path, item name, flags, members, defaults.
    static Text JsonRecord(const Text& kind, const Text& source, const Text& table, const Text& path,
                           const Text& item, const Text& members, const Text& defaults = u"",
                           const Text& stop = u"0") {
        // The stop flag is the seventh piece and defaults to 0, so a failed insert does not end
        // the run.
        return Pieces({kind, source, table, path, item, u"", stop, u"1", u"0", members, defaults});
    }
    static Text Member(const Text& kind, const Text& name, const Text& target, const Text& type = u"2",
                       const Text& quoting = u"2") {
        // By default a member is a number written bare (type 2, quoting 2) into the target with
        // length -1; text members pass 1 and 1.
        return Fields({kind, name, u"", type, quoting, target, u"-1", u""});
    }
};

TEST_F(StructureImportTest, JsonArrayIntoRowsInEveryEncoding) {
    std::string json = "[{\"id\":1,\"name\":\"A\\u00e9\"},{\"id\":2,\"name\":\"O'Neil\"}]";
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"UTF-8 with mark", "\xEF\xBB\xBF" + json},
        {"ANSI", "[{\"id\":1,\"name\":\"A\xE9\"},{\"id\":2,\"name\":\"O'Neil\"}]"},
        {"UTF-16 with mark", [&] {
             // After the FF FE mark, each ASCII byte followed by a zero byte is its UTF-16
             // little-endian form.
             std::string out = "\xFF\xFE";
             for (char c : json) out += std::string{c, '\0'};
             return out;
         }()},
    };
    // The ANSI case writes é as the single byte E9. All three encodings must store the same rows,
    // with é as the UTF-8 bytes C3 A9 and the apostrophe of O'Neil intact.
    for (const Case& c : cases) {
        // T is emptied so each encoding's rows are checked on their own.
        Run(*state_.DataConnection, u"Delete From T");
        WriteFile(u"\\in.json", c.bytes);
        Act(ImportJsonByStructure,
            JsonRecord(u"1", Quoted(u"\\in.json"), u"TBL(T)", u"", u"",
                       Items({Member(u"1", u"id", u"COL(ID)"), Member(u"1", u"name", u"COL(NAME)", u"1", u"1")})),
            567);
        ExpectSuccess();
        // M_SYN is 'N' on every row of this local table.
        EXPECT_EQ(Rows(u"Select M_SYN, ID, NAME From T Order By ID"), (Strings{"N|1|A\xC3\xA9", "N|2|O'Neil"}))
            << c.name;
    }
    EXPECT_FALSE(InTransaction());
}

TEST_F(StructureImportTest, JsonStatementTextInTheInsertLog) {
    // Table K refuses the second row with the same key: the log names the
    // statement as written, and the run goes on.
    WriteFile(u"\\in.json", R"({"rows":[{"id":1,"name":"A"},{"id":1,"name":"B"},{"id":2,"name":"C"}]})");
    Text members = Items({Member(u"1", u"id", u"COL(ID)"), Member(u"1", u"name", u"COL(NAME)", u"1", u"1")});
    // The item name "rows" picks the array inside the top object as the source of rows.
    Act(ImportJsonByStructure, JsonRecord(u"1", Quoted(u"\\in.json"), u"TBL(K)", u"", u"rows", members), 567);
    // Code -103 with id 1.2145 means the run finished with insert failures logged, while the good
    // rows stayed.
    ExpectError(-103, "1.2145");
    std::string message = error_.message.ToUtf8();
    // The message starts with the heading and holds the refused statement as written, with its
    // quoted names and the value 'B', followed by a blank line.
    EXPECT_EQ(message.rfind("Error inserting record into database!\r\n", 0), 0u) << message;
    EXPECT_NE(message.find("\r\nInsert Into \"K\"(M_SYN,\"ID\",\"NAME\") Values('N',1,'B')\r\n\r\n"),
              std::string::npos)
        << message;
    EXPECT_EQ(Rows(u"Select ID, NAME From K Order By ID"), (Strings{"1|A", "2|C"}));

    // With the stop flag the third row is not tried.
    Run(*state_.DataConnection, u"Delete From K");
    // The last argument sets the stop flag, which gives id 1.2143 and ends the run at the first
    // failed insert.
    Act(ImportJsonByStructure,
        JsonRecord(u"1", Quoted(u"\\in.json"), u"TBL(K)", u"", u"rows", members, u"", u"1"), 567);
    ExpectError(-103, "1.2143");
    EXPECT_EQ(Rows(u"Select ID, NAME From K Order By ID"), (Strings{"1|A"}));
    EXPECT_FALSE(InTransaction());
}

TEST_F(StructureImportTest, JsonNestedRecordsAndOuterValues) {
    WriteFile(u"\\in.json",
              R"({"orders":[{"id":7,"info":{"name":"X"},"lines":[{"q":1},{"q":2}]},)"
              R"({"id":8,"info":{"name":"Y"},"lines":[{"q":3}]}]})");
    // Member kind 4 "info" sends the info object to record 3 for the same row, and kind 3 "lines"
    // sends each element of lines to record 2 as a row of its own.
    Text orders = JsonRecord(u"1", Quoted(u"\\in.json"), u"TBL(T)", u"", u"orders",
                             Items({Member(u"1", u"id", u"COL(ID)"), Member(u"4", u"info", u"3"),
                                    Member(u"3", u"lines", u"2")}));
    // The default takes id from table index 1, the orders level, into L's ID, so each line row
    // gets 7 or 8.
    Text lines = JsonRecord(u"", u"", u"TBL(L)", u"", u"", Member(u"1", u"q", u"COL(QTY)"),
                            Fields({u"2", u"1", u"id", u"", u"2", u"2", u"COL(ID)", u"-1", u""}));
    // Record 3 has no table, so its NAME joins the order's row in T instead of making a statement
    // of its own.
    Text info = JsonRecord(u"", u"", u"", u"", u"", Member(u"1", u"name", u"COL(NAME)", u"1", u"1"));
    Act(ImportJsonByStructure, Records({orders, lines, info}), 567);
    ExpectSuccess();
    EXPECT_EQ(Rows(u"Select ID, NAME From T Order By ID"), (Strings{"7|X", "8|Y"}));
    EXPECT_EQ(Rows(u"Select ID, QTY From L Order By QTY"), (Strings{"7|1", "7|2", "8|3"}));
}

TEST_F(StructureImportTest, JsonFailures) {
    WriteFile(u"\\number.json", "5");
    WriteFile(u"\\in.json", R"({"id":5,"a":{"b":{"c":7}}})");
    Text file = Quoted(u"\\in.json");
    struct Case {
        const char* name;
        Text definition;
        int code;
        const char* id;
        const char* message;   // the whole message, or its beginning when it ends in "..."
    } cases[] = {
        {"bare number", JsonRecord(u"1", Quoted(u"\\number.json"), u"TBL(T)", u"", u"", u""), -2001, "1.2137",
         "Error loading JSON structure!\r\nLine 1, Col ..."},
        {"missing file", JsonRecord(u"1", Quoted(u"\\none.json"), u"TBL(T)", u"", u"", u""), -503, "1.2131",
         "Error opening source file or file not found!\r\n"},
        {"parent path", JsonRecord(u"1", file, u"TBL(T)", u"nope", u"", u""), -2002, "1.2139",
         "Parent item \"nope\"not found!"},
        {"record 0", JsonRecord(u"1", file, u"TBL(T)", u"", u"", Member(u"3", u"", u"0")), -1, "1.2140",
         "Error parsing action!\r\nAction index 0 out of bounds."},
        {"kind 4 record 9", JsonRecord(u"1", file, u"TBL(T)", u"", u"", Member(u"4", u"a", u"9")), -1, "1.2141",
         "Error parsing action!\r\nAction index 9 out of bounds."},
        {"table index 0", JsonRecord(u"1", file, u"TBL(T)", u"", u"", u"",
                                     Fields({u"2", u"0", u"id", u"", u"2", u"2", u"COL(ID)"})),
         -1, "1.2142", "Error parsing default item!\r\nTable index -1 out of bounds."},
        {"table index at the lowest level",
         JsonRecord(u"1", file, u"TBL(T)", u"", u"", u"", Fields({u"2", u"-2147483648", u"id", u"", u"2", u"2", u"COL(ID)"})),
         -1, "1.2142", "Error parsing default item!\r\nTable index -2147483648 out of bounds."},
        {"itself one level down", JsonRecord(u"1", file, u"TBL(T)", u"", u"", Member(u"3", u"", u"1")), -1, "1.2130",
         "Too many sublevels in import structure!\r\n"},
        {"table name", JsonRecord(u"1", file, u"TBL(T;x)", u"", u"", u""), -1, "1.2135", "Invalid table name: T;x"},
    };
    // Every case fails before any row is inserted. A table index of 0 is reported as -1, while the
    // lowest int value is reported as itself.
    for (const Case& c : cases) {
        Act(ImportJsonByStructure, c.definition, 567);
        EXPECT_EQ(error_.code, c.code) << c.name;
        EXPECT_EQ(error_.errorId.ToUtf8(), c.id) << c.name;
        std::string expected = c.message;
        std::string message = error_.message.ToUtf8();
        // A message ending in "..." is compared only up to those dots, leaving out the JSON
        // parser's position text.
        if (expected.size() > 3 && expected.substr(expected.size() - 3) == "...") {
            EXPECT_EQ(message.substr(0, expected.size() - 3), expected.substr(0, expected.size() - 3)) << c.name;
        } else {
            EXPECT_EQ(message, expected) << c.name;
        }
        EXPECT_FALSE(InTransaction()) << c.name;
    }
    // None of the failing runs left a row in T.
    EXPECT_TRUE(Rows(u"Select ID From T").empty());

    // A path with dots and a quoted part reaches c.
    Act(ImportJsonByStructure,
        JsonRecord(u"1", file, u"TBL(T)", u"", u"", u"",
                   Fields({u"2", u"1", Text(u"a.b") + u'\x0007' + u"c", u"", u"2", u"2", u"COL(ID)"})),
        567);
    ExpectSuccess();
    // The default's path is "a.b" and "c" joined by U+0007. It reaches the inner c, and its 7 is
    // stored as ID.
    EXPECT_EQ(Rows(u"Select ID From T"), (Strings{"7"}));
}

TEST_F(StructureImportTest, ValuesAreBoundNotWritten) {
    // A value meant to stand without apostrophes is bound, so it cannot
    // end the statement.
    WriteFile(u"\\in.json", R"([{"id":"1); Drop Table T; --","name":"x"}])");
    Act(ImportJsonByStructure,
        JsonRecord(u"1", Quoted(u"\\in.json"), u"TBL(T)", u"", u"",
                   Items({Member(u"1", u"id", u"COL(ID)"), Member(u"1", u"name", u"COL(NAME)", u"1", u"1")})),
        567);
    ExpectSuccess();
    // The id text goes into ID whole, with its ) and ; included, and T still exists.
    EXPECT_EQ(Rows(u"Select ID, NAME From T"), (Strings{"1); Drop Table T; --|x"}));
    // A column name that is not a plain name is refused as a failed insert.
    Act(ImportJsonByStructure,
        JsonRecord(u"1", Quoted(u"\\in.json"), u"TBL(T)", u"", u"", Member(u"1", u"name", u"COL(NAME\"x)", u"1", u"1")),
        567);
    // The target NAME"x holds a double quote. The insert fails with code -103, and the log names
    // the column.
    ExpectError(-103, "1.2145");
    EXPECT_NE(error_.message.ToUtf8().find("Invalid column name: NAME\"x"), std::string::npos);
}

// An XML record reading a file.
Text XmlRecord(const Text& kind, const Text& source, const Text& table, const Text& path, const Text& element,
               const Text& attributes, const Text& actions, const Text& defaults = u"", const Text& stop = u"0",
               const Text& noPrefix = u"0") {
    // The no-prefix flag is the fourth piece, the parent path the fifth, the element the sixth and
    // the attributes the seventh; the stop flag, ninth, defaults to 0.
    return Pieces({kind, source, table, noPrefix, path, element, attributes, u"", stop, u"1", u"0", actions, defaults});
}
Text Attribute(const Text& name, const Text& column, const Text& type = u"2", const Text& quoting = u"2") {
    // An attribute entry has no kind: it holds the name, type, quoting, column and a length of -1.
    return Fields({name, type, quoting, column, u"-1", u""});
}
Text ElementAction(const Text& kind, const Text& name, const Text& target, const Text& type = u"1",
                   const Text& quoting = u"1") {
    // Element actions default to quoted text (type 1, quoting 1), the reverse of Member's default.
    return Fields({kind, name, u"", type, quoting, target, u"-1", u""});
}

TEST_F(StructureImportTest, XmlNestedRowsAttributesAndOuterValues) {
    // The order and name elements carry an o: prefix, and only the no-prefix flag, set to 1 in the
    // orders record, lets order and name match them.
    WriteFile(u"\\in.xml",
              "<?xml version=\"1.0\"?><doc><o:order id=\"7\"><o:name>X</o:name><line q=\"1\"/><line q=\"2\"/></o:order>"
              "<o:order id=\"8\"><o:name>Y</o:name><line q=\"3\"/></o:order></doc>");
    // Attribute id goes into ID and the name element into NAME, while the nameless kind 3 action
    // sends each line child to record 2 as a row in L.
    Text orders = XmlRecord(u"1", Quoted(u"\\in.xml"), u"TBL(T)", u"doc", u"order", Attribute(u"id", u"COL(ID)"),
                            Items({ElementAction(u"1", u"name", u"COL(NAME)"), ElementAction(u"3", u"", u"2")}),
                            u"", u"0", u"1");
    // The lines record's default reads name from table index 1; only QTY is checked below.
    Text lines = XmlRecord(u"", u"", u"TBL(L)", u"", u"line", Attribute(u"q", u"COL(QTY)"), u"",
                           Fields({u"2", u"1", u"name", u"", u"2", u"2", u"COL(ID)", u"-1", u""}));
    Act(ImportXmlByStructure, Records({orders, lines}), 434);
    ExpectSuccess();
    EXPECT_EQ(Rows(u"Select ID, NAME From T Order By ID"), (Strings{"7|X", "8|Y"}));
    EXPECT_EQ(Rows(u"Select QTY From L Order By QTY"), (Strings{"1", "2", "3"}));

    // Without the prefix flag the elements are not found: no rows, success.
    Run(*state_.DataConnection, u"Delete From T");
    Act(ImportXmlByStructure,
        XmlRecord(u"1", Quoted(u"\\in.xml"), u"TBL(T)", u"doc", u"order", Attribute(u"id", u"COL(ID)"), u""), 434);
    ExpectSuccess();
    EXPECT_TRUE(Rows(u"Select ID From T").empty());
}

TEST_F(StructureImportTest, XmlInsertLogAndFailures) {
    // Ids 1 and 2 each appear twice, so two inserts into K fail.
    WriteFile(u"\\in.xml", "<r id=\"1\"/><r id=\"1\"/><r id=\"2\"/><r id=\"2\"/><r id=\"3\"/>");
    Act(ImportXmlByStructure,
        XmlRecord(u"1", Quoted(u"\\in.xml"), u"TBL(K)", u"", u"r", Attribute(u"id", u"COL(ID)"), u""), 434);
    ExpectError(-103, "1.1519");
    std::string log = error_.message.ToUtf8();
    // Each failure adds its statement and a blank line before the next entry's heading, so the
    // first refused statement is followed directly by the second error.
    EXPECT_NE(log.find("Insert Into \"K\"(M_SYN,\"ID\") Values('N',1)\r\n\r\nError inserting record"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Values('N',2)\r\n\r\n"), std::string::npos) << log;
    // The run goes on after each failure, so one row is kept for each distinct id.
    EXPECT_EQ(Rows(u"Select ID From K Order By ID"), (Strings{"1", "2", "3"}));

    Text file = Quoted(u"\\in.xml");
    std::string deep;
    // Builds twelve nested r elements from the inside out, for the self-referring kind 3 action to
    // descend into.
    for (int i = 0; i < 12; ++i) deep = "<r>" + deep + "</r>";
    WriteFile(u"\\deep.xml", deep);
    struct Case {
        const char* name;
        Text definition;
        int code;
        const char* id;
        const char* message;
    } cases[] = {
        {"missing file", XmlRecord(u"1", Quoted(u"\\none.xml"), u"TBL(T)", u"", u"r", u"", u""), -503, "1.1499",
         "Error opening source file or file not found!\r\n"},
        {"parent path", XmlRecord(u"1", file, u"TBL(T)", u"top", u"r", u"", u""), -1003, "1.1510",
         "Parent element \"top\"not found!"},
        {"record 5", XmlRecord(u"1", file, u"TBL(T)", u"", u"r", u"", ElementAction(u"3", u"", u"5")), -1, "1.1511",
         "Error parsing action!\r\nAction index 5 out of bounds."},
        {"kind 4 record 0", XmlRecord(u"1", file, u"TBL(T)", u"", u"", u"", ElementAction(u"4", u"r", u"0")), -1,
         "1.1516", "Error parsing action!\r\nAction index 0 out of bounds."},
        {"table index 2 at the top", XmlRecord(u"1", file, u"TBL(T)", u"", u"r", u"", u"",
                                               Fields({u"2", u"2", u"x", u"", u"1", u"1", u"COL(NAME)"})),
         -1, "1.1517", "Error parsing default element!\r\nTable index 1 out of bounds."},
        {"table index at the lowest level", XmlRecord(u"1", file, u"TBL(T)", u"", u"r", u"", u"",
                                                      Fields({u"2", u"-2147483648", u"x", u"", u"1", u"1", u"COL(NAME)"})),
         -1, "1.1517", "Error parsing default element!\r\nTable index -2147483648 out of bounds."},
        {"itself one level down", XmlRecord(u"1", Quoted(u"\\deep.xml"), u"TBL(T)", u"", u"r", u"",
                                            ElementAction(u"3", u"", u"1")),
         -1, "1.1498", "Too many sublevels in export structure!\r\n"},
    };
    // XML failures have their own ids. A table index of 2 at the top level is reported as 1, and
    // the lowest int as itself, as in JSON.
    for (const Case& c : cases) {
        Act(ImportXmlByStructure, c.definition, 434);
        EXPECT_EQ(error_.code, c.code) << c.name;
        EXPECT_EQ(error_.errorId.ToUtf8(), c.id) << c.name;
        // Here every message is compared whole.
        EXPECT_EQ(error_.message.ToUtf8(), c.message) << c.name;
        EXPECT_FALSE(InTransaction()) << c.name;
    }
}

}  // namespace
}  // namespace wc::test

namespace wc::test {
namespace {

// A table of a remote profile: statement texts without M_SYN or savepoint,
// and a value written without apostrophes only when it is a number.
TEST_F(StructureImportTest, RemoteTablesGetCheckedStatementTexts) {
    // Rows in MFODB, MFSYN and MFTAB put table R on a profile whose statements the import writes
    // with the P. prefix and without M_SYN.
    Run(*state_.ProjectConnection,
        u"Insert Into MFODB(ODBIDP, ODBNUM, ODBTYP, ODBUAQ, ODBPRF) Values(5, '1', '1', '0', 'P')");
    Run(*state_.ProjectConnection, u"Insert Into MFSYN(SYNNUM, SYNSRV, SYNPRT) Values(1, '127.0.0.1', '7001')");
    Run(*state_.ProjectConnection, u"Insert Into MFTAB Values('R', 5)");
    // The state takes ownership of the fake pool, and the reference stays usable while state_
    // holds it.
    auto owned = std::make_unique<FakeRemoteDatabasePool>();
    FakeRemoteDatabasePool& pool = *owned;
    state_.RemoteDatabasePool = std::move(owned);

    // The first row is valid, and the second has an id that is not a number.
    WriteFile(u"\\in.json", R"([{"id":15,"name":"Ann"},{"id":"1) x","name":"B"}])");
    Act(ImportJsonByStructure,
        Pieces({u"1", Quoted(u"\\in.json"), u"TBL(R)", u"", u"", u"", u"0", u"0", u"1",
                Items({Fields({u"1", u"id", u"", u"2", u"2", u"COL(ID)", u"-1", u""}),
                       Fields({u"1", u"name", u"", u"1", u"1", u"COL(NAME)", u"-1", u""})})}),
        567);
    ExpectError(-103, "1.2145");
    // The bare value that is not a number is refused, and the message gives that value along with
    // the statement text.
    EXPECT_NE(error_.message.ToUtf8().find("Value is not a number: 1) x\r\nInsert Into P.R(ID,NAME) Values(1) x,'B')"),
              std::string::npos)
        << error_.message.ToUtf8();
    std::vector<Text> sent;
    // Only the SQL of each executed pair is compared; the slot is ignored.
    for (const auto& [slot, sql] : pool.executed) sent.push_back(sql);
    // Only the first row's statement reached the pool, with its number bare and its name in
    // apostrophes.
    EXPECT_EQ(sent, (std::vector<Text>{u"Insert Into P.R(ID,NAME) Values(15,'Ann')"}));
}

}  // namespace
}  // namespace wc::test
