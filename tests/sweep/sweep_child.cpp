// The child's side of one sweep run: its own device root, limits and
// network, the demo project opened as the client opens it, the action run on
// its first page, and every box, dialog or page the action leaves open
// answered or closed as a user in a hurry would.
#include "sweep/sweep_child.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "actions/action_families.h"
#include "comms/link_database_pool.h"
#include "comms/net/packet_capture.h"
#include "controls/control_classes.h"
#include "data/crypt_vfs.h"
#include "devices/rfid/rfid_readers.h"
#include "devices/scanners/scanners.h"
#include "forms/capture_drivers.h"
#include "foundation/terminal_identifier.h"
#include "forms/device_driver_registry.h"
#include "forms/form_dialog.h"
#include "forms/page_runner.h"
#include "interpreter/actions.h"
#include "interpreter/routine_guard.h"
#include "platform/clock.h"
#include "platform/device_fs.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/process_table.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dialog.h"
#include "platform/ui/display.h"
#include "platform/ui/font_setup.h"
#include "platform/ui/input.h"
#include "platform/ui/input_simulation.h"
#include "platform/ui/message_box_window.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/system.h"
#include "platform/ui/ui_thread.h"
#include "platform/ui/window.h"
#include "printing/engine/driver_table.h"
#include "printing/engine/print_drivers.h"
#include "resources/program_resources.h"
#include "security/ssl_client.h"
#include "security/transport_submission.h"
#include "shell/application_state.h"
#include "shell/launcher.h"
#include "shell/project_keys.h"
#include "shell/start_decision.h"
#include "speech/voice_setup.h"
#include "sweep/hostile_inputs.h"
#include "sync/project_sync_dialog.h"

namespace wc::sweep {

namespace fs = std::filesystem;

namespace {

constexpr int kReportFd = 3;
constexpr int kFileSizeLimit = 256 << 20;

bool reporting = false;

void Report(const std::string& line) {
    if (!reporting) return;
    std::string text = line + "\n";
    const char* at = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t written = ::write(kReportFd, at, left);
        if (written <= 0) return;
        at += written;
        left -= static_cast<std::size_t>(written);
    }
}

// ERRORMSG as one line of printable ASCII, cut short.
std::string Printable(const Text& text) {
    std::string out;
    for (char16_t c : text.view()) {
        if (out.size() >= 200) break;
        out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    return out;
}

// The sweep shares the machine with everything else that runs. It gets a
// network of its own with only the loopback up, which its children share,
// so a host name from a parameter is never looked up outside; and a /dev/shm
// of its own, where the client's named events live (QVX), so that no other
// client or test on the machine meets the children's events. Where the
// system allows neither (no privilege, no user namespaces), the sweep runs
// without them.
void IsolateFromTheMachine() {
    constexpr int kSpaces = CLONE_NEWNET | CLONE_NEWNS;
    if (::unshare(kSpaces) != 0) {
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | kSpaces) != 0) return;
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << uid << " " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << gid << " " << gid << " 1";
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0) {
        ::mount("sweep-shm", "/dev/shm", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777");
    }
    int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) return;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    if (::ioctl(s, SIOCGIFFLAGS, &request) == 0) {
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
        ::ioctl(s, SIOCSIFFLAGS, &request);
    }
    ::close(s);
}

// The host's processes as the client sees them, but ending one is refused:
// a name from a parameter must not end a process of whoever runs the tests.
class NoEndProcessTable final : public ProcessTable {
public:
    std::optional<std::vector<ProcessEntry>> Snapshot() override { return host_.Snapshot(); }
    TerminateOutcome Terminate(pid_t, int) override { return {TerminateOutcome::Step::Open, EPERM}; }

private:
    HostProcessTable host_;
};

void SetLimits(const ChildSetting& setting) {
    rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    rlimit size{kFileSizeLimit, kFileSizeLimit};
    ::setrlimit(RLIMIT_FSIZE, &size);
    if (setting.memoryLimitBytes > 0) {
        rlimit memory{setting.memoryLimitBytes, setting.memoryLimitBytes};
        ::setrlimit(RLIMIT_AS, &memory);
    }
    ::alarm(setting.alarmSeconds);
}

