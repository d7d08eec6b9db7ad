// The date and time picker: a date or a time of day shown as fields (hours,
// minutes and seconds with DTS_TIMEFORMAT; otherwise day, month and year in
// the order of the device's short date format) with up and down buttons at
// its right. A tap picks a field; the buttons, the Up and Down keys and
// typed digits change it, Left and Right move between fields. Every change
// the user makes is reported with DTN_DATETIMECHANGE; a value set by the
// program (DTM_SETSYSTEMTIME) is not. Fields wrap within their range
// without carrying into the next one, as the device's picker does.
#pragma once

#include <vector>

#include "platform/clock.h"
#include "platform/ui/window.h"

namespace wc::ui {

constexpr std::uint32_t DTS_UPDOWN = 0x0001;
constexpr std::uint32_t DTS_SHORTDATEFORMAT = 0x0000;
constexpr std::uint32_t DTS_TIMEFORMAT = 0x0009;
constexpr std::uint32_t DTS_RIGHTALIGN = 0x0020;

constexpr MessageId DTM_FIRST = 0x1000;
constexpr MessageId DTM_GETSYSTEMTIME = DTM_FIRST + 1;  // lParam: SystemTime*; returns GDT_VALID
constexpr MessageId DTM_SETSYSTEMTIME = DTM_FIRST + 2;  // wParam: GDT_VALID, lParam: const SystemTime*
constexpr MessageId DTM_GETMONTHCAL = DTM_FIRST + 8;

constexpr LResult GDT_ERROR = -1;
constexpr LResult GDT_VALID = 0;
constexpr LResult GDT_NONE = 1;

constexpr int DTN_DATETIMECHANGE = -759;

struct NmDateTimeChange {
    NotifyHeader hdr;
    unsigned dwFlags = 0;  // GDT_VALID
    SystemTime st;
};

class DateTimePicker : public Window {
public:
    enum class FieldKind { Hour, Minute, Second, Day, Month, Year };

    DateTimePicker();
    bool CreateControl(Window* parent, const Rect& rect, std::uint32_t style, int id);

    SystemTime GetTime();
    bool SetTime(const SystemTime& time) { return SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LParam>(&time)) != 0; }
    // The text shown, the field the user works on, and where things are.
    Text ShownText();
    int ActiveField() const { return active_; }
    Rect FieldRect(int field);
    Rect UpButtonRect() const;
    Rect DownButtonRect() const;
    // The window width that shows the whole text in the picker's font, every
    // digit as wide as the widest, beside the buttons and inside the frame.
    int FittingWidth();

protected:
    LResult WindowProc(MessageId message, WParam wParam, LParam lParam) override;
    int OnCreate() override;
    void OnPaint(Canvas& canvas) override;
    void OnLButtonDown(WParam keys, Point p) override;
    void OnKeyDown(int key, LParam flags) override;
    void OnChar(char16_t unit, LParam flags) override;
    void OnSetFocus(WindowHandle previous) override;
    void OnKillFocus(WindowHandle next) override;

private:
    struct Field {
        FieldKind kind;
        int digits;       // shown with this many digits (2 or 4)
        Text before;      // the literal text before the field
    };

    void BuildFields();
    int Value(FieldKind kind) const;
    int Minimum(FieldKind kind) const;
    int Maximum(FieldKind kind) const;
    // Sets a field (a day past the month's end is cut back) and reports it.
    void SetField(FieldKind kind, int value);
    void Step(int delta);
    void Notify();
    // [start, end) of each field in the shown text.
    std::vector<std::pair<int, int>> FieldSpans() const;
    Text Compose() const;
    int TextLeft(int textWidth) const;

    SystemTime value_;
    std::vector<Field> fields_;
    Text after_;  // literal text after the last field
    int active_ = 0;
    Text typed_;  // digits typed into the active field so far
};

}  // namespace wc::ui
