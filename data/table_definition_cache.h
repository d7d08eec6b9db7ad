// What the row writes read from the project definition on every run, kept
// between runs: the data-source profile of a table, the type, key flag and
// pattern of its columns, its number of key columns, and the "?" statement
// texts of a record written to a list of its columns. Everything kept is
// forgotten as soon as the definition database or an attached sub-project
// changes, whether through the project's own connection or another one of
// this process, and when the project connection or its sub-project list is
// replaced. (A change written by another process is not seen; the client is
// the only program that writes a project it has open.)
//
// Only local profiles without a password are kept: a remote profile carries
// its link's password and is read again each time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "data/data_source.h"
#include "platform/text.h"

struct sqlite3;

namespace wc {

class DataState;
class DatabaseConnection;

class TableDefinitionCache {
public:
    // One column of a table as the definition gives it.
    struct Column {
        int type = 0;      // TBCTYP
        bool key = false;  // TBCKEY = 1
        Text pattern;      // TBCIMK
    };

    // Forgets everything when the definition changed since the last call.
    // Runs no statement and takes no lock.
    void Refresh(DataState& state);
    void Clear();
    // Counts the times everything kept was forgotten (never 0): what a caller
    // read under one generation holds while Refresh leaves it the same.
    std::uint64_t Generation() const { return generation_; }

    // Null when the profile of the table (opened with the prefix) is not
    // kept.
    const DataSourceProfile* FindProfile(const Text& prefix, const Text& table) const;
    // False when the profile is not one that is kept.
    bool KeepProfile(const Text& prefix, const Text& table, const DataSourceProfile& profile);

    // Null when not kept; a kept empty optional says the table has no such
    // column.
    const std::optional<Column>* FindColumn(const Text& table, const Text& column) const;
    void KeepColumn(const Text& table, const Text& column, std::optional<Column> definition);

    // -1 when not kept.
    int FindKeyCount(const Text& table) const;
    void KeepKeyCount(const Text& table, int count);

    // The "?" texts of a record written to a list of columns of a table, the
    // whole statements a write runs with them, and the definition of each
    // column in the order of the list; a write that finds them only gathers
    // its values.
    struct WriteTexts {
        Text insertHead;
        Text valuesBound;
        Text updateBound;
        Text keyBound;
        Text insert;     // the insert head and values, closed
        Text update;     // the update with its key condition
        Text remove;     // the delete of the row with the key
        Text keyLookUp;  // whether a row with the key exists
        std::vector<Column> columns;
        int keyColumns = 0;
        // What the texts were made for: the target, how it names things,
        // and the column of each writing control in the page's order. A
        // write to the same target from the same columns takes the texts
        // last found (LastWriteTexts) after comparing these, without
        // building the key.
        Text prefix;
        Text table;
        bool quote = true;
        bool keepsSyncFlag = true;
        std::vector<Text> columnNames;
        // The statements the data connection keeps for insert, update,
        // remove and keyLookUp, found on their first run.
        mutable KeptStatementRef insertStatement;
        mutable KeptStatementRef updateStatement;
        mutable KeptStatementRef removeStatement;
        mutable KeptStatementRef keyLookUpStatement;
    };
    // Null when not kept. The key names the target and its column list. A
    // write holds the texts it found while it runs, even when the cache
    // forgets them meanwhile.
    std::shared_ptr<const WriteTexts> FindWriteTexts(const std::u16string& key) const;
    std::shared_ptr<const WriteTexts> KeepWriteTexts(const std::u16string& key, WriteTexts texts);
    // The texts the last FindWriteTexts found or KeepWriteTexts kept; null
    // after the cache forgot them.
    const std::shared_ptr<const WriteTexts>& LastWriteTexts() const { return lastWriteTexts_; }

private:
    // The key of two names, built in a buffer kept for look-ups (a row write
    // looks several up per row).
    const std::u16string& Key(const Text& first, const Text& second) const;
    // Whether the counts of a project with no sub-projects are still the
    // kept ones, read without building the list of counts (Refresh runs on
    // every row write); false also when the project is of another shape.
    bool SameAsKeptMainOnly(const DatabaseConnection& connection, sqlite3* db, const DataState& state);

    std::unordered_map<std::u16string, DataSourceProfile> profiles_;
    std::unordered_map<std::u16string, std::optional<Column>> columns_;
    std::unordered_map<std::u16string, int> keyCounts_;
    std::unordered_map<std::u16string, std::shared_ptr<const WriteTexts>> writeTexts_;
    mutable std::shared_ptr<const WriteTexts> lastWriteTexts_;
    std::uint64_t generation_ = 1;
    // What the kept entries were read under.
    sqlite3* handle_ = nullptr;
    std::uint64_t open_ = 0;
    std::int64_t ownChanges_ = 0;
    Text aliases_;
    std::vector<std::uint64_t> versions_;
    std::vector<std::uint64_t> readVersions_;
    // The main file's count of read locks (DatabaseConnection::
    // MainReadLockCounter) when its data version was last found the kept
    // one; readLocksKept_ false when there is none to go by.
    std::uint64_t readLocks_ = 0;
    bool readLocksKept_ = false;
    mutable std::u16string key_;
};

}  // namespace wc
