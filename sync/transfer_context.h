// The object a run over received files carries from step to step: the
// progress list in which every step writes a row, the error flag of skipped
// lines, the synchronisation log, the three characters that frame data lines,
// and the two statements that data lines turn into (insert-or-replace of one
// row, deletion of a table's rows).
//
// Table names reach these statements from received files: they are checked
// against the project's safe-name rule and quoted as identifiers, and row
// values are bound, never written into the SQL text.
#pragma once

#include <functional>
#include <vector>

#include "platform/text.h"

namespace wc {

class DatabaseConnection;

// The list that receives the progress rows (a list-view control on the
// device; a plain list in tests).
class ProgressList {
public:
    virtual ~ProgressList() = default;
    virtual int ItemCount() const = 0;
    // Inserts a text item at the index and makes it visible.
    virtual void InsertItem(int index, const Text& text) = 0;
};

// Inserts one text item at the given index.
void InsertProgressItem(ProgressList* list, int index, const Text& text);

// The files a run reads and deletes, taken from the application state by the
// creator of the context.
struct TransferPaths {
    Text receivedDataFile;       // the data file to apply
    Text secondaryReceivedFile;  // a second file deleted with it ("" = none)
    Text syncLog;                // LogSinc.txt
    bool unicode = true;         // the client's Unicode setting
};

class TransferContext {
public:
    static constexpr char16_t kFieldSeparator = 0x08;
    static constexpr char16_t kRecordStart = 0x02;
    static constexpr char16_t kRecordEnd = 0x03;

    TransferContext(ProgressList* list, std::function<void()> repaintDialog, const Text& terminalText);
    virtual ~TransferContext() = default;

    // Inserts the text at the progress row counter, repaints, counts on.
    void ProgressRow(const Text& text);
    // Appends the text, one byte per character, to the synchronisation log.
    void AppendToSyncLog(const Text& text) const;
    // Creates or truncates the file and writes the text: UTF-16LE without a
    // byte-order mark with the Unicode setting on, else one byte per character.
    int WriteTextFile(const Text& path, const Text& text) const;
    // Deletes the received data file and the secondary file (when named).
    int DeleteSynchronisedFiles();

    // Insert-or-replace of one row: the column names (M_SYN included) and
    // their values in the same order. 0 with *error set when the table or a
    // column name is not a safe name or the statement failed.
    int InsertOrReplaceRow(DatabaseConnection* data, const Text& table, const std::vector<Text>& columns,
                           const std::vector<Text>& values, Text* error);
    // Deletes every row of the table.
    int DeleteAllRows(DatabaseConnection* data, const Text& table, Text* error);

    TransferPaths paths;
    unsigned char errorFlag = 0;
    int progressRowCounter = 0;
    int linesSinceUpdate = 0;
    Text terminalText;

private:
    ProgressList* list_;
    std::function<void()> repaintDialog_;
};

// The SQL texts of the two statements, for a table and its columns; "" when a
// name is not a safe name. Values stand as "?" parameters.
Text InsertOrReplaceSql(const Text& table, const std::vector<Text>& columns);
Text DeleteAllRowsSql(const Text& table);

}  // namespace wc
