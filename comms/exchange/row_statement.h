// The row statement of the structure imports: one INSERT per repeating
// element, its head chosen by the target's data source and the record's
// flags, each value converted by its column's settings, then run; a failed
// insert either ends the run or is logged and the run goes on. A record
// without a table hands its columns to the row of the record that ran it.
//
// The statement is kept in two forms. Its text, with the values written in
// between apostrophes, is what failure reports show and what a remote
// database receives (where a value written without apostrophes must be a
// number). On a local database the same statement runs with the values
// bound to "?" parameters, so no value from a file becomes SQL.
#pragma once

#include <vector>

#include "data/bound_statement.h"
#include "platform/text.h"

namespace wc {

class ActionCallReader;
class DataSource;

// The columns and values collected for one row so far.
struct RowLists {
    Text columns;                    // head + "name," per column
    Text values;                     // "Values(" or "Values('N'," + "value," per column
    std::vector<BoundValue> bound;   // the values for the local form
    Text refusal;                    // why the row cannot run, when a name or value is refused
};

struct RowSettings {
    Text table;                      // "" : the record writes no rows of its own
    bool insertOrReplace = false;
    bool trim = false;
    bool stopAtFailure = false;
    Text decimalSeparator;
    bool quoteIdentifiers = false;
};

struct ColumnSettings {
    int valueType = 0;               // 1 text, 2 number, 3 date, 4 time, 5 date and time
    int quoting = 0;                 // 2, 3: no apostrophes
    int maxLength = 0;               // > 0: texts, dates and times are cut
    Text pattern;                    // read pattern of dates and times
};

class RowStatement {
public:
    // stopId and logId are the error ids of the importing action.
    RowStatement(DataSource& source, RowSettings settings, Text stopId, Text logId);

    void Begin();
    void Add(const Text& column, const Text& value, const ColumnSettings& settings);
    // Runs the row (a record with a table) or appends it to the parent's
    // lists (one without). False only when an insert failed with the stop
    // flag on; that failure is then reported.
    bool Finish(ActionCallReader& action, RowLists* parent);

    // The run's end: the log reported (false) or the error record cleared.
    bool EndRun(ActionCallReader& action) const;
    bool HasLog() const { return !log_.IsEmpty(); }
    const Text& Log() const { return log_; }
    const Text& LastStatement() const { return lastStatement_; }
    RowLists& Lists() { return row_; }

private:
    bool Run(Text& failure);

    DataSource& source_;
    RowSettings settings_;
    Text stopId_;
    Text logId_;
    bool local_ = true;
    bool syncColumn_ = true;
    RowLists row_;
    Text log_;
    Text lastStatement_;
};

// A date (type 3), time (4) or date and time (5) read by its pattern into
// YYYYMMDD, HHMMSSCCC or both; any other type, or no pattern, unchanged.
Text ParseByType(int type, const Text& value, const Text& pattern);

// The value of a column converted by its type (apostrophes not yet doubled).
Text ConvertRowValue(const Text& value, const ColumnSettings& settings, bool trim, const Text& decimalSeparator);

}  // namespace wc
