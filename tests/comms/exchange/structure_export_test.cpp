// The structure exports: the orders-and-lines example as XML text and as
// JSON in both shapes, read back by xmllint and Python's json module; the
// depth limit, kind-4 chains, record numbers and files.
#include <gtest/gtest.h>

#include <cstdlib>

#include "exchange_fixture.h"

namespace wc::test {
namespace {

// The data connection gets ORDERS with numbers 7 and 8, and LINES with items A and B for order 7
// and C for order 8. Every export test reads this example.
class StructureExportTest : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        Run(*state_.DataConnection, u"Create Table ORDERS(NUM Integer)");
        Run(*state_.DataConnection, u"Insert Into ORDERS Values(7), (8)");
        Run(*state_.DataConnection, u"Create Table LINES(NUM Integer, ITEM Text, QTY Integer)");
        Run(*state_.DataConnection, u"Insert Into LINES Values(7, 'A', 1), (7, 'B', 2), (8, 'C', 3)");
    }

    // Joins a quoted "Select <column> From LINES Where NUM = ", the export value ColExport(1, 1)
    // and a quoted " Order By ITEM". Record 2 therefore picks the lines of the order row being
    // written: 7 gives A and B, and 8 gives C.
    static Text LinesQuery(const char16_t* column) {
        return Quoted((u"Select " + Text(column) + u" From LINES Where NUM = ").c_str()) + Plus() +
               ColExport(1, 1) + Plus() + Quoted(u" Order By ITEM");
    }

    // Record 1 of the XML example, delivered as kind/target says.
    static Text XmlOrders(const Text& kind, const Text& target, const Text& encoding = u"") {
        // Kind 2 delivers into the target local variable and kind 1 into the quoted file, with the
        // encoding as the second piece. Each row is an order element holding its NUM as num, with
        // the kind 3 entry "lines" pointing at record 2; the rows sit between the texts <orders>
        // and </orders>.
        return Pieces({kind, encoding, target, Quoted(u"Select NUM From ORDERS Order By NUM"), u"",
                       Quoted(u"<orders>"), u"order", u"", Quoted(u"</orders>"), u"",
                       Items({Fields({u"1", u"num", u"1", ColExport(1, 1), u"-1"}), Fields({u"3", u"lines", u"", u"2"})})});
    }
    // The nested record leaves kind, encoding and target empty and gives only its query, the
    // element name line and the item entry.
    static Text XmlLines() {
        return Pieces({u"", u"", u"", LinesQuery(u"ITEM"), u"", u"", u"line", u"", u"", u"",
                       Fields({u"1", u"item", u"1", ColExport(2, 1), u"-1"})});
    }
    // The eighth piece picks the JSON shape. Shape 2 writes each row as an array of its values, so
    // with one nameless kind 3 entry to record 2 the orders come out as [[1,2],[3]].
    static Text JsonArrays(const Text& target) {
        return Records({Pieces({u"2", u"", target, Quoted(u"Select NUM From ORDERS Order By NUM"), u"", u"", u"", u"2",
                                u"", Fields({u"3", u"", u"", u"2"})}),
                        JsonLines()});
    }
    // Shape 2 with one nameless QTY entry writes each order's lines as a plain array of numbers:
    // [1,2] for 7 and [3] for 8.
    static Text JsonLines() {
        return Pieces({u"", u"", u"", LinesQuery(u"QTY"), u"", u"", u"", u"2", u"",
                       Fields({u"1", u"", u"2", ColExport(2, 1), u"", u"", u"2"})});
    }
    // Shape 1 writes each row as an object of named entries, and the quoted { and }, with the name
    // orders, wrap the array as {"orders":[...]}.
    static Text JsonObject(const Text& kind, const Text& target, const Text& encoding = u"") {
        return Records({Pieces({kind, encoding, target, Quoted(u"Select NUM From ORDERS Order By NUM"), u"",
                                Quoted(u"{"), u"orders", u"1", Quoted(u"}"),
                                Items({Fields({u"1", u"num", u"2", ColExport(1, 1), u"", u"", u"2"}),
                                       Fields({u"3", u"lines", u"", u"2"})})}),
                        JsonLines()});
    }

