// The flash state of a form.
#include "forms/form_flash.h"

namespace wc {

// Start saves both colours under the mutex and then starts the step thread, which posts
// kFormFlashMessage; StepColour turns a step's wParam into a colour.
void FlashState::Start(ui::WindowHandle form, std::uint32_t colour1, std::uint32_t colour2, int count, int periodMs,
                       std::uint32_t keptColour) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        colours[0] = colour1;
        colours[1] = colour2;
        // A restart during a running flash keeps the colour saved at the first start.
        if (!steps.IsRunning()) kept = keptColour;
    }
    steps.Start(form, kFormFlashMessage, 0, periodMs, count);
}

std::uint32_t FlashState::StepColour(int step) const {
    std::lock_guard<std::mutex> lock(mutex);
    return step == 2 ? kept : colours[step & 1];
}

}  // namespace wc
