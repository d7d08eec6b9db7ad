// The launcher's own controls: push buttons, static texts and the project
// list (an icon view with one selected item). They draw themselves and tell
// the launcher through WM_COMMAND, as the platform's controls do.
#pragma once

#include <vector>

#include "platform/text.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/window.h"

namespace wc {

// A tap released inside the button sends WM_COMMAND (id, BN_CLICKED).
class LauncherButton : public ui::Window {
protected:
    void OnPaint(ui::Canvas& canvas) override;
    void OnLButtonDown(ui::WParam keys, ui::Point p) override;
    void OnLButtonUp(ui::WParam keys, ui::Point p) override;

private:
    bool pressed_ = false;
};

// Text on the colour its parent answers for static controls.
class LauncherLabel : public ui::Window {
public:
    void SetAlignment(unsigned format) { format_ = format; }

protected:
    void OnPaint(ui::Canvas& canvas) override;
    bool OnEraseBackground(ui::Canvas& canvas) override;

private:
    unsigned format_ = 0;
};

// The installed projects, each an image above its name, laid out in rows.
// A tap selects the item under it; a double tap sends WM_COMMAND
// (id, LBN_DBLCLK) with the tap's point kept for the launcher to test.
class ProjectListView : public ui::Window {
public:
    static constexpr int kImageSize = 32;

    struct Item {
        Text text;
        int image = 0;
    };

    // Images by index; the list draws them at 32 x 32.
    void SetImages(std::vector<ui::Bitmap> images);
    void DeleteAllItems();
    void InsertItem(const Text& text, int image);
    int GetItemCount() const { return static_cast<int>(items_.size()); }
    const Item& GetItem(int index) const { return items_[static_cast<std::size_t>(index)]; }
    // The selected item, -1 when none.
    int GetSelectionMark() const { return selectionMark_; }
    void SetSelectionMark(int index);
    // The whole rectangle of an item (image and text) in client coordinates.
    ui::Rect GetItemRect(int index) const;
    int HitTest(ui::Point p) const;
    // Where the last double tap was, in client coordinates.
    ui::Point LastDoubleTap() const { return lastDoubleTap_; }

protected:
    int OnCreate() override;
    void OnPaint(ui::Canvas& canvas) override;
    void OnLButtonDown(ui::WParam keys, ui::Point p) override;
    void OnLButtonDblClk(ui::WParam keys, ui::Point p) override;

private:
    int Columns() const;

    std::vector<ui::Bitmap> images_;
    std::vector<Item> items_;
    int selectionMark_ = -1;
    ui::Point lastDoubleTap_;
};

}  // namespace wc