    // Runs the checker on the host path of the file, in single quotes and with all output
    // discarded; the result is true only when the command exits with status 0.
    bool Reads(const std::string& command, const Text& file) {
        return std::system((command + " '" + Host(file).string() + "' >/dev/null 2>&1").c_str()) == 0;
    }
};

TEST_F(StructureExportTest, OrdersAndLinesAsXml) {
    // Throughout this file, 433 is the XML export's action id and 568 the JSON export's.
    Act(ExportXmlByStructure, Records({XmlOrders(u"2", u"LVAR(1)"), XmlLines()}), 433);
    ExpectSuccess();
    const char* lines[] = {
        "<orders><order>", "\t<num>", "\t7", "</num>", "<lines>", "\t<line>", "\t<item>", "\tA", "</item>", "",
        "</line>", "<line>", "\t<item>", "\tB", "</item>", "", "</line>", "", "</lines>", "", "</order>",
        "<order>", "\t<num>", "\t8", "</num>", "<lines>", "\t<line>", "\t<item>", "\tC", "</item>", "",
        "</line>", "", "</lines>", "", "</order>", "</orders>"};
    std::string expected;
    // Joins the lines with CRLF, with none after the last one.
    for (const char* line : lines) expected += (expected.empty() ? "" : "\r\n") + std::string(line);
    EXPECT_EQ(Local(1).ToUtf8(), expected);

    // The same structure is written to a file with encoding 3; the file must match the variable's
    // text and pass xmllint.
    Act(ExportXmlByStructure, Records({XmlOrders(u"1", Quoted(u"\\orders.xml"), u"3"), XmlLines()}), 433);
    ExpectSuccess();
    EXPECT_EQ(ReadFile(u"\\orders.xml"), expected);
    EXPECT_TRUE(Reads("xmllint --noout", u"\\orders.xml"));
}

TEST_F(StructureExportTest, OrdersAndLinesAsJson) {
    Act(ExportJsonByStructure, JsonArrays(u"LVAR(1)"), 568);
    ExpectSuccess();
    EXPECT_EQ(Local(1).ToUtf8(), "[[1,2],[3]]");

    Act(ExportJsonByStructure, JsonObject(u"2", u"LVAR(2)"), 568);
    ExpectSuccess();
    EXPECT_EQ(Local(2).ToUtf8(), R"({"orders":[{"num":7,"lines":[1,2]},{"num":8,"lines":[3]}]})");

    // UTF-16 with its mark, then UTF-8, both read back as JSON.
    Act(ExportJsonByStructure, JsonObject(u"1", Quoted(u"\\orders16.json"), u"1"), 568);
    ExpectSuccess();
    std::string utf16 = ReadFile(u"\\orders16.json");
    ASSERT_GE(utf16.size(), 4u);
    // The file starts with the FF FE mark, then the first character { as two little-endian bytes.
    EXPECT_EQ(utf16.substr(0, 4), std::string("\xFF\xFE{\0", 4));
    EXPECT_TRUE(Reads("python3 -c \"import json,sys; json.load(open(sys.argv[1], encoding='utf-16'))\"",
                      u"\\orders16.json"));
    // Python reads the encoding 3 file back as UTF-8.
    Act(ExportJsonByStructure, JsonObject(u"1", Quoted(u"\\orders.json"), u"3"), 568);
    EXPECT_TRUE(Reads("python3 -c \"import json,sys; json.load(open(sys.argv[1], encoding='utf-8'))\"",
                      u"\\orders.json"));
}

