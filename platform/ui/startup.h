// Bringing the window layer up for the program: the command-line options
// --display=headless|sdl (default: sdl when a windowing display is reachable,
// else headless), --screen=WIDTHxHEIGHT (default 240x320) and --script FILE
// (or --script=FILE), then the display, the screen resolution and the
// message boxes that go with them.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/types.h"

namespace wc::ui {

struct UiOptions {
    std::string display;  // "headless", "sdl" or "" (choose)
    Size screen{240, 320};
    std::string scriptPath;
    int zoom = 1;  // SDL: each device pixel drawn as zoom x zoom window pixels
};

// Takes the options above out of `args` (other arguments stay, in order),
// each as --name=value or --name value. False with a message for a bad value.
bool ParseUiOptions(std::vector<std::string>& args, UiOptions& options, std::string* error);
// Installs the display the options ask for: SDL that cannot open is an error
// when asked for by name and falls back to headless when only chosen by
// default. Screens of 480 pixels and more across get 192 dpi, smaller ones 96.
// Message boxes show as windows unless the display is headless without a
// script (nobody could answer them: they go to stderr).
bool StartUi(UiOptions& options, std::string* error);

}  // namespace wc::ui
