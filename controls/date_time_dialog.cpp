// The date and time dialog: the starting values, the hidden part, and the
// texts of the chosen date and time.
#include "controls/date_time_dialog.h"

#include <algorithm>

#include "foundation/date_time_patterns.h"
#include "foundation/date_time_texts.h"
#include "foundation/numbers.h"
#include "platform/ui/messages.h"
#include "platform/ui/system.h"
#include "platform/ui/widgets/button.h"
#include "platform/ui/widgets/date_time_picker.h"
#include "platform/ui/widgets/month_calendar.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// Dialog size and item rectangles in design units, scaled through ScaledItemRect: the calendar on
// top, the picker below it, then OK and Cancel side by side.
constexpr int kDialogWidth = 88;
constexpr int kDialogHeight = 127;
constexpr DialogItemLayout kCalendarLayout = {0, 0, 88, 85};
constexpr DialogItemLayout kPickerLayout = {23, 90, 43, 15};
constexpr DialogItemLayout kOkLayout = {8, 108, 36, 15};
constexpr DialogItemLayout kCancelLayout = {46, 108, 35, 15};
// The picker's top once the calendar is hidden.
constexpr int kTopMargin = 5;
// The date dialog's input font has this size whatever the project's.
constexpr int kInputFontPoints = 10;

// Handed to RunNoted by Run and read back by Running.
DateTimeDlg* runningDialog = nullptr;

// Reads count characters from start as a number; it is used only on texts that passed IsValidDate
// or IsValidTime.
int Digits(const Text& text, int start, int count) { return TextToInt(text.Mid(start, count)); }

Text Padded(int value, int width) {
    // Pads the magnitude with zeros to width and puts the sign in front: 7 with width 2 gives 07,
    // -7 gives -07, and 2024 with width 2 stays 2024.
    Text digits = IntText(value < 0 ? -value : value);
    while (digits.GetLength() < width) digits = u"0" + digits;
    return value < 0 ? u"-" + digits : digits;
}

// Widens the picker about its middle until its text shows whole in the font
// it was given (a project's input font may be wider than the designed one),
// but never past the dialog's sides.
void WidenToFit(ui::DateTimePicker& picker) {
    ui::Window* dialog = picker.Parent();
    ui::Rect rect = dialog->ScreenToClient(picker.GetWindowRect());
    // The target width is never more than the dialog's client width. A fitting width of 120, a
    // client of 176 and a current width of 86 give grow 34.
    int grow = std::min(picker.FittingWidth(), dialog->GetClientRect().Width()) - rect.Width();
    if (grow <= 0) return;
    // Half the growth goes left, clamped at 0 and so the right edge stays inside the client: left
    // 60 with grow 34 gives 43.
    int left = std::max(0, rect.left - grow / 2);
    left = std::min(left, dialog->GetClientRect().Width() - (rect.Width() + grow));
    picker.MoveWindow(ui::Rect::FromSize(left, rect.top, rect.Width() + grow, rect.Height()), true);
}

// Moves a rectangle up by up pixels, keeping its height.
ui::Rect Shifted(ui::Rect r, int up) {
    r.top -= up;
    r.bottom -= up;
    return r;
}

}  // namespace

DateTimeDlg::DateTimeDlg() = default;
DateTimeDlg::~DateTimeDlg() = default;

DateTimeDlg* DateTimeDlg::Running() { return runningDialog; }

int DateTimeDlg::HiddenPartShift() const {
    // Without the date, everything moves up by the picker's scaled top less a margin, so the
    // picker sits near the top.
    if (!showDate) return ScaledItemRect(kPickerLayout, scaleX, scaleY).top - ui::ScaleToDpi(kTopMargin);
    if (!showTime) {
        // Without the time, the buttons move up by the gap between the picker and the buttons.
        return ScaledItemRect(kOkLayout, scaleX, scaleY).top - ScaledItemRect(kPickerLayout, scaleX, scaleY).top;
    }
    return 0;
}

int DateTimeDlg::Run(ui::Window* owner) {
    // Empty texts take the current date or time, so the dialog always opens on a value.
    if (dateText.IsEmpty()) CurrentDateTimeText(&dateText, nullptr);
    if (timeText.IsEmpty()) CurrentDateTimeText(nullptr, &timeText);
    // This check comes after the texts are filled, so empty texts become now even when nothing is
    // shown and 0 is returned.
    if (!showDate && !showTime) return 0;
    // The dialog shrinks by the same shift the items use, so no blank band stays where a part is
    // hidden.
    SetDialogRect(CentredDialogRect(kDialogWidth, kDialogHeight, scaleX, scaleY, HiddenPartShift()));
    SetDialogStyle(ui::WS_POPUP | ui::WS_CAPTION | ui::WS_BORDER);
    SetDialogTitle(caption);
    return RunNoted(runningDialog, *this, owner);
}

