// The rows of received data files as both readers write them into the data
// database: the columns of a table come from the definition (MFTBC, columns
// sent to the device, in TBCORD order); values are converted by column kind
// and bound; the table must be a table of MFTAB.
//
// A row changed on the device and not yet sent (M_SYN = 'N') is not replaced
// by a received row with the same primary key, and a clear of the table keeps
// such rows: deleting them would lose what the user entered. The local
// change goes to the server with the next synchronisation, and the reader
// logs the conflict with the keys of the rows kept.
#pragma once

#include <memory>
#include <vector>

#include "platform/text.h"

namespace wc {

class BoundStatement;
class DatabaseConnection;

class ReceivedRows {
public:
    enum class Load { Ok, UnknownTable, Failed };
    enum class Outcome { Applied, KeptLocalChange, Failed };

    // definitionPrefix: "" or the alias (with its dot) of the attached
    // project database that defines the tables.
    ReceivedRows(DatabaseConnection* definition, DatabaseConnection* data, const Text& definitionPrefix = Text());
    ~ReceivedRows();

    // Makes the received table the current one (names compared without
    // regard to case); the definition is read only when the table changes.
    Load Prepare(const Text& receivedTable);
    const Text& Table() const { return table_; }
    int ColumnCount() const { return static_cast<int>(kinds_.size()); }
    // The received columns in order, M_SYN last.
    const std::vector<Text>& Columns() const { return columns_; }

    // Converts the values (one per column, in order) and writes the row
    // marked 'Y'. *detail: the database error, or the kept row's key.
    Outcome Write(std::vector<Text> values, Text* detail);
    // Deletes the rows of a project table except unsent local changes.
    // Result: the number of rows kept, -1 when the table is no project table
    // or the delete failed (*error says why). *keptKeys: the key of each row
    // kept ("value, value" over the key columns), none for a table without
    // key columns.
    int Clear(const Text& receivedTable, Text* error, std::vector<Text>* keptKeys = nullptr);
    // Ends the prepared statements (before a savepoint is released).
    void Release();

    // The MFTAB spelling of a received table name; "" when it is none.
    Text ProjectTable(const Text& receivedTable) const;

private:
    enum class Kind { Text, Date, Time, DateTime, Number };

    DatabaseConnection* definition_;
    DatabaseConnection* data_;
    Text definitionPrefix_;
    Text table_;
    std::vector<Text> columns_;  // M_SYN last
    std::vector<Kind> kinds_;
    std::vector<Text> masks_;
    std::vector<int> keys_;
    // Received rows are written 'Y': a table without unsent rows when it
    // is prepared has none to keep for the rest of the file.
    bool hasUnsentRows_ = false;
    std::unique_ptr<BoundStatement> insert_;
    std::unique_ptr<BoundStatement> unsentLocal_;
};

// The log line of a clear that kept unsent rows: the table, how many rows
// and their keys.
Text KeptOnClearLogLine(const Text& table, int kept, const std::vector<Text>& keys);

// Each character reduced to its low byte, the bytes read as UTF-8.
Text DecodeReceivedField(const std::u16string& raw);

}  // namespace wc
