// A fixture for tests of the standard controls: a white form on the
// headless screen that records what its controls tell it, and helpers to
// tap, type and press keys on the controls.
#pragma once

#include <vector>

#include "platform/ui/input.h"
#include "support/recording_window.h"
#include "support/ui_fixture.h"

namespace wc::test {

class WidgetTest : public UiTest {
protected:
    void SetUp() override {
        form.paintColor = ui::Rgb(255, 255, 255);
        ASSERT_TRUE(form.CreateTopLevel({0, 0, 240, 320}, ui::WS_POPUP | ui::WS_VISIBLE));
        Drain();
        form.seen.clear();
    }

    // The WM_COMMAND codes a control sent, in order.
    std::vector<int> Commands(int id) const {
        std::vector<int> out;
        for (const auto& s : form.Of(ui::WM_COMMAND))
            if (ui::LowWord(s.wParam) == id) out.push_back(ui::HighWord(s.wParam));
        return out;
    }
    // The WM_NOTIFY codes a control sent, in order (read while the call ran).
    std::vector<int> Notifications() const { return notified; }
    void RecordNotifications() {
        form.onMessage = [this](ui::MessageId m, ui::WParam, ui::LParam l) -> std::optional<ui::LResult> {
            if (m == ui::WM_NOTIFY) notified.push_back(reinterpret_cast<const ui::NotifyHeader*>(l)->code);
            return std::nullopt;
        };
    }
    void Forget() {
        form.seen.clear();
        notified.clear();
    }

    void Tap(ui::Window& w, ui::Point client) {
        ui::InjectTap(w.ClientToScreen(client));
        Drain();
    }
    void DoubleTap(ui::Window& w, ui::Point client) {
        Tap(w, client);
        clock.Advance(100);
        Tap(w, client);
    }
    void Type(const Text& text) {
        ui::InjectText(text);
        Drain();
    }
    void Key(int key) {
        ui::InjectKeyPress(key);
        Drain();
    }
    // A key pressed while a modifier (VK_SHIFT, VK_CONTROL, VK_MENU) is held.
    void KeyWith(int modifier, int key) {
        ui::InjectInput({ui::InputKind::KeyDown, {}, modifier});
        ui::InjectKeyPress(key);
        ui::InjectInput({ui::InputKind::KeyUp, {}, modifier});
        Drain();
    }
    // The first point of a client rectangle, in screen coordinates, whose
    // pixel is not the given colour; {-1, -1} when all are.
    ui::Point FirstPixelNot(ui::Window& w, const ui::Rect& client, ui::ColorRef colour) {
        for (int y = client.top; y < client.bottom; ++y)
            for (int x = client.left; x < client.right; ++x) {
                ui::Point s = w.ClientToScreen(ui::Point{x, y});
                if (ScreenPixel(s.x, s.y) != colour) return s;
            }
        return {-1, -1};
    }

    RecordingWindow form;
    std::vector<int> notified;
};

}  // namespace wc::test