bool DateTimeDlg::OnInitDialog() {
    SetWindowText(caption);
    look_.MakeFonts(appState, scaleY, kInputFontPoints);
    int up = HiddenPartShift();
    // The picker moves only when the calendar above it is hidden; the buttons move whenever a part
    // is hidden.
    int belowPicker = showDate ? 0 : up;
    int belowCalendar = up;
    if (showDate) {
        SystemTime date;
        // If dateText is not a valid YYYYMMDD, the year is 2000 and month and day keep
        // SystemTime's defaults.
        date.year = 2000;
        if (IsValidDate(dateText, Text(u"YYYYMMDD"))) {
            date.year = Digits(dateText, 0, 4);
            date.month = Digits(dateText, 4, 2);
            date.day = Digits(dateText, 6, 2);
        }
        calendar_ = std::make_unique<ui::MonthCalendar>();
        calendar_->CreateControl(this, ScaledItemRect(kCalendarLayout, scaleX, scaleY),
                                 ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP, kCalendar);
        calendar_->SetCurSel(date);
        // The calendar keeps its own font at the designed size.
        if (scaleY != 1.0 && look_.InputFont()) calendar_->SetFont(look_.InputFont(), true);
    }
    if (showTime) {
        SystemTime time;
        // If timeText is not a valid HHMMSS, the picker gets year 2000 and SystemTime's default
        // time.
        time.year = 2000;
        if (IsValidTime(timeText, Text(u"HHMMSS"))) {
            time.hour = Digits(timeText, 0, 2);
            time.minute = Digits(timeText, 2, 2);
            time.second = Digits(timeText, 4, 2);
        }
        picker_ = std::make_unique<ui::DateTimePicker>();
        picker_->CreateControl(this, Shifted(ScaledItemRect(kPickerLayout, scaleX, scaleY), belowPicker),
                               ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP | ui::WS_BORDER | ui::DTS_TIMEFORMAT |
                                   ui::DTS_UPDOWN,
                               kPicker);
        picker_->SetTime(time);
        // The picker is dressed with the input font before WidenToFit, because the fitting width
        // depends on that font.
        look_.Dress(*picker_, DialogItemKind::InputField);
        WidenToFit(*picker_);
    }
    ok_ = std::make_unique<ui::Button>();
    ok_->CreateControl(this, Shifted(ScaledItemRect(kOkLayout, scaleX, scaleY), belowCalendar),
                       ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP | ui::BS_DEFPUSHBUTTON, kOkKey,
                       okCaption.IsEmpty() ? Text(u"OK") : okCaption);
    cancel_ = std::make_unique<ui::Button>();
    cancel_->CreateControl(this, Shifted(ScaledItemRect(kCancelLayout, scaleX, scaleY), belowCalendar),
                           ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP | ui::BS_PUSHBUTTON, kCancelKey,
                           cancelCaption.IsEmpty() ? Text(u"Cancel") : cancelCaption);
    look_.Dress(*ok_, DialogItemKind::Key);
    look_.Dress(*cancel_, DialogItemKind::Key);
    constexpr int kPictureOrder[] = {kOkKey, kCancelKey};
    look_.CoverKeys(*this, kPictureOrder);
    return true;
}

void DateTimeDlg::Accept() {
    if (calendar_) {
        // Only created parts are read back; a hidden part's text keeps its starting value.
        SystemTime date = calendar_->GetCurSel();
        // 5 March 2024 gives 20240305; a time of 9:05:07 gives 090507.
        dateText = Padded(date.year, 4) + Padded(date.month, 2) + Padded(date.day, 2);
    }
    if (picker_) {
        SystemTime time = picker_->GetTime();
        timeText = Padded(time.hour, 2) + Padded(time.minute, 2) + Padded(time.second, 2);
    }
    EndDialog(kDialogAccepted);
}

bool DateTimeDlg::OnCommand(ui::WParam wParam, ui::LParam lParam) {
    // The low word of wParam holds the item id.
    switch (static_cast<int>(wParam & 0xFFFF)) {
        case kOkKey: Accept(); return true;
        // Cancel ends with 0 and leaves both texts as they were.
        case kCancelKey: EndDialog(0); return true;
        default: return ui::Dialog::OnCommand(wParam, lParam);
    }
}

void DateTimeDlg::OnPaint(ui::Canvas& canvas) {
    // The look's back colour fills the whole client area, behind the items.
    canvas.FillSolidRect(GetClientRect(), look_.BackColour());
}

}  // namespace wc
