// The rows that describe a page's controls: the 111 columns of MFPGD in the
// order the page builder reads them, the two statements that read a page's
// (or a looper's) rows, and one row whose cells become texts as they are
// read, with the readings the builder applies (int, double, colour, "is 1").
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/text.h"

namespace wc {

class Query;
class StatementCursor;

// MFPGD columns by their position in the rows statement.
enum PageColumn : int {
    PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD, PGDEDT, PGDIM1, PGDFNT,
    PGDFNS, PGDFNC, PGDFNP, PGDJTF, PGDFCR, PGDBCR, PGDSTP, PGDMSK, PGDDFV, PGDMNL,
    PGDMXL, PGDMNV, PGDMXV, PGDLHG, PGDIPT, PGDMND, PGDFOR, PGDTXT, PGDDSC, PGDFCE,
    PGDSVR, PGDSID, PGDSFD, PGDDFD, PGDTID, PGDTFD, PGDPTH, PGDPLN, PGDNOM, PGDSHD,
    PGDDEC, PGDSLV, PGDEVN, PGDTOS, PGDSQA, PGDOPT, PGDCTB, PGDCCL, PGDORB, PGDFLT,
    PGDLEP, PGDIDP, PGDBDR, PGDBDE, PGDTPM, PGDIM2, PGDTPC, PGDLNS, PGDIMX, PGDIMY,
    PGDXP2, PGDYP2, PGDWD2, PGDHG2, PGDANE, PGDATF, PGDMKV, PGDFVR, PGDSGL, PGDADS,
    PGDRHT, PGDTPB, PGDORC, PGDERC, PGDSRB, PGDSLT, PGDDET, PGDLCR, PGDSTC, PGDELH,
    PGDIMW, PGDIMH, PGDITX, PGDITY, PGDITW, PGDITH, PGDRDC, PGDCRP, PGDCRL, PGDPID,
    PGDLOP, PGDLOL, PGDCWP, PGDCWL, PGDCHP, PGDCHL, PGDSFS, PGDDBP, PGDTX1, PGDTX0,
    PGDBDC, PGDBSH, PGDNCP, PGDNCL, PGDHTX, PGDFS2, PGDWRP, PGDSFC, PGDSFP, PGDSBC,
    PGDACL,
    kPageColumnCount
};
static_assert(kPageColumnCount == 111);

// The column names in that order.
extern const std::array<std::u16string_view, kPageColumnCount> kPageColumnNames;

// "Select PGDTIP, Count(*) From <prefix>MFPGD Where PGDIDJ = <page> And
// PGDPID=<parent> Group By PGDTIP".
Text PageControlCountStatement(const Text& tablePrefix, const Text& pageId, int parentId);
// The 111-column select of the same rows in PGDFOR order.
Text PageControlRowsStatement(const Text& tablePrefix, const Text& pageId, int parentId);

// The cells of one MFPGD row. Each cell stays as SQLite's UTF-8 text where
// the row was read until it is first asked for, and only then becomes a
// Text: the builders read a few dozen of the 111 columns. A copy holds every
// cell as a Text of its own, so it outlives the rows it was copied from.
class PageControlCells {
public:
    // The UTF-8 text of a column of the row read (null for NULL).
    using CellReader = const char* (*)(const void* source, int column);

    PageControlCells() = default;
    PageControlCells(const PageControlCells& other) { CopyFrom(other); }
    PageControlCells& operator=(const PageControlCells& other);

    // Reads the cells from `source` from now on; cells already read or
    // written are forgotten. The source must stay on the row while the cells
    // are in use.
    void Attach(CellReader reader, const void* source);

    // As many cells as MFPGD has columns, as an array of them would say.
    static constexpr std::size_t size() { return kPageColumnCount; }
    const Text& operator[](std::size_t column) const;
    Text& operator[](std::size_t column) { return const_cast<Text&>(std::as_const(*this)[column]); }

private:
    void CopyFrom(const PageControlCells& other);

    CellReader reader_ = nullptr;
    const void* source_ = nullptr;
    mutable std::array<Text, kPageColumnCount> texts_;
    mutable std::bitset<kPageColumnCount> read_;
};

// One MFPGD row as texts (a NULL or missing column is the empty text).
struct PageControlRow {
    PageControlCells cells;

    // Reads the current row of a query made by the rows statement; the row
    // stays readable until the query runs again or ends.
    static PageControlRow FromQuery(const Query& query);
    // Moves this row to the current row of such a query.
    void AttachQuery(const Query& query);
    // Moves this row to the current row of a cursor on the rows statement;
    // the row is readable until the cursor steps again.
    void AttachCursor(const StatementCursor& cursor);

    const Text& Get(PageColumn column) const { return cells[column]; }
    int Int(PageColumn column) const;
    // The integer cut to a signed 16-bit value.
    int Int16(PageColumn column) const;
    double Double(PageColumn column) const;
    std::uint32_t Colour(PageColumn column) const;
    bool IsOne(PageColumn column) const { return cells[column] == u"1"; }
    bool IsEmpty(PageColumn column) const { return cells[column].IsEmpty(); }

private:
    // The query row the cells are read from until they are used.
    struct QueryRow {
        const char* const* cells = nullptr;
        int columns = 0;
    };
    QueryRow queryRow_;
};

}  // namespace wc
