// The page of 200 controls opened and closed with the real control classes
// (inputs, check boxes, combo boxes, lists, images ...), the refill of a
// list of 2,000 customers from the data database, a table of 100,000
// orders in 6 columns filled on its fill thread and scrolled to its end
// beside the same rows read by a plain query into a result table, and a
// looper of 10,000 rows of 4 controls scrolled from top to bottom one screen
// at a time.
#include <benchmark/benchmark.h>

#include "controls/control_classes.h"
#include "controls/looper_control.h"
#include "controls/table_control.h"
#include "data/result_table.h"
#include "forms/control_collection.h"
#include "forms/control_families.h"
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
        // The orders' table, on its own plane, with six columns.
        p->Exec("Insert Into MFPGD (PGDIDJ, PGDPID, PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD, PGDEDT, "
                "PGDFNT, PGDFNS, PGDBCR, PGDPLN, PGDNOM, PGDTOS, PGDSHD, PGDSQA) Values (1, 0, " +
                std::to_string(kTableId) +
                ", 9, 0, 0, 240, 300, '1', '1', 'Tahoma', 8, '255255255', 9, 'orders', 3, 1, '\"" +
                Text(kOrdersStatement).ToUtf8() + "\"')");
        const char* columns[][3] = {{"No", "2", "0"},  {"Customer", "1", ""}, {"Item", "1", ""},
                                    {"Qty", "2", "0"}, {"Price", "2", "2"},   {"Day", "3", ""}};
        for (int c = 0; c < 6; ++c) {
            p->Exec("Insert Into MFPTD (PTDIDC, PTDPAR, PTDORD, PTDTXT, PTDWDT, PTDALI, PTDIPT, PTDIND, PTDVSB, "
                    "PTDRND, PTDMKV, PTDMSK) Values (" +
                    std::to_string(kTableId) + ", 0, " + std::to_string(c + 1) + ", '" + columns[c][0] + "', 40, 1, " +
                    columns[c][1] + ", " + std::to_string(c + 1) + ", 1, '" + columns[c][2] + "', 'YYYYMMDD', " +
                    "'DD/MM/YYYY')");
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
    ui::SetIdleSource(&refill);
    RunMainForm(project.app, project.page);
    ui::PumpUntilIdle();
    ui::SetIdleSource(nullptr);
}
BENCHMARK(BM_RefillAListOf2000Customers)->Unit(benchmark::kMillisecond);

// Fills the table on its fill thread and scrolls it to its last row,
// painting as it goes.
class FillTableInPage final : public ui::IdleSource {
public:
    FillTableInPage(ApplicationState& app, benchmark::State& state) : app_(app), state_(state) {}
    bool OnIdle(std::optional<std::uint32_t>&) override {
        if (!app_.CurrentForm) return false;
        auto* table = dynamic_cast<CMyListCtrl*>(app_.CurrentForm->FindControl(kTableId));
        for (auto _ : state_) {
            if (!table) break;
            table->Show(true);
            Text error = table->FillRows(1);
            int rows = table->GetRowCount();
            ui::PumpUntilIdle();
            table->EnsureVisible(rows - 1, false);
            table->UpdateWindow();
            benchmark::DoNotOptimize(error);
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
    ui::SetIdleSource(&fill);
    RunMainForm(project.app, project.page);
    ui::PumpUntilIdle();
    ui::SetIdleSource(nullptr);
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
    ui::SetIdleSource(&scroll);
    RunMainForm(project.app, project.page);
    ui::PumpUntilIdle();
    ui::SetIdleSource(nullptr);
}
BENCHMARK(BM_ScrollALooperOf10000RowsOneScreenAtATime)->Unit(benchmark::kMillisecond);

}  // namespace
