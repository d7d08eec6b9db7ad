// The kept table definitions and the test that they are still current: the
// counts of the definition stamp (data/definition_stamp.h), read without a
// lock or a file access, so the test costs next to nothing on each row write.
#include "data/table_definition_cache.h"

#include <sqlite3.h>

#include <atomic>

#include "data/data_state.h"
#include "data/database_connection.h"
#include "data/definition_stamp.h"

namespace wc {

void TableDefinitionCache::Clear() {
    profiles_.clear();
    columns_.clear();
    keyCounts_.clear();
    writeTexts_.clear();
    lastWriteTexts_.reset();
    ++generation_;
}

void TableDefinitionCache::Refresh(DataState& state) {
    DatabaseConnection* connection = state.ProjectConnection.get();
    sqlite3* db = connection && connection->IsOpen() ? *connection->HandleRef() : nullptr;
    // The counts are read into a buffer kept between calls: a write asks
    // several times per row. The connection's open and its own changed rows
    // count too: it holds its transaction open, so its own changes to the
    // definitions move neither the data version nor the write count, and a
    // reopened connection may get the same handle.
    if (db && SameAsKeptMainOnly(*connection, db, state)) return;
    // Read before the versions: a read lock taken in between makes the next
    // call read the data version again.
    const std::atomic<std::uint64_t>* locks = db ? connection->MainReadLockCounter() : nullptr;
    readLocksKept_ = locks != nullptr;
    if (locks) readLocks_ = locks->load(std::memory_order_acquire);
    readVersions_.clear();
    if (db) AppendDefinitionDataVersions(db, connection->MainWriteCounter(), state.SubProjectAliases, readVersions_);
    const std::uint64_t open = db ? connection->OpenSerial() : 0;
    const std::int64_t ownChanges = db ? sqlite3_total_changes64(db) : 0;
    if (db == handle_ && open == open_ && ownChanges == ownChanges_ && state.SubProjectAliases == aliases_ &&
        readVersions_ == versions_) {
        return;
    }
    Clear();
    handle_ = db;
    open_ = open;
    ownChanges_ = ownChanges;
    aliases_ = state.SubProjectAliases;
    versions_.swap(readVersions_);
}

bool TableDefinitionCache::SameAsKeptMainOnly(const DatabaseConnection& connection, sqlite3* db,
                                              const DataState& state) {
    // The usual project: the main file alone, its write count held by the
    // connection. Its two counts are compared as read, without the buffer;
    // anything else takes the whole comparison.
    const std::atomic<std::uint64_t>* writes = connection.MainWriteCounter();
    if (!writes || db != handle_ || versions_.size() != 2 || !aliases_.IsEmpty() ||
        !state.SubProjectAliases.IsEmpty()) {
        return false;
    }
    if (writes->load(std::memory_order_acquire) != versions_[1] || connection.OpenSerial() != open_ ||
        sqlite3_total_changes64(db) != ownChanges_) {
        return false;
    }
    // The pager's data version moves when the connection begins a read
    // transaction and finds the file changed by another connection, and
    // when it commits a write transaction of its own, which the write count
    // and the changed rows above tell. Without a read transaction begun
    // since the version was last found the kept one, it still is.
    const std::atomic<std::uint64_t>* locks = connection.MainReadLockCounter();
    const std::uint64_t readLocks = locks ? locks->load(std::memory_order_acquire) : 0;
    if (locks && readLocksKept_ && readLocks == readLocks_) return true;
    unsigned version = 0;
    if (sqlite3_file_control(db, nullptr, SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK ||
        version != versions_[0]) {
        return false;
    }
    readLocksKept_ = locks != nullptr;
    readLocks_ = readLocks;
    return true;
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

bool TableDefinitionCache::KeepProfile(const Text& prefix, const Text& table, const DataSourceProfile& profile) {
    if (!profile.local || !profile.password.IsEmpty()) return false;
    profiles_[Key(prefix, table)] = profile;
    return true;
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

std::shared_ptr<const TableDefinitionCache::WriteTexts> TableDefinitionCache::FindWriteTexts(
    const std::u16string& key) const {
    auto found = writeTexts_.find(key);
    if (found == writeTexts_.end()) return nullptr;
    lastWriteTexts_ = found->second;
    return found->second;
}

std::shared_ptr<const TableDefinitionCache::WriteTexts> TableDefinitionCache::KeepWriteTexts(const std::u16string& key,
                                                                                          WriteTexts texts) {
    auto kept = std::make_shared<const WriteTexts>(std::move(texts));
    writeTexts_[key] = kept;
    lastWriteTexts_ = kept;
    return kept;
}

}  // namespace wc
