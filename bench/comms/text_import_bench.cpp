// 100,000 delimited records imported into a local table by action 245,
// beside the sqlite3 program's own ".import" of the same file into a table
// of the same columns: the import should cost at most about twice what
// SQLite's own loader does.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "comms/exchange/structure_exchange.h"
#include "data/query.h"
#include "interpreter/action_call_reader.h"
#include "interpreter/interpreter_state.h"
#include "tests/support/minimal_form.h"
#include "tests/support/temp_root.h"

namespace {

using namespace wc;

// WriteRecords writes the delimited file that both benchmarks load. The action side opens a
// minimal state with project tables MFTAB and MFODB and a data table CLIENTS, then builds action
// 245's parameters by joining pieces with \x02. In each iteration it empties CLIENTS outside the
// timing and runs ImportTextFileToTable through a new ActionCallReader. The anchor recreates its
// database and table outside the timing, then times the sqlite3 program's .import run through the
// shell. Both count kRecords items per iteration.
constexpr int kRecords = 100000;

using BenchState = test::MinimalState;
using BenchForm = test::MinimalForm;

void WriteRecords(const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < kRecords; ++i) {
        // For example, i = 9005 writes "C1009005;Customer number 9005;5,5".
        out << "C" << (1000000 + i) << ";Customer number " << i << ";" << (i % 9000) << "," << (i % 100) << "\n";
    }
}

void Run(DatabaseConnection& connection, const Text& sql) {
    Query query(&connection);
    query.Execute(sql);
}

void BM_DelimitedImportAction(benchmark::State& state) {
    test::TempRoot root;
    WriteRecords(root.path() / "in.txt");
    BenchState app;
    app.ProjectConnection = std::make_unique<DatabaseConnection>();
    app.ProjectConnection->Open(u"\\Bench.WPR", u"", 1000, false);
    Run(*app.ProjectConnection, u"Create Table MFTAB(TABTAB Text, TABIDP Integer)");
    Run(*app.ProjectConnection,
        u"Create Table MFODB(ODBIDP Integer, ODBNOM Text, ODBTYP Text, ODBODB Text, ODBDBN Text, ODBOUS Text, "
        u"ODBOPW Text, ODBOLP Text, ODBPRT Text, ODBCST Text, ODBNUM Text, ODBLTM Text, ODBRTM Text, ODBUAQ Text, "
        u"ODBNLO Text, ODBPRF Text, ODBPTH Text)");
    app.DataConnection = std::make_unique<DatabaseConnection>();
    app.DataConnection->Open(u"\\Bench.WDB", u"", 1000, false);
    Run(*app.DataConnection, u"Create Table CLIENTS(M_SYN Text, CODE Text, NAME Text, CREDIT Real)");
    BenchForm form(app);
    ActionError error;
    EventContext context;
    context.error = &error;
    // Each column entry of the last piece has its fields split by \x05, and the entries are split
    // by \x04.
    Text pieces[] = {u"\"\\in.txt\"", u"TBL(CLIENTS)", u"", u"\"<10>\"", u"\";\"", u"\",\"", u"0", u"0",
                     u"COL(CODE)\x05" u"1\x05-1\x05" u"0\x05" u"0\x05" u"1\x04"
                     u"COL(NAME)\x05" u"1\x05-1\x05" u"0\x05" u"0\x05" u"1\x04"
                     u"COL(CREDIT)\x05" u"2\x05-1\x05" u"1\x05" u"0\x05" u"2"};
    Text parameters;
    // The separator is added before every piece but the first, so the empty third piece still
    // keeps its position. This works only because the first piece is not empty.
    for (const Text& piece : pieces) parameters += (parameters.IsEmpty() ? Text() : Text(u"\x02")) + piece;
    ActionCall call{245, parameters, &context};
    static const ActionArgs args;
    for (auto _ : state) {
        // The table is emptied outside the timing, so each import starts from an empty table.
        state.PauseTiming();
        Run(*app.DataConnection, u"Delete From CLIENTS");
        state.ResumeTiming();
        ActionCallReader reader(form, call, args);
        ImportTextFileToTable(reader);
        // The action reports failure through the shared context's error, and the first failure
        // skips the run.
        if (error.code != 0) {
            state.SkipWithError(error.message.ToUtf8().c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
// MeasureProcessCPUTime counts the processor time of all the process's threads, while UseRealTime
// makes the reported time the wall clock.
BENCHMARK(BM_DelimitedImportAction)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The anchor: the sqlite3 program loads the same file by itself.
void BM_SqliteDotImport(benchmark::State& state) {
    test::TempRoot root;
    std::filesystem::path file = root.path() / "in.txt";
    std::filesystem::path database = root.path() / "anchor.db";
    WriteRecords(file);
    // Rows end at the line feed, sqlite3's own row separator.
    std::string command = "sqlite3 '" + database.string() + "' '.separator ;' \".import '" + file.string() +
                          "' CLIENTS\"";
    for (auto _ : state) {
        state.PauseTiming();
        // The file is removed so each iteration creates a fresh database and table, untimed. The
        // table has three columns, one for each field of a line.
        std::filesystem::remove(database);
        std::system(("sqlite3 '" + database.string() +
                     "' 'Create Table CLIENTS(CODE Text, NAME Text, CREDIT Real)'").c_str());
        state.ResumeTiming();
        // std::system returns nonzero when sqlite3 fails or the shell cannot run it.
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("sqlite3 .import failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
// The loading runs in a child process, which the process's own processor clock does not include,
// so only real time is reported.
BENCHMARK(BM_SqliteDotImport)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
