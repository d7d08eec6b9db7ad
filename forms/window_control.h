// The base of the control classes that have a window of their own: a child
// window of the page (or of a looper row) joined to the control interface.
// It gives the shared window operations: showing, font, border, enabled
// state, caption, geometry by layout and scroll offset, creation with every
// stored property applied, and destruction. A class derives from it, sets its
// event codes and overrides what it does differently (its value, its items,
// its drawing, its events). The window class underneath is a parameter, so a
// control can also be one of the platform's own controls (an edit field).
#pragma once

#include <cstdint>
#include <vector>

#include "forms/control_interface.h"
#include "platform/ui/window.h"

namespace wc {

template <class WindowBase>
class WindowControlOf : public WindowBase, public ControlInterface {
public:
    // The event codes the class can fire (all set until SetEvents runs).
    explicit WindowControlOf(std::vector<std::u16string_view> eventCodes = {});

    void Show(bool show) override;
    void ApplyFont() override;
    void SetAlignment(int code) override { alignment = code; }
    void SetForeColor(const Text& color) override;
    void SetBackColor(const Text& color) override;
    void SetBorder(int mode) override;
    void SetEnabled(bool on) override;
    void SetEvents(const Text& list) override { events_.Load(list); }
    ui::Window* GetWindow() override { return this->IsCreated() ? this : nullptr; }
    void Relayout() override;
    void SetValue(const Text& newValue) override { value = newValue; }
    Text GetValue() override { return value; }
    void SetText(const Text& newText) override;
    Text GetText() override { return text; }
    void SetLeft(int left) override;
    void SetTop(int top) override;
    void SetWidth(int width) override;
    void SetHeight(int height) override;
    bool Create(ui::Window* parent, int windowId) override;
    void Destroy() override;
    bool HasEvent(std::u16string_view code) const override { return events_.Has(code); }

    // Runs the control's list of an event when its flag is set; true when
    // the run was cancelled.
    bool FireEvent(std::u16string_view code);

protected:
    ui::LResult WindowProc(ui::MessageId message, ui::WParam wParam, ui::LParam lParam) override;
    // Styles of the window beyond child, visible, disabled and border.
    virtual std::uint32_t ExtraStyle() const { return 0; }
    // Moves one edge of the window after a position setter (the other edges stay).
    void MoveEdge(int edge, int value);
    // The colours of this control as its parent answers them, for painting.
    const ui::Brush& RequestColors(ui::Canvas& canvas, ui::MessageId ctlColorMessage);

    EventFlags events_;
    ui::FontRef font_;
};

// The control whose window is a plain window of its own drawing.
using WindowControl = WindowControlOf<ui::Window>;

}  // namespace wc
