// The wclient program: one instance per device root, the screen (an SDL
// window or the headless screen), then the launcher, which opens the project
// named on the command line or lists the installed ones.
//   wclient [--display=headless|sdl] [--screen=WIDTHxHEIGHT] [--script FILE] [PROJECT [MODE]]
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "actions/action_families.h"
#include "comms/link_database_pool.h"
#include "controls/control_classes.h"
#include "devices/rfid/rfid_readers.h"
#include "devices/scanners/scanners.h"
#include "forms/page_runner.h"
#include "platform/device_fs.h"
#include "platform/ui/desktop.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/script.h"
#include "platform/ui/startup.h"
#include "resources/program_resources.h"
#include "shell/application_state.h"
#include "shell/launcher.h"
#include "shell/single_instance.h"
#include "shell/sync_stand_in.h"

namespace {

namespace fs = std::filesystem;
namespace ui = wc::ui;

// A headless screen without a script has nobody to answer it: once the
// client has nothing left to do, what it shows is saved and the run ends.
class ShowOnceAndEnd final : public ui::IdleSource {
public:
    explicit ShowOnceAndEnd(fs::path shot) : shot_(std::move(shot)) {}
    bool OnIdle(std::optional<std::uint32_t>&) override {
        if (done_) return false;
        done_ = true;
        std::error_code ec;
        fs::create_directories(shot_.parent_path(), ec);
        std::string error;
        if (ui::SaveScreenshot(shot_.string(), &error)) {
            std::printf("wclient: no display; the screen is in %s\n", shot_.c_str());
        } else {
            std::fprintf(stderr, "wclient: cannot write %s: %s\n", shot_.c_str(), error.c_str());
            failed_ = true;
        }
        std::fflush(stdout);
        ui::PostQuitMessage(0);
        return true;
    }
    bool Failed() const { return failed_; }

private:
    fs::path shot_;
    bool done_ = false;
    bool failed_ = false;
};

wc::Text CommandLine(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& arg : args) {
        if (!line.empty()) line += ' ';
        line += arg;
    }
    return wc::Text::FromUtf8(line);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ui::UiOptions options;
    std::string error;
    if (!ui::ParseUiOptions(args, options, &error)) {
        std::fprintf(stderr, "wclient: %s\n", error.c_str());
        return 2;
    }
    fs::path root = wc::DeviceRoot();
    std::error_code ec;
    fs::create_directories(root, ec);
    if (ec) {
        std::fprintf(stderr, "wclient: cannot prepare the device root %s: %s\n", root.c_str(),
                     ec.message().c_str());
        return 1;
    }
    std::vector<ui::ScriptCommand> commands;
    if (!options.scriptPath.empty() && !ui::LoadScript(options.scriptPath, commands, &error)) {
        std::fprintf(stderr, "wclient: %s\n", error.c_str());
        return 2;
    }

    wc::ApplicationState app;
    app.RemoteDatabasePool = std::make_unique<wc::link::LinkDatabasePool>();
    wc::FormsPageRunner pages;
    wc::SynchronizerStandIn synchronizer;
    wc::LauncherDialog launcher(app, wc::ProgramResources(), pages, synchronizer, CommandLine(args));

    // A second start brings this one to the front and ends.
    wc::SingleInstance instance(root);
    wc::InstanceStart start = instance.Start([&launcher] {
        ui::WindowHandle window = launcher.LauncherHandle();
        return window != ui::WindowHandle::None && ui::PostMessage(window, wc::kBringToFrontMessage);
    });
    if (start == wc::InstanceStart::ActivatedOther) {
        std::printf("wclient: already running in %s; brought it to the front.\n", root.c_str());
        return 255;
    }

    if (!ui::StartUi(options, &error)) {
        std::fprintf(stderr, "wclient: %s\n", error.c_str());
        return 2;
    }
    std::printf("wclient: device root %s\n", root.c_str());
    std::fflush(stdout);
    wc::RegisterActionFamilies();
    wc::RegisterControlClasses();
    wc::RegisterScanDrivers(wc::DeviceDrivers());
    wc::RegisterRfidDrivers(wc::DeviceDrivers());

    if (!options.scriptPath.empty()) {
        ui::ScriptDriver driver(std::move(commands));
        ui::SetIdleSource(&driver);
        launcher.RunModal();
        ui::SetIdleSource(nullptr);
        for (const std::string& failure : driver.Failures())
            std::fprintf(stderr, "wclient: %s: %s\n", options.scriptPath.c_str(), failure.c_str());
        return driver.Failures().empty() ? 0 : 1;
    }
    if (options.display == "headless") {
        ShowOnceAndEnd once(root / "screens" / "start.png");
        ui::SetIdleSource(&once);
        launcher.RunModal();
        ui::SetIdleSource(nullptr);
        return once.Failed() ? 1 : 0;
    }
    launcher.RunModal();
    return 0;
}
