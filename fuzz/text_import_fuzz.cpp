// Fuzzes the import of a delimited or fixed-width text file into a table.
// The first byte picks one of a few fixed layouts (records at CR LF with
// fields at ";", fixed widths with implied decimals, records between
// markers, records at CR LF cut by widths, with the stop and replace flags);
// the rest is the file in any of its three encodings. Any input must end
// with the savepoint released, RECORDCOUNT within the records the bytes can
// hold, no more rows than records, and a failure reported with its id.
#include <cstddef>
#include <cstdint>

#include "comms/exchange/structure_exchange.h"
#include "fuzz/exchange_fuzz.h"
#include "interpreter/action_call_reader.h"

namespace {

using namespace wc;
using namespace wc::fuzz;

// A file column: name, type, width, keeps the decimal separator, implied
// decimals, quoting, date pattern.
Text Column(const Text& name, const Text& type, const Text& width, const Text& keeps = u"0",
            const Text& implied = u"0", const Text& quoting = u"1", const Text& pattern = u"") {
    return Fields({name, type, width, keeps, implied, quoting, pattern});
}

Text Layout(int which) {
    const Text file = u"\"\\in.txt\"";
    const Text crLf = u"\"<13><10>\"";
    const Text origin = Fields({u"COL(ORIGIN)", u"\"FILE\"", u"1"});
    switch (which) {
        case 0:
            return Pieces({file, u"TBL(CLIENTS)", u"", crLf, u"\";\"", u"\",\"", u"0", u"1",
                           Items({Column(u"COL(CODE)", u"1", u"-1"), Column(u"COL(NAME)", u"1", u"40"),
                                  Column(u"COL(CREDIT)", u"2", u"-1", u"1", u"0", u"2"),
                                  Column(u"COL(BORN)", u"3", u"-1", u"0", u"0", u"1", u"\"DD/MM/YYYY\"")}),
                           origin, u"0", u"0"});
        case 1:
            return Pieces({file, u"TBL(CLIENTS)", u"", u"", u"", u"", u"0", u"1",
                           Items({Column(u"COL(CODE)", u"1", u"3"), Column(u"", u"1", u"1"),
                                  Column(u"COL(NAME)", u"1", u"6"), Column(u"COL(CREDIT)", u"2", u"5", u"0", u"2", u"2"),
                                  Column(u"COL(BORN)", u"5", u"12", u"0", u"0", u"1", u"\"YYYYMMDDhhmm\"")}),
                           origin, u"0", u"0"});
        case 2:
            return Pieces({file, u"TBL(CLIENTS)", u"\"[\"", u"\"]\"", u"\"|\"", u"\",\"", u"0", u"0",
                           Items({Column(u"COL(CODE)", u"1", u"-1"), Column(u"COL(NAME)", u"1", u"-1"),
                                  Column(u"COL(CREDIT)", u"2", u"-1", u"1", u"0", u"2"),
                                  Column(u"COL(BORN)", u"4", u"-1", u"0", u"0", u"1", u"\"hh:mm:ss\"")})});
        default:
            return Pieces({file, u"TBL(CLIENTS)", u"", crLf, u"", u"", u"1", u"1",
                           Items({Column(u"COL(CODE)", u"1", u"3"), Column(u"COL(NAME)", u"1", u"10"),
                                  Column(u"COL(CREDIT)", u"2", u"4", u"0", u"1", u"3")}),
                           origin, u"1", u"0"});
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    FuzzState& state = ExchangeState();
    DatabaseConnection& db = *state.DataConnection;
    Run(db, u"Delete From CLIENTS");
    WriteFuzzFile("in.txt", data + 1, size - 1);

    FuzzForm form(state);
    ImportCall import(245, Layout(data[0] & 3));
    static const ActionArgs args;
    ActionCallReader reader(form, import.call, args);
    ImportTextFileToTable(reader);
    import.CheckEnd(db);
    const int recordCount = import.recordCount;
    // Every record takes at least one byte of the file.
    if (recordCount < 0 || recordCount > static_cast<int>(size)) __builtin_trap();
    if (Count(db, u"Select Count(*) From CLIENTS") > recordCount) __builtin_trap();
    return 0;
}
