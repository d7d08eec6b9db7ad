// The stand-in for a control type whose class is not in this build: a plain
// window at the control's place that says which control type it stands for
// and shows the control's caption. It keeps the shared state (text, value,
// colours, geometry, planes) and reports taps (X1), tap-and-hold (X18) and the
// keys of the types that take keys, so a page stays usable.
#pragma once

#include "forms/window_control.h"

namespace wc {

class PlaceholderControl : public WindowControl {
public:
    explicit PlaceholderControl(int type);

    // The builder of the types with no class (and of a class registered
    // without one): it reads the binding, value type, default and caption
    // as a control of the row's type does, so a refresh treats it alike.
    static void BuildFromRow(ControlBuild& build);

    // What the window shows: "[Type] caption".
    Text DisplayText() const;
    int StandsFor() const { return type_; }
    // The value it keeps, as GetValue gives it.
    void ReadValue(Text& into) override { into = value; }

protected:
    void OnPaint(ui::Canvas& canvas) override;
    bool OnEraseBackground(ui::Canvas& canvas) override;
    void OnLButtonDown(ui::WParam keys, ui::Point p) override;
    void OnLButtonUp(ui::WParam keys, ui::Point p) override;
    void OnKeyDown(int key, ui::LParam flags) override;
    void OnKeyUp(int key, ui::LParam flags) override;
    std::uint32_t ExtraStyle() const override;

private:
    bool TakesKeys() const;
    ui::MessageId ColorMessage() const;

    int type_;
    bool held_ = false;
};

}  // namespace wc