void SetEnvironment(const ChildSetting& setting, const RunFolders& folders) {
    ::setenv("HOME", folders.home.c_str(), 1);
    ::setenv("TMPDIR", folders.tmp.c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (folders.home / ".cache").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folders.home / ".config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folders.home / ".local/share").c_str(), 1);
    ::setenv("RES_OPTIONS", "timeout:1 attempts:1", 1);
    const char* path = std::getenv("PATH");
    std::string programs = setting.stubPrograms.string() + ":" + (path ? path : "/usr/bin:/bin");
    ::setenv("PATH", programs.c_str(), 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("WCLIENT_ROOT");
    ::unsetenv("WCLIENT_PROGRAM_FOLDER");
}

void MakeFolders(const RunFolders& folders) {
    for (const fs::path* folder : {&folders.device, &folders.cwd, &folders.home, &folders.tmp}) {
        fs::create_directories(*folder);
    }
}

// A child's device root: a copy of the root the warm-up left.
void LayDeviceRoot(const ChildSetting& setting, const RunFolders& folders) {
    MakeFolders(folders);
    fs::copy(setting.templateRoot, folders.device, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

// Every message box is answered as soon as it opens: Escape where the box
// has an answer for it (Cancel, or OK on an OK-only box), else its last
// button (No), so that no retry loop is ever answered "again".
int AnswerBox(const Text& text, const Text& caption, unsigned type) {
    int answer = EscapeMessageBoxAnswer(type);
    if (answer == 0) {
        std::span<const int> buttons = MessageBoxButtons(type);
        answer = buttons.empty() ? kIdOk : buttons.back();
    }
    ui::AnswerMessageBox(answer);
    return ui::RunMessageBoxWindow(text, caption, type);
}

// While an action runs, a user who does not wait: every 300 ms Escape and
// a tap on an empty corner of the page, which end a popup choice or any
// other wait for input that does not leave its own loop; after two seconds
// the user closes the page, which ends a wait the project made as long as
// it likes (a pause, a wait for another program) as it keeps the page
// answering.
class ImpatientUser {
public:
    explicit ImpatientUser(ui::WindowHandle page)
        : thread_([this, page] {
              std::unique_lock<std::mutex> lock(mutex_);
              for (int round = 1; !cv_.wait_for(lock, kRound, [this] { return stop_; }); ++round) {
                  ui::SendKeyEvent(ui::VK_ESCAPE, false);
                  ui::SendKeyEvent(ui::VK_ESCAPE, true);
                  ui::InjectTap({238, 318});
                  if (round * kRound == kCloseAfter) ui::PostToUiThread([page] { ClosePage(page); });
              }
          }) {}
    ~ImpatientUser() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        cv_.notify_one();
        thread_.join();
    }

private:
    static constexpr std::chrono::milliseconds kRound{300};
    static constexpr std::chrono::milliseconds kCloseAfter{2100};

    static void ClosePage(ui::WindowHandle page) {
        auto* form = dynamic_cast<CMyFormDlg*>(ui::Window::FromHandle(page));
        if (form && !form->IsClosing()) form->EndPage(5, ActionCall());
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    bool stop_ = false;
    std::thread thread_;
};

// Runs the entry on the first page once it is up, then closes whatever the
// action opened (a dialog: Escape, then WM_CLOSE, then ended; a page: ended
// with result 5) and finally the first page itself.
class SweepDriver final : public ui::IdleSource {
public:
    SweepDriver(ApplicationState& app, const ui::Window& launcher, std::vector<ActionCall> calls,
                std::vector<int> numbers)
        : app_(app), launcher_(&launcher), calls_(std::move(calls)), numbers_(std::move(numbers)) {}

    bool OnIdle(std::optional<std::uint32_t>& askAgainAtTick) override {
        if (state_ == State::Waiting) {
            CMyFormDlg* page = app_.CurrentForm;
            if (!page || !page->IsReady()) return false;
            state_ = State::Running;
            page_ = page->Handle();
            ui::PostToUiThread([this] { RunEntry(); });
            return true;
        }
        if (CloseForeignWindow(askAgainAtTick)) return true;
        if (state_ != State::Done) return false;
        // Whatever project is open now (the action may have switched to
        // another) is ended; back in the launcher the client is ended.
        if (app_.CurrentForm) {
            if (app_.CurrentForm->IsClosing()) return false;
            app_.CurrentForm->EndPage(5, ActionCall());
            return true;
        }
        if (quitPosted_) return false;
        quitPosted_ = true;
        ui::PostQuitMessage(0);
        return true;
    }

private:
    enum class State { Waiting, Running, Done };

    void RunEntry() {
        auto* page = dynamic_cast<CMyFormDlg*>(ui::Window::FromHandle(page_));
        if (!page) {
            state_ = State::Done;
            return;
        }
        Report("opened");
        const int guardedBefore = ActionExceptionsCaught();
        {
            ImpatientUser user(page_);
            ExecuteActions(*page, calls_, numbers_, FormHost::kFormControlId, 0, {}, nullptr, nullptr, nullptr,
                           true);
        }
        const ActionError& error = app_.SharedActionError;
        Report("ran " + std::to_string(error.code) + " " + std::to_string(ActionExceptionsCaught() - guardedBefore) +
               " " + Printable(error.message));
        state_ = State::Done;
        page = dynamic_cast<CMyFormDlg*>(ui::Window::FromHandle(page_));
        if (page && !page->IsClosing()) page->EndPage(5, ActionCall());
    }

    // A window above the first page that the action left open (or opened
    // and waits on): true when something was done about it.
    bool CloseForeignWindow(std::optional<std::uint32_t>& askAgainAtTick) {
        ui::Window* active = ui::GetActiveWindow();
        if (!active || active->Handle() == page_ || active == launcher_) return false;
        if (auto* form = dynamic_cast<CMyFormDlg*>(active)) {
            if (form->IsClosing()) return false;
            form->EndPage(5, ActionCall());
            return true;
        }
        int& tries = tries_[active->Handle()];
        switch (tries++) {
            case 0:
                ui::SendKeyEvent(ui::VK_ESCAPE, false);
                ui::SendKeyEvent(ui::VK_ESCAPE, true);
                return true;
            case 1:
                ui::PostMessage(active->Handle(), ui::WM_CLOSE);
                return true;
            case 2:
                if (auto* dialog = dynamic_cast<ui::Dialog*>(active)) {
                    dialog->EndDialog(ui::IDCANCEL);
                    return true;
                }
                [[fallthrough]];
            default:
                askAgainAtTick = GetClock().TickCount() + 100;
                return false;
        }
    }

    ApplicationState& app_;
    const ui::Window* launcher_;
    std::vector<ActionCall> calls_;
    std::vector<int> numbers_;
    State state_ = State::Waiting;
    ui::WindowHandle page_ = ui::WindowHandle::None;
    std::map<ui::WindowHandle, int> tries_;
    bool quitPosted_ = false;
};

// The list that runs the number: a block opener gets its end, so the
// parameters reach the same code as in a project.
void ListOf(int number, const Text& parameters, std::vector<ActionCall>& calls, std::vector<int>& numbers) {
    auto add = [&](int n, const Text& p) {
        calls.push_back(ActionCall{static_cast<int>(calls.size()) + 9001, p, nullptr});
        numbers.push_back(n);
    };
    switch (number) {
        case 31: add(31, parameters); add(32, Text()); break;
        case 235: add(31, Text(u"0")); add(235, parameters); add(32, Text()); break;
        // The loop ends after one round whatever its condition gives.
        case 75: add(75, parameters); add(72, Text()); add(76, Text()); break;
        case 70: add(70, parameters); add(71, Text()); break;
        default: add(number, parameters); break;
    }
}

// Opens the demo in the folders' device root as the client does, runs the
// list on its first page once it is up, and closes everything again.
// The device's identifier is made once, as the client's start makes it
// ahead; the warm-up installs the headless screen, which every child then
// has, as a client has its screen from one project to the next.
std::optional<Text> deviceIdentifier;

void RunOnDemoPage(const RunFolders& folders, std::vector<ActionCall> calls, std::vector<int> numbers) {
    SetDeviceRoot(folders.device);
    if (!deviceIdentifier) {
        deviceIdentifier = GetDeviceIdentifier(u"3.0.0");
        SetClock(nullptr);
        ui::SetScreenDpi(96);
        ui::InstallDisplay(std::make_unique<ui::HeadlessDisplay>(), {240, 320});
        ui::InstallMessageBoxWindows(false);
        SetMessageBoxHandler(AnswerBox);
    }
    ApplicationState app(deviceIdentifier);
    app.RemoteDatabasePool = std::make_unique<link::LinkDatabasePool>();
    FormsPageRunner pages;
    ProjectSyncDialogRunner synchronizer;
    LauncherDialog launcher(app, ProgramResources(), pages, synchronizer, StartCommand::Parted(Text(u"demo"), Text()));
    SweepDriver driver(app, launcher, std::move(calls), std::move(numbers));
    ui::SetIdleSource(&driver);
    launcher.RunModal();
    ui::SetIdleSource(nullptr);
}

}  // namespace

fs::path WarmUp(const fs::path& demoProject, const std::vector<fs::path>& fakeLibraries, const RunFolders& folders) {
    MakeFolders(folders);
    fs::copy(demoProject, folders.device / "demo", fs::copy_options::recursive);
    for (const fs::path& library : fakeLibraries) fs::create_symlink(library, folders.device / library.filename());
    const fs::path previous = DeviceRoot();
    RunOnDemoPage(folders, {}, {});
    // The project's key is derived ahead, as the client's start does it:
    // every child takes the material once instead of deriving it again.
    std::string key = ProjectPackageKey().ToUtf8();
    db::PrepareFileKeyMaterial((folders.device / "demo" / "demo.WPR").string(), key);
    SetDeviceRoot(previous);
    return folders.device;
}

void PrepareParent() {
    IsolateFromTheMachine();
    RegisterActionFamilies();
    RegisterControlClasses();
    RegisterScanDrivers(DeviceDrivers());
    RegisterRfidDrivers(DeviceDrivers());
    InstallSpeechClientSetup();
    SetStreamDrivers(&net::PacketCaptureDrivers());
    SetTransportTlsExchange(TerminalSslClientExchange);
    static StandardPrintDrivers printDrivers;
    InstallPrintDrivers(&printDrivers);
    // Read once here, so no child reads fontconfig's files again.
    ui::EnsureFontConfiguration();
}

void RunInChild(const ChildSetting& setting, const RunFolders& folders, int number, const HostileInput& input,
                int report) {
    // Named apart from its parent, for whoever looks for a child that hangs.
    ::prctl(PR_SET_NAME, "sweep-child");
    if (report != kReportFd) {
        ::dup2(report, kReportFd);
        ::close(report);
    }
    // Programs the action starts do not inherit the report's pipe.
    ::fcntl(kReportFd, F_SETFD, FD_CLOEXEC);
    ::close_range(kReportFd + 1, ~0U, 0);
    reporting = true;
    const int output = ::open((folders.run / "output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (output >= 0) {
        ::dup2(output, STDOUT_FILENO);
        ::dup2(output, STDERR_FILENO);
        ::close(output);
    }
    const int nothing = ::open("/dev/null", O_RDONLY);
    if (nothing >= 0) {
        ::dup2(nothing, STDIN_FILENO);
        ::close(nothing);
    }
    ::setpgid(0, 0);
    SetEnvironment(setting, folders);
    LayDeviceRoot(setting, folders);
    SetLimits(setting);
    if (::chdir(folders.cwd.c_str()) != 0) std::_Exit(90);
    static NoEndProcessTable processes;
    SetProcessTable(&processes);
    std::vector<ActionCall> calls;
    std::vector<int> numbers;
    ListOf(number, Text(input.parameters), calls, numbers);
    RunOnDemoPage(folders, std::move(calls), std::move(numbers));
    Report("closed");
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}

}  // namespace wc::sweep