TEST_F(StructureExportTest, JsonValuesByType) {
    struct Case {
        const char* name;
        Text entry;          // one entry of an object made from no query
        const char* json;
    } cases[] = {
        {"empty value is null", Fields({u"1", u"a", u"2", u"", u"", u"", u"5"}), R"({"a":null})"},
        {"number as written", Fields({u"1", u"a", u"2", u"12.5", u"", u"", u"2"}), R"({"a":12.5})"},
        {"yes is true", Fields({u"1", u"a", u"1", u"yes", u"-1", u"", u"5"}), R"({"a":true})"},
        {"No is false", Fields({u"1", u"a", u"1", u"No", u"-1", u"", u"5"}), R"({"a":false})"},
        {"2 is true", Fields({u"1", u"a", u"1", u"2", u"-1", u"", u"5"}), R"({"a":true})"},
        {"abc is false", Fields({u"1", u"a", u"1", u"abc", u"-1", u"", u"5"}), R"({"a":false})"},
        {"quote escaped", Fields({u"1", u"a", u"1", Quoted(u"x\\\"y"), u"-1"}), R"({"a":"x\\\"y"})"},
        {"e acute kept", Fields({u"1", u"a", u"1", u"\u00e9", u"-1"}), "{\"a\":\"\xC3\xA9\"}"},
        {"length cut", Fields({u"1", u"a", u"1", u"ABCDEF", u"3"}), R"({"a":"ABC"})"},
        {"empty length empties a text", Fields({u"1", u"a", u"1", u"ABCDEF", u""}), R"({"a":""})"},
        {"verbatim kind 2", Fields({u"2", u"a", u"", u"[1,2]"}), R"({"a":[1,2]})"},
        {"empty verbatim", Fields({u"2", u"a", u"", u""}), R"({"a":})"},
    };
    for (const Case& c : cases) {
        // Each entry stands alone in a shape 0 object made from an empty query. With the seventh
        // field set to 5, the value reads as a boolean: yes and 2 give true, No and abc give
        // false, and an empty value gives null, while 2 in that field writes a number as given.
        // Kind 2 copies its value verbatim, even when empty. A length cuts text, -1 keeps it
        // whole, and an empty length leaves nothing.
        Act(ExportJsonByStructure, Pieces({u"2", u"", u"LVAR(1)", u"", u"", u"", u"", u"0", u"", c.entry}), 568);
        ExpectSuccess();
        EXPECT_EQ(Local(1).ToUtf8(), c.json) << c.name;
    }
}

TEST_F(StructureExportTest, ShapesWithoutRows) {
    // With a query that finds no row, shapes 1 and 2 give an empty array and shape 0 gives null.
    const char* shapes[][2] = {{"1", "[]"}, {"2", "[]"}, {"0", "null"}};
    for (auto& shape : shapes) {
        Act(ExportJsonByStructure,
            Pieces({u"2", u"", u"LVAR(1)", Quoted(u"Select NUM From ORDERS Where NUM = 0"), u"", u"", u"",
                    Text::FromUtf8(shape[0]), u"", Fields({u"1", u"n", u"2", ColExport(1, 1)})}),
            568);
        EXPECT_EQ(Local(1).ToUtf8(), shape[1]);
    }
    // XML: the text before and after with nothing between.
    Act(ExportXmlByStructure,
        Pieces({u"2", u"", u"LVAR(1)", Quoted(u"Select NUM From ORDERS Where NUM = 0"), u"", Quoted(u"<a>"), u"r", u"",
                Quoted(u"</a>")}),
        433);
    EXPECT_EQ(Local(1).ToUtf8(), "<a></a>");
}

TEST_F(StructureExportTest, NestedQueryOfItsOwnLeavesTheCallersRows) {
    // Record 2 runs at the same level (kind 4) with a query of its own; the
    // orders still give both rows.
    Act(ExportJsonByStructure,
        Records({Pieces({u"2", u"", u"LVAR(1)", Quoted(u"Select NUM From ORDERS Order By NUM"), u"", u"", u"", u"1", u"",
                         Items({Fields({u"1", u"num", u"2", ColExport(1, 1), u"", u"", u"2"}),
                                Fields({u"4", u"count", u"", u"2"})})}),
                 Pieces({u"", u"", u"", Quoted(u"Select Count(*) From LINES"), u"", u"", u"", u"0", u"",
                         Fields({u"1", u"n", u"2", ColExport(1, 1), u"", u"", u"2"})})}),
        568);
    ExpectSuccess();
    // The count query runs again for each order and gives 3 both times, and kind 4 puts its object
    // under "count" inside the caller's row object.
    EXPECT_EQ(Local(1).ToUtf8(), R"([{"num":7,"count":{"n":3}},{"num":8,"count":{"n":3}}])");
}

