// A fixture for tests of the window layer: a fake clock, a fresh headless
// screen, 96 dpi, and helpers to drain the queue and read the screen.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/ui/desktop.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/shell.h"
#include "platform/ui/system.h"
#include "platform/ui/window.h"

namespace wc::test {

class UiTest : public ::testing::Test {
protected:
    explicit UiTest(ui::Size screen = {240, 320}) {
        SetClock(&clock);
        ui::SetScreenDpi(96);
        ui::InstallDisplay(std::make_unique<ui::HeadlessDisplay>(), screen);
        ui::Shell::Reset();
        SetMessageBoxHandler(nullptr);
        Drain();
    }
    ~UiTest() override {
        Drain();
        SetMessageBoxHandler(nullptr);
        ui::SetIdleSource(nullptr);
        ui::SetPreTranslateHook(nullptr);
        SetClock(nullptr);
    }

    // Handles everything waiting, a WM_QUIT included (which it drops).
    void Drain() {
        ui::PumpUntilIdle();
        ui::Message m;
        while (ui::PeekMessage(m, ui::WindowHandle::None, ui::WM_QUIT, ui::WM_QUIT, ui::PM_REMOVE)) {
        }
        ui::PumpUntilIdle();
    }

    ui::ColorRef ScreenPixel(int x, int y) {
        ui::ScreenPixelsLock lock;
        return ui::ScreenPixels().GetPixel(x, y);
    }

    FakeClock clock{1700000000000LL};
};

}  // namespace wc::test
