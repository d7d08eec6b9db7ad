// The page of 200 controls opened and closed with the real control classes
// (inputs, check boxes, combo boxes, lists, images ...), and the refill of a
// list of 2,000 customers from the data database.
#include <benchmark/benchmark.h>

#include "controls/control_classes.h"
#include "forms/control_collection.h"
#include "forms/control_families.h"
#include "page_project.h"

namespace {

using namespace wc;
using bench::PageProject;

constexpr int kCustomers = 2000;
constexpr int kListId = 1000;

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
        // A list on its own plane, filled by the refresh, not at open.
        p->Exec("Insert Into MFPGD (PGDIDJ, PGDPID, PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD, PGDEDT, "
                "PGDFNT, PGDFNS, PGDBCR, PGDPLN, PGDNOM, PGDTOS, PGDSQA) Values (1, 0, " +
                std::to_string(kListId) +
                ", 8, 0, 0, 240, 300, '1', '1', 'Tahoma', 8, '255255255', 9, 'customers', 3, "
                "'\"Select NAME, CUSTID From CUSTOMERS Order By NAME\"')");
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

}  // namespace
