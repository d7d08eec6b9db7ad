// The services the interpreter reaches outside itself: the user-interface
// thread (where message boxes and action lists run), the message box, the
// project definition tables and the device's storage cards. Each has the
// client's own implementation as its default or installer; tests replace
// them with fakes.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "data/definition_stamp.h"
#include "platform/text.h"

namespace wc {

class DataState;

// The thread that owns forms, variable stores and the interpreter.
class UiThread {
public:
    virtual ~UiThread() = default;
    virtual bool IsCurrent() const = 0;
    // Queues a task to run on the user-interface thread; never blocks. A task
    // that can never run is destroyed unrun.
    virtual void Post(std::function<void()> task) = 0;
};

// The installed thread, by default the window layer's user-interface thread
// (platform/ui/ui_thread.h).
UiThread& GetUiThread();
// Installs a user-interface thread (null restores the default). The caller
// keeps it alive.
void SetUiThread(UiThread* thread);

// Shows a message in the modal message box with an OK button of the
// evaluators and the list reader: at once on the user-interface thread,
// posted to it from any other thread (the caller goes on without waiting).
void ShowInterpreterMessage(const Text& message);

// One row of a select as a reader walks its result: the cells as SQLite
// gives them (UTF-8, null for NULL), valid only while the row is handed over.
class ProjectRow {
public:
    ProjectRow(const char* const* cells, int count) : cells_(cells), count_(count) {}
    int ColumnCount() const { return count_; }
    // The cell as a text; "" for NULL and beyond the columns.
    Text TextAt(int column) const;
    // The cell as TextToInt reads it.
    int IntAt(int column) const;

private:
    const char* const* cells_;
    int count_;
};

// The rows of a statement on the project definition tables.
class ProjectTableReader {
public:
    virtual ~ProjectTableReader() = default;
    // Runs a select and reads every row; false with the reason when the
    // statement fails.
    virtual bool Select(const Text& statement, std::vector<std::vector<Text>>& rows,
                        Text& error) = 0;
    // Runs a select and hands its rows to `row` one after the other, so a
    // caller builds its own records without a table of texts in between.
    // False with the reason when the statement fails (no row is handed
    // over then). By default through Select.
    virtual bool SelectRows(const Text& statement, const std::function<void(const ProjectRow&)>& row,
                            Text& error);
    // The state of the definition tables now: two equal stamps mean nothing
    // in them changed in between. Nothing when the reader cannot tell, and
    // then whatever was read from it is read again.
    virtual std::optional<DefinitionStamp> Stamp() { return std::nullopt; }
};

// Installs the reader of the open project's definition database (null when
// no project is open). The caller keeps it alive.
void SetProjectTableReader(ProjectTableReader* reader);
ProjectTableReader* GetProjectTableReader();

// Installs the client's reader: each statement runs through a Query on the
// project connection that the state holds at that moment, so a project opened
// or closed later is seen; without one every statement fails. The project
// loop installs it for as long as it runs; null removes it.
void InstallProjectConnectionReader(DataState* app);

// One storage card of the device: its folder as a device path, and whether
// the system marks it as its own (such a card is taken only when no other is).
struct StorageCard {
    Text name;
    bool systemAttribute = false;
};

// Installs the enumeration of storage cards (null restores the default: the
// folder "\Storage Card" when the device root holds it).
void SetStorageCardEnumerator(std::function<std::vector<StorageCard>()> enumerator);
std::vector<StorageCard> EnumerateStorageCards();

}  // namespace wc
