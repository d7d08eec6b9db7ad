// Drawing and taps of the launcher's buttons, texts and project list.
#include "shell/launcher_controls.h"

#include <algorithm>

#include "platform/ui/message_loop.h"
#include "platform/ui/system.h"

namespace wc {

namespace {

// Cells of the icon view, at 96 dpi.
constexpr int kCellWidth = 72;
constexpr int kCellHeight = 58;
constexpr int kCellMargin = 4;

// Sends WM_COMMAND to the parent the way platform controls report events: the control's id and the
// event code are packed into wParam, and lParam carries the control's handle. A control without a
// parent sends nothing.
void NotifyParent(ui::Window& control, int code) {
    ui::Window* parent = control.Parent();
    if (!parent) return;
    ui::SendMessage(parent->Handle(), ui::WM_COMMAND, ui::MakeWParam(control.GetDlgCtrlID(), code),
                    ui::HandleToLParam(control.Handle()));
}

}  // namespace

void LauncherButton::OnPaint(ui::Canvas& canvas) {
    ui::Rect r = GetClientRect();
    // A held button is filled with the shadow colour and a released one with the face colour. This
    // is the only pressed feedback; the frame and the text are drawn the same in both states.
    canvas.FillSolidRect(r, pressed_ ? ui::GetSysColor(ui::COLOR_BTNSHADOW) : ui::GetSysColor(ui::COLOR_BTNFACE));
    canvas.FrameRect(r, ui::Brush::Solid(ui::GetSysColor(ui::COLOR_WINDOWFRAME)));
    canvas.SetBkMode(ui::TRANSPARENT);
    canvas.SetTextColor(ui::GetSysColor(ui::COLOR_BTNTEXT));
    if (ui::FontRef font = GetFont()) canvas.SelectFont(font);
    canvas.DrawText(GetWindowText(), r, ui::DT_CENTER | ui::DT_VCENTER | ui::DT_SINGLELINE | ui::DT_NOPREFIX);
}

void LauncherButton::OnLButtonDown(ui::WParam, ui::Point) {
    pressed_ = true;
    // Capturing the pointer means the release still arrives here when the finger slides off the
    // button. The release handler needs that to clear pressed_ and redraw.
    ui::SetCapture(this);
    Invalidate();
}

void LauncherButton::OnLButtonUp(ui::WParam, ui::Point p) {
    // Ignores a release that had no press on this button, such as one that ends a drag begun
    // elsewhere.
    if (!pressed_) return;
    pressed_ = false;
    ui::ReleaseCapture();
    Invalidate();
    // Only a release inside the client area counts as a click. Sliding off before lifting cancels
    // the tap, though the button is still redrawn as released.
    if (GetClientRect().Contains(p)) NotifyParent(*this, ui::BN_CLICKED);
}

// The parent answers the colour request with the brush of its static texts.
bool LauncherLabel::OnEraseBackground(ui::Canvas& canvas) {
    // If there is no parent, or the parent answers with a null brush, the background falls back to
    // the button-face colour. Returning true marks the erase as handled.
    const ui::Brush* brush = nullptr;
    if (ui::Window* parent = Parent()) {
        brush = reinterpret_cast<const ui::Brush*>(
            ui::SendMessage(parent->Handle(), ui::WM_CTLCOLORSTATIC, reinterpret_cast<ui::WParam>(&canvas),
                            ui::HandleToLParam(Handle())));
    }
    canvas.FillRect(GetClientRect(), brush ? *brush : ui::Brush::Solid(ui::GetSysColor(ui::COLOR_BTNFACE)));
    return true;
}

void LauncherLabel::OnPaint(ui::Canvas& canvas) {
    ui::Rect r = GetClientRect();
    canvas.SetBkMode(ui::TRANSPARENT);
    canvas.SetTextColor(ui::Rgb(0, 0, 0));
    if (ui::FontRef font = GetFont()) canvas.SelectFont(font);
    // The alignment set through SetAlignment is combined with fixed single-line, vertically
    // centred drawing. Line breaks in the text are therefore not honoured.
    canvas.DrawText(GetWindowText(), r, format_ | ui::DT_VCENTER | ui::DT_SINGLELINE | ui::DT_NOPREFIX);
}

int ProjectListView::OnCreate() {
    // Enabling double clicks is what lets OnLButtonDblClk run, and with it the LBN_DBLCLK
    // notification.
    SetAcceptsDoubleClicks(true);
    SetBackgroundBrush(ui::Brush::Solid(ui::GetSysColor(ui::COLOR_WINDOW)));
    return 0;
}

void ProjectListView::SetImages(std::vector<ui::Bitmap> images) {
    images_ = std::move(images);
    Invalidate();
}

void ProjectListView::DeleteAllItems() {
    items_.clear();
    // The old indices become meaningless once the items are cleared, so the selection is dropped
    // together with them.
    selectionMark_ = -1;
    Invalidate();
}

void ProjectListView::InsertItem(const Text& text, int image) {
    items_.push_back({text, image});
    Invalidate();
}

void ProjectListView::SetSelectionMark(int index) {
    // Any index outside 0..count-1, including -1, clears the selection rather than being stored.
    selectionMark_ = (index >= 0 && index < GetItemCount()) ? index : -1;
    Invalidate();
}

int ProjectListView::Columns() const {
    int cell = ui::ScaleToDpi(kCellWidth);
    // The column count is never below 1, even when the client area is narrower than one cell, so
    // GetItemRect never divides by zero.
    return std::max(1, GetClientRect().Width() / cell);
}

ui::Rect ProjectListView::GetItemRect(int index) const {
    int columns = Columns();
    int width = ui::ScaleToDpi(kCellWidth);
    int height = ui::ScaleToDpi(kCellHeight);
    int margin = ui::ScaleToDpi(kCellMargin);
    // Items fill rows from left to right. At 96 dpi, with a client width of 200, there are 200/72
    // = 2 columns. Item 3 then starts at x=72, y=58, and with the 4-pixel margin its rect is {76,
    // 62, 140, 112}.
    int x = (index % columns) * width;
    int y = (index / columns) * height;
    return {x + margin, y + margin, x + width - margin, y + height - margin};
}

int ProjectListView::HitTest(ui::Point p) const {
    for (int i = 0; i < GetItemCount(); ++i) {
        if (GetItemRect(i).Contains(p)) return i;
    }
    return -1;
}

void ProjectListView::OnPaint(ui::Canvas& canvas) {
    if (ui::FontRef font = GetFont()) canvas.SelectFont(font);
    canvas.SetBkMode(ui::TRANSPARENT);
    int imageSize = ui::ScaleToDpi(kImageSize);
    for (int i = 0; i < GetItemCount(); ++i) {
        ui::Rect cell = GetItemRect(i);
        bool selected = i == selectionMark_;
        if (selected) canvas.FillSolidRect(cell, ui::GetSysColor(ui::COLOR_HIGHLIGHT));
        const Item& item = items_[static_cast<std::size_t>(i)];
        // An image index outside the array skips the icon but still draws the name. The icon is
        // centred across the cell at its top, and the name fills the rest of the cell below it.
        if (item.image >= 0 && item.image < static_cast<int>(images_.size())) {
            const ui::Bitmap& image = images_[static_cast<std::size_t>(item.image)];
            int left = cell.left + (cell.Width() - imageSize) / 2;
            canvas.DrawBitmap({left, cell.top, left + imageSize, cell.top + imageSize}, image,
                              {0, 0, image.Width(), image.Height()});
        }
        ui::Rect text{cell.left, cell.top + imageSize, cell.right, cell.bottom};
        canvas.SetTextColor(selected ? ui::GetSysColor(ui::COLOR_HIGHLIGHTTEXT) : ui::GetSysColor(ui::COLOR_WINDOWTEXT));
        canvas.DrawText(item.text, text, ui::DT_CENTER | ui::DT_VCENTER | ui::DT_SINGLELINE | ui::DT_NOPREFIX);
    }
}

void ProjectListView::OnLButtonDown(ui::WParam, ui::Point p) {
    int hit = HitTest(p);
    // A tap on empty space leaves the current selection unchanged.
    if (hit >= 0) SetSelectionMark(hit);
}

void ProjectListView::OnLButtonDblClk(ui::WParam, ui::Point p) {
    // The point is stored before the parent is notified, so the parent can hit-test it. The
    // notification is sent even when the double tap lands on no item.
    lastDoubleTap_ = p;
    NotifyParent(*this, ui::LBN_DBLCLK);
}

}  // namespace wc
