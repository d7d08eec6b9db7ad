// The wclient program: one instance per device root, the screen (an SDL
// window or the headless screen), then the launcher, which opens the project
// named on the command line or lists the installed ones. See kUsage.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "actions/action_families.h"
#include "comms/link_database_pool.h"
#include "comms/net/packet_capture.h"
#include "controls/control_classes.h"
#include "devices/rfid/rfid_readers.h"
#include "devices/scanners/scanners.h"
#include "forms/page_runner.h"
#include "interpreter/event_trace.h"
#include "platform/device_fs.h"
#include "platform/exit_status.h"
#include "platform/log.h"
#include "platform/ui/desktop.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/script.h"
#include "platform/ui/startup.h"
#include "printing/engine/driver_table.h"
#include "printing/engine/print_drivers.h"
#include "resources/program_resources.h"
#include "security/ssl_client.h"
#include "security/transport_submission.h"
#include "shell/application_state.h"
#include "shell/launcher.h"
#include "shell/single_instance.h"
#include "shell/start_ahead.h"
#include "shell/start_decision.h"
#include "speech/voice_setup.h"
#include "sync/project_sync_dialog.h"

namespace {

namespace fs = std::filesystem;
namespace ui = wc::ui;

#ifndef WCLIENT_VERSION
#define WCLIENT_VERSION "4.0.0"
#endif

constexpr char kUsage[] =
    "Usage: wclient [OPTION]... [PROJECT [MODE]]\n"
    "Runs the project PROJECT of the device root (PROJECT/PROJECT.WPR and\n"
    "PROJECT.WDB there); without one, the launcher lists the installed projects.\n"
    "MODE 2 synchronises the project (repairing it) before it opens, 5 replaces it.\n"
    "\n"
    "Options (each as --name=value or --name value):\n"
    "  --display=headless|sdl  the screen: a desktop window (sdl) or none;\n"
    "                          by default sdl when DISPLAY or WAYLAND_DISPLAY is set\n"
    "  --screen=WIDTHxHEIGHT   the device screen in pixels (default 240x320)\n"
    "  --zoom=N                sdl: show each device pixel N times larger (1 to 8)\n"
    "  --script=FILE           drive the client by the commands in FILE (the README\n"
    "                          lists them and the key names); a screenshot's\n"
    "                          relative path is taken from the working folder\n"
    "  --init                  create the device root when it is missing\n"
    "  --trace                 show the events that run and every failed action\n"
    "                          on stderr (as WCLIENT_EVENT_TRACE=1 does)\n"
    "  -h, --help              show this text and end\n"
    "      --version           show the version and end\n"
    "\n"
    "The device root is $WCLIENT_ROOT, else ./device (created on first start).\n"
    "\n"
    "Exit status: 0 normal end, 1 a script failed, 2 a bad option or script,\n"
    "3 project not found, 4 project file unreadable or wrongly keyed,\n"
    "5 device root unusable, 6 no display for --display=sdl,\n"
    "7 the start lacks a part (the project's first page, a synchronisation profile).\n";

// Prepares the device root: a folder named by WCLIENT_ROOT must exist unless
// --init asks for it to be made; the default ./device is made on first start.
bool PrepareDeviceRoot(const fs::path& root, bool init, std::string* error) {
    const char* named = std::getenv("WCLIENT_ROOT");
    std::error_code ec;
    bool exists = fs::exists(root, ec);
    if (exists && !fs::is_directory(root, ec)) {
        *error = "device root " + root.string() + ": not a folder";
        return false;
    }
    if (!exists) {
        if (named && *named && !init) {
            *error = "device root " + root.string() +
                     " (WCLIENT_ROOT): no such folder; run with --init to create it";
            return false;
        }
        fs::create_directories(root, ec);
        if (ec) {
            *error = "device root " + root.string() + ": cannot create it: " + ec.message();
            return false;
        }
    }
    if (::access(root.c_str(), R_OK | W_OK | X_OK) != 0) {
        *error = "device root " + root.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// The client's log: every diagnostic line goes to wclient.log in the device
// root, begun anew at each start, and to stderr as well; a failed action is
// a designer's matter and reaches stderr only when the run is traced (with
// --trace or WCLIENT_EVENT_TRACE=1), as a project may let actions fail on
// purpose and read ERRORCODE.
class ClientLog {
public:
    ClientLog(const fs::path& file, bool traced) : file_(std::fopen(file.c_str(), "w")), traced_(traced) {}
    ClientLog(const ClientLog&) = delete;
    ClientLog& operator=(const ClientLog&) = delete;

    void Write(std::string_view area, const wc::Text& line) {
        const std::string text = "wclient " + std::string(area) + ": " + line.ToUtf8() + "\n";
        std::lock_guard<std::mutex> lock(mutex_);
        if (file_) {
            std::fputs(text.c_str(), file_);
            std::fflush(file_);
        }
        if (traced_ || area != "action") std::fputs(text.c_str(), stderr);
    }

private:
    std::mutex mutex_;
    std::FILE* file_;
    bool traced_;
};

bool EventTraceAsked() {
    const char* asked = std::getenv("WCLIENT_EVENT_TRACE");
    return asked && std::string_view(asked) == "1";
}

// The exit code of a run whose loop ended: the first recorded failure, told
// on stderr, else `otherwise`.
int EndOfRun(int otherwise) {
    int recorded = wc::RecordedExitCode();
    if (recorded == wc::kExitOk) return otherwise;
    std::fprintf(stderr, "wclient: %s\n", wc::RecordedExitMessage().c_str());
    return otherwise != wc::kExitOk ? otherwise : recorded;
}

// Where a script's screenshots went: one line per folder, since a relative
// name is taken from the working folder, not the device root.
void ReportScreenshots(const std::vector<std::filesystem::path>& saved) {
    std::vector<std::pair<std::filesystem::path, int>> folders;
    for (const std::filesystem::path& picture : saved) {
        auto at = std::find_if(folders.begin(), folders.end(),
                               [&](const auto& folder) { return folder.first == picture.parent_path(); });
        if (at == folders.end()) folders.emplace_back(picture.parent_path(), 1);
        else ++at->second;
    }
    for (const auto& [folder, count] : folders)
        std::printf("wclient: %d screenshot%s in %s\n", count, count == 1 ? "" : "s", folder.c_str());
}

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

// The project and mode as the arguments give them, kept apart so that a
// project whose name holds blanks still takes its mode.
wc::StartCommand StartCommandOf(const std::vector<std::string>& args) {
    if (args.empty()) return wc::StartCommand();
    return wc::StartCommand::Parted(wc::Text::FromUtf8(args[0]),
                                    args.size() > 1 ? wc::Text::FromUtf8(args[1]) : wc::Text());
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool init = false;
    bool traced = EventTraceAsked();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return wc::kExitOk;
        }
        if (a == "--version") {
            std::printf("wclient %s\n", WCLIENT_VERSION);
            return wc::kExitOk;
        }
        if (a == "--") break;
    }
    ui::UiOptions options;
    std::string error;
    if (!ui::ParseUiOptions(args, options, &error)) {
        std::fprintf(stderr, "wclient: %s\nTry 'wclient --help'.\n", error.c_str());
        return wc::kExitUsage;
    }
    std::vector<std::string> rest;
    bool optionsEnded = false;
    for (const std::string& a : args) {
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && a == "--init") {
            init = true;
        } else if (!optionsEnded && a == "--trace") {
            traced = true;
        } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "wclient: unknown option \"%s\"\nTry 'wclient --help'.\n", a.c_str());
            return wc::kExitUsage;
        } else {
            rest.push_back(a);
        }
    }
    args = std::move(rest);
    if (args.size() > 2) {
        std::fprintf(stderr, "wclient: too many arguments: \"%s\" (expected PROJECT [MODE])\nTry 'wclient --help'.\n",
                     args[2].c_str());
        return wc::kExitUsage;
    }
    if (args.size() == 2 && args[1] != "2" && args[1] != "5") {
        std::fprintf(stderr,
                     "wclient: the mode \"%s\" is wrong: MODE is 2 (synchronise, repairing the project) or 5 "
                     "(replace it)\nTry 'wclient --help'.\n",
                     args[1].c_str());
        return wc::kExitUsage;
    }
    const wc::StartCommand command = StartCommandOf(args);
    // From here on the start's fixed work runs beside the screen's set-up.
    wc::StartAhead ahead(command);
    std::vector<ui::ScriptCommand> commands;
    if (!options.scriptPath.empty() && !ui::LoadScript(options.scriptPath, commands, &error)) {
        std::fprintf(stderr, "wclient: %s\n", error.c_str());
        return wc::kExitUsage;
    }
    fs::path root = wc::DeviceRoot();
    if (!PrepareDeviceRoot(root, init, &error)) {
        std::fprintf(stderr, "wclient: %s\n", error.c_str());
        return wc::kExitDeviceRootUnusable;
    }
    // The log lives to the end of the process: threads may write to it until then.
    auto* log = new ClientLog(root / "wclient.log", traced);
    wc::SetLogSink([log](std::string_view area, const wc::Text& line) { log->Write(area, line); });
    if (traced) wc::SetEventTraceSink([](const wc::Text& line) { wc::LogLine("trace", line); });
    if (!ui::StartUi(options, &error)) {
        std::fprintf(stderr, "wclient: %s\n", error.c_str());
        return wc::kExitNoDisplay;
    }

    wc::ApplicationState app(ahead.DeviceIdentifier());
    app.RemoteDatabasePool = std::make_unique<wc::link::LinkDatabasePool>();
    wc::FormsPageRunner pages;
    wc::ProjectSyncDialogRunner synchronizer;
    wc::LauncherDialog launcher(app, wc::ProgramResources(), pages, synchronizer, command);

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

    std::printf("wclient: device root %s\n", root.c_str());
    std::fflush(stdout);
    wc::RegisterActionFamilies();
    wc::RegisterControlClasses();
    wc::RegisterScanDrivers(wc::DeviceDrivers());
    wc::RegisterRfidDrivers(wc::DeviceDrivers());
    // Speech runs when the speech libraries load; without them a page says so.
    wc::InstallSpeechClientSetup();
    // The network capture of the capture actions: a packet socket on this system.
    wc::SetStreamDrivers(&wc::net::PacketCaptureDrivers());
    // The direct channel of the transport-document submission: the SSL
    // client, checking the server as the terminal's TLS settings say.
    wc::SetTransportTlsExchange(wc::TerminalSslClientExchange);
    static wc::StandardPrintDrivers printDrivers;
    wc::InstallPrintDrivers(&printDrivers);

    if (!options.scriptPath.empty()) {
        ui::ScriptDriver driver(std::move(commands));
        ui::SetIdleSource(&driver);
        launcher.RunModal();
        ui::SetIdleSource(nullptr);
        bool failed = !driver.Failures().empty();
        for (const std::string& failure : driver.Failures())
            std::fprintf(stderr, "wclient: %s: %s\n", options.scriptPath.c_str(), failure.c_str());
        ReportScreenshots(driver.Saved());
        if (std::optional<int> line = driver.FirstUnrunLine()) {
            std::fprintf(stderr, "wclient: %s: line %d: the client had already ended\n", options.scriptPath.c_str(),
                         *line);
            failed = true;
        }
        return EndOfRun(failed ? wc::kExitFailure : wc::kExitOk);
    }
    if (options.display == "headless") {
        ShowOnceAndEnd once(root / "screens" / "start.png");
        ui::SetIdleSource(&once);
        launcher.RunModal();
        ui::SetIdleSource(nullptr);
        return EndOfRun(once.Failed() ? wc::kExitFailure : wc::kExitOk);
    }
    launcher.RunModal();
    return EndOfRun(wc::kExitOk);
}
