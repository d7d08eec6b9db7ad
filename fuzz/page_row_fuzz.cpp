// Fuzzes the readings of a page's control rows: the bytes, split at line
// ends, are the cells of one MFPGD row (one unit per byte) read as the page
// builder reads them, and the first cells are the prefix and page id of the
// two statements that read the rows.
#include <cstddef>
#include <cstdint>

#include "forms/page_row.h"

using namespace wc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PageControlRow row;
    std::size_t column = 0;
    for (std::size_t i = 0; i < size && column < row.cells.size(); ++i) {
        if (data[i] == '\n') ++column;
        else row.cells[column] += static_cast<char16_t>(data[i]);
    }
    for (int i = 0; i < kPageColumnCount; ++i) {
        const auto c = static_cast<PageColumn>(i);
        row.Int(c);
        const int small = row.Int16(c);
        if (small < -32768 || small > 32767) __builtin_trap();
        row.Double(c);
        row.Colour(c);
        row.IsOne(c);
    }
    // The page id reaches the statements as a number only.
    const Text count = PageControlCountStatement(u"", row.Get(PGDIDC), row.Int(PGDTIP));
    const Text rows = PageControlRowsStatement(u"", row.Get(PGDIDC), row.Int(PGDTIP));
    if (count.Find(u'\'') >= 0 || rows.Find(u'\'') >= 0 || count.Find(u';') >= 0) __builtin_trap();
    return 0;
}
