// The start of a project: from the launcher's project loop to the moment the
// first page of the demo project is handed to the page runner, and back
// through closing (keyed definition database, data database, settings,
// first-page row, image library), in a temporary device root.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/clock.h"
#include "platform/device_fs.h"
#include "shell/application_state.h"
#include "shell/first_page.h"
#include "shell/launcher_window.h"
#include "shell/project_opening.h"
#include "shell/project_sync.h"

namespace {

namespace fs = std::filesystem;

class QuietLauncher : public wc::LauncherWindow {
public:
    void ShowLauncher(bool) override {}
    void BringLauncherToFront() override {}
    void SetNavigationText(const wc::Text&) override {}
    void DispatchPendingMessages() override {}
    void EndLauncher(int) override {}
};

// Stops the clock at the first page: the time until then is the start.
class FirstPageReached : public wc::PageRunner {
public:
    explicit FirstPageReached(benchmark::State& state) : state_(state) {}
    int RunFirstPage(wc::ApplicationState&, const wc::PageLayout& page,
                     const std::optional<wc::SplashSettings>&) override {
        state_.PauseTiming();
        benchmark::DoNotOptimize(page.caption);
        return wc::kResultEndProject;
    }

private:
    benchmark::State& state_;
};

class NoSync : public wc::ProjectSynchronizer {
public:
    void Run(wc::ApplicationState&, const wc::ProjectSyncRequest&) override {}
};

void BM_StartToFirstPage(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "wclient-bench-XXXXXX").string();
    fs::path root = mkdtemp(pattern.data());
    fs::copy(WC_DEMO_PROJECT, root / "demo");
    wc::SetDeviceRoot(root);

    wc::ApplicationState app;
    QuietLauncher launcher;
    FirstPageReached pages(state);
    NoSync sync;
    wc::ProjectOpener opener(app, launcher, pages, sync, u"demo");
    for (auto _ : state) {
        opener.RunProjectLoop(u"demo");
        state.ResumeTiming();
    }
    fs::remove_all(root);
}
BENCHMARK(BM_StartToFirstPage)->Unit(benchmark::kMillisecond);

}  // namespace
