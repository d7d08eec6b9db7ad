// Command-line options of the window layer and its start.
#include "platform/ui/startup.h"

#include <charconv>
#include <cstdio>
#include <optional>

#include "platform/message_box.h"
#include "platform/ui/desktop.h"
#include "platform/ui/display.h"
#include "platform/ui/font_setup.h"
#include "platform/ui/message_box_window.h"
#include "platform/ui/system.h"

namespace wc::ui {

namespace {

// Reads WIDTHxHEIGHT with either case of x. Each number must fill its whole side, so "240x320"
// gives 240 by 320, while "240x", "x320", " 240x320" and "240x320px" fail. A sign or a side
// outside 16 to 8192 also fails. On failure `out` keeps its old value.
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

// Scans the arguments once, left to right. Anything that is not one of the four options is copied
// to `rest` in order, and `rest` replaces `args` only on success, so a failure leaves `args` as
// given; `options` may already hold the earlier values. A repeated option overwrites its earlier
// value.
bool ParseUiOptions(std::vector<std::string>& args, UiOptions& options, std::string* error) {
    auto fail = [error](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Each option takes its value as --name=value or as the next argument.
        std::string name = a;
        std::optional<std::string> value;
        // Only an argument starting with "--" is split, at its first '='. "--zoom=2" gives the
        // name "--zoom" and the value "2". A plain "a=b" keeps its whole text as the name and so
        // stays in `rest`.
        if (std::size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
        }
        if (name != "--display" && name != "--screen" && name != "--script" && name != "--zoom") {
            rest.push_back(a);
            continue;
        }
        if (!value) {
            if (i + 1 >= args.size()) return fail(name + " needs a value");
            // The next argument is taken as the value whatever it looks like, so "--script --zoom"
            // sets the script path to "--zoom".
            value = args[++i];
        }
        if (name == "--display") {
            if (*value != "headless" && *value != "sdl")
                return fail("--display takes headless or sdl, not \"" + *value + "\"");
            options.display = *value;
        } else if (name == "--screen") {
            if (!ParseSize(*value, options.screen))
                return fail("--screen takes WIDTHxHEIGHT (16 to 8192 each), not \"" + *value + "\"");
        } else if (name == "--zoom") {
            int zoom = 0;
            // The whole value must be digits, so "2x" fails because parsing stops before the end.
            auto r = std::from_chars(value->data(), value->data() + value->size(), zoom);
            if (r.ec != std::errc() || r.ptr != value->data() + value->size() || zoom < 1 || zoom > 8)
                return fail("--zoom takes a whole number from 1 to 8, not \"" + *value + "\"");
            options.zoom = zoom;
        } else {
            // An empty name can only come from "--script=" or from an empty next argument.
            if (value->empty()) return fail("--script needs a file name");
            options.scriptPath = *value;
        }
    }
    args = std::move(rest);
    return true;
}

bool StartUi(UiOptions& options, std::string* error) {
    // Fonts are first needed by the first page; their set-up runs meanwhile.
    StartFontSetUp();
    // The smaller side decides: 240x320 gives 96 dpi, 480x640 gives 192, and 640x240 stays at 96.
    SetScreenDpi(std::min(options.screen.cx, options.screen.cy) >= 480 ? 192 : 96);
    std::unique_ptr<Display> display;
    // When SDL is asked for by name and no desktop is reachable, this fails before any window is
    // tried.
    if (options.display == "sdl" && !DesktopDisplayAvailable()) {
        if (error) *error = "--display=sdl: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)";
        return false;
    }
    // With no display named, SDL is tried only when a desktop is reachable. If it fails, a note
    // goes to stderr and the code falls through to headless below.
    if (options.display == "sdl" || (options.display.empty() && DesktopDisplayAvailable())) {
        std::string why;
        display = CreateSdlDisplay(options.screen, &why, options.zoom);
        if (!display) {
            if (options.display == "sdl") {
                if (error) *error = "--display=sdl: cannot open a window: " + why;
                return false;
            }
            std::fprintf(stderr, "wclient: no SDL display (%s); running headless\n", why.c_str());
        }
    }
    if (!display) display = std::make_unique<HeadlessDisplay>();
    // The name is read before the display is moved into InstallDisplay. From here
    // `options.display` names the display actually installed, so the test below and the caller see
    // that display and not the one asked for.
    options.display = display->Name();
    InstallDisplay(std::move(display), options.screen);
    // Message boxes get windows unless the display is headless and no script runs. The argument
    // tells whether a script is running.
    if (options.display != "headless" || !options.scriptPath.empty())
        InstallMessageBoxWindows(!options.scriptPath.empty());
    return true;
}

}  // namespace wc::ui
