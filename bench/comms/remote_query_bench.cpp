// Reading 100,000 rows of 6 columns from a database on the server side
// through the remote-database pool (request "13", one "14" frame per row,
// loopback TCP) beside the server reading the same rows from its SQLite
// file directly: the link should stay within a few times the database's
// own cost.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <string>

#include "comms/link_database_pool.h"
#include "tests/support/sqlite_link_responder.h"
#include "tests/support/temp_root.h"

namespace {

// MakeDatabase builds the SQLite file in a temporary folder, and both benchmarks read that same
// file with kQuery. The remote side starts a responder that serves the file, opens one slot in the
// pool, and in each iteration runs the query and takes the rows back. The direct side steps a
// freshly prepared statement and joins each row's six columns into one string. Both report kRows
// items per iteration, so their per-row figures can be compared.
constexpr int kRows = 100000;
constexpr const char* kQuery = "SELECT ID, CODE, NAME, CITY, PRICE, STAMP FROM ITEMS";

std::string MakeDatabase(const wc::test::TempRoot& root) {
    std::string path = (root.path() / "items.db").string();
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE ITEMS(ID INTEGER, CODE TEXT, NAME TEXT, CITY TEXT, PRICE REAL, STAMP TEXT)",
                 nullptr, nullptr, nullptr);
    // One transaction around every insert, so the file is synced once at the commit instead of
    // once per row.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO ITEMS VALUES(?,?,?,?,?,?)", -1, &insert, nullptr);
    for (int i = 0; i < kRows; ++i) {
        // The codes run from C100000 to C199999; row 0 gets "C100000".
        std::string code = "C" + std::to_string(100000 + i);
        std::string name = "Item number " + std::to_string(i);
        sqlite3_bind_int(insert, 1, i);
        // SQLITE_TRANSIENT makes SQLite copy the text, because code and name are destroyed at the
        // end of each pass.
        sqlite3_bind_text(insert, 2, code.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, i % 2 ? "Porto" : "Lisboa", -1, SQLITE_STATIC);
        // For example, row 3 gets price 0.75.
        sqlite3_bind_double(insert, 5, i * 0.25);
        sqlite3_bind_text(insert, 6, "20261214031500000", -1, SQLITE_STATIC);
        sqlite3_step(insert);
        // Reset lets the one prepared statement be stepped again; each pass rebinds all six
        // values.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

void BM_RemoteRowsThroughPeer(benchmark::State& state) {
    wc::test::TempRoot root;
    // The responder's password must match linkPassword set below, or the open fails.
    wc::test::SqliteLinkResponder server(MakeDatabase(root), u"pw");
    wc::link::LinkDatabasePool pool(u"42");
    wc::RemoteDatabaseParameters parameters;
    parameters.linkPort = server.Port();
    parameters.linkServer = u"127.0.0.1";
    parameters.linkTimeout = 30;
    parameters.linkPassword = u"pw";
    parameters.profileType = 1;
    parameters.databaseName = u"items";
    int slot = -1;
    wc::Text error;
    // A nonzero result means no slot was opened, so the whole benchmark is skipped.
    if (pool.OpenDatabase(&slot, parameters, &error) != 0) {
        state.SkipWithError("no link to the peer");
        return;
    }
    for (auto _ : state) {
        if (pool.ExecuteSql(slot, wc::Text::FromUtf8(kQuery)) != 0) {
            state.SkipWithError("the query failed");
            break;
        }
        std::vector<wc::Text> rows = pool.TakeResultRows(slot);
        benchmark::DoNotOptimize(rows.data());
        if (rows.size() != kRows) state.SkipWithError("rows missing");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    // The pool is closed while the responder still exists, since locals are destroyed in reverse
    // order.
    pool.CloseAll();
}
BENCHMARK(BM_RemoteRowsThroughPeer)->Unit(benchmark::kMillisecond);

// The peer's own part: the same rows read from the file into the texts it
// would send.
void BM_PeerReadsSqliteDirectly(benchmark::State& state) {
    wc::test::TempRoot root;
    std::string path = MakeDatabase(root);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    for (auto _ : state) {
        sqlite3_stmt* statement = nullptr;
        // The statement is prepared inside the loop, so each iteration pays for the prepare, just
        // as each remote iteration runs the query anew.
        sqlite3_prepare_v2(db, kQuery, -1, &statement, nullptr);
        std::vector<std::string> rows;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < 6; ++c) {
                // The separator goes between columns only, and a NULL column adds nothing, so it
                // still leaves an empty field.
                if (c) row += '\x05';
                const unsigned char* value = sqlite3_column_text(statement, c);
                if (value) row += reinterpret_cast<const char*>(value);
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    sqlite3_close(db);
}
BENCHMARK(BM_PeerReadsSqliteDirectly)->Unit(benchmark::kMillisecond);

}  // namespace
