// The project the form and control benchmarks open: one page of 200
// controls of the common kinds in a temporary device root, on a 480 x 800
// headless screen, and an idle source that ends the page at once.
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/database_connection.h"
#include "data/query.h"
#include "demo/project_builder.h"
#include "forms/form_dialog.h"
#include "forms/page_row.h"
#include "forms/page_runner.h"
#include "forms/page_settings.h"
#include "interpreter/services.h"
#include "platform/clock.h"
#include "platform/device_fs.h"
#include "platform/ui/desktop.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/system.h"
#include "shell/application_state.h"

namespace wc::bench {

constexpr int kControls = 200;

// A project of one page with 200 controls of the common kinds in a
// temporary device root, on a 480 x 800 headless screen.
class PageProject {
public:
    explicit PageProject(int controls = kControls) {
        std::string pattern = (std::filesystem::temp_directory_path() / "wclient-bench-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        SetDeviceRoot(root_);
        SetClock(&clock_);
        ui::SetScreenDpi(96);
        ui::InstallDisplay(std::make_unique<ui::HeadlessDisplay>(), {480, 800});
        app.ScreenWidth = 480;
        app.ScreenHeight = 800;
        app.DesignWidth = 240;
        app.DesignHeight = 320;
        app.ResizeMode = 3;
        ComputeScaleFactors(app);
        app.ProjectConnection = std::make_unique<DatabaseConnection>();
        app.ProjectConnection->Open(Text(u"\\bench.wpr"), Text(), 1000, false);
        Exec("PRAGMA journal_mode = MEMORY");
        std::string schema;
        demo::ReadSqlFile(WC_PROJECT_SCHEMA, schema);
        app.ProjectConnection->injectionGuard = false;
        Exec(schema);
        app.ProjectConnection->injectionGuard = true;
        Exec("Insert Into MFPAG (PAGIDJ, PAGFSC, PAGWDT, PAGHGT, PAGTIT, PAGHDD, PAGBCR, PAGEVN) "
             "Values (1, 1, 240, 320, 'Bench', 1, '255255255', '')");
        const int types[] = {1, 5, 2, 3, 6, 8, 10, 11};
        Exec("Begin");
        for (int i = 0; i < controls; ++i) {
            int type = types[i % 8];
            Exec("Insert Into MFPGD (PGDIDJ, PGDPID, PGDIDC, PGDTIP, PGDXPS, PGDYPS, PGDWDT, PGDHGT, PGDHDD, PGDEDT, "
                 "PGDFNT, PGDFNS, PGDFNC, PGDBCR, PGDFOR, PGDTXT, PGDPLN, PGDNOM, PGDEVN, PGDSTP, PGDLHG) Values (1, 0, " +
                 std::to_string(i + 1) + ", " + std::to_string(type) + ", " + std::to_string((i % 4) * 60) + ", " +
                 std::to_string((i / 4) % 20 * 16) + ", 56, 14, '1', '1', 'Tahoma', 8, '000000000', '255255255', " +
                 std::to_string(i + 1) + ", 'Control " + std::to_string(i + 1) + "', " + std::to_string(i / 80) +
                 ", 'c" + std::to_string(i + 1) + "', 'X1', 2, 1)");
        }
        Exec("Commit");
        InstallProjectConnectionReader(&app);
        PageRow row;
        Query query(app.ProjectConnection.get());
        query.Execute(Text(kPageRowSelect) + u"MFPAG Where PAGIDJ = 1");
        query.MoveFirst();
        for (int i = 0; i < kPageRowColumns; ++i) row[static_cast<std::size_t>(i)] = query.GetFieldText(i);
        page = PageLayoutOfRow(app, row, Text());
    }
    ~PageProject() {
        InstallProjectConnectionReader(nullptr);
        app.ProjectConnection.reset();
        SetClock(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    void Exec(const std::string& sql) {
        Query query(app.ProjectConnection.get());
        query.Execute(Text::FromUtf8(sql));
    }

    const std::filesystem::path& Root() const { return root_; }

    ApplicationState app;
    PageLayout page;

private:
    std::filesystem::path root_;
    FakeClock clock_;
};

// Ends the page as soon as its loop has nothing to do.
class EndAtOnce final : public ui::IdleSource {
public:
    explicit EndAtOnce(ApplicationState& app) : app_(app) {}
    bool OnIdle(std::optional<std::uint32_t>&) override {
        if (!app_.CurrentForm) return false;
        app_.CurrentForm->EndPage(5, ActionCall());
        return true;
    }

private:
    ApplicationState& app_;
};

// Opens the project's page and closes it again at once, once per iteration.
inline void OpenAndCloseThePage(PageProject& project, benchmark::State& state) {
    EndAtOnce ender(project.app);
    ui::SetIdleSource(&ender);
    for (auto _ : state) {
        int result = RunMainForm(project.app, project.page);
        benchmark::DoNotOptimize(result);
        ui::PumpUntilIdle();
    }
    ui::SetIdleSource(nullptr);
}

}  // namespace wc::bench
