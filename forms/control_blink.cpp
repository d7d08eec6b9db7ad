// The blinks of controls and the user-interface side of their steps.
#include "forms/control_blink.h"

#include <atomic>
#include <map>

#include "forms/control_interface.h"

namespace wc {

namespace {

// A step message carries only the token, so this entry is how a step finds its control and its
// colours.
struct Registered {
    ControlInterface* owner;
    BlinkState* state;
};

std::mutex registryMutex;
std::map<std::uintptr_t, Registered>& Registry() {
    static std::map<std::uintptr_t, Registered> registry;
    return registry;
}
// Starts at 1; each BlinkState takes the next value in its constructor.
std::atomic<std::uintptr_t> nextToken{1};

}  // namespace

BlinkState::BlinkState() : token_(nextToken++) {}

BlinkState::~BlinkState() { Detach(); }

void BlinkState::Start(ControlInterface& owner, ui::WindowHandle target, const Text& color1, const Text& color2,
                       int intervalMs, int count, const Text& keptColor) {
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        // Starting a running blink again overwrites the same entry.
        Registry()[token_] = {&owner, this};
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        colors_[0] = color1;
        colors_[1] = color2;
        // The kept colour is taken only when no blink is running, so a restarted blink still
        // restores the colour from before the first start.
        if (!steps_.IsRunning()) kept_ = keptColor;
    }
    steps_.Start(target, kControlBlinkMessage, static_cast<ui::LParam>(token_), intervalMs, count);
}

void BlinkState::Detach() {
    // The steps are detached before the entry is erased, so a step message that arrives later
    // finds no entry and does nothing.
    steps_.Detach();
    std::lock_guard<std::mutex> lock(registryMutex);
    Registry().erase(token_);
}

Text BlinkState::StepColor(int step) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Step 0 gives the first colour, step 1 the second and step 2 the kept colour; any other value
    // picks a colour by its low bit.
    return step == 2 ? kept_ : colors_[step & 1];
}

void HandleControlBlinkStep(ui::WParam step, ui::LParam token) {
    Registered found{nullptr, nullptr};
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        auto it = Registry().find(static_cast<std::uintptr_t>(token));
        // The registry lock is released before the step is applied, so ApplyBlinkStep runs without
        // it.
        if (it == Registry().end()) return;
        found = it->second;
    }
    int kind = static_cast<int>(step);
    found.owner->ApplyBlinkStep(found.state->StepColor(kind), kind == 2);
    // Acknowledged only after the colour has been applied.
    found.state->Acknowledge();
}

}  // namespace wc
