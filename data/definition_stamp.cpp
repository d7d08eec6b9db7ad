// The stamp of the project definition: counters SQLite and the encrypting
// VFS keep anyway, read without a lock or a file access.
#include "data/definition_stamp.h"

#include <sqlite3.h>

#include <atomic>

#include "data/crypt_vfs.h"
#include "data/data_state.h"
#include "data/sql_text.h"
#include "foundation/tokenizers.h"

namespace wc {

namespace {

// A count no stamp had before: what stands for a count that cannot be read.
std::uint64_t NeverSeen() {
    static std::atomic<std::uint64_t> unknown{0};
    return ++unknown;
}

}  // namespace

std::vector<std::uint64_t> DefinitionDataVersions(sqlite3* db, const Text& aliases) {
    std::vector<std::uint64_t> versions;
    AppendDefinitionDataVersions(db, aliases, versions);
    return versions;
}

void AppendDefinitionDataVersions(sqlite3* db, const Text& aliases, std::vector<std::uint64_t>& versions) {
    AppendDefinitionDataVersions(db, nullptr, aliases, versions);
}

void AppendDefinitionDataVersions(sqlite3* db, const std::atomic<std::uint64_t>* mainWrites, const Text& aliases,
                                  std::vector<std::uint64_t>& versions) {
    auto add = [&](const char* schema, const std::atomic<std::uint64_t>* counter) {
        unsigned version = 0;
        std::uint64_t writes = 0;
        const bool read = sqlite3_file_control(db, schema, SQLITE_FCNTL_DATA_VERSION, &version) == SQLITE_OK &&
                          (counter ? (writes = counter->load(std::memory_order_acquire), true)
                                   : db::DatabaseWriteCount(db, schema, &writes));
        if (!read) {
            versions.push_back(NeverSeen());
            versions.push_back(0);
            return;
        }
        versions.push_back(version);
        versions.push_back(writes);
    };
    // A null name is the main database to SQLite, found without comparing
    // names: the stamp is read on every row write.
    add(nullptr, mainWrites);
    if (aliases.IsEmpty()) return;
    StringTokenizer names(aliases, u';');
    while (names.HasMoreTokens()) {
        Text alias = names.NextToken();
        if (alias.IsEmpty() || !IsSafeIdentifier(alias)) continue;
        // An alias may be attached to another file later under the same
        // name, so its count is asked of the file attached now.
        add(alias.ToUtf8().c_str(), nullptr);
    }
}

DefinitionStamp ReadDefinitionStamp(DataState& state) {
    DefinitionStamp stamp;
    DatabaseConnection* connection = state.ProjectConnection.get();
    sqlite3* db = connection && connection->IsOpen() ? *connection->HandleRef() : nullptr;
    if (!db) {
        stamp.versions.push_back(NeverSeen());
        return stamp;
    }
    stamp.connectionOpen = connection->OpenSerial();
    stamp.aliases = state.SubProjectAliases;
    AppendDefinitionDataVersions(db, connection->MainWriteCounter(), state.SubProjectAliases, stamp.versions);
    stamp.ownChanges = sqlite3_total_changes64(db);
    return stamp;
}

}  // namespace wc
