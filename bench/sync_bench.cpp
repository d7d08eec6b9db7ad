// Synchronisation data at 100,000 rows: exporting changed rows to a .WDF and
// compressing it with LZMA (as the run by files does, while it is written), against the sqlite3 shell's export of the same
// rows piped through `xz --format=lzma -1`; applying a received file of the
// same rows, against raw prepared inserts in one transaction. The paired
// figures run both sides interleaved and print their ratios.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data/bound_statement.h"
#include "data/database_connection.h"
#include "data/query.h"
#include "foundation/file_compression.h"
#include "platform/device_fs.h"
#include "sync/project_tables.h"
#include "sync/sync_data_file.h"
#include "sync/sync_file_import.h"

namespace {

constexpr int kRows = 100000;

void Run(wc::DatabaseConnection& connection, const wc::Text& sql) {
    wc::Query query(&connection);
    if (!query.Execute(sql)) std::fprintf(stderr, "%s\n", query.lastError.ToUtf8().c_str());
}

struct Project {
    Project() {
        std::string pattern = (std::filesystem::temp_directory_path() / "wclient-syncbench-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        wc::SetDeviceRoot(folder);
        std::filesystem::create_directories(folder / "ToPC");
        std::filesystem::create_directories(folder / "ToPDA");
        definition.Open(u"\\p.WPR", wc::Text(), 1000, false);
        Run(definition, u"Create Table MFTAB (TABIDO INTEGER, TABTAB TEXT, TABIDP INTEGER, TABSYN TEXT)");
        Run(definition,
            u"Create Table MFTBC (TBCIDO INTEGER, TBCCOL TEXT, TBCTYP INTEGER, TBCSIZ TEXT, TBCDEC TEXT, TBCKEY "
            u"INTEGER, TBCORD INTEGER, TBCSYN TEXT, TBCTPD INTEGER, TBCMSK TEXT, TBCIMK TEXT, TBCTPC INTEGER)");
        Run(definition, u"Create Table MFIND (INDIDI INTEGER, INDIDO INTEGER, INDTBL TEXT, INDCOL TEXT, INDWAY "
                        u"INTEGER, INDORD INTEGER)");
        Run(definition, u"Create Table MFODB (ODBIDP INTEGER, ODBNUM INTEGER, ODBTYP INTEGER, ODBODB TEXT, ODBDBN "
                        u"TEXT, ODBOUS TEXT, ODBOPW TEXT, ODBOLP TEXT, ODBPRT TEXT, ODBCST TEXT, ODBLTM TEXT, ODBRTM "
                        u"TEXT, ODBUAQ TEXT, ODBNLO TEXT, ODBPRF TEXT, ODBPTH TEXT)");
        Run(definition, u"Insert Into MFODB (ODBIDP, ODBNUM, ODBTYP) Values(1, 0, 1)");
        Run(definition, u"Insert Into MFTAB Values(1, 'CUSTOMERS', 1, 'N')");
        Run(definition, u"Insert Into MFTBC Values(1, 'CODE', 1, '10', '', 1, 1, 'N', 1, '', '', 1)");
        Run(definition, u"Insert Into MFTBC Values(1, 'NAME', 1, '40', '', 0, 2, 'N', 1, '', '', 1)");
        Run(definition, u"Insert Into MFTBC Values(1, 'AMOUNT', 3, '10', '2', 0, 3, 'N', 1, '', '', 1)");
        data.Open(u"\\p.WDB", wc::Text(), 1000, false);
        wc::CreateProjectTables(&definition, &data);
    }
    ~Project() {
        definition.Close();
        data.Close();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    void FillChangedRows() {
        Run(data, u"Delete From CUSTOMERS");
        Run(data, u"Insert Into CUSTOMERS With Recursive n(i) As (Select 1 Union All Select i + 1 From n Where i < " +
                      wc::IntText(kRows) + u") Select 'C' || i, 'Customer name ' || i, i * 1.25, 'N' From n");
    }

    std::filesystem::path folder;
    wc::DatabaseConnection definition;
    wc::DatabaseConnection data;
};

// The export of the changed rows as a run by files makes it: the data file
// compressed while it is written, then placed as the exchange's send of it
// places it (compressed there only when that fails). Its end is the
// compressed file ready to send; false when the export failed.
bool ExportAndCompress(Project& project, bool* placed, double* writeMs) {
    auto start = std::chrono::steady_clock::now();
    wc::GrowingFileCompression compression(u"\\ToPC\\p.WDF", u"\\ToPC\\Temp");
    wc::SyncExportRun run;
    run.definition = &project.definition;
    run.data = &project.data;
    run.projectName = u"p";
    run.silent = true;
    run.appended = [&compression] { compression.Appended(); };
    if (!wc::WriteSyncExportFile(run, u"CUSTOMERS", u"S")) return false;
    *writeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    compression.Finish();
    *placed = compression.Place(u"\\ToPC\\p.WDF", u"\\ToPC\\Temp\\p.WDF.LZM");
    return *placed || wc::CompressFile(u"\\ToPC\\p.WDF", u"\\ToPC\\Temp\\p.WDF.LZM").IsEmpty();
}

void BM_ExportWdfAndLzma(benchmark::State& state) {
    Project project;
    for (auto _ : state) {
        state.PauseTiming();
        project.FillChangedRows();
        std::filesystem::remove(project.folder / "ToPC" / "p.WDF");
        state.ResumeTiming();
        bool placed = false;
        double writeMs = 0;
        if (!ExportAndCompress(project, &placed, &writeMs)) state.SkipWithError("export failed");
    }
}
BENCHMARK(BM_ExportWdfAndLzma)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Sqlite3ShellExportAndXz(benchmark::State& state) {
    Project project;
    project.FillChangedRows();
    const std::string command = "sqlite3 -batch '" + (project.folder / "p.WDB").string() +
                                "' \"Select CODE, NAME, AMOUNT From CUSTOMERS Where M_SYN = 'N'\" | xz --format=lzma "
                                "-1 > '" + (project.folder / "shell.lzma").string() + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("sqlite3 or xz failed");
    }
}
BENCHMARK(BM_Sqlite3ShellExportAndXz)->Unit(benchmark::kMillisecond)->Iterations(3);

void WriteReceivedFile(const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < kRows; ++i) {
        out << "\x02" "A\x08" "CUSTOMERS\x08" "C" << i << "\x08" "Customer name " << i << "\x08" << i * 1.25
            << "\x03\r\n";
    }
}

// Applies the received file of the project's folder to the emptied table.
bool ApplyReceivedFile(Project& project, wc::Text* error) {
    wc::SyncImportRun run;
    run.definition = &project.definition;
    run.data = &project.data;
    run.projectName = u"p";
    run.silent = true;
    if (wc::ImportSyncFile(run)) return true;
    *error = run.errorMessage;
    return false;
}

void BM_ApplyReceivedFile(benchmark::State& state) {
    Project project;
    WriteReceivedFile(project.folder / "ToPDA" / "p.WDF");
    for (auto _ : state) {
        state.PauseTiming();
        Run(project.data, u"Delete From CUSTOMERS");
        state.ResumeTiming();
        wc::Text error;
        if (!ApplyReceivedFile(project, &error)) state.SkipWithError(error.ToUtf8().c_str());
    }
}
BENCHMARK(BM_ApplyReceivedFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// The anchor of the apply: the same rows written by one prepared insert in
// one transaction.
void RawPreparedInserts(Project& project) {
    Run(project.data, u"Begin");
    wc::BoundStatement insert(&project.data,
                              u"Insert Or Replace Into CUSTOMERS (CODE, NAME, AMOUNT, M_SYN) Values(?, ?, ?, 'Y')");
    for (int i = 0; i < kRows; ++i) {
        insert.Run({u"C" + wc::IntText(i), u"Customer name " + wc::IntText(i), wc::IntText(i)});
    }
    Run(project.data, u"Commit");
}

void BM_RawPreparedInserts(benchmark::State& state) {
    Project project;
    for (auto _ : state) {
        state.PauseTiming();
        Run(project.data, u"Delete From CUSTOMERS");
        state.ResumeTiming();
        RawPreparedInserts(project);
    }
}
BENCHMARK(BM_RawPreparedInserts)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// Processor time of this process, and of the children it waited for, in ms.
double OwnCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}
double ChildrenCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}
double MedianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The export figure: the client's export and compression beside the shell
// pipeline, interleaved, 9 pairs; the medians of wall time and of processor
// time (the pipeline's two processes counted together), and their ratios.
// The wall ratio is the figure on a quiet machine; on a loaded one the
// processor ratio is the steadier one. write_ms is the export up to its
// last row written (the compression runs beside it), placed the pairs whose
// compression made while writing was the one placed.
void BM_ExportBesideShellInPairs(benchmark::State& state) {
    Project project;
    const std::string command = "sqlite3 -batch '" + (project.folder / "p.WDB").string() +
                                "' \"Select CODE, NAME, AMOUNT From CUSTOMERS Where M_SYN = 'N'\" | xz --format=lzma "
                                "-1 > '" + (project.folder / "shell.lzma").string() + "'";
    std::vector<double> ours, shell, oursCpu, shellCpu, writes;
    int placedCount = 0;
    for (auto _ : state) {
        for (int pair = 0; pair < 9; ++pair) {
            project.FillChangedRows();
            std::filesystem::remove(project.folder / "ToPC" / "p.WDF");
            double cpu = OwnCpuMs();
            auto start = std::chrono::steady_clock::now();
            bool placed = false;
            double writeMs = 0;
            if (!ExportAndCompress(project, &placed, &writeMs)) state.SkipWithError("export failed");
            writes.push_back(writeMs);
            placedCount += placed ? 1 : 0;
            ours.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            oursCpu.push_back(OwnCpuMs() - cpu);
            project.FillChangedRows();
            double childCpu = ChildrenCpuMs();
            start = std::chrono::steady_clock::now();
            if (std::system(command.c_str()) != 0) state.SkipWithError("sqlite3 or xz failed");
            shell.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            shellCpu.push_back(ChildrenCpuMs() - childCpu);
        }
    }
    state.counters["export_ms"] = MedianOf(ours);
    state.counters["write_ms"] = MedianOf(writes);
    state.counters["placed"] = placedCount;
    state.counters["shell_ms"] = MedianOf(shell);
    state.counters["ratio"] = MedianOf(ours) / MedianOf(shell);
    state.counters["cpu_ratio"] = MedianOf(oursCpu) / MedianOf(shellCpu);
}
BENCHMARK(BM_ExportBesideShellInPairs)->Unit(benchmark::kMillisecond)->Iterations(1);

