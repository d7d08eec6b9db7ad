// Records the captions of the windows whose timers run while it lives: a
// dialog that does its work at its first timer tick leaves its caption here
// once it was shown, and nothing when the work ran without it.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/message_loop.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace wc::test {

class TimerCaptions {
public:
    TimerCaptions() {
        previous_ = ui::SetPreTranslateHook([this](ui::Message& message) {
            if (message.message == ui::WM_TIMER) {
                if (ui::Window* window = ui::Window::FromHandle(message.window)) {
                    captions.push_back(window->GetWindowText().ToUtf8());
                }
            }
            return false;
        });
    }
    ~TimerCaptions() { ui::SetPreTranslateHook(previous_); }
    TimerCaptions(const TimerCaptions&) = delete;
    TimerCaptions& operator=(const TimerCaptions&) = delete;

    std::vector<std::string> captions;

private:
    ui::PreTranslateHook previous_;
};

}  // namespace wc::test
