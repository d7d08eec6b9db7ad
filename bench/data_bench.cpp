// Reading 100,000 rows: Query into a ResultTable against a bare
// sqlite3_get_table on the same file, for a plain and a keyed file. The bare
// reads go through the encrypting VFS (a keyed file cannot be read without
// it); one more runs on SQLite's own VFS to show what the VFS costs a plain file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "data/crypt_vfs.h"
#include "data/database_connection.h"
#include "data/query.h"
#include "data/result_table.h"
#include "platform/device_fs.h"

namespace {

// Builds a plain and a keyed database once in a temporary folder, each with 100,000 rows, then
// times reading every row back in three ways. BenchFiles creates the files on first use, so each
// benchmark calls it before opening a connection. Query with ResultTable reads through the
// library's own connection. RawGetTable reads with sqlite3_get_table, and each iteration checks
// the row count against kRows.
constexpr int kRows = 100000;
constexpr const char* kSelect = "Select A, B, C From T";

struct Files {
    Files() {
        // mkdtemp rewrites the trailing XXXXXX in place, so it is handed the string's writable
        // buffer.
        std::string pattern = (std::filesystem::temp_directory_path() / "wclient-bench-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        // The device root is set before Create, so the backslash paths below resolve inside this
        // folder.
        wc::SetDeviceRoot(folder);
        Create(u"\\plain.db", u"");
        Create(u"\\keyed.db", u"bench key");
    }
    ~Files() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    static void Create(const wc::Text& path, const wc::Text& key) {
        wc::DatabaseConnection connection;
        connection.Open(path, key, 1000, false);
        wc::Query query(&connection);
        query.Execute(u"Create Table T(A Integer Primary Key, B Text, C Real)");
        query.Execute(
            u"Insert Into T(B, C) "
            u"With Recursive N(I) As (Select 1 Union All Select I + 1 From N Where I < 100000) "
            u"Select 'Article ' || I || ' ' || substr(hex(randomblob(8)), 1, 10), I * 0.25 From N");
    }

    std::filesystem::path folder;
};

Files& BenchFiles() {
    // A function-local static builds the files on the first call only, and its destructor removes
    // the folder at program exit.
    static Files files;
    return files;
}

const wc::Text& PathOf(int keyed) {
    static const wc::Text plain = u"\\plain.db";
    static const wc::Text keyedPath = u"\\keyed.db";
    return keyed ? keyedPath : plain;
}

void BM_QueryIntoResultTable(benchmark::State& state) {
    BenchFiles();
    int keyed = static_cast<int>(state.range(0));
    wc::DatabaseConnection connection;
    connection.Open(PathOf(keyed), keyed ? u"bench key" : u"", 1000, false);
    for (auto _ : state) {
        wc::Query query(&connection);
        query.Execute(wc::Text::FromAscii(kSelect));
        wc::ResultTable table;
        table.TakeLocal(query);
        if (table.rowCount != kRows) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(table.cells);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_QueryIntoResultTable)->ArgName("keyed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void RawGetTable(benchmark::State& state, const char* vfs, int keyed) {
    BenchFiles();
    std::string path = wc::ToHostPath(PathOf(keyed)).string();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, vfs);
    // 9 is the byte length of "bench key", which must match the key Create used.
    if (keyed) wc::db::KeyDatabase(db, nullptr, "bench key", 9);
    for (auto _ : state) {
        char** cells = nullptr;
        int rows = 0;
        int columns = 0;
        sqlite3_get_table(db, kSelect, &cells, &rows, &columns, nullptr);
        if (rows != kRows) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(cells);
        // Freeing the table inside the loop keeps memory flat across iterations.
        sqlite3_free_table(cells);
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RawGetTable(benchmark::State& state) {
    RawGetTable(state, wc::db::CryptVfsName(), static_cast<int>(state.range(0)));
}
BENCHMARK(BM_RawGetTable)->ArgName("keyed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A null VFS name selects SQLite's default VFS.
void BM_RawGetTableSqliteVfs(benchmark::State& state) { RawGetTable(state, nullptr, 0); }
BENCHMARK(BM_RawGetTableSqliteVfs)->Unit(benchmark::kMillisecond);

}  // namespace
