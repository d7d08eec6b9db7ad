// Whether the project definition may have changed since a reader last read
// it, answered without a statement or a lock. The counts that move with a
// change to a definition database (main and each linked sub-project):
//  - the pager's data version: write transactions this connection
//    committed, and changes of other connections it has seen;
//  - the file's write count kept by the encrypting VFS: write transactions
//    ended by any connection of this process;
// and, for the connection itself, which open of it this is and how many rows
// it has changed (the project's connection holds one exclusive transaction
// for as long as it is open, so its own changes are never committed while
// it reads them). A change written by another process while the connection
// holds no lock is not seen.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/text.h"

struct sqlite3;

namespace wc {

class DataState;

// The counts of every definition database on the connection, main first,
// two per database; a database that cannot be asked gives counts no earlier
// or later call gives, so it counts as changed every time.
std::vector<std::uint64_t> DefinitionDataVersions(sqlite3* db, const Text& aliases);
// The same counts appended to a buffer the caller keeps.
void AppendDefinitionDataVersions(sqlite3* db, const Text& aliases, std::vector<std::uint64_t>& versions);
// The same, with the main file's write count read from its counter when the
// connection holds one (DatabaseConnection::MainWriteCounter).
void AppendDefinitionDataVersions(sqlite3* db, const std::atomic<std::uint64_t>* mainWrites, const Text& aliases,
                                  std::vector<std::uint64_t>& versions);

struct DefinitionStamp {
    std::uint64_t connectionOpen = 0;  // DatabaseConnection::OpenSerial
    Text aliases;                      // the linked sub-projects
    std::vector<std::uint64_t> versions;
    std::int64_t ownChanges = 0;       // rows the connection has changed

    bool operator==(const DefinitionStamp&) const = default;
};

// The stamp of the state's project connection as it is now; without an open
// connection a stamp equal to no other.
DefinitionStamp ReadDefinitionStamp(DataState& state);

}  // namespace wc
