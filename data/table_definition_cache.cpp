// The kept table definitions and the test that they are still current. Two
// counts move with every change to a definition database: the pager's data
// version (changes this connection made or has read) and the file's write
// count kept by the encrypting VFS (write transactions ended by any
// connection of the process). Neither takes a lock or reads the file, so the
// test costs next to nothing on each row write.
#include "data/table_definition_cache.h"

#include <sqlite3.h>

#include <string>

#include "data/crypt_vfs.h"
#include "data/data_state.h"
#include "data/sql_text.h"
#include "foundation/tokenizers.h"

namespace wc {

namespace {

// The counts of every definition database on the connection, main first; a
// database that cannot be asked counts as changed every time.
void ReadDataVersions(sqlite3* db, const Text& aliases, std::vector<std::uint64_t>& versions) {
    versions.clear();
    auto add = [&](const char* schema) {
        static std::uint64_t unknown = 0;
        unsigned version = 0;
        std::uint64_t writes = 0;
        if (sqlite3_file_control(db, schema, SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK ||
            !db::DatabaseWriteCount(db, schema, &writes)) {
            versions.push_back(++unknown);
            versions.push_back(0);
            return;
        }
        versions.push_back(version);
        versions.push_back(writes);
    };
    add("main");
    if (aliases.IsEmpty()) return;
    StringTokenizer names(aliases, u';');
    while (names.HasMoreTokens()) {
        Text alias = names.NextToken();
        if (alias.IsEmpty() || !IsSafeIdentifier(alias)) continue;
        add(alias.ToUtf8().c_str());
    }
}

}  // namespace

void TableDefinitionCache::Clear() {
    profiles_.clear();
    columns_.clear();
    keyCounts_.clear();
}

void TableDefinitionCache::Refresh(DataState& state) {
    sqlite3* db = state.ProjectConnection ? *state.ProjectConnection->HandleRef() : nullptr;
    // The counts are read into a buffer kept between calls: a write asks
    // several times per row.
    readVersions_.clear();
    if (db) ReadDataVersions(db, state.SubProjectAliases, readVersions_);
    if (db == handle_ && state.SubProjectAliases == aliases_ && readVersions_ == versions_) return;
    Clear();
    handle_ = db;
    aliases_ = state.SubProjectAliases;
    versions_.swap(readVersions_);
}

const std::u16string& TableDefinitionCache::Key(const Text& first, const Text& second) const {
    key_.assign(first.str());
    key_ += u'\u0001';
    key_ += second.str();
    return key_;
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