// The apply figure: a received file of 100,000 rows applied to the emptied
// table beside raw prepared inserts of the same rows, 9 interleaved pairs
// (which goes first alternates) after one unmeasured run of each; the
// medians of wall and of processor time, and their ratios.
void BM_ApplyBesideRawInsertsInPairs(benchmark::State& state) {
    Project project;
    WriteReceivedFile(project.folder / "ToPDA" / "p.WDF");
    std::vector<double> apply, raw, applyCpu, rawCpu;
    auto timed = [&](const std::function<void()>& work, std::vector<double>& wall, std::vector<double>& cpu) {
        Run(project.data, u"Delete From CUSTOMERS");
        double startCpu = OwnCpuMs();
        auto start = std::chrono::steady_clock::now();
        work();
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpu.push_back(OwnCpuMs() - startCpu);
    };
    auto applyOnce = [&] {
        wc::Text error;
        if (!ApplyReceivedFile(project, &error)) state.SkipWithError(error.ToUtf8().c_str());
    };
    auto rawOnce = [&] { RawPreparedInserts(project); };
    for (auto _ : state) {
        std::vector<double> unused;
        timed(applyOnce, unused, unused);
        timed(rawOnce, unused, unused);
        for (int pair = 0; pair < 9; ++pair) {
            if (pair % 2 == 0) {
                timed(applyOnce, apply, applyCpu);
                timed(rawOnce, raw, rawCpu);
            } else {
                timed(rawOnce, raw, rawCpu);
                timed(applyOnce, apply, applyCpu);
            }
        }
    }
    state.counters["apply_ms"] = MedianOf(apply);
    state.counters["raw_ms"] = MedianOf(raw);
    state.counters["ratio"] = MedianOf(apply) / MedianOf(raw);
    state.counters["cpu_ratio"] = MedianOf(applyCpu) / MedianOf(rawCpu);
}
BENCHMARK(BM_ApplyBesideRawInsertsInPairs)->Unit(benchmark::kMillisecond)->Iterations(1);
