// Opening and closing a page of 200 controls on the headless screen, and the
// part of it spent reading the page's rows from MFPGD.
#include <benchmark/benchmark.h>

#include "forms/control_collection.h"
#include "page_project.h"

namespace {

using namespace wc;
using bench::PageProject;

PageProject& Project() {
    static PageProject project;
    return project;
}

void BM_OpenAndCloseAPageOf200Controls(benchmark::State& state) { bench::OpenAndCloseThePage(Project(), state); }
BENCHMARK(BM_OpenAndCloseAPageOf200Controls)->Unit(benchmark::kMillisecond);

void BM_ReadThePageRowsOf200Controls(benchmark::State& state) {
    PageProject& project = Project();
    CMyFormDlg form(project.app);
    form.FillFromPage(project.page);
    for (auto _ : state) {
        Query count(project.app.ProjectConnection.get());
        Query rows(project.app.ProjectConnection.get());
        Text error = ControlCollection::ReadPageControls(&form, 0, count, rows);
        int read = 0;
        for (bool more = rows.MoveFirst(); more; more = rows.MoveNext()) {
            PageControlRow row = PageControlRow::FromQuery(rows);
            read += row.Int(PGDTIP);
        }
        benchmark::DoNotOptimize(read);
        benchmark::DoNotOptimize(error);
    }
}
BENCHMARK(BM_ReadThePageRowsOf200Controls)->Unit(benchmark::kMillisecond);

}  // namespace
