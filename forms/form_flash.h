// The flash of a form's background (action 94): a step thread times the
// colour changes and the form's window carries them out on its own thread.
#pragma once

#include <cstdint>
#include <mutex>

#include "forms/step_thread.h"
#include "platform/ui/types.h"

namespace wc {

// The message of a flash step to the form: wParam 0 or 1 (that colour) or 2
// (the colour the form had when the flash started).
constexpr ui::MessageId kFormFlashMessage = 0x8000 + 0x102;

struct FlashState {
    void Start(ui::WindowHandle form, std::uint32_t colour1, std::uint32_t colour2, int count, int periodMs,
               std::uint32_t keptColour);
    void RequestStop() { steps.RequestStop(); }
    // Stops the flash and waits for its thread to end.
    void Stop() {
        steps.RequestStop();
        steps.Join();
    }
    bool IsRunning() const { return steps.IsRunning(); }
    std::uint32_t StepColour(int step) const;

    mutable std::mutex mutex;
    std::uint32_t colours[2] = {0, 0};
    std::uint32_t kept = 0;
    StepThread steps;
};

}  // namespace wc
