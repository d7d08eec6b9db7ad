// The radio group of a page (control type 4): mutually exclusive choices, one
// radio button window per item, laid out in a grid of columns inside the
// group's rectangle (items fill the first column top to bottom, then the
// next). The group itself has no window; its value is the value of the
// checked item. Items come from the control's possible answers (MFPGR), from
// a table or SQL source, or both, or in a looper row from the same group of
// the row before. Focus entering and leaving the group runs X2 and X3; a tap
// that checks another item runs X6. Its background can blink (the shared
// blink of the control interface: the thread only posts, the colours change
// on the user-interface thread).
#pragma once

#include <memory>
#include <vector>

#include "controls/list_source.h"
#include "forms/control_families.h"
#include "platform/ui/widgets/button.h"

namespace wc {

class RadioGroup;

// One item's window. It reports its focus and its taps to the group.
class CMyRadioButton final : public ui::Button {
public:
    CMyRadioButton(RadioGroup& owner, int buttonIndex, int ownerId)
        : group(&owner), index(buttonIndex), groupId(ownerId) {}

    RadioGroup* group;
    int index;
    int groupId;

protected:
    void OnSetFocus(ui::WindowHandle previous) override;
    void OnKillFocus(ui::WindowHandle next) override;
    void OnLButtonUp(ui::WParam keys, ui::Point p) override;
};

class RadioGroup final : public ControlInterface,
                         public ListLikeControl,
                         public ListSourceControl,
                         public RadioButtonOwner,
                         public SurfaceControl,
                         public ItemSelectionControl {
public:
    // Every button window has this id; the group is found through its buttons.
    static constexpr int kButtonWindowId = 999;

    RadioGroup();
    ~RadioGroup() override;

    static void BuildFromRow(ControlBuild& build);
    void ApplyPageRow(const PageControlRow& row) override;

    void Show(bool show) override;
    void ApplyFont() override;
    void SetAlignment(int code) override { alignment = code; }
    void SetForeColor(const Text& color) override;
    void SetBackColor(const Text& color) override;
    void SetBorder(int mode) override;
    void SetEnabled(bool on) override;
    void SetEvents(const Text& list) override { events_.Load(list); }
    ui::Window* GetWindow() override { return nullptr; }
    void Relayout() override;
    void SetValue(const Text& newValue) override;
    Text GetValue() override;
    void SetText(const Text& newText) override { text = newText; }
    Text GetText() override;
    void SetLeft(int left) override;
    void SetTop(int top) override;
    void SetWidth(int width) override;
    void SetHeight(int height) override;
    int GetItemCount() override { return static_cast<int>(buttons_.size()); }
    bool Create(ui::Window* parent, int windowId) override;
    void Destroy() override;
    bool IsControlCreated() const override { return created_; }
    bool HasEvent(std::u16string_view code) const override { return events_.Has(code); }
    void Redraw() override;

    // --- Lists
    void FillAtBuild() override;
    bool RefillList(int fillMode, Text& error) override;
    int GetSelection() override { return selected_; }
    ListItems CurrentItems() override;

    // --- Buttons and painting
    bool OwnsButton(const ui::Window* window) const override;
    // The group's background (unless transparent) and its border.
    void PaintOnSurface(ui::Canvas& canvas, int scrollX, int scrollY) override;
    void InvalidateArea(bool erase) override;

    // Fetches the items again; "" on success, else the failure's text, and
    // then the group is empty.
    Text FillButtons();
    // Item n from 1: checks it without X6; 0 unchecks; beyond the items only
    // the value text is emptied.
    void SelectItem(int n) override;
    // Gives the focus to the first button.
    void SetFocus();
    bool HasFocus() const { return hasFocus_; }
    // Checks one button (unchecking the others), stores the value into the
    // bound variables and, with fireEvent, runs X6 when it was not checked.
    void SelectButton(int index, bool fireEvent);

    // Grid cell of item i, in the parent's client coordinates.
    ui::Rect ButtonRect(int index) const;
    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    // The button window of item i (null without windows).
    CMyRadioButton* Button(int index);

    // Called by the buttons.
    void OnButtonFocus(bool gained);
    void OnButtonReleased(int index);

private:
    void ClearButtons();
    void AddButton(const Text& caption, const Text& itemValue);
    void CreateButton(int index, const Text& caption, const ui::Rect& cell);
    void LayoutButtons();
    void ComputeGrid();
    void StoreBoundVariables();
    bool FireEvent(std::u16string_view code);
    // Buttons that were cleared while one of them handles a message are freed
    // once no handler runs any more.
    void FreeRetiredButtons();

    ListSourceSettings source_;
    EventFlags events_;
    ui::Window* parent_ = nullptr;
    bool created_ = false;
    int windowId_ = 0;
    bool hasFocus_ = false;
    std::vector<std::unique_ptr<CMyRadioButton>> buttons_;
    std::vector<std::unique_ptr<CMyRadioButton>> retired_;
    std::vector<Text> values_;
    std::vector<Text> captions_;   // while the buttons have no windows
    int borderWidth_ = 0;
    ui::FontRef font_;
    int columns_ = 1;
    int selected_ = -1;
    // The grid: cells at least cellWidth_ x cellHeight_, the leftover pixels
    // going one each to the first columns and rows.
    ui::Rect area_;
    int rows_ = 0;
    int cellWidth_ = 0;
    int cellHeight_ = 0;
    int widthLeft_ = 0;
    int heightLeft_ = 0;
    int handlerDepth_ = 0;
};

}  // namespace wc
