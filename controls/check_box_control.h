// The check box of a page (control type 3): a yes/no value "1" or "0" in one
// of three looks (a box with its caption, a push-like toggle, or a state
// picture with a state text). A change by a click or a setter is copied into
// the bound project and page variables; a click runs X8 when it leaves the
// box checked and X9 when it leaves it unchecked.
#pragma once

#include "controls/control_input.h"

namespace wc {

class CMyCheckBox : public KeyForwardingControl {
public:
    // Picture styles (PGDSTP).
    static constexpr int kStyleBox = 1;
    static constexpr int kStylePushLike = 2;
    static constexpr int kStylePicture = 3;

    CMyCheckBox();

    static void BuildFromRow(ControlBuild& build);

    void SetAlignment(int code) override;
    void SetBackColor(const Text& color) override;
    void SetBorder(int mode) override;
    void SetEnabled(bool on) override;
    void SetValue(const Text& newValue) override;
    Text GetValue() override;
    void SetText(const Text& newText) override;
    Text GetText() override;
    bool Create(ui::Window* parent, int windowId) override;
    void Destroy() override;
    void ApplyPageRow(const PageControlRow& row) override;

    // Sets the state from a number (0 unchecked, other values checked).
    void SetChecked(int state);
    // What a value text means: checked or not.
    static bool IsCheckedValue(const Text& value);
    // Where the box style draws its box, in the client area: the standard
    // box at the screen's dpi, as tall as a line of the text when that is
    // taller, within the control's height.
    ui::Rect BoxRect() const;

    int pictureStyle = kStyleBox;
    Text uncheckedText = Text(u"Off");
    Text checkedText = Text(u"On");

protected:
    std::uint32_t ExtraStyle() const override;
    bool OnEraseBackground(ui::Canvas& canvas) override;
    void OnPaint(ui::Canvas& canvas) override;
    void OnLButtonDown(ui::WParam keys, ui::Point p) override;
    void OnLButtonUp(ui::WParam keys, ui::Point p) override;
    void OnSetFocus(ui::WindowHandle previous) override;
    void OnKillFocus(ui::WindowHandle next) override;

private:
    void ApplyState(bool checked);
    void StoreIntoVariables();
    void OnClicked();
    void PaintBox(ui::Canvas& canvas, const ui::Rect& r);
    void PaintPushLike(ui::Canvas& canvas, const ui::Rect& r);
    void PaintPicture(ui::Canvas& canvas, const ui::Rect& r);

    // The window's check state (0, 1, or 2 when something outside set the
    // third state), and the state the control keeps itself in the picture style.
    int checkState_ = 0;
    bool ownChecked_ = false;
    bool pressed_ = false;
};

}  // namespace wc
