// Table value tests through the data source of the table.
#include "actions/table_lookup_source.h"

#include <memory>

#include "data/data_source.h"
#include "data/data_state.h"
#include "interpreter/functions/builtin_functions.h"

namespace wc {

namespace {

using builtins::TableLookupSource;
using builtins::TableSqlForm;

// Each table value test gets its own DataSource; a failed open or statement copies the source's
// error text into the caller's error.
class DataSourceLookup final : public TableLookupSource {
public:
    explicit DataSourceLookup(DataState& app) : source_(app) {}
    // The source is closed when the lookup is destroyed, whether or not Open succeeded.
    ~DataSourceLookup() override { source_.Close(); }

    bool Open(const Text& tablePrefix, const Text& table, Text& error) override {
        if (source_.Open(tablePrefix, Text(), table, true)) return true;
        error = source_.errorText;
        return false;
    }

    TableSqlForm SqlForm() const override {
        return TableSqlForm{source_.profile.quoteIdentifiers, source_.profile.noLock,
                            source_.profile.tablePrefix};
    }

    bool FindsRow(const Text& statement, bool& found, Text& error) override {
        if (!source_.Execute(statement)) {
            error = source_.errorText;
            return false;
        }
        // A row counts as found only when MoveFirst succeeds and the cursor is not at the end; a
        // failed Execute returns false and leaves found unchanged.
        found = source_.MoveFirst() && !source_.IsEof();
        return true;
    }

private:
    DataSource source_;
};

}  // namespace

void InstallDataSourceLookup() {
    // The factory builds a fresh DataSourceLookup on the given state each time a lookup source is
    // asked for.
    builtins::SetTableLookupSourceFactory(
        [](InterpreterState& app) { return std::make_unique<DataSourceLookup>(app); });
}

}  // namespace wc
