// The wclient program. It prepares the device root and says what is there,
// then brings up the screen (an SDL window or the headless screen) with an
// honest empty page: opening projects arrives with the application shell.
//   --display=headless|sdl   --screen=WIDTHxHEIGHT   --script FILE
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/device_fs.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/script.h"
#include "platform/ui/startup.h"
#include "platform/ui/system.h"

namespace {

namespace fs = std::filesystem;
namespace ui = wc::ui;

// The page shown until the shell exists: a title bar and a plain statement.
class EmptyScreen final : public ui::Window {
public:
    explicit EmptyScreen(std::string root) : root_(std::move(root)) {
        SetBackgroundBrush(ui::Brush::Solid(ui::GetSysColor(ui::COLOR_WINDOW)));
    }

protected:
    void OnPaint(ui::Canvas& c) override {
        ui::Rect r = GetClientRect();
        int bar = ui::GetSystemMetrics(ui::SM_CYCAPTION);
        c.FillSolidRect({0, 0, r.right, bar}, ui::GetSysColor(ui::COLOR_ACTIVECAPTION));
        c.SetBkMode(ui::TRANSPARENT);
        c.SetTextColor(ui::GetSysColor(ui::COLOR_CAPTIONTEXT));
        ui::Rect title{ui::ScaleToDpi(6), 0, r.right, bar};
        c.DrawText(u"WClient", title, ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_NOPREFIX);
        c.SetTextColor(ui::GetSysColor(ui::COLOR_WINDOWTEXT));
        int pad = ui::ScaleToDpi(8);
        ui::Rect body{pad, bar + pad, r.right - pad, r.bottom - pad};
        wc::Text message = u"No project is open.\n\nThis build cannot open projects yet.\n\nDevice root:\n";
        message += wc::Text::FromUtf8(root_);
        c.DrawText(message, body, ui::DT_WORDBREAK | ui::DT_NOPREFIX);
    }
    void OnClose() override { ui::PostQuitMessage(0); }

private:
    std::string root_;
};

int RunScreen(ui::UiOptions& options, const fs::path& root) {
    std::vector<ui::ScriptCommand> commands;
    std::string error;
    if (!options.scriptPath.empty() && !ui::LoadScript(options.scriptPath, commands, &error)) {
        std::fprintf(stderr, "wclient: %s\n", error.c_str());
        return 2;
    }
    if (!ui::StartUi(options, &error)) {
        std::fprintf(stderr, "wclient: %s\n", error.c_str());
        return 2;
    }
    ui::Size screen = ui::ScreenSize();
    EmptyScreen page(root.string());
    page.CreateTopLevel({0, 0, screen.cx, screen.cy}, ui::WS_POPUP | ui::WS_VISIBLE, u"WClient");

    if (!options.scriptPath.empty()) {
        ui::ScriptDriver driver(std::move(commands));
        ui::SetIdleSource(&driver);
        ui::RunMessageLoop();
        ui::SetIdleSource(nullptr);
        for (const std::string& failure : driver.Failures())
            std::fprintf(stderr, "wclient: %s: %s\n", options.scriptPath.c_str(), failure.c_str());
        return driver.Failures().empty() ? 0 : 1;
    }
    if (options.display == "headless") {
        // Nobody can give input to a headless screen: show it once and end.
        ui::PumpUntilIdle();
        fs::path shots = root / "screens";
        std::error_code ec;
        fs::create_directories(shots, ec);
        fs::path shot = shots / "start.png";
        if (!ui::SaveScreenshot(shot.string(), &error)) {
            std::fprintf(stderr, "wclient: cannot write %s: %s\n", shot.c_str(), error.c_str());
            return 1;
        }
        std::printf("wclient: no display; the screen is in %s\n", shot.c_str());
        return 0;
    }
    return ui::RunMessageLoop();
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
    std::printf("wclient: device root %s is ready.\n", root.c_str());
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(root, ec)) {
        std::printf("  %s%s\n", entry.path().filename().c_str(), entry.is_directory() ? "\\" : "");
        ++entries;
    }
    if (entries == 0) std::printf("  (empty)\n");
    std::printf("wclient: this build cannot open projects yet.\n");
    std::fflush(stdout);
    return RunScreen(options, root);
}
