// The in-memory result of a query that outlives the Query (or the remote
// result) that produced it. Table slots, print record sets and the data
// exchange embed it and read it through the operations below, which take the
// record by address and answer false, 0 or "" for a null one.
//
// Two layouts: a local cell table taken over from a Query (header row first,
// UTF-8 cells), or the row texts of a remote result taken over from the
// server link (one UTF-16 text per row, columns joined by U+0005). The record
// owns what it holds and frees it when re-filled or destroyed.
#pragma once

#include <vector>

#include "data/query.h"
#include "platform/text.h"

namespace wc {

class ResultTable {
public:
    static constexpr char16_t kRemoteColumnSeparator = u'\x0005';

    ResultTable() = default;
    ~ResultTable() { Clear(); }
    ResultTable(const ResultTable&) = delete;
    ResultTable& operator=(const ResultTable&) = delete;

    // Takes the rows of a Query's last reading statement (none when it had no row).
    void TakeLocal(Query& query);
    // Takes a local cell table with its counts.
    void TakeLocal(ResultCells cells, int rows, int columns);
    // Takes the row texts of a remote result.
    void TakeRemote(std::vector<Text> rows, int columns);
    // Frees what the record holds and leaves it empty.
    void Clear();

    static bool MoveFirst(ResultTable* table);
    static bool MoveNext(ResultTable* table);
    static bool MovePrevious(ResultTable* table);
    static bool MoveLast(ResultTable* table);
    static bool MoveTo(ResultTable* table, int row);
    static int RowCount(const ResultTable* table);
    // The cell of a row (a negative row: the current one); "" for NULL, for a
    // cell out of range and while the end flag is set.
    static Text CellText(const ResultTable* table, int column, int row);
    // The stored UTF-8 text of a cell of a local result, as CellText reads
    // it; nullptr where CellText gives "" without a stored text (NULL, out of
    // range, the end flag) and for a remote result.
    static const char* CellUtf8(const ResultTable* table, int column, int row);

    int rowCount = 0;
    int columnCount = 0;
    int currentRow = -1;
    ResultCells cells = nullptr;        // local layout
    std::vector<Text> remoteRowTexts;   // remote layout
    bool remoteRows = false;            // the layout flag
    bool end = false;
};

}  // namespace wc
