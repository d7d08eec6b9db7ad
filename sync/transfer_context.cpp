// The transfer context: progress rows, the log, text files and the two
// statements of data lines.
#include "sync/transfer_context.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "data/bound_statement.h"
#include "data/sql_text.h"
#include "platform/device_fs.h"

namespace wc {

namespace {

// Keeps only the low byte of each UTF-16 unit, so characters up to U+00FF come through as one byte
// and any higher one loses its high byte (U+20AC becomes 0xAC).
std::string LowBytes(const Text& text) {
    std::string bytes;
    bytes.reserve(text.GetLength());
    for (int i = 0; i < text.GetLength(); ++i) bytes += static_cast<char>(text.GetAt(i) & 0xFF);
    return bytes;
}

}  // namespace

void InsertProgressItem(ProgressList* list, int index, const Text& text) {
    if (list) list->InsertItem(index, text);
}

// The counter starts at the list's current item count, so the context's rows follow rows already
// shown; with no list it starts at 0.
TransferContext::TransferContext(ProgressList* list, std::function<void()> repaintDialog, const Text& terminal)
    : progressRowCounter(list ? list->ItemCount() : 0),
      terminalText(terminal),
      list_(list),
      repaintDialog_(std::move(repaintDialog)) {}

// The row goes in at the current counter before the counter moves on, and the repaint lets it show
// while the step is still running.
void TransferContext::ProgressRow(const Text& text) {
    InsertProgressItem(list_, progressRowCounter, text);
    if (repaintDialog_) repaintDialog_();
    ++progressRowCounter;
}

void TransferContext::AppendToSyncLog(const Text& text) const {
    // No log path means no logging; the file is opened for appending on each call and closed
    // again, an open failure drops the text silently, and no line ending is added.
    if (paths.syncLog.IsEmpty()) return;
    std::FILE* file = std::fopen(ToHostPath(paths.syncLog).c_str(), "ab");
    if (!file) return;
    std::string bytes = LowBytes(text);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

int TransferContext::WriteTextFile(const Text& path, const Text& text) const {
    std::FILE* file = std::fopen(ToHostPath(path).c_str(), "wb");
    if (!file) return 0;
    // Each unit is written low byte first, e.g. 'A' (0x0041) becomes the bytes 41 00.
    if (paths.unicode) {
        std::string bytes;
        bytes.reserve(text.GetLength() * 2);
        for (int i = 0; i < text.GetLength(); ++i) {
            bytes += static_cast<char>(text.GetAt(i) & 0xFF);
            bytes += static_cast<char>(text.GetAt(i) >> 8);
        }
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    } else {
        std::string bytes = LowBytes(text);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    }
    // Buffered bytes are written out by fclose, so its result decides whether 1 is returned.
    return std::fclose(file) == 0 ? 1 : 0;
}

int TransferContext::DeleteSynchronisedFiles() {
    ProgressRow(u"Deleting synchronized files!");
    // Removal reports through an error_code, so a file that is already gone neither throws nor
    // changes the result, which is always 1.
    std::error_code ignored;
    if (!paths.receivedDataFile.IsEmpty()) std::filesystem::remove(ToHostPath(paths.receivedDataFile), ignored);
    if (!paths.secondaryReceivedFile.IsEmpty()) {
        std::filesystem::remove(ToHostPath(paths.secondaryReceivedFile), ignored);
    }
    return 1;
}

Text InsertOrReplaceSql(const Text& table, const std::vector<Text>& columns) {
    // Every name is checked before any text is built, and one unsafe name gives "", which the
    // callers treat as failure; table T with columns A, B gives Insert Or Replace Into T (A, B)
    // Values(?, ?) with T, A and B in quoted form.
    if (!IsSafeIdentifier(table) || columns.empty()) return Text();
    Text names;
    Text marks;
    for (const Text& column : columns) {
        if (!IsSafeIdentifier(column)) return Text();
        if (!names.IsEmpty()) {
            names += u", ";
            marks += u", ";
        }
        names += QuotedIdentifier(column);
        marks += u'?';
    }
    return u"Insert Or Replace Into " + QuotedIdentifier(table) + u" (" + names + u") Values(" + marks + u")";
}

Text DeleteAllRowsSql(const Text& table) {
    if (!IsSafeIdentifier(table)) return Text();
    return u"Delete From " + QuotedIdentifier(table);
}

int TransferContext::InsertOrReplaceRow(DatabaseConnection* data, const Text& table,
                                        const std::vector<Text>& columns, const std::vector<Text>& values,
                                        Text* error) {
    Text sql = InsertOrReplaceSql(table, columns);
    if (sql.IsEmpty()) {
        if (error) *error = u"Invalid table or column name: " + table;
        return 0;
    }
    BoundStatement statement(data, sql);
    // The values are bound to the ? marks in order, so they must line up one for one with the
    // columns.
    if (!statement.Run(values)) {
        if (error) *error = statement.lastError;
        return 0;
    }
    return 1;
}

int TransferContext::DeleteAllRows(DatabaseConnection* data, const Text& table, Text* error) {
    Text sql = DeleteAllRowsSql(table);
    if (sql.IsEmpty()) {
        if (error) *error = u"Invalid table name: " + table;
        return 0;
    }
    BoundStatement statement(data, sql);
    // The statement has no marks, so it runs with an empty value list.
    if (!statement.Run(std::vector<Text>())) {
        if (error) *error = statement.lastError;
        return 0;
    }
    return 1;
}

}  // namespace wc
