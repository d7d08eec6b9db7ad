// The blink of a control's background: a step thread keeps the time and
// posts each step to the form's window; the colour change and the repaint run
// on the user-interface thread (HandleControlBlinkStep).
#pragma once

#include <cstdint>
#include <mutex>

#include "forms/step_thread.h"
#include "platform/text.h"
#include "platform/ui/types.h"

namespace wc {

class ControlInterface;

// The message of a blink step: wParam the step (0 or 1: that colour; 2: the
// colour kept from the start), lParam the blink's token.
constexpr ui::MessageId kControlBlinkMessage = 0x8000 + 0x101;

struct BlinkState {
    BlinkState();
    ~BlinkState();
    BlinkState(const BlinkState&) = delete;
    BlinkState& operator=(const BlinkState&) = delete;

    // Starts the blink, or hands new colours and timing to a running one,
    // which then counts from zero again. A count below 1 blinks until stopped.
    void Start(ControlInterface& owner, ui::WindowHandle target, const Text& color1, const Text& color2,
               int intervalMs, int count, const Text& keptColor);
    void RequestStop() { steps_.RequestStop(); }
    bool IsRunning() const { return steps_.IsRunning(); }
    void Join() { steps_.Join(); }
    // Ends the blink and forgets the owner (its control is going away).
    void Detach();

    // The colour of a step, read on the user-interface thread.
    Text StepColor(int step) const;
    void Acknowledge() { steps_.Acknowledge(); }

private:
    mutable std::mutex mutex_;
    Text colors_[2];
    Text kept_;
    std::uintptr_t token_;
    StepThread steps_;
};

// The user-interface side of a step: applies it to the control whose blink
// has that token; nothing when that control is gone.
void HandleControlBlinkStep(ui::WParam step, ui::LParam token);

}  // namespace wc
