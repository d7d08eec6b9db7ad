// The kept table definitions and the test that they are still current. Two
// counts move with every change to a definition database: the pager's data
// version (changes this connection made or has read) and the file's write
// count kept by the encrypting VFS (write transactions ended by any
// connection of the process). Neither takes a lock or reads the file, so the
// test costs next to nothing on each row write.
#include "data/table_definition_cache.h"

#include <sqlite3.h>

#include "data/data_state.h"
#include "data/definition_stamp.h"

namespace wc {

void TableDefinitionCache::Clear() {
    profiles_.clear();
    columns_.clear();
    keyCounts_.clear();
}

void TableDefinitionCache::Refresh(DataState& state) {
    sqlite3* db = state.ProjectConnection ? *state.ProjectConnection->HandleRef() : nullptr;
    std::vector<std::uint64_t> versions = db ? DefinitionDataVersions(db, state.SubProjectAliases) : std::vector<std::uint64_t>();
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