TEST_F(StructureExportTest, DepthAndRecordFailuresDeliverNothing) {
    // Every case below must fail before anything is delivered, so LVAR(1) still holds this text at
    // the end.
    SetLocal(1, u"kept");
    struct Case {
        const char* name;
        Entry entry;
        Text definition;
        int actionId;
        const char* id;
        const char* message;
    } cases[] = {
        {"xml kind 3 to itself", ExportXmlByStructure,
         Pieces({u"2", u"", u"LVAR(1)", u"", u"", u"", u"", u"", u"", u"", Fields({u"3", u"x", u"", u"1"})}), 433,
         "1.1496", "Too many sublevels in export structure!\r\n"},
        {"json kind 3 to itself", ExportJsonByStructure,
         Pieces({u"2", u"", u"LVAR(1)", u"", u"", u"", u"", u"0", u"", Fields({u"3", u"x", u"", u"1"})}), 568,
         "1.2146", "Too many sublevels in export structure!"},
        {"xml kind 4 cycle", ExportXmlByStructure,
         Records({Pieces({u"2", u"", u"LVAR(1)", u"", u"", u"", u"", u"", u"", u"", Fields({u"4", u"x", u"", u"2"})}),
                  Pieces({u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", Fields({u"4", u"y", u"", u"1"})})}),
         433, "1.1496", "Too many sublevels in export structure!\r\n"},
        {"json kind 4 to itself", ExportJsonByStructure,
         Pieces({u"2", u"", u"LVAR(1)", u"", u"", u"", u"", u"0", u"", Fields({u"4", u"x", u"", u"1"})}), 568,
         "1.2146", "Too many sublevels in export structure!"},
        {"record 7 of 1", ExportXmlByStructure,
         Pieces({u"2", u"", u"LVAR(1)", u"", u"", u"", u"", u"", u"", u"", Fields({u"3", u"x", u"", u"7"})}), 433,
         "1.1497", "Error parsing action!\r\nAction index 7 out of bounds."},
        {"record 0 kind 4", ExportJsonByStructure,
         Pieces({u"2", u"", u"LVAR(1)", u"", u"", u"", u"", u"0", u"", Fields({u"4", u"x", u"", u"0"})}), 568,
         "1.2149", "Error parsing action!\r\nAction index 0 out of bounds."},
        {"bad query", ExportJsonByStructure,
         Pieces({u"2", u"", u"LVAR(1)", Quoted(u"Select X From NOTHING"), u"", u"", u"", u"0", u""}), 568, "1.2147",
         nullptr},
        {"missing folder", ExportXmlByStructure,
         Pieces({u"1", u"3", Quoted(u"\\no\\such\\x.xml"), u"", u"", u"", u"r"}), 433, "1.1512", "Error opening file!"},
    };
    // A kind 3 or kind 4 entry pointing back at its own record, or two kind 4 records pointing at
    // each other, ends as too many sublevels. Record 7 of one record and record 0 fail as out of
    // bounds. XML messages end in CRLF and JSON ones do not.
    for (const Case& c : cases) {
        Act(c.entry, c.definition, c.actionId);
        EXPECT_EQ(error_.errorId.ToUtf8(), c.id) << c.name;
        EXPECT_EQ(error_.actionId, c.actionId) << c.name;
        // The bad query's message is left unchecked; only its id and action id are compared.
        if (c.message) {
            EXPECT_EQ(error_.message.ToUtf8(), c.message) << c.name;
        }
        EXPECT_EQ(Local(1).ToUtf8(), "kept") << c.name;
    }
}

TEST_F(StructureExportTest, XmlEntryDetails) {
    // The tenth piece, a comma, is the decimal separator for output, so 12.5 is written 12,5. The
    // kind 2 entry becomes the attribute at of the element before it, and & and < are escaped.
    Act(ExportXmlByStructure,
        Pieces({u"2", u"", u"LVAR(1)", u"", u"", u"", u"", u"", u"", u",",
                Items({Fields({u"1", u"v", u"2", u"12.5", u""}), Fields({u"2", u"at", u"1", u"x&y", u"-1"}),
                       Fields({u"1", u"e", u"1", u"", u"-1"}), Fields({u"1", u"t", u"1", u"a<b", u"-1"})})}),
        433);
    ExpectSuccess();
    // Each element opens and closes on its own line, with its content on a tab-indented line
    // between; an empty text still gets that line.
    EXPECT_EQ(Local(1).ToUtf8(),
              "<v at=\"x&amp;y\">\r\n\t12,5\r\n</v>\r\n<e>\r\n\t\r\n</e>\r\n<t>\r\n\ta&lt;b\r\n</t>\r\n");
}

}  // namespace
}  // namespace wc::test
