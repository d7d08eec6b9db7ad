// Fuzzes the structure imports of XML and JSON documents into tables. The
// first byte picks the format and one of a few fixed structure definitions
// (flat rows, rows under a parent path, nested rows with values of the
// outer level, columns added from a child); the rest is the source file,
// read into an in-memory data database. Any input must end with the
// savepoint released, the rows bounded by the input and a failure reported
// with its id.
#include <cstddef>
#include <cstdint>

#include "comms/exchange/structure_definition.h"
#include "comms/exchange/structure_exchange.h"
#include "fuzz/exchange_fuzz.h"

namespace {

using namespace wc;
using namespace wc::fuzz;

const Text kFile = u"\"\\in.doc\"";

// A member entry of the JSON import, an element action of the XML import:
// kind, name, occurrence, value type, quoting, target.
Text Entry(const Text& kind, const Text& name, const Text& target, const Text& type = u"1") {
    return Fields({kind, name, u"", type, type, target, u"-1", u""});
}
// A value of the outer level (table index 1) by path.
Text Outer(const Text& path, const Text& column) {
    return Fields({u"2", u"1", path, u"", u"2", u"2", column, u"-1", u""});
}

Text JsonRecord(const Text& kind, const Text& table, const Text& path, const Text& item, const Text& members,
                const Text& defaults = u"") {
    return Pieces({kind, kind.IsEmpty() ? Text() : kFile, table, path, item, u"", u"0", u"1", u"0", members, defaults});
}
Text XmlRecord(const Text& kind, const Text& table, const Text& path, const Text& element, const Text& attributes,
               const Text& actions, const Text& defaults = u"") {
    return Pieces({kind, kind.IsEmpty() ? Text() : kFile, table, u"1", path, element, attributes, u"", u"0", u"1",
                   u"0", actions, defaults});
}
Text Attribute(const Text& name, const Text& column) { return Fields({name, u"2", u"2", column, u"-1", u""}); }

Text JsonDefinition(int which) {
    switch (which) {
        case 0:
            return JsonRecord(u"1", u"TBL(T)", u"", u"",
                              Items({Entry(u"1", u"id", u"COL(ID)", u"2"), Entry(u"1", u"name", u"COL(NAME)")}));
        case 1:
            return JsonRecord(u"1", u"TBL(K)", u"data", u"rows",
                              Items({Entry(u"1", u"id", u"COL(ID)", u"2"), Entry(u"5", u"", u"COL(NAME)")}));
        case 2:
            return Records({JsonRecord(u"1", u"TBL(T)", u"", u"orders",
                                       Items({Entry(u"1", u"id", u"COL(ID)", u"2"), Entry(u"4", u"info", u"3"),
                                              Entry(u"3", u"lines", u"2")})),
                            JsonRecord(u"", u"TBL(L)", u"", u"", Entry(u"1", u"q", u"COL(QTY)", u"2"),
                                       Outer(u"id", u"COL(ID)")),
                            JsonRecord(u"", u"", u"", u"", Entry(u"1", u"name", u"COL(NAME)"))});
        default:
            // A record that runs itself on whatever it finds, down to the depth limit.
            return JsonRecord(u"1", u"TBL(L)", u"", u"",
                              Items({Entry(u"1", u"q", u"COL(QTY)", u"2"), Entry(u"3", u"", u"1")}),
                              Outer(Text(u"a.b") + u'\x0007' + u"c", u"COL(ID)"));
    }
}

Text XmlDefinition(int which) {
    switch (which) {
        case 0:
            return XmlRecord(u"1", u"TBL(T)", u"", u"r", Attribute(u"id", u"COL(ID)"),
                             Items({Entry(u"1", u"name", u"COL(NAME)"), Entry(u"2", u"k", u"COL(M_SYN)")}));
        case 1:
            return XmlRecord(u"1", u"TBL(K)", u"doc", u"", Attribute(u"id", u"COL(ID)"),
                             Entry(u"5", u"", u"COL(NAME)"));
        case 2:
            return Records({XmlRecord(u"1", u"TBL(T)", u"doc", u"order", Attribute(u"id", u"COL(ID)"),
                                      Items({Entry(u"1", u"name", u"COL(NAME)"), Entry(u"3", u"", u"2"),
                                             Entry(u"4", u"info", u"3")})),
                            XmlRecord(u"", u"TBL(L)", u"", u"line", Attribute(u"q", u"COL(QTY)"), u"",
                                      Outer(u"name", u"COL(ID)")),
                            XmlRecord(u"", u"", u"", u"", u"", Entry(u"1", u"n", u"COL(NAME)"))});
        default:
            return XmlRecord(u"1", u"TBL(L)", u"", u"", Attribute(u"q", u"COL(QTY)"), Entry(u"3", u"r", u"1"),
                             Outer(Text(u"a.b") + u'\x0007' + u"c", u"COL(ID)"));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    FuzzState& state = ExchangeState();
    DatabaseConnection& db = *state.DataConnection;
    Run(db, u"Delete From T");
    Run(db, u"Delete From L");
    Run(db, u"Delete From K");
    WriteFuzzFile("in.doc", data + 1, size - 1);

    FuzzForm form(state);
    const bool json = data[0] & 1;
    const int which = (data[0] >> 1) & 3;
    ImportCall import(json ? 567 : 434, json ? JsonDefinition(which) : XmlDefinition(which));
    if (json) {
        ImportJsonByStructure(form, import.call);
    } else {
        ImportXmlByStructure(form, import.call);
    }
    import.CheckEnd(db);
    // Every row stands for at least one byte of the document (each value or
    // element of it), times the depth a self-nesting definition reaches.
    const long long rows = Count(db, u"Select (Select Count(*) From T) + (Select Count(*) From L) + "
                                     u"(Select Count(*) From K)");
    if (rows < 0 || rows > static_cast<long long>(size) * kStructureLevels + 1) __builtin_trap();
    return 0;
}
