// The month calendar: calendar arithmetic, layout, painting, taps and keys.
#include "platform/ui/widgets/month_calendar.h"

#include <algorithm>
#include <string>

#include "platform/locale.h"
#include "platform/ui/system.h"
#include "platform/ui/widgets/control_support.h"

namespace wc::ui {

namespace {

// Indexed by shownMonth_ - 1, so the shown month must be 1 to 12.
constexpr const char16_t* kMonthNames[12] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                             u"July",    u"August",   u"September", u"October", u"November", u"December"};
// Used as kDayLetters[(firstDay_ + 1 + column) % 7], so firstDay_ 0 puts Monday in the first
// column.
constexpr const char16_t* kDayLetters[7] = {u"S", u"M", u"T", u"W", u"T", u"F", u"S"};  // from Sunday
// Colour of the frame drawn around today's cell.
constexpr ColorRef kTodayFrame = Rgb(255, 0, 0);

// Builds a midnight SystemTime and fills in its day of the week. The date is not checked.
SystemTime DateOnly(int year, int month, int day) {
    SystemTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.dayOfWeek = DayOfWeek(year, month, day);
    t.hour = t.minute = t.second = t.milliseconds = 0;
    return t;
}

}  // namespace

// --- Calendar arithmetic

namespace {

// Gregorian rule: 1900 is not a leap year, while 2000 and 2024 are.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

// Returns 0 for a month outside 1 to 12, and 29 for February in a leap year.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

// Accepts only years 1 to 9999 and days that exist in the given month.
bool IsCalendarDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

// Years are counted from March, so January and February belong to the previous year and leap day
// ends the year. Era 400-year blocks of 146097 days. Floor division keeps negative years right.
// The final offset makes 1970-01-01 day 0: y 1969 gives era 4, year of era 369, day of year 306,
// and 719468 - 719468 = 0.
long DayNumber(int year, int month, int day) {
    // Days from the civil date, counting eras of 400 years from March 1.
    long y = year - (month <= 2 ? 1 : 0);
    long era = (y >= 0 ? y : y - 399) / 400;
    long yearOfEra = y - era * 400;
    long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// Inverse of DayNumber. The year of era is corrected for the leap days at 4-, 100- and 400-year
// steps, and mp counts months from March. Example: 0 gives day of year 306, mp 10, day 1, month 1,
// year 369 + 1600 + 1 = 1970.
SystemTime DateOfDayNumber(long days) {
    long z = days + 719468;
    long era = (z >= 0 ? z : z - 146096) / 146097;
    long dayOfEra = z - era * 146097;
    long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    long mp = (5 * dayOfYear + 2) / 153;
    int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return DateOnly(year, month, day);
}

// Sunday is 0. The outer modulo keeps negative day numbers in range: day -1 gives (3 + 7) % 7 = 3,
// a Wednesday.
int DayOfWeek(int year, int month, int day) {
    long n = DayNumber(year, month, day);
    return static_cast<int>(((n + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
}

// --- The control

MonthCalendar::MonthCalendar()
    : colors_{GetSysColor(COLOR_WINDOW),       GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_ACTIVECAPTION),
              GetSysColor(COLOR_CAPTIONTEXT),  GetSysColor(COLOR_WINDOW),     GetSysColor(COLOR_GRAYTEXT)} {
    // A new calendar selects today and shows that month.
    selected_ = Today();
    SystemTime t = DateOfDayNumber(selected_);
    shownYear_ = t.year;
    shownMonth_ = t.month;
}

// WS_CHILD is always added to the given style.
bool MonthCalendar::CreateControl(Window* parent, const Rect& rect, std::uint32_t style, int id) {
    return Create(parent, rect, style | WS_CHILD, id);
}

// A date given with MCM_SETTODAY wins. Otherwise the local clock is read again on each call.
long MonthCalendar::Today() const {
    if (todaySet_) return today_;
    SystemTime now = CurrentLocalTime();
    return DayNumber(now.year, now.month, now.day);
}

// Each bound applies only when its GDTR_ flag is set; the maximum is applied after the minimum.
long MonthCalendar::Clamp(long day) const {
    if (rangeFlags_ & GDTR_MIN) day = std::max(day, minDay_);
    if (rangeFlags_ & GDTR_MAX) day = std::min(day, maxDay_);
    return day;
}

// Reads the selection through the message, so WindowProc's conversion is the one used.
SystemTime MonthCalendar::GetCurSel() {
    SystemTime t;
    SendMessage(MCM_GETCURSEL, 0, reinterpret_cast<LParam>(&t));
    return t;
}

SystemTime MonthCalendar::ShownMonth() const { return DateOnly(shownYear_, shownMonth_, 1); }

// An out-of-range part is clamped to 0..5, so colors_ is never read outside its six entries.
ColorRef MonthCalendar::Part(int part) const { return colors_[std::clamp(part, 0, 5)]; }

// Day number of the grid's top-left cell, which can be a trailing day of the previous month.
// Example: with firstDay_ 0 the first column is Monday (1); a month starting on Wednesday (3)
// gives an offset of 2. A month that starts in the first column shows no earlier days.
long MonthCalendar::FirstCell() const {
    long first = DayNumber(shownYear_, shownMonth_, 1);
    int firstColumnDay = (firstDay_ + 1) % 7;  // Sunday 0
    int offset = (DayOfWeek(shownYear_, shownMonth_, 1) - firstColumnDay + 7) % 7;
    return first - offset;
}

// After clamping to the range, the shown month follows the selected date, so stepping past a month
// edge turns the page. Only a user change that really changes the selection sends MCN_SELCHANGE.
// Returns whether it changed.
bool MonthCalendar::Select(long day, bool byUser) {
    day = Clamp(day);
    bool changed = day != selected_;
    selected_ = day;
    SystemTime date = DateOfDayNumber(day);
    shownYear_ = date.year;
    shownMonth_ = date.month;
    Invalidate();
    if (byUser && changed) {
        NmSelChange change;
        change.stSelStart = change.stSelEnd = date;
        SendNotify(*this, MCN_SELCHANGE, change);
    }
    return changed;
}

// Works on a month index, and cuts the day to the target month's length. Example: January 31 plus
// one month becomes February 28, or 29 in a leap year. Select may then clamp it to the range.
void MonthCalendar::MoveByMonths(int months) {
    SystemTime current = DateOfDayNumber(selected_);
    int index = shownYear_ * 12 + (shownMonth_ - 1) + months;
    int year = index / 12;
    int month = index % 12 + 1;
    int day = std::min(current.day, DaysInMonth(year, month));
    Select(DayNumber(year, month, day), true);
}

// --- Messages

LResult MonthCalendar::WindowProc(MessageId message, WParam wParam, LParam lParam) {
    // MCM_GETCURSEL and MCM_GETTODAY return 1 even when there is no buffer. MCM_SETCURSEL refuses
    // an invalid date or one outside the range, rather than clamping it, and sends no
    // notification.
    switch (message) {
    case MCM_GETCURSEL:
        if (lParam) *reinterpret_cast<SystemTime*>(lParam) = DateOfDayNumber(selected_);
        return 1;
    case MCM_SETCURSEL: {
        const auto* t = reinterpret_cast<const SystemTime*>(lParam);
        if (!t || !IsCalendarDate(t->year, t->month, t->day)) return 0;
        long day = DayNumber(t->year, t->month, t->day);
        if (Clamp(day) != day) return 0;
        Select(day, false);
        return 1;
    }
    case MCM_GETMINREQRECT: {
        if (!lParam) return 0;
        int line = LineHeight(GetFont());
        int width = 7 * (TextWidth(GetFont(), u"00") + ScaleToDpi(6));
        // Matches ComputeLayout's bands: a title of 1.5 lines + 2, weekdays of a line + 2, six
        // one-line rows, and a today band of a line + 4 unless MCS_NOTODAY.
        int height = line * 3 / 2 + 2 + line + 2 + 6 * line + ((GetStyle() & MCS_NOTODAY) ? 0 : line + 4);
        *reinterpret_cast<Rect*>(lParam) = {0, 0, width, height};
        return 1;
    }
    case MCM_SETCOLOR: {
        int part = static_cast<int>(wParam);
        // Parts run from 0 to 5, as in colors_. The previous colour is returned, or kInvalidColor
        // for a bad part.
        if (part < 0 || part > 5) return static_cast<LResult>(kInvalidColor);
        ColorRef old = colors_[part];
        colors_[part] = static_cast<ColorRef>(lParam);
        Invalidate();
        return old;
    }
    case MCM_GETCOLOR: return wParam <= 5 ? colors_[wParam] : static_cast<LResult>(kInvalidColor);
    case MCM_SETTODAY: {
        const auto* t = reinterpret_cast<const SystemTime*>(lParam);
        // A null or invalid date goes back to using the clock's date.
        todaySet_ = t && IsCalendarDate(t->year, t->month, t->day);
        if (todaySet_) today_ = DayNumber(t->year, t->month, t->day);
        Invalidate();
        return 0;
    }
    case MCM_GETTODAY:
        if (lParam) *reinterpret_cast<SystemTime*>(lParam) = DateOfDayNumber(Today());
        return 1;
    case MCM_SETFIRSTDAYOFWEEK: {
        int old = firstDay_;
        // Clamped to 0..6; the previous value is returned.
        firstDay_ = std::clamp(static_cast<int>(lParam), 0, 6);
        Invalidate();
        return old;
    }
    case MCM_GETFIRSTDAYOFWEEK: return firstDay_;
    case MCM_SETRANGE: {
        const auto* range = reinterpret_cast<const SystemTime*>(lParam);
        // A null pointer clears both bounds. range[0] is the minimum and range[1] the maximum. The
        // current selection is then clamped into the new range without a notification.
        rangeFlags_ = range ? (wParam & (GDTR_MIN | GDTR_MAX)) : 0;
        if (rangeFlags_ & GDTR_MIN) minDay_ = DayNumber(range[0].year, range[0].month, range[0].day);
        if (rangeFlags_ & GDTR_MAX) maxDay_ = DayNumber(range[1].year, range[1].month, range[1].day);
        Select(selected_, false);
        return 1;
    }
    case MCM_GETRANGE:
        if (auto* range = reinterpret_cast<SystemTime*>(lParam)) {
            // Writes only the bounds that are set; the return value tells which ones.
            if (rangeFlags_ & GDTR_MIN) range[0] = DateOfDayNumber(minDay_);
            if (rangeFlags_ & GDTR_MAX) range[1] = DateOfDayNumber(maxDay_);
        }
        return static_cast<LResult>(rangeFlags_);
    // Asks the dialog to leave arrow keys to the calendar.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    default: break;
    }
    return Window::WindowProc(message, wParam, lParam);
}

// --- Layout

MonthCalendar::Layout MonthCalendar::ComputeLayout() {
    // Bands from top to bottom: title, weekday letters, six rows of weeks, then the today line.
    // Cells split the client width by 7 and the height left over by 6, each at least 1, and the
    // grid is centred. Example: 150 wide gives cells 21 wide, a grid 147 wide and a left edge of
    // 1.
    Rect client = GetClientRect();
    int line = LineHeight(GetFont());
    Layout l;
    l.title = {0, 0, client.right, line * 3 / 2 + 2};
    l.weekdays = {0, l.title.bottom, client.right, l.title.bottom + line + 2};
    int todayHeight = (GetStyle() & MCS_NOTODAY) ? 0 : line + 4;
    l.cellWidth = std::max(1, client.Width() / 7);
    l.cellHeight = std::max(1, (client.bottom - todayHeight - l.weekdays.bottom) / 6);
    int left = (client.Width() - 7 * l.cellWidth) / 2;
    l.grid = {left, l.weekdays.bottom, left + 7 * l.cellWidth, l.weekdays.bottom + 6 * l.cellHeight};
    l.today = {0, l.grid.bottom, client.right, l.grid.bottom + todayHeight};
    return l;
}

// Days outside the 42-cell grid of six weeks get an empty rect.
Rect MonthCalendar::DayRect(int year, int month, int day) {
    long cell = DayNumber(year, month, day) - FirstCell();
    if (cell < 0 || cell >= 42) return {};
    Layout l = ComputeLayout();
    int column = static_cast<int>(cell % 7);
    int row = static_cast<int>(cell / 7);
    return Rect::FromSize(l.grid.left + column * l.cellWidth, l.grid.top + row * l.cellHeight, l.cellWidth, l.cellHeight);
}

// A square as tall as the title, 2 pixels in from the left edge; the next arrow mirrors it on the
// right.
Rect MonthCalendar::PreviousArrowRect() {
    Rect t = ComputeLayout().title;
    return {t.left + 2, t.top, t.left + 2 + t.Height(), t.bottom};
}

Rect MonthCalendar::NextArrowRect() {
    Rect t = ComputeLayout().title;
    return {t.right - 2 - t.Height(), t.top, t.right - 2, t.bottom};
}

Rect MonthCalendar::TodayRect() { return ComputeLayout().today; }

// --- Stylus and keys

void MonthCalendar::OnLButtonDown(WParam, Point p) {
    // Taking focus can run code that destroys the window, hence the check. The arrows come before
    // the grid.
    if (!HasFocus()) SetFocus();
    if (!IsCreated()) return;
    if (PreviousArrowRect().Contains(p)) {
        MoveByMonths(-1);
        return;
    }
    if (NextArrowRect().Contains(p)) {
        MoveByMonths(1);
        return;
    }
    Layout l = ComputeLayout();
    long day;
    if (l.grid.Contains(p)) {
        int column = (p.x - l.grid.left) / l.cellWidth;
        int row = (p.y - l.grid.top) / l.cellHeight;
        // A tap on a trailing day selects it and so turns to that day's month.
        day = FirstCell() + row * 7 + column;
    } else if (!l.today.IsEmpty() && l.today.Contains(p)) {
        day = Today();
    } else {
        return;
    }
    // Select may clamp the day and sends MCN_SELCHANGE only on a change. MCN_SELECT follows every
    // tap on a day, reporting the date actually selected.
    Select(day, true);
    if (!IsCreated()) return;
    NmSelChange select;
    select.stSelStart = select.stSelEnd = DateOfDayNumber(selected_);
    SendNotify(*this, MCN_SELECT, select);
}

// Arrows move by one day or one week and the page keys by one month. Home and End go to the first
// and last day of the selected month. Every move goes through Select, so the range and
// notifications apply.
void MonthCalendar::OnKeyDown(int key, LParam) {
    SystemTime current = DateOfDayNumber(selected_);
    switch (key) {
    case VK_LEFT: Select(selected_ - 1, true); break;
    case VK_RIGHT: Select(selected_ + 1, true); break;
    case VK_UP: Select(selected_ - 7, true); break;
    case VK_DOWN: Select(selected_ + 7, true); break;
    case VK_PRIOR: MoveByMonths(-1); break;
    case VK_NEXT: MoveByMonths(1); break;
    case VK_HOME: Select(DayNumber(current.year, current.month, 1), true); break;
    case VK_END: Select(DayNumber(current.year, current.month, DaysInMonth(current.year, current.month)), true); break;
    default: break;
    }
}

// Repaints so the selected day's focus rectangle appears or goes away.
void MonthCalendar::OnSetFocus(WindowHandle) { Invalidate(); }

void MonthCalendar::OnKillFocus(WindowHandle) { Invalidate(); }

// --- Painting

void MonthCalendar::OnPaint(Canvas& canvas) {
    Rect client = GetClientRect();
    Layout l = ComputeLayout();
    canvas.FillSolidRect(client, Part(MCSC_BACKGROUND));
    canvas.FillSolidRect({0, l.weekdays.top, client.right, l.grid.bottom}, Part(MCSC_MONTHBK));
    canvas.SetBkMode(TRANSPARENT);
    // Title: the arrows and the month.
    canvas.FillSolidRect(l.title, Part(MCSC_TITLEBK));
    DrawArrowGlyph(canvas, PreviousArrowRect(), 2, Part(MCSC_TITLETEXT));
    DrawArrowGlyph(canvas, NextArrowRect(), 3, Part(MCSC_TITLETEXT));
    canvas.SetTextColor(Part(MCSC_TITLETEXT));
    Rect title = l.title;
    canvas.DrawText(Text(kMonthNames[shownMonth_ - 1]) + u" " + Text::FromAscii(std::to_string(shownYear_)), title,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // Weekdays and the line under them.
    canvas.SetTextColor(Part(MCSC_TEXT));
    for (int column = 0; column < 7; ++column) {
        Rect cell{l.grid.left + column * l.cellWidth, l.weekdays.top, l.grid.left + (column + 1) * l.cellWidth, l.weekdays.bottom - 1};
        canvas.DrawText(kDayLetters[(firstDay_ + 1 + column) % 7], cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    canvas.FillSolidRect({l.grid.left, l.weekdays.bottom - 1, l.grid.right, l.weekdays.bottom}, Part(MCSC_TEXT));
    // The days.
    long first = FirstCell();
    long today = Today();
    for (int cell = 0; cell < 42; ++cell) {
        long day = first + cell;
        SystemTime date = DateOfDayNumber(day);
        Rect rect = Rect::FromSize(l.grid.left + (cell % 7) * l.cellWidth, l.grid.top + (cell / 7) * l.cellHeight,
                                   l.cellWidth, l.cellHeight);
        // Days outside the shown month, or outside the range, are drawn in the trailing-text
        // colour.
        bool inMonth = date.month == shownMonth_ && Clamp(day) == day;
        ColorRef text = inMonth ? Part(MCSC_TEXT) : Part(MCSC_TRAILINGTEXT);
        if (day == selected_) {
            canvas.FillSolidRect(rect.Inflate(-1, -1), GetSysColor(COLOR_HIGHLIGHT));
            text = GetSysColor(COLOR_HIGHLIGHTTEXT);
            if (HasFocus()) canvas.DrawFocusRect(rect);
        }
        // Today is framed unless MCS_NOTODAYCIRCLE is set. The selected day gets the highlight
        // and, while focused, a focus rectangle.
        if (day == today && !(GetStyle() & MCS_NOTODAYCIRCLE)) canvas.FrameRect(rect, Brush::Solid(kTodayFrame));
        canvas.SetTextColor(text);
        canvas.DrawText(Text::FromAscii(std::to_string(date.day)), rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // Today's line.
    if (!l.today.IsEmpty()) {
        SystemTime t = DateOfDayNumber(today);
        // If the short date cannot be formatted, the line shows the label with no date.
        Text shown = FormatDateWithPicture(t.year, t.month, t.day, ShortDateFormat()).value_or(Text());
        canvas.SetTextColor(Part(MCSC_TEXT));
        Rect line = l.today.Inflate(-ScaleToDpi(4), 0);
        canvas.DrawText(Text(u"Today: ") + shown, line, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

}  // namespace wc::ui
