// The kept table definitions and the test that they are still current. The
// pager's data version of a database moves with every change to its file,
// made on this connection or committed by another one; one version is read
// for the definition database and one for each attached sub-project.
#include "data/table_definition_cache.h"

#include <sqlite3.h>

#include <string>

#include "data/data_state.h"
#include "data/sql_text.h"
#include "foundation/tokenizers.h"

namespace wc {

namespace {

// The data version of every definition database on the connection, main
// first; a database that cannot be asked counts as changed every time.
std::vector<unsigned> DataVersions(sqlite3* db, const Text& aliases, bool readFirst) {
    // A commit by another connection reaches the pager's version only when
    // this connection next reads; the pragma is that read.
    if (readFirst) {
        sqlite3_stmt* read = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &read, nullptr) == SQLITE_OK) sqlite3_step(read);
        sqlite3_finalize(read);
    }
    std::vector<unsigned> versions;
    auto add = [&](const char* schema) {
        unsigned version = 0;
        if (sqlite3_file_control(db, schema, SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK) {
            static unsigned unknown = 0;
            version = ++unknown;
        }
        versions.push_back(version);
    };
    add("main");
    StringTokenizer names(aliases, u';');
    while (names.HasMoreTokens()) {
        Text alias = names.NextToken();
        if (alias.IsEmpty() || !IsSafeIdentifier(alias)) continue;
        add(alias.ToUtf8().c_str());
    }
    return versions;
}

}  // namespace

void TableDefinitionCache::Clear() {
    profiles_.clear();
    columns_.clear();
    keyCounts_.clear();
}

void TableDefinitionCache::Refresh(DataState& state, bool otherConnections) {
    sqlite3* db = state.ProjectConnection ? *state.ProjectConnection->HandleRef() : nullptr;
    std::vector<unsigned> versions = db ? DataVersions(db, state.SubProjectAliases, otherConnections) : std::vector<unsigned>();
    if (db == handle_ && state.SubProjectAliases == aliases_ && versions == versions_) return;
    Clear();
    handle_ = db;
    aliases_ = state.SubProjectAliases;
    versions_ = std::move(versions);
}

std::u16string TableDefinitionCache::Key(const Text& first, const Text& second) {
    std::u16string key = first.str();
    key += u'\u0001';
    key += second.str();
    return key;
}

const DataSourceProfile* TableDefinitionCache::FindProfile(const Text& prefix, const Text& table) const {
    auto found = profiles_.find(Key(prefix, table));
    return found == profiles_.end() ? nullptr : &found->second;
}

void TableDefinitionCache::KeepProfile(const Text& prefix, const Text& table, const DataSourceProfile& profile) {
    if (!profile.local || !profile.password.IsEmpty()) return;
    profiles_[Key(prefix, table)] = profile;
}

const std::optional<TableDefinitionCache::Column>* TableDefinitionCache::FindColumn(const Text& table,
                                                                                  const Text& column) const {
    auto found = columns_.find(Key(table, column));
    return found == columns_.end() ? nullptr : &found->second;
}

void TableDefinitionCache::KeepColumn(const Text& table, const Text& column, std::optional<Column> definition) {
    columns_[Key(table, column)] = std::move(definition);
}

int TableDefinitionCache::FindKeyCount(const Text& table) const {
    auto found = keyCounts_.find(table.str());
    return found == keyCounts_.end() ? -1 : found->second;
}

void TableDefinitionCache::KeepKeyCount(const Text& table, int count) { keyCounts_[table.str()] = count; }

}  // namespace wc
