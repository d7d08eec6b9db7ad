// A window for tests: it records every message it receives, can answer
// messages through a callback, and paints its client area in one colour.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/window.h"

namespace wc::test {

class RecordingWindow : public ui::Window {
public:
    struct Seen {
        ui::MessageId message;
        ui::WParam wParam;
        ui::LParam lParam;
    };

    // Returns an answer to stop the message here, nothing to let it go on.
    std::function<std::optional<ui::LResult>(ui::MessageId, ui::WParam, ui::LParam)> onMessage;
    std::optional<ui::ColorRef> paintColor;
    std::vector<Seen> seen;

    int Count(ui::MessageId message) const {
        return static_cast<int>(std::count_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.message == message; }));
    }
    std::vector<Seen> Of(ui::MessageId message) const {
        std::vector<Seen> out;
        for (const Seen& s : seen)
            if (s.message == message) out.push_back(s);
        return out;
    }
    // The messages among `wanted`, in the order they came.
    std::vector<ui::MessageId> Sequence(std::initializer_list<ui::MessageId> wanted) const {
        std::vector<ui::MessageId> out;
        for (const Seen& s : seen)
            if (std::find(wanted.begin(), wanted.end(), s.message) != wanted.end()) out.push_back(s.message);
        return out;
    }

    ui::LResult WindowProc(ui::MessageId message, ui::WParam wParam, ui::LParam lParam) override {
        seen.push_back({message, wParam, lParam});
        if (onMessage) {
            if (auto r = onMessage(message, wParam, lParam)) return *r;
        }
        return ui::Window::WindowProc(message, wParam, lParam);
    }

protected:
    void OnPaint(ui::Canvas& canvas) override {
        if (paintColor) canvas.FillSolidRect(GetClientRect(), *paintColor);
    }
};

}  // namespace wc::test
