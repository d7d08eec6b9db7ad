// Command-line options of the window layer and its start.
#include "platform/ui/startup.h"

#include <charconv>
#include <cstdio>

#include "platform/message_box.h"
#include "platform/ui/desktop.h"
#include "platform/ui/display.h"
#include "platform/ui/message_box_window.h"
#include "platform/ui/system.h"

namespace wc::ui {

namespace {

bool ParseSize(const std::string& text, Size& out) {
    std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    int w = 0;
    int h = 0;
    auto r1 = std::from_chars(text.data(), text.data() + x, w);
    auto r2 = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    if (r1.ec != std::errc() || r1.ptr != text.data() + x || r2.ec != std::errc() ||
        r2.ptr != text.data() + text.size())
        return false;
    if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
    out = {w, h};
    return true;
}

}  // namespace

bool ParseUiOptions(std::vector<std::string>& args, UiOptions& options, std::string* error) {
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--display=", 0) == 0) {
            options.display = a.substr(10);
            if (options.display != "headless" && options.display != "sdl") {
                if (error) *error = "--display takes headless or sdl, not \"" + options.display + "\"";
                return false;
            }
        } else if (a.rfind("--screen=", 0) == 0) {
            if (!ParseSize(a.substr(9), options.screen)) {
                if (error) *error = "--screen takes WIDTHxHEIGHT (16 to 8192 each), not \"" + a.substr(9) + "\"";
                return false;
            }
        } else if (a == "--script") {
            if (i + 1 >= args.size()) {
                if (error) *error = "--script needs a file name";
                return false;
            }
            options.scriptPath = args[++i];
        } else if (a.rfind("--script=", 0) == 0) {
            options.scriptPath = a.substr(9);
            if (options.scriptPath.empty()) {
                if (error) *error = "--script needs a file name";
                return false;
            }
        } else {
            rest.push_back(a);
        }
    }
    args = std::move(rest);
    return true;
}

bool StartUi(UiOptions& options, std::string* error) {
    SetScreenDpi(std::min(options.screen.cx, options.screen.cy) >= 480 ? 192 : 96);
    std::unique_ptr<Display> display;
    if (options.display == "sdl" || (options.display.empty() && DesktopDisplayAvailable())) {
        std::string why;
        display = CreateSdlDisplay(options.screen, &why);
        if (!display) {
            if (options.display == "sdl") {
                if (error) *error = "cannot open the SDL display: " + why;
                return false;
            }
            std::fprintf(stderr, "wclient: no SDL display (%s); running headless\n", why.c_str());
        }
    }
    if (!display) display = std::make_unique<HeadlessDisplay>();
    options.display = display->Name();
    InstallDisplay(std::move(display), options.screen);
    if (options.display != "headless" || !options.scriptPath.empty()) InstallMessageBoxWindows();
    return true;
}

}  // namespace wc::ui
