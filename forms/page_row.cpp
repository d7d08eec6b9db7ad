// The MFPGD columns, the statements on them and the readings of one row.
#include "forms/page_row.h"

#include "data/query.h"
#include "data/statement_cursor.h"
#include "foundation/colour_texts.h"
#include "foundation/numbers.h"

namespace wc {

// The names must stay in PageColumn order: the rows statement selects them in this order and cells
// are read back by enum position. A name left out would leave an empty entry at the end rather
// than fail to compile.
const std::array<std::u16string_view, kPageColumnCount> kPageColumnNames = {
    u"PGDIDC", u"PGDTIP", u"PGDXPS", u"PGDYPS", u"PGDWDT", u"PGDHGT", u"PGDHDD", u"PGDEDT", u"PGDIM1", u"PGDFNT",
    u"PGDFNS", u"PGDFNC", u"PGDFNP", u"PGDJTF", u"PGDFCR", u"PGDBCR", u"PGDSTP", u"PGDMSK", u"PGDDFV", u"PGDMNL",
    u"PGDMXL", u"PGDMNV", u"PGDMXV", u"PGDLHG", u"PGDIPT", u"PGDMND", u"PGDFOR", u"PGDTXT", u"PGDDSC", u"PGDFCE",
    u"PGDSVR", u"PGDSID", u"PGDSFD", u"PGDDFD", u"PGDTID", u"PGDTFD", u"PGDPTH", u"PGDPLN", u"PGDNOM", u"PGDSHD",
    u"PGDDEC", u"PGDSLV", u"PGDEVN", u"PGDTOS", u"PGDSQA", u"PGDOPT", u"PGDCTB", u"PGDCCL", u"PGDORB", u"PGDFLT",
    u"PGDLEP", u"PGDIDP", u"PGDBDR", u"PGDBDE", u"PGDTPM", u"PGDIM2", u"PGDTPC", u"PGDLNS", u"PGDIMX", u"PGDIMY",
    u"PGDXP2", u"PGDYP2", u"PGDWD2", u"PGDHG2", u"PGDANE", u"PGDATF", u"PGDMKV", u"PGDFVR", u"PGDSGL", u"PGDADS",
    u"PGDRHT", u"PGDTPB", u"PGDORC", u"PGDERC", u"PGDSRB", u"PGDSLT", u"PGDDET", u"PGDLCR", u"PGDSTC", u"PGDELH",
    u"PGDIMW", u"PGDIMH", u"PGDITX", u"PGDITY", u"PGDITW", u"PGDITH", u"PGDRDC", u"PGDCRP", u"PGDCRL", u"PGDPID",
    u"PGDLOP", u"PGDLOL", u"PGDCWP", u"PGDCWL", u"PGDCHP", u"PGDCHL", u"PGDSFS", u"PGDDBP", u"PGDTX1", u"PGDTX0",
    u"PGDBDC", u"PGDBSH", u"PGDNCP", u"PGDNCL", u"PGDHTX", u"PGDFS2", u"PGDWRP", u"PGDSFC", u"PGDSFP", u"PGDSBC",
    u"PGDACL",
};

namespace {

// The page id as the number it stands for, so that no text reaches the
// statement unquoted.
Text PageNumber(const Text& pageId) { return IntToText(TextToInt(pageId)); }

}  // namespace

Text PageControlCountStatement(const Text& tablePrefix, const Text& pageId, int parentId) {
    // One result row per control type with its count; the page id goes through PageNumber, while
    // the prefix is pasted in as given.
    return u"Select PGDTIP, Count(*) From " + tablePrefix + u"MFPGD Where PGDIDJ = " + PageNumber(pageId) +
           u" And PGDPID=" + IntToText(parentId) + u" Group By PGDTIP";
}

Text PageControlRowsStatement(const Text& tablePrefix, const Text& pageId, int parentId) {
    Text sql = u"Select ";
    // Joined with ", " so that select column i is PageColumn i.
    for (int i = 0; i < kPageColumnCount; ++i) {
        if (i > 0) sql += u", ";
        sql += kPageColumnNames[static_cast<std::size_t>(i)];
    }
    sql += u" From " + tablePrefix + u"MFPGD Where PGDIDJ = " + PageNumber(pageId) + u" And PGDPID=" +
           IntToText(parentId) + u" Order By PGDFOR Asc";
    return sql;
}

PageControlCells& PageControlCells::operator=(const PageControlCells& other) {
    // A copy detaches from its source, so self-assignment is skipped to keep an attached row
    // attached.
    if (this != &other) CopyFrom(other);
    return *this;
}

void PageControlCells::CopyFrom(const PageControlCells& other) {
    // Reading other through its operator[] converts all its cells first; marking every cell read
    // and dropping the reader makes the copy independent of the source.
    for (std::size_t column = 0; column < texts_.size(); ++column) texts_[column] = other[column];
    read_.set();
    reader_ = nullptr;
    source_ = nullptr;
}

void PageControlCells::Attach(CellReader reader, const void* source) {
    reader_ = reader;
    source_ = source;
    // Old texts are not cleared; each is overwritten on its first read from the new source.
    read_.reset();
}

const Text& PageControlCells::operator[](std::size_t column) const {
    // Each cell is read once: NULL or no reader gives the empty text, and later reads return the
    // cached text even after the source moved on. The writable operator[] reads first too, so a
    // written cell survives until Attach.
    if (!read_[column]) {
        const char* cell = reader_ ? reader_(source_, static_cast<int>(column)) : nullptr;
        if (cell) {
            texts_[column] = Text::FromUtf8(cell);
        } else {
            texts_[column].Empty();
        }
        read_[column] = true;
    }
    return texts_[column];
}

PageControlRow PageControlRow::FromQuery(const Query& query) {
    // Copying a PageControlRow goes through CopyFrom, which reads every cell, so the returned row
    // never points at another row's queryRow_.
    PageControlRow row;
    row.AttachQuery(query);
    return row;
}

void PageControlRow::AttachQuery(const Query& query) {
    // The cells are read from the query's cell table, not through the query,
    // so moving the query on does not change the row.
    queryRow_ = {query.CurrentRowCells(), query.ColumnCount()};
    // With no current row every cell reads as empty.
    if (!queryRow_.cells) {
        cells.Attach(nullptr, nullptr);
        return;
    }
    cells.Attach(
        [](const void* source, int column) -> const char* {
            const auto* row = static_cast<const QueryRow*>(source);
            // A column past the query's column count reads as NULL, hence empty.
            return column < row->columns ? row->cells[column] : nullptr;
        },
        &queryRow_);
}

void PageControlRow::AttachCursor(const StatementCursor& cursor) {
    queryRow_ = {};
    // Only a pointer to the cursor is kept, so the cursor must outlive the row's use.
    cells.Attach([](const void* source, int column) { return static_cast<const StatementCursor*>(source)->CellUtf8(column); },
                 &cursor);
}

int PageControlRow::Int(PageColumn column) const { return TextToInt(cells[column]); }

int PageControlRow::Int16(PageColumn column) const {
    // The low 16 bits are reread as signed: 40000 becomes -25536, 70000 becomes 4464.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(TextToInt(cells[column]) & 0xFFFF));
}

double PageControlRow::Double(PageColumn column) const { return TextToDouble(cells[column]); }

std::uint32_t PageControlRow::Colour(PageColumn column) const { return ParseColorText(cells[column]); }

}  // namespace wc
