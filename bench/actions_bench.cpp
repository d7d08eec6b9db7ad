// Writing the page's record with action 7: 10,000 inserts from the controls
// of a page in one transaction, beside raw prepared SQLite inserts of the
// same rows on the same connection. Each figure is the time of the whole
// run of 10,000 rows; the counter cpu_ms is the process's processor time of
// the same run, which a loaded machine disturbs less than the clock.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <time.h>

#include <chrono>
#include <functional>
#include <string>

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
        // The key check of each insert looks the key up; without an index it
        // would scan the rows written so far.
        Data("Create Index CUST_CODE On CUST (CODE)");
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

void BM_InsertFormRecordsWithAction7(benchmark::State& state) {
    RecordProject& records = Records();
    ApplicationState& app = records.project.app;
    double cpuMs = 0;
    for (auto _ : state) {
        records.Data("Delete From CUST");
        double seconds = 0;
        RunOnOpen job(app, [&](CMyFormDlg& form) {
            ActionError error;
            EventContext context;
            context.error = &error;
            ActionCall call;
            call.actionId = 7;
            call.parameters = u"TBL(CUST)";
            call.context = &context;
            ActionRoutine insert = RoutineOf(7);
            double cpuStart = ProcessCpuMs();
            auto start = std::chrono::steady_clock::now();
            records.Data("Begin");
            for (int i = 0; i < kRows; ++i) {
                form.FindControl(kCodeInput)->SetValue(IntText(i));
                form.FindControl(kNameInput)->SetValue(u"Customer " + IntText(i));
                form.FindControl(kCityInput)->SetValue(u"O'Porto");
                RunActionRoutine(insert, form, call);
                if (error.code != 0) {
                    state.SkipWithError(error.message.ToUtf8().c_str());
                    break;
                }
            }
            records.Data("Commit");
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            cpuMs += ProcessCpuMs() - cpuStart;
        });
        ui::SetIdleSource(&job);
        RunMainForm(app, records.project.page);
        ui::PumpUntilIdle();
        ui::SetIdleSource(nullptr);
        state.SetIterationTime(seconds);
    }
    state.counters["cpu_ms"] = cpuMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_InsertFormRecordsWithAction7)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_RawPreparedInsertsOfTheSameRows(benchmark::State& state) {
    RecordProject& records = Records();
    sqlite3* db = *records.project.app.DataConnection->HandleRef();
    double cpuMs = 0;
    for (auto _ : state) {
        records.Data("Delete From CUST");
        double cpuStart = ProcessCpuMs();
        auto start = std::chrono::steady_clock::now();
        sqlite3_exec(db, "Begin", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "Insert Into CUST (M_SYN, CODE, NAME, CITY) Values ('N', ?, ?, ?)", -1, &insert,
                           nullptr);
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
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        cpuMs += ProcessCpuMs() - cpuStart;
    }
    state.counters["cpu_ms"] = cpuMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RawPreparedInsertsOfTheSameRows)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
