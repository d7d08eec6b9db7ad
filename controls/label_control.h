// The label of a page: the plain label (control type 1) and the data-bound
// label (type 14, whose value the refresh of data-bound controls sets). It
// shows its text with the colours its form answers for it; a tap runs X1 and
// a tap-and-hold X18.
#pragma once

#include "forms/window_control.h"

namespace wc {

class CMyLabel : public WindowControl {
public:
    CMyLabel();

    // The plain label reads its row as every captioned control, on top of
    // its siblings; the data-bound label as a bound field with a default.
    static void BuildFromRow(ControlBuild& build);
    static void BuildDataLabelFromRow(ControlBuild& build);

    void SetAlignment(int code) override;
    void SetBackColor(const Text& color) override;
    void SetBorder(int mode) override;
    void Relayout() override;
    void SetValue(const Text& newValue) override;
    Text GetValue() override { return GetText(); }
    void SetText(const Text& newText) override;
    Text GetText() override;
    bool Create(ui::Window* parent, int windowId) override;
    void ApplyPageRow(const PageControlRow& row) override;

    // PGDWRP: 1 lets left-aligned text wrap.
    int wordWrap = 0;

protected:
    bool OnEraseBackground(ui::Canvas& canvas) override;
    void OnPaint(ui::Canvas& canvas) override;
    void OnLButtonDown(ui::WParam keys, ui::Point p) override;
    void OnLButtonUp(ui::WParam keys, ui::Point p) override;

private:
    // The window's rectangle: the layout rectangle inside a drawn frame.
    ui::Rect WindowRect();
    unsigned TextFormat() const;

    bool skipNextClick_ = false;
};

}  // namespace wc
