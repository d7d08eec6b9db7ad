// The columns of a Table control as the project defines them (MFPTD rows of
// the control with PTDPAR 0) and the rules that turn a stored cell into the
// text shown: maximum length, number formats with sign, decimals and
// separators, date and time masks, the suffix. Also the paging of a fill's
// statement. Pure functions: nothing here touches a window or a database.
#pragma once

#include <vector>

#include "platform/text.h"

namespace wc {

struct TableColumn {
    Text caption;             // PTDTXT
    int alignment = 1;        // PTDALI: 1 left, 2 centre, 3 right
    int designWidth = 0;      // PTDWDT; -1 once set in pixels
    int screenWidth = 0;
    bool visible = true;      // PTDVSB
    int variable = -1;        // PTDVAR: VAR(n), 0..999
    int pageVariable = -1;    // PTDLVR: LVAR(n), 0..99
    int inputType = 1;        // PTDIPT (9 is read as 2)
    int maximumLength = -1;   // PTDMXL for type 1
    Text displayMask;         // PTDMSK for types 3, 4, 8
    Text valueMask;           // PTDMKV for types 3, 4, 8
    int calculation = 0;      // PTDCAL: 2 sum, 3 average, 4 count, 5 min, 6 max, 7 caption
    Text totalsCaption;       // PTDCAT
    bool multiLine = false;   // PTDMLT
    int signMode = 0;         // PTDSGN: 2 "+" before positives, 3 no minus
    Text decimalsExpression;  // PTDRND
    Text thousandsExpression; // PTDTSP
    Text decimalExpression;   // PTDDSP
    bool removeZeros = false; // PTDRZS
    Text suffixExpression;    // PTDSFX
    int resultColumn = -1;    // PTDIND - 1 for an SQL source

    // The evaluated expressions.
    int decimals = -1;
    Text thousandsSeparator;
    Text decimalSeparator = Text(u".");
    Text suffix;

    double aggregate = 0;
};

// The input type as stored: 9 is a number like 2.
int TableInputType(int typeColumn);

// Which of the two rows after the data a row is.
enum class TableRowKind { Data, Separator, Totals };

// The shown text of a stored cell.
Text FormatCellText(const TableColumn& column, const Text& stored, TableRowKind kind);

// A number with its sign mode and separators (no rounding).
Text GroupNumberText(const TableColumn& column, Text text);

// The stored text of a date, time or date-time column read back through its
// value mask (what a cell holds when its shown form is given); other columns
// give the text unchanged.
Text StoredCellValue(const TableColumn& column, const Text& shown);
// The value mask's form of a stored date, time or date-time (what bound
// variables and action 218 receive); other columns give the text unchanged.
Text ValueMaskText(const TableColumn& column, const Text& stored);

// The text of a totals cell: the aggregate over `rows` data rows.
Text TotalsCellText(const TableColumn& column, int rows);
// Adds one data row's cell to the column's aggregate; `first` starts it.
void AddToAggregate(TableColumn& column, std::u16string_view cell, bool first);

// The statement without the ";" (and blanks) it may end with, which the
// injection guard would take for a second statement.
Text WithoutOwnEnd(const Text& sql);
// The statement that reads one page of rows of a local fill. A pragma is not
// paged (nullopt-like: the statement itself, and `paged` false). A statement
// that carries its own LIMIT or OFFSET, or ends with ";", is wrapped so that
// the page clause still applies to the whole of it.
Text PagedStatement(const Text& sql, int pageSize, int offset, bool& paged);

}  // namespace wc
