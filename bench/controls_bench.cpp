// The page of 200 controls opened and closed with the real control classes
// (inputs, check boxes, combo boxes, lists, images ...), the refill of a
// list of 2,000 customers from the data database, a table of 100,000
// orders in 6 columns filled on its fill thread and scrolled to its end
// beside the same rows read by a plain query into a result table, and a
// looper of 10,000 rows of 4 controls scrolled from top to bottom one screen
// at a time. The large-table figures put a query of 1,000,000 orders into a
// result table, and a table's fill of them, beside the same at 100,000, in
// interleaved pairs: ten times the rows should cost at most eleven times.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <functional>
#include <utility>
#include <vector>

#include "controls/control_classes.h"
#include "controls/looper_control.h"
#include "controls/table_control.h"
#include "data/result_table.h"
#include "forms/control_collection.h"
#include "forms/control_families.h"
#include "bench/figures/paired_figures.h"
#include "page_project.h"

namespace {

using namespace wc;
using bench::PageProject;

constexpr int kCustomers = 2000;
constexpr int kListId = 1000;
constexpr int kOrders = 100000;
constexpr int kTableId = 1001;
constexpr char16_t kOrdersStatement[] =
    u"Select ORDERNO, CUSTOMER, ITEM, QTY, PRICE, DAY From ORDERS Order By ORDERNO";
// The large-table figures read the first 100,000 and all 1,000,000 rows of
// one table by one statement, each through its own table control.
constexpr int kManyOrders = 1000000;
constexpr int kTenthTableId = 1002;
constexpr int kManyTableId = 1003;
constexpr char16_t kTenthOrdersStatement[] =
    u"Select ORDERNO, CUSTOMER, ITEM, QTY, PRICE, DAY From MANY_ORDERS Where ORDERNO <= 100000 Order By ORDERNO";
constexpr char16_t kManyOrdersStatement[] =
    u"Select ORDERNO, CUSTOMER, ITEM, QTY, PRICE, DAY From MANY_ORDERS Where ORDERNO <= 1000000 Order By ORDERNO";
constexpr int kLooperId = 2001;
constexpr int kLooperRows = 10000;

PageProject& Project() {
    static PageProject* project = [] {
        RegisterControlClasses();
        auto* p = new PageProject();
        p->app.DataConnection = std::make_unique<DatabaseConnection>();
        p->app.DataConnection->Open(Text(u"\\bench.wdb"), Text(), 1000, false);
        Query data(p->app.DataConnection.get());
        data.Execute(Text(u"Create Table CUSTOMERS (CUSTID Integer, NAME Text)"));
        data.Execute(Text(u"Begin"));
        for (int i = 1; i <= kCustomers; ++i) {
            data.Execute(u"Insert Into CUSTOMERS Values (" + IntText(i) + u", 'Customer " + IntText(i) + u"')");
        }
        data.Execute(Text(u"Commit"));
        data.Execute(Text(u"Create Table ORDERS (ORDERNO Integer, CUSTOMER Text, ITEM Text, QTY Integer, PRICE Real, "
                          u"DAY Text)"));
        data.Execute(Text(u"Begin"));
        for (int i = 1; i <= kOrders; ++i) {
            data.Execute(u"Insert Into ORDERS Values (" + IntText(i) + u", 'Customer " + IntText(i % 2000) +
                         u"', 'Item " + IntText(i % 300) + u"', " + IntText(i % 17 + 1) + u", " +
                         IntText(i % 1000) + u".25, '2024" + (i % 12 < 9 ? Text(u"0") : Text()) +
                         IntText(i % 12 + 1) + u"15')");
        }
        data.Execute(Text(u"Commit"));
        // Ten times the orders, numbered on.
        data.Execute(Text(u"Create Table MANY_ORDERS (ORDERNO Integer Primary Key, CUSTOMER Text, ITEM Text, QTY Integer, "
                          u"PRICE Real, DAY Text)"));
        data.Execute(Text(u"Begin"));
        for (int i = 0; i < kManyOrders / kOrders; ++i) {
            data.Execute(u"Insert Into MANY_ORDERS Select ORDERNO + " + IntText(i * kOrders) +
                         u", CUSTOMER, ITEM, QTY, PRICE, DAY From ORDERS");
        }
        data.Execute(Text(u"Commit"));
        // The orders' tables, on their own plane, with six columns.
        for (auto [id, statement] : {std::pair{kTableId, kOrdersStatement},
                                     {kTenthTableId, kTenthOrdersStatement},
                                     {kManyTableId, kManyOrdersStatement}}) {
            p->Exec("Insert Into MFPGD (PGDIDJ, PGDPID, PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD, "
                    "PGDEDT, PGDFNT, PGDFNS, PGDBCR, PGDPLN, PGDNOM, PGDTOS, PGDSHD, PGDSQA) Values (1, 0, " +
                    std::to_string(id) + ", 9, 0, 0, 240, 300, '1', '1', 'Tahoma', 8, '255255255', 9, 'orders" +
                    std::to_string(id) + "', 3, 1, '\"" + Text(statement).ToUtf8() + "\"')");
            const char* columns[][3] = {{"No", "2", "0"},  {"Customer", "1", ""}, {"Item", "1", ""},
                                        {"Qty", "2", "0"}, {"Price", "2", "2"},   {"Day", "3", ""}};
            for (int c = 0; c < 6; ++c) {
                p->Exec("Insert Into MFPTD (PTDIDC, PTDPAR, PTDORD, PTDTXT, PTDWDT, PTDALI, PTDIPT, PTDIND, PTDVSB, "
                        "PTDRND, PTDMKV, PTDMSK) Values (" +
                        std::to_string(id) + ", 0, " + std::to_string(c + 1) + ", '" + columns[c][0] + "', 40, 1, " +
                        columns[c][1] + ", " + std::to_string(c + 1) + ", 1, '" + columns[c][2] +
                        "', 'YYYYMMDD', 'DD/MM/YYYY')");
            }
        }
        // A list on its own plane, filled by the refresh, not at open.
        p->Exec("Insert Into MFPGD (PGDIDJ, PGDPID, PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD, PGDEDT, "
                "PGDFNT, PGDFNS, PGDBCR, PGDPLN, PGDNOM, PGDTOS, PGDSQA) Values (1, 0, " +
                std::to_string(kListId) +
                ", 8, 0, 0, 240, 300, '1', '1', 'Tahoma', 8, '255255255', 9, 'customers', 3, "
                "'\"Select NAME, CUSTID From CUSTOMERS Order By NAME\"')");
        // A looper on its own plane: rows 30 design units high of a name, a
        // quantity input, a check box and a price label, over 10,000 rows.
        p->Exec("Insert Into MFPGD (PGDIDJ, PGDPID, PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD, PGDEDT, "
                "PGDFNT, PGDFNS, PGDBCR, PGDPLN, PGDNOM, PGDTOS, PGDSQA, PGDCWP, PGDCHP, PGDNCP) Values (1, 0, " +
                std::to_string(kLooperId) +
                ", 13, 0, 0, 240, 300, '1', '1', 'Tahoma', 8, '255255255', 9, 'lines', 3, "
                "'\"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n LIMIT " +
                std::to_string(kLooperRows) + ") SELECT ''Line '' || x, x, x % 2, x * 3 FROM n\"', 240, 30, 1)");
        const int rowTypes[] = {1, 2, 3, 1};
        for (int c = 0; c < 4; ++c) {
            p->Exec("Insert Into MFPGD (PGDIDJ, PGDPID, PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD, "
                    "PGDEDT, PGDFNT, PGDFNS, PGDBCR, PGDPLN, PGDNOM, PGDFOR) Values (1, " +
                    std::to_string(kLooperId) + ", " + std::to_string(kLooperId + 1 + c) + ", " +
                    std::to_string(rowTypes[c]) + ", " + std::to_string(c * 60) +
                    ", 5, 56, 20, '1', '1', 'Tahoma', 8, '255255255', 0, 'cell" + std::to_string(c) + "', " +
                    std::to_string(c + 1) + ")");
            p->Exec("Insert Into MFPTD (PTDIDC, PTDPAR, PTDORD, PTDTCT, PTDTPR, PTDIND) Values (" +
                    std::to_string(kLooperId) + ", 0, " + std::to_string(c + 1) + ", 'CTRL(" +
                    std::to_string(kLooperId + 1 + c) + ")', 0, " + std::to_string(c + 1) + ")");
        }
        return p;
    }();
    return *project;
}

void BM_OpenAndCloseAPageOf200RealControls(benchmark::State& state) { bench::OpenAndCloseThePage(Project(), state); }
BENCHMARK(BM_OpenAndCloseAPageOf200RealControls)->Unit(benchmark::kMillisecond);

// Opens the page, lets the idle source run its job in it, and ends when
// the page has ended.
void RunPageWith(PageProject& project, ui::IdleSource& job) {
    ui::SetIdleSource(&job);
    RunMainForm(project.app, project.page);
    ui::PumpUntilIdle();
    ui::SetIdleSource(nullptr);
}

// Runs the benchmark loop inside the open page, then ends it.
class RefillInPage final : public ui::IdleSource {
public:
    RefillInPage(ApplicationState& app, benchmark::State& state) : app_(app), state_(state) {}
    bool OnIdle(std::optional<std::uint32_t>&) override {
        if (!app_.CurrentForm) return false;
        ControlInterface* list = app_.CurrentForm->FindControl(kListId);
        auto* lines = list ? list->As<ListLikeControl>() : nullptr;
        for (auto _ : state_) {
            Text error;
            bool filled = lines && lines->RefillList(0, error);
            benchmark::DoNotOptimize(filled);
        }
        if (list) state_.counters["lines"] = list->GetItemCount();
        app_.CurrentForm->EndPage(5, ActionCall());
        return true;
    }

private:
    ApplicationState& app_;
    benchmark::State& state_;
};

void BM_RefillAListOf2000Customers(benchmark::State& state) {
    PageProject& project = Project();
    RefillInPage refill(project.app, state);
    RunPageWith(project, refill);
}
BENCHMARK(BM_RefillAListOf2000Customers)->Unit(benchmark::kMillisecond);

// Fills the table on its fill thread until the page has every row, and
// scrolls it to its last row, painting as it goes.
void FillAndScroll(CMyListCtrl& table) {
    table.Show(true);
    Text error = table.FillRows(1);
    int rows = table.GetRowCount();
    ui::PumpUntilIdle();
    table.EnsureVisible(rows - 1, false);
    table.UpdateWindow();
    benchmark::DoNotOptimize(error);
}

// The fill and scroll of the table of 100,000 orders.
class FillTableInPage final : public ui::IdleSource {
public:
    FillTableInPage(ApplicationState& app, benchmark::State& state) : app_(app), state_(state) {}
    bool OnIdle(std::optional<std::uint32_t>&) override {
        if (!app_.CurrentForm) return false;
        auto* table = dynamic_cast<CMyListCtrl*>(app_.CurrentForm->FindControl(kTableId));
        for (auto _ : state_) {
            if (!table) break;
            FillAndScroll(*table);
        }
        if (table) state_.counters["rows"] = table->GetRowCount();
        app_.CurrentForm->EndPage(5, ActionCall());
        return true;
    }

private:
    ApplicationState& app_;
    benchmark::State& state_;
};

void BM_FillAndScrollATableOf100000Orders(benchmark::State& state) {
    PageProject& project = Project();
    FillTableInPage fill(project.app, state);
    RunPageWith(project, fill);
}
BENCHMARK(BM_FillAndScrollATableOf100000Orders)->Unit(benchmark::kMillisecond);

// The anchor: the same rows read by one query into a result table.
void BM_QueryTheSameOrdersIntoAResultTable(benchmark::State& state) {
    PageProject& project = Project();
    for (auto _ : state) {
        Query query(project.app.DataConnection.get());
        query.Execute(Text(kOrdersStatement));
        ResultTable rows;
        rows.TakeLocal(query);
        state.counters["rows"] = ResultTable::RowCount(&rows);
    }
}
BENCHMARK(BM_QueryTheSameOrdersIntoAResultTable)->Unit(benchmark::kMillisecond);

// One query of the statement into a result table: its row count.
int QueryIntoResultTable(PageProject& project, const char16_t* statement) {
    Query query(project.app.DataConnection.get());
    query.Execute(Text(statement));
    ResultTable rows;
    rows.TakeLocal(query);
    return ResultTable::RowCount(&rows);
}

// Wall and processor seconds (of every thread of the process) of runs of
// one side.
struct SideTimes {
    std::vector<double> wall;
    std::vector<double> processor;
};

double ProcessorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void TimeOnce(const std::function<void()>& work, SideTimes& times) {
    const double processor = ProcessorSeconds();
    times.wall.push_back(bench::Seconds(work));
    times.processor.push_back(ProcessorSeconds() - processor);
}

// Prints the figure's counters: each side's median, their ratio, the median
// of the pairs' own ratios and the ratio of the processor times' medians
// (the steadier figure on a loaded machine).
void PairCounters(benchmark::State& state, const SideTimes& many, const SideTimes& tenth) {
    std::vector<double> pairs;
    for (std::size_t i = 0; i < many.wall.size(); ++i) pairs.push_back(many.wall[i] / tenth.wall[i]);
    state.counters["million_ms"] = bench::Median(many.wall) * 1e3;
    state.counters["tenth_ms"] = bench::Median(tenth.wall) * 1e3;
    state.counters["ratio"] = bench::Median(many.wall) / bench::Median(tenth.wall);
    state.counters["pair_ratio"] = bench::Median(pairs);
    state.counters["cpu_ratio"] = bench::Median(many.processor) / bench::Median(tenth.processor);
}

// Runs both sides once unmeasured, then `pairs` times interleaved (which
// goes first alternates), keeping each side's times.
void RunInPairs(int pairs, const std::function<void()>& many, const std::function<void()>& tenth,
                SideTimes& manyTimes, SideTimes& tenthTimes) {
    many();
    tenth();
    for (int pair = 0; pair < pairs; ++pair) {
        if (pair % 2 == 0) {
            TimeOnce(many, manyTimes);
            TimeOnce(tenth, tenthTimes);
        } else {
            TimeOnce(tenth, tenthTimes);
            TimeOnce(many, manyTimes);
        }
    }
}

// The minor page faults the process took while the work ran.
double MinorFaults(const std::function<void()>& work) {
    rusage before{};
    rusage after{};
    getrusage(RUSAGE_SELF, &before);
    work();
    getrusage(RUSAGE_SELF, &after);
    return double(after.ru_minflt - before.ru_minflt);
}

// The figure: 1,000,000 rows queried into a result table beside 100,000, in
// interleaved pairs (which goes first alternates) after one unmeasured run
// of each.
void BM_QueryOfAMillionOrdersBesideATenthInPairs(benchmark::State& state) {
    PageProject& project = Project();
    SideTimes many, tenth;
    for (auto _ : state) {
        RunInPairs(
            bench::kPairs, [&] { QueryIntoResultTable(project, kManyOrdersStatement); },
            [&] { QueryIntoResultTable(project, kTenthOrdersStatement); }, many, tenth);
        state.SetIterationTime(bench::Median(many.wall));
    }
    PairCounters(state, many, tenth);
    // The page faults of one run of each: memory the allocator maps afresh
    // for every large result, rather than reusing, costs time per page.
    state.counters["million_faults"] = MinorFaults([&] { QueryIntoResultTable(project, kManyOrdersStatement); });
    state.counters["tenth_faults"] = MinorFaults([&] { QueryIntoResultTable(project, kTenthOrdersStatement); });
}
BENCHMARK(BM_QueryOfAMillionOrdersBesideATenthInPairs)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The same pairs for a table control's fill of the rows (on its fill
// thread, until the page has taken every row) and scroll to its last row.
class FillManyAndTenthInPage final : public ui::IdleSource {
public:
    FillManyAndTenthInPage(ApplicationState& app, benchmark::State& state) : app_(app), state_(state) {}
    bool OnIdle(std::optional<std::uint32_t>&) override {
        if (!app_.CurrentForm) return false;
        auto* many = dynamic_cast<CMyListCtrl*>(app_.CurrentForm->FindControl(kManyTableId));
        auto* tenth = dynamic_cast<CMyListCtrl*>(app_.CurrentForm->FindControl(kTenthTableId));
        SideTimes manyTimes, tenthTimes;
        for (auto _ : state_) {
            if (!many || !tenth) break;
            RunInPairs(
                kFillPairs, [&] { FillAndScroll(*many); }, [&] { FillAndScroll(*tenth); }, manyTimes, tenthTimes);
            state_.SetIterationTime(bench::Median(manyTimes.wall));
        }
        if (many && tenth) {
            PairCounters(state_, manyTimes, tenthTimes);
            state_.counters["rows"] = many->GetRowCount();
        } else {
            state_.SkipWithError("the tables are not on the page");
        }
        app_.CurrentForm->EndPage(5, ActionCall());
        return true;
    }

private:
    // A fill of a million rows takes seconds; fewer pairs keep the run short.
    static constexpr int kFillPairs = 5;

