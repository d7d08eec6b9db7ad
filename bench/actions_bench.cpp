// Writing the page's record with action 7: 10,000 inserts from the controls
// of a page in one transaction, beside raw prepared SQLite inserts of the
// same rows on the same connection. Each figure is the time of the whole
// run of 10,000 rows; the counter cpu_ms is the process's processor time of
// the same run, which a loaded machine disturbs less than the clock. The
// figure to read is the pairs' (BM_Action7BesideRawInsertsInPairs): both
// sides interleaved, medians of 15 pairs and their ratios.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "actions/action_families.h"
#include "forms/control_interface.h"
#include "interpreter/action_call_reader.h"
#include "page_project.h"

namespace {

using namespace wc;
using bench::PageProject;

constexpr int kRows = 10000;
// The page's inputs (type 2) are controls 3, 11 and 19.
constexpr int kCodeInput = 3;
constexpr int kNameInput = 11;
constexpr int kCityInput = 19;

double ProcessCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct RecordProject {
    RecordProject() {
        PageProject& p = project;
        p.app.DataConnection = std::make_unique<DatabaseConnection>();
        p.app.DataConnection->Open(Text(u"\\bench.wdb"), Text(), 1000, false);
        Data("Create Table CUST (CODE Integer, NAME Text, CITY Text, M_SYN NVARCHAR(1))");
        // The key is unique, as a table's key usually is: action 7 lets the
        // index refuse a duplicate instead of looking the key up first. The
        // raw inserts keep the same index.
        Data("Create Unique Index CUST_CODE On CUST (CODE)");
        p.Exec("Insert Into MFTAB (TABIDO, TABTAB, TABIDP) Values (1, 'CUST', 0)");
        p.Exec("Insert Into MFTBC (TBCIDO, TBCCOL, TBCTYP, TBCKEY) Values (1, 'CODE', 2, 1), (1, 'NAME', 1, 0), "
               "(1, 'CITY', 1, 0)");
        const std::pair<int, const char*> bound[] = {{kCodeInput, "CODE"}, {kNameInput, "NAME"}, {kCityInput, "CITY"}};
        for (auto [id, column] : bound) {
            p.Exec("Update MFPGD Set PGDTID = 'CUST', PGDTFD = '" + std::string(column) + "' Where PGDIDC = " +
                   std::to_string(id));
        }
        RegisterTableWriteActions();
    }
    void Data(const std::string& sql) {
        Query query(project.app.DataConnection.get());
        query.Execute(Text::FromUtf8(sql));
    }
    PageProject project;
};

RecordProject& Records() {
    static RecordProject records;
    return records;
}

// Runs a job once the page is open, then ends the page.
class RunOnOpen final : public ui::IdleSource {
public:
    RunOnOpen(ApplicationState& app, std::function<void(CMyFormDlg&)> job) : app_(app), job_(std::move(job)) {}
    bool OnIdle(std::optional<std::uint32_t>&) override {
        if (!app_.CurrentForm) return false;
        job_(*app_.CurrentForm);
        app_.CurrentForm->EndPage(5, ActionCall());
        return true;
    }

private:
    ApplicationState& app_;
    std::function<void(CMyFormDlg&)> job_;
};

// The 10,000 rows written by action 7 from the page's three inputs, in one
// transaction; false with the action's message when a write failed.
bool InsertFormRows(RecordProject& records, CMyFormDlg& form, std::string& failure) {
    ActionError error;
    EventContext context;
    context.error = &error;
    ActionCall call;
    call.actionId = 7;
    call.parameters = u"TBL(CUST)";
    call.context = &context;
    ActionRoutine insert = RoutineOf(7);
    records.Data("Begin");
    for (int i = 0; i < kRows; ++i) {
        form.FindControl(kCodeInput)->SetValue(IntText(i));
        form.FindControl(kNameInput)->SetValue(u"Customer " + IntText(i));
        form.FindControl(kCityInput)->SetValue(u"O'Porto");
        RunActionRoutine(insert, form, call);
        if (error.code != 0) {
            failure = error.message.ToUtf8();
            break;
        }
    }
    records.Data("Commit");
    return failure.empty();
}

// The same rows through one prepared statement, in one transaction.
void InsertRawRows(sqlite3* db) {
    sqlite3_exec(db, "Begin", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "Insert Into CUST (M_SYN, CODE, NAME, CITY) Values ('N', ?, ?, ?)", -1, &insert, nullptr);
    for (int i = 0; i < kRows; ++i) {
        std::string name = "Customer " + std::to_string(i);
        sqlite3_bind_int(insert, 1, i);
        sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, "O'Porto", -1, SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "Commit", nullptr, nullptr, nullptr);
}

// The wall and processor time of one run of 10,000 rows, in milliseconds.
// Each run starts from the empty table (emptied outside the time) and ends
// with its commit, so both sides write and sync the same pages.
struct RunTime {
    double wallMs = 0;
    double cpuMs = 0;
};

template <typename Run>
RunTime TimedRun(RecordProject& records, Run run) {
    records.Data("Delete From CUST");
    double cpuStart = ProcessCpuMs();
    auto start = std::chrono::steady_clock::now();
    run();
    RunTime time;
    time.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    time.cpuMs = ProcessCpuMs() - cpuStart;
    return time;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_InsertFormRecordsWithAction7(benchmark::State& state) {
    RecordProject& records = Records();
    ApplicationState& app = records.project.app;
    double cpuMs = 0;
    for (auto _ : state) {
        RunTime time;
        std::string failure;
        RunOnOpen job(app, [&](CMyFormDlg& form) {
            time = TimedRun(records, [&] { InsertFormRows(records, form, failure); });
        });
        ui::SetIdleSource(&job);
        RunMainForm(app, records.project.page);
        ui::PumpUntilIdle();
        ui::SetIdleSource(nullptr);
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
        state.SetIterationTime(time.wallMs / 1e3);
        cpuMs += time.cpuMs;
    }
    state.counters["cpu_ms"] = cpuMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_InsertFormRecordsWithAction7)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_RawPreparedInsertsOfTheSameRows(benchmark::State& state) {
    RecordProject& records = Records();
    sqlite3* db = *records.project.app.DataConnection->HandleRef();
    double cpuMs = 0;
    for (auto _ : state) {
        RunTime time = TimedRun(records, [&] { InsertRawRows(db); });
        state.SetIterationTime(time.wallMs / 1e3);
        cpuMs += time.cpuMs;
    }
    state.counters["cpu_ms"] = cpuMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RawPreparedInsertsOfTheSameRows)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The figure: both sides in interleaved pairs on the one open page and the
// one connection (which side goes first alternates), after one unmeasured
// run of each; the medians of each side and their ratios, and the medians
// of the pairs' own ratios, wall and processor time, so that load and disk
// syncs fall on both sides alike.
constexpr int kPairs = 15;

// The argument says how the key is indexed: 0 unique (action 7 lets the
// index refuse a duplicate), 1 a plain index (action 7 looks the key up
// before each insert); the raw inserts keep the same index.
void BM_Action7BesideRawInsertsInPairs(benchmark::State& state) {
    RecordProject& records = Records();
    records.Data("Delete From CUST");
    records.Data("Drop Index If Exists CUST_CODE");
    records.Data(state.range(0) == 0 ? "Create Unique Index CUST_CODE On CUST (CODE)"
                                     : "Create Index CUST_CODE On CUST (CODE)");
    ApplicationState& app = records.project.app;
    sqlite3* db = *app.DataConnection->HandleRef();
    std::vector<double> formWall, formCpu, rawWall, rawCpu, pairWall, pairCpu;
    for (auto _ : state) {
        std::string failure;
        RunOnOpen job(app, [&](CMyFormDlg& form) {
            auto form7 = [&] { return TimedRun(records, [&] { InsertFormRows(records, form, failure); }); };
            auto raw = [&] { return TimedRun(records, [&] { InsertRawRows(db); }); };
            form7();
            raw();
            for (int pair = 0; pair < kPairs && failure.empty(); ++pair) {
                RunTime f;
                RunTime r;
                if (pair % 2 == 0) {
                    f = form7();
                    r = raw();
                } else {
                    r = raw();
                    f = form7();
                }
                formWall.push_back(f.wallMs);
                formCpu.push_back(f.cpuMs);
                rawWall.push_back(r.wallMs);
                rawCpu.push_back(r.cpuMs);
                pairWall.push_back(f.wallMs / r.wallMs);
                pairCpu.push_back(f.cpuMs / r.cpuMs);
            }
        });
        ui::SetIdleSource(&job);
        RunMainForm(app, records.project.page);
        ui::PumpUntilIdle();
        ui::SetIdleSource(nullptr);
        if (!failure.empty() || formWall.empty()) {
            state.SkipWithError(failure.empty() ? "the page did not open" : failure.c_str());
            return;
        }
        state.SetIterationTime(Median(formWall) / 1e3);
    }
    state.counters["form_ms"] = Median(formWall);
    state.counters["raw_ms"] = Median(rawWall);
    state.counters["ratio"] = Median(formWall) / Median(rawWall);
    state.counters["form_cpu_ms"] = Median(formCpu);
    state.counters["raw_cpu_ms"] = Median(rawCpu);
    state.counters["cpu_ratio"] = Median(formCpu) / Median(rawCpu);
    // The median of each pair's own ratio: the two runs of a pair meet the
    // same load.
    state.counters["pair_ratio"] = Median(pairWall);
    state.counters["pair_cpu_ratio"] = Median(pairCpu);
}
BENCHMARK(BM_Action7BesideRawInsertsInPairs)
    ->ArgName("plain_index")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
