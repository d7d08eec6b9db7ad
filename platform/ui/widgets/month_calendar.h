// The month calendar: one month as a grid of days under a title with the
// month and year and arrows to the months before and after, and a line with
// today's date. A tap on a day (or on today's line) selects it: MCN_SELCHANGE
// when the date changed, then MCN_SELECT; the arrows and the keys (arrows
// by day and week, PageUp and PageDown by month, Home and End to the month's
// ends) move the selection and report MCN_SELCHANGE only. A date set by the
// program (MCM_SETCURSEL) is reported to nobody.
#pragma once

#include "platform/clock.h"
#include "platform/ui/window.h"

namespace wc::ui {

constexpr std::uint32_t MCS_NOTODAYCIRCLE = 0x0008;
constexpr std::uint32_t MCS_NOTODAY = 0x0010;

constexpr MessageId MCM_FIRST = 0x1000;
constexpr MessageId MCM_GETCURSEL = MCM_FIRST + 1;         // lParam: SystemTime*
constexpr MessageId MCM_SETCURSEL = MCM_FIRST + 2;         // lParam: const SystemTime*; 0 for a day that is not there
constexpr MessageId MCM_GETMINREQRECT = MCM_FIRST + 9;     // lParam: Rect*
constexpr MessageId MCM_SETCOLOR = MCM_FIRST + 10;         // wParam: MCSC_ part, lParam: colour; returns the old one
constexpr MessageId MCM_GETCOLOR = MCM_FIRST + 11;
constexpr MessageId MCM_SETTODAY = MCM_FIRST + 12;         // lParam: const SystemTime* (0: the clock's day again)
constexpr MessageId MCM_GETTODAY = MCM_FIRST + 13;         // lParam: SystemTime*
constexpr MessageId MCM_SETFIRSTDAYOFWEEK = MCM_FIRST + 15;  // lParam: 0 Monday .. 6 Sunday
constexpr MessageId MCM_GETFIRSTDAYOFWEEK = MCM_FIRST + 16;
constexpr MessageId MCM_GETRANGE = MCM_FIRST + 17;         // lParam: SystemTime[2]; returns GDTR_ flags
constexpr MessageId MCM_SETRANGE = MCM_FIRST + 18;         // wParam: GDTR_ flags, lParam: const SystemTime[2]

constexpr int MCSC_BACKGROUND = 0;
constexpr int MCSC_TEXT = 1;
constexpr int MCSC_TITLEBK = 2;
constexpr int MCSC_TITLETEXT = 3;
constexpr int MCSC_MONTHBK = 4;
constexpr int MCSC_TRAILINGTEXT = 5;

constexpr WParam GDTR_MIN = 0x0001;
constexpr WParam GDTR_MAX = 0x0002;

constexpr int MCN_SELCHANGE = -749;
constexpr int MCN_SELECT = -746;

struct NmSelChange {
    NotifyHeader hdr;
    SystemTime stSelStart;
    SystemTime stSelEnd;
};

// Calendar arithmetic of the proleptic Gregorian calendar.
int DaysInMonth(int year, int month);
// 0 for Sunday.
int DayOfWeek(int year, int month, int day);
bool IsCalendarDate(int year, int month, int day);
// Days since 1970-01-01 and back.
long DayNumber(int year, int month, int day);
SystemTime DateOfDayNumber(long days);

class MonthCalendar : public Window {
public:
    MonthCalendar();
    bool CreateControl(Window* parent, const Rect& rect, std::uint32_t style, int id);

    SystemTime GetCurSel();
    bool SetCurSel(const SystemTime& date) { return SendMessage(MCM_SETCURSEL, 0, reinterpret_cast<LParam>(&date)) != 0; }
    // The month shown (year and month; day 1).
    SystemTime ShownMonth() const;
    // Where a day of the shown grid lies (client coordinates); empty when
    // the day is not in the grid.
    Rect DayRect(int year, int month, int day);
    Rect PreviousArrowRect();
    Rect NextArrowRect();
    Rect TodayRect();

protected:
    LResult WindowProc(MessageId message, WParam wParam, LParam lParam) override;
    void OnPaint(Canvas& canvas) override;
    void OnLButtonDown(WParam keys, Point p) override;
    void OnKeyDown(int key, LParam flags) override;
    void OnSetFocus(WindowHandle previous) override;
    void OnKillFocus(WindowHandle next) override;

private:
    struct Layout {
        Rect title;
        Rect weekdays;
        Rect grid;
        Rect today;
        int cellWidth = 1;
        int cellHeight = 1;
    };
    Layout ComputeLayout();
    // The day number of the grid's first cell.
    long FirstCell() const;
    // Moves the selection; shows its month; reports it when `byUser`.
    bool Select(long day, bool byUser);
    long Clamp(long day) const;
    void MoveByMonths(int months);
    long Today() const;
    ColorRef Part(int part) const;

    long selected_;
    int shownYear_;
    int shownMonth_;
    bool todaySet_ = false;  // false: the clock's day
    long today_ = 0;
    long minDay_ = -1000000;
    long maxDay_ = 1000000;
    WParam rangeFlags_ = 0;
    int firstDay_ = 6;  // Sunday, in the platform's numbering (0 Monday)
    ColorRef colors_[6];
};

}  // namespace wc::ui