    ApplicationState& app_;
    benchmark::State& state_;
};

void BM_FillATableOfAMillionOrdersBesideATenthInPairs(benchmark::State& state) {
    PageProject& project = Project();
    FillManyAndTenthInPage fill(project.app, state);
    RunPageWith(project, fill);
}
BENCHMARK(BM_FillATableOfAMillionOrdersBesideATenthInPairs)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Fills the looper once, then each iteration scrolls it one screen down
// (back to the top after the last screen): the time of one is ms per screen.
class ScrollInPage final : public ui::IdleSource {
public:
    ScrollInPage(ApplicationState& app, benchmark::State& state) : app_(app), state_(state) {}
    bool OnIdle(std::optional<std::uint32_t>&) override {
        if (!app_.CurrentForm) return false;
        auto* looper = dynamic_cast<CMyLooper*>(app_.CurrentForm->FindControl(kLooperId));
        if (looper) {
            looper->FillRows(3);
            looper->Show(true);
            int screen = looper->Geometry().viewport;
            int bottom = looper->ContentLength() - screen;
            int position = 0;
            for (auto _ : state_) {
                position = position >= bottom ? 0 : std::min(position + screen, bottom);
                looper->Scroll(4, position / looper->ScrollFactor());
            }
            state_.counters["rows"] = looper->GetItemCount();
            state_.counters["screens from top to bottom"] = bottom / screen + 1;
        }
        app_.CurrentForm->EndPage(5, ActionCall());
        return true;
    }

private:
    ApplicationState& app_;
    benchmark::State& state_;
};

void BM_ScrollALooperOf10000RowsOneScreenAtATime(benchmark::State& state) {
    PageProject& project = Project();
    ScrollInPage scroll(project.app, state);
    RunPageWith(project, scroll);
}
BENCHMARK(BM_ScrollALooperOf10000RowsOneScreenAtATime)->Unit(benchmark::kMillisecond);

}  // namespace
