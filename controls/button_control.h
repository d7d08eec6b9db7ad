// The push button of a page (control type 5): a tap runs X1, a tap-and-hold
// X18, keys go on to the form's key handling. The button paints its own face
// with the colours its form answers for it and sinks while it is pressed.
#pragma once

#include "controls/control_input.h"

namespace wc {

class CMyButton : public KeyForwardingControl {
public:
    CMyButton();

    static void BuildFromRow(ControlBuild& build);

    void SetBackColor(const Text& color) override;
    // The value of a button is its caption.
    void SetValue(const Text& newValue) override;
    Text GetValue() override { return GetText(); }
    Text GetText() override;

    bool IsPressed() const { return pressed_; }

protected:
    std::uint32_t ExtraStyle() const override;
    bool OnEraseBackground(ui::Canvas& canvas) override;
    void OnPaint(ui::Canvas& canvas) override;
    void OnLButtonDown(ui::WParam keys, ui::Point p) override;
    void OnLButtonUp(ui::WParam keys, ui::Point p) override;
    // The focus frame is drawn by the paint: it moves with the focus.
    void OnSetFocus(ui::WindowHandle previous) override;
    void OnKillFocus(ui::WindowHandle next) override;

private:
    bool pressed_ = false;
};

}  // namespace wc
