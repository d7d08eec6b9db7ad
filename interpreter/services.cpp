// Defaults and installation of the interpreter's outside services.
#include "interpreter/services.h"

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "data/data_state.h"
#include "data/query.h"
#include "foundation/numbers.h"
#include "platform/device_fs.h"
#include "platform/message_box.h"
#include "platform/ui/ui_thread.h"

namespace wc {

namespace {

// The window layer's user-interface thread.
class WindowLayerUiThread final : public UiThread {
public:
    // The default UI thread, which passes both calls on to the window layer.
    bool IsCurrent() const override { return ui::IsUiThread(); }
    void Post(std::function<void()> task) override { ui::PostToUiThread(std::move(task)); }
};

// Atomics let services be installed and read from different threads without a lock; null selects
// the default.
std::atomic<UiThread*> installedUiThread{nullptr};
std::atomic<ProjectTableReader*> installedReader{nullptr};

std::mutex cardsMutex;
// Read and replaced only under cardsMutex.
std::function<std::vector<StorageCard>()> cardEnumerator;

// Messages of the interpreter show under the program's name.
void ShowOkBox(const Text& message) { ShowMessageBox(message, Text(u"WClient"), kMbOk); }

// Reads the project tables through the project connection of a state.
class ProjectConnectionReader final : public ProjectTableReader {
public:
    // Atomic because InstallProjectConnectionReader can swap the state while a select runs. A null
    // state gives the query a null connection.
    std::atomic<DataState*> app{nullptr};

    bool Select(const Text& statement, std::vector<std::vector<Text>>& rows, Text& error) override {
        // Cleared before executing, so a failed select never leaves stale rows for the caller.
        rows.clear();
        DataState* state = app.load();
        Query query(state ? state->ProjectConnection.get() : nullptr);
        if (!query.Execute(statement, true)) {
            error = query.lastError;
            return false;
        }
        for (bool more = query.MoveFirst(); more; more = query.MoveNext()) {
            std::vector<Text>& row = rows.emplace_back();
            row.reserve(static_cast<std::size_t>(query.ColumnCount()));
            for (int column = 0; column < query.ColumnCount(); ++column) {
                row.push_back(query.GetFieldText(column));
            }
        }
        return true;
    }

    // Walks the result's cell table (its first row names the columns)
    // without making texts of the cells.
    bool SelectRows(const Text& statement, const std::function<void(const ProjectRow&)>& row,
                    Text& error) override {
        DataState* state = app.load();
        Query query(state ? state->ProjectConnection.get() : nullptr);
        if (!query.Execute(statement, true)) {
            error = query.lastError;
            return false;
        }
        const int columns = query.ColumnCount();
        const int count = query.RowCount();
        // The detached cell table is freed by FreeResultCells when the scope ends, even if the
        // callback throws. Row 0 holds the column names, so data row r starts at r*columns.
        // Example: with 2 columns, row 1 starts at offset 2 and row 3 at offset 6.
        std::unique_ptr<char*, void (*)(ResultCells)> cells(query.DetachResult(), FreeResultCells);
        for (int r = 1; cells && r <= count; ++r) {
            row(ProjectRow(cells.get() + static_cast<std::ptrdiff_t>(r) * columns, columns));
        }
        return true;
    }

    std::optional<DefinitionStamp> Stamp() override {
        DataState* state = app.load();
        if (!state) return std::nullopt;
        return ReadDefinitionStamp(*state);
    }
};

}  // namespace

Text ProjectRow::TextAt(int column) const {
    // An out-of-range column or a null cell gives an empty text.
    if (column < 0 || column >= count_ || !cells_[column]) return Text();
    return Text::FromUtf8(cells_[column]);
}

int ProjectRow::IntAt(int column) const { return TextToInt(TextAt(column)); }

// A fallback that builds UTF-8 copies of each row. The pointers are valid only during that row's
// callback, since the copies are cleared for the next row.
bool ProjectTableReader::SelectRows(const Text& statement, const std::function<void(const ProjectRow&)>& row,
                                    Text& error) {
    std::vector<std::vector<Text>> rows;
    if (!Select(statement, rows, error)) return false;
    std::vector<std::string> cells;
    std::vector<const char*> pointers;
    for (const std::vector<Text>& texts : rows) {
        cells.clear();
        pointers.clear();
        for (const Text& text : texts) cells.push_back(text.ToUtf8());
        for (const std::string& cell : cells) pointers.push_back(cell.c_str());
        row(ProjectRow(pointers.data(), static_cast<int>(pointers.size())));
    }
    return true;
}

UiThread& GetUiThread() {
    // An installed UI thread takes precedence over the window layer's.
    static WindowLayerUiThread windowLayer;
    UiThread* t = installedUiThread.load();
    return t ? *t : windowLayer;
}

void SetUiThread(UiThread* thread) { installedUiThread.store(thread); }

void ShowInterpreterMessage(const Text& message) {
    UiThread& ui = GetUiThread();
    // On the UI thread the box is shown directly. Otherwise a copy of the message is posted, and
    // the call returns without waiting.
    if (ui.IsCurrent()) {
        ShowOkBox(message);
        return;
    }
    ui.Post([message] { ShowOkBox(message); });
}

void SetProjectTableReader(ProjectTableReader* reader) { installedReader.store(reader); }
ProjectTableReader* GetProjectTableReader() { return installedReader.load(); }

void InstallProjectConnectionReader(DataState* app) {
    // The single static reader is repointed at each install. A null state uninstalls it, and
    // lookups then report -1.
    static ProjectConnectionReader reader;
    reader.app.store(app);
    SetProjectTableReader(app ? &reader : nullptr);
}

void SetStorageCardEnumerator(std::function<std::vector<StorageCard>()> enumerator) {
    std::lock_guard<std::mutex> lock(cardsMutex);
    cardEnumerator = std::move(enumerator);
}

std::vector<StorageCard> EnumerateStorageCards() {
    {
        std::lock_guard<std::mutex> lock(cardsMutex);
        if (cardEnumerator) return cardEnumerator();
    }
    std::error_code ec;
    if (std::filesystem::is_directory(ToHostPath(Text(u"\\Storage Card")), ec)) {
        return {StorageCard{Text(u"\\Storage Card"), false}};
    }
    return {};
}

}  // namespace wc
