// The date and time picker: its fields, the stylus, keys and typed digits,
// and painting.
#include "platform/ui/widgets/date_time_picker.h"

#include <algorithm>
#include <string>

#include "platform/locale.h"
#include "platform/ui/system.h"
#include "platform/ui/widgets/control_support.h"
#include "platform/ui/widgets/month_calendar.h"

namespace wc::ui {

namespace {

bool IsTimeFormat(std::uint32_t style) { return (style & 0x0008) != 0; }

// Left-pads the decimal form with zeros up to `digits` characters and keeps longer numbers whole.
// For example, 7 with 2 digits gives "07", and 2024 with 2 digits stays "2024". Compose reduces a
// two-digit year with % 100 before calling this.
Text Padded(int value, int digits) {
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<std::size_t>(digits) - s.size(), '0');
    return Text::FromAscii(s);
}

}  // namespace

// The picker starts at the device's current local time, so it shows a valid date and time before
// any DTM_SETSYSTEMTIME arrives.
DateTimePicker::DateTimePicker() : value_(CurrentLocalTime()) {}

bool DateTimePicker::CreateControl(Window* parent, const Rect& rect, std::uint32_t style, int id) {
    return Create(parent, rect, style | WS_CHILD, id);
}

int DateTimePicker::OnCreate() {
    // The fields depend on the style and on the locale's short date format, so they are built once
    // the window exists and its style can be read. WM_STYLECHANGED builds them again.
    BuildFields();
    return 0;
}

// The fields of the time format, or of the short date format's picture:
// runs of d, M and y are the day, month and year; text between apostrophes
// and every other character is shown as it is.
void DateTimePicker::BuildFields() {
    // Both the field list and the trailing literal are reset here because a style change calls
    // this again on a live picker.
    fields_.clear();
    after_.Empty();
    if (IsTimeFormat(GetStyle())) {
        // Each field's `before` is the separator drawn ahead of it, so the first field has none:
        // the text reads "hh:mm:ss".
        fields_ = {{FieldKind::Hour, 2, Text()}, {FieldKind::Minute, 2, Text(u":")}, {FieldKind::Second, 2, Text(u":")}};
        return;
    }
    Text picture = ShortDateFormat();
    Text literal;
    for (int i = 0; i < picture.GetLength();) {
        char16_t c = picture[i];
        if (c == u'\'') {
            // Quoted text goes into the pending literal without its apostrophes. A quote with no
            // closing apostrophe takes the rest of the picture.
            int end = picture.Find(u'\'', i + 1);
            if (end < 0) end = picture.GetLength();
            literal += picture.Mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        // Counts how many times the same character repeats from i. For example, "yyyy" gives a run
        // of 4.
        int run = 1;
        while (picture[i + run] == c) ++run;
        if (c == u'd' || c == u'M' || c == u'y') {
            FieldKind kind = c == u'd' ? FieldKind::Day : c == u'M' ? FieldKind::Month : FieldKind::Year;
            // A run of "yyy" or longer shows the year with 4 digits, while "y" or "yy" shows 2.
            // Day and month always show 2 digits, whatever their run length.
            int digits = kind == FieldKind::Year ? (run <= 2 ? 2 : 4) : 2;
            // The literal gathered since the previous field becomes this field's prefix. For
            // example, "dd/MM/yyyy" gives Day with "", Month with "/" and Year with "/".
            fields_.push_back({kind, digits, literal});
            literal.Empty();
        } else {
            literal += picture.Mid(i, run);
        }
        i += run;
    }
    // Whatever literal follows the last field is appended by Compose after all the fields.
    after_ = literal;
    // A picture with no d, M or y runs falls back to day, month and year separated by slashes.
    if (fields_.empty()) fields_ = {{FieldKind::Day, 2, Text()}, {FieldKind::Month, 2, Text(u"/")}, {FieldKind::Year, 4, Text(u"/")}};
    // Keeps the active index inside the new list, which may be shorter than the one before the
    // rebuild.
    active_ = std::clamp(active_, 0, static_cast<int>(fields_.size()) - 1);
}

int DateTimePicker::Value(FieldKind kind) const {
    switch (kind) {
    case FieldKind::Hour: return value_.hour;
    case FieldKind::Minute: return value_.minute;
    case FieldKind::Second: return value_.second;
    case FieldKind::Day: return value_.day;
    case FieldKind::Month: return value_.month;
    default: return value_.year;
    }
}

int DateTimePicker::Minimum(FieldKind kind) const {
    switch (kind) {
    case FieldKind::Day:
    case FieldKind::Month: return 1;
    // Years are held between 1601 and the 9999 that Maximum gives.
    case FieldKind::Year: return 1601;
    default: return 0;
    }
}

int DateTimePicker::Maximum(FieldKind kind) const {
    switch (kind) {
    case FieldKind::Hour: return 23;
    case FieldKind::Minute:
    case FieldKind::Second: return 59;
    // The day's upper bound follows the current month and year, so it is 28 in February 2023 and
    // 29 in February 2024.
    case FieldKind::Day: return DaysInMonth(value_.year, value_.month);
    case FieldKind::Month: return 12;
    default: return 9999;
    }
}

void DateTimePicker::SetField(FieldKind kind, int value) {
    // Out-of-range values are pinned to the ends rather than wrapped; Step does any wrapping
    // before it gets here. An unchanged value returns without a repaint or a notification.
    value = std::clamp(value, Minimum(kind), Maximum(kind));
    if (value == Value(kind)) return;
    switch (kind) {
    case FieldKind::Hour: value_.hour = value; break;
    case FieldKind::Minute: value_.minute = value; break;
    case FieldKind::Second: value_.second = value; break;
    case FieldKind::Day: value_.day = value; break;
    case FieldKind::Month: value_.month = value; break;
    case FieldKind::Year: value_.year = value; break;
    }
    // A month or year change can leave the day past the month's end. For example, 31 March with
    // the month set to 4 becomes 30 April.
    value_.day = std::min(value_.day, DaysInMonth(value_.year, value_.month));
    // The weekday is recomputed so that GetTime and the change notification carry a consistent
    // record.
    value_.dayOfWeek = DayOfWeek(value_.year, value_.month, value_.day);
    Invalidate();
    Notify();
}

void DateTimePicker::Step(int delta) {
    if (fields_.empty()) return;
    FieldKind kind = fields_[static_cast<std::size_t>(active_)].kind;
    int low = Minimum(kind);
    int high = Maximum(kind);
    int value = Value(kind) + delta;
    // The year stops at 1601 and 9999, while the other fields wrap without carrying. Minute 59
    // plus 1 gives 0 with the hour untouched, and month 1 minus 1 gives 12 with the year
    // untouched.
    if (kind == FieldKind::Year) value = std::clamp(value, low, high);
    else if (value > high) value = low;
    else if (value < low) value = high;
    // A button or arrow step drops any half-typed digits, so the next digit starts a new entry.
    typed_.Empty();
    SetField(kind, value);
}

void DateTimePicker::Notify() {
    NmDateTimeChange change;
    // The flag is always GDT_VALID because the picker has no "no date" state.
    change.dwFlags = static_cast<unsigned>(GDT_VALID);
    change.st = value_;
    SendNotify(*this, DTN_DATETIMECHANGE, change);
}

SystemTime DateTimePicker::GetTime() {
    SystemTime t;
    // Reads the value through the message, so GetTime returns whatever WindowProc answers to
    // DTM_GETSYSTEMTIME.
    SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LParam>(&t));
    return t;
}

// --- Text and geometry

Text DateTimePicker::Compose() const {
    Text text;
    for (const Field& f : fields_) {
        int value = Value(f.kind);
        // A two-digit year shows only its last two digits: 2024 gives "24", and 2005 gives "05"
        // through Padded.
        text += f.before + Padded(f.kind == FieldKind::Year && f.digits == 2 ? value % 100 : value, f.digits);
    }
    return text + after_;
}

Text DateTimePicker::ShownText() { return Compose(); }

int DateTimePicker::FittingWidth() {
    // Finds the digit that is widest in the picker's font. Replacing every digit of the text with
    // it gives a width that holds for any value.
    char16_t widest = u'0';
    int widestWidth = 0;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
        int width = CharacterEdges(GetFont(), Text(digit)).back();
        if (width > widestWidth) {
            widest = digit;
            widestWidth = width;
        }
    }
    Text text = Compose();
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] >= u'0' && text[i] <= u'9') text.SetAt(i, widest);
    }
    // The frame is the window width minus the client width. Two margins of 2 scaled pixels and the
    // button column of SM_CXVSCROLL are added to the text width.
    int frame = GetWindowRect().Width() - GetClientRect().Width();
    return frame + 2 * ScaleToDpi(2) + CharacterEdges(GetFont(), text).back() + GetSystemMetrics(SM_CXVSCROLL);
}

std::vector<std::pair<int, int>> DateTimePicker::FieldSpans() const {
    std::vector<std::pair<int, int>> spans;
    // Spans count UTF-16 units of the text Compose builds. For example, "dd/MM/yyyy" gives [0,2),
    // [3,5) and [6,10).
    int at = 0;
    for (const Field& f : fields_) {
        at += f.before.GetLength();
        spans.push_back({at, at + f.digits});
        at += f.digits;
    }
    return spans;
}

Rect DateTimePicker::UpButtonRect() const {
    Rect client = GetClientRect();
    // The buttons take a scroll bar's width at the right, narrowed to the client if it is smaller.
    // The up button is the top half, and the down button takes the rest, including the odd pixel.
    int width = std::min(GetSystemMetrics(SM_CXVSCROLL), client.Width());
    return {client.right - width, 0, client.right, client.bottom / 2};
}

Rect DateTimePicker::DownButtonRect() const {
    Rect up = UpButtonRect();
    return {up.left, up.bottom, up.right, GetClientRect().bottom};
}

int DateTimePicker::TextLeft(int textWidth) const {
    int margin = ScaleToDpi(2);
    // Right-aligned text ends one margin short of the buttons; otherwise the text starts one
    // margin from the left edge.
    if (GetStyle() & DTS_RIGHTALIGN) return UpButtonRect().left - margin - textWidth;
    return margin;
}

Rect DateTimePicker::FieldRect(int field) {
    std::vector<std::pair<int, int>> spans = FieldSpans();
    if (field < 0 || field >= static_cast<int>(spans.size())) return {};
    // The field's left and right are the measured edges at its span's ends, offset by where the
    // whole text starts. This matches the position OnPaint draws at.
    std::vector<int> edges = CharacterEdges(GetFont(), Compose());
    int left = TextLeft(edges.back());
    auto [start, end] = spans[static_cast<std::size_t>(field)];
    int height = LineHeight(GetFont());
    // Centred vertically the same way OnPaint centres the text.
    int top = (GetClientRect().Height() - height) / 2;
    return {left + edges[static_cast<std::size_t>(start)], top, left + edges[static_cast<std::size_t>(end)], top + height};
}

// --- Messages

LResult DateTimePicker::WindowProc(MessageId message, WParam wParam, LParam lParam) {
    switch (message) {
    case DTM_GETSYSTEMTIME:
        // Copies the current value when a pointer is given. The answer is always GDT_VALID.
        if (lParam) *reinterpret_cast<SystemTime*>(lParam) = value_;
        return GDT_VALID;
    case DTM_SETSYSTEMTIME: {
        const auto* t = reinterpret_cast<const SystemTime*>(lParam);
        // Anything other than GDT_VALID, a null pointer, a date that does not exist or a time out
        // of range returns 0 and leaves the value as it was.
        if (static_cast<LResult>(wParam) != GDT_VALID || !t || !IsCalendarDate(t->year, t->month, t->day) ||
            t->hour < 0 || t->hour > 23 || t->minute < 0 || t->minute > 59 || t->second < 0 || t->second > 59)
            return 0;
        // An accepted value replaces the old one without DTN_DATETIMECHANGE; only the user's own
        // edits are reported.
        value_ = *t;
        value_.dayOfWeek = DayOfWeek(t->year, t->month, t->day);
        typed_.Empty();
        Invalidate();
        return 1;
    }
    // No month calendar is attached, so this query always answers 0.
    case DTM_GETMONTHCAL: return 0;
    // Asks the dialog to pass arrow keys and characters here, so Left, Right and typed digits
    // reach the picker.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_STYLECHANGED:
        // The style decides between the time layout and the date layout, and DTS_RIGHTALIGN
        // decides where the text sits, so both the fields and the painting are redone.
        BuildFields();
        Invalidate();
        return 0;
    case WM_ENABLE: Invalidate(); return 0;
    default: break;
    }
    return Window::WindowProc(message, wParam, lParam);
}

// --- Stylus and keys

void DateTimePicker::OnLButtonDown(WParam, Point p) {
    // SetFocus runs focus handling that may destroy the window, so the window's existence is
    // checked before it is used.
    if (!HasFocus()) SetFocus();
    if (!IsCreated()) return;
    // The buttons are tested before the fields, so a tap on them always steps the value.
    if (UpButtonRect().Contains(p)) {
        Step(1);
        return;
    }
    if (DownButtonRect().Contains(p)) {
        Step(-1);
        return;
    }
    int count = static_cast<int>(fields_.size());
    // Fields are tried from left to right. A tap to the right of every field takes the last field.
    for (int i = 0; i < count; ++i) {
        Rect r = FieldRect(i);
        // A tap between fields takes the field to its right.
        if (p.x < r.right || i == count - 1) {
            // Moving to another field discards partly typed digits; tapping the same field again
            // keeps them.
            if (active_ != i) typed_.Empty();
            active_ = i;
            Invalidate();
            return;
        }
    }
}

void DateTimePicker::OnKeyDown(int key, LParam) {
    int count = static_cast<int>(fields_.size());
    switch (key) {
    case VK_UP: Step(1); break;
    case VK_DOWN: Step(-1); break;
    case VK_LEFT:
    case VK_RIGHT:
        // Left and Right stop at the first and last field instead of wrapping. max(0, ...) keeps
        // the bound valid when there are no fields.
        active_ = std::clamp(active_ + (key == VK_LEFT ? -1 : 1), 0, std::max(0, count - 1));
        typed_.Empty();
        Invalidate();
        break;
    default: break;
    }
}

// Digits fill the active field: the first digit alone, then with the next
// while the two make a value of the field; a full field moves on.
void DateTimePicker::OnChar(char16_t unit, LParam) {
    if (unit < u'0' || unit > u'9' || fields_.empty()) return;
    const Field& field = fields_[static_cast<std::size_t>(active_)];
    typed_ += unit;
    // typed_ holds only ASCII digits (checked above), so stoi always parses it. Because of the
    // resets below, it stays at no more than two digits for fields other than the year.
    int value = std::stoi(typed_.ToUtf8());
    // A two-digit year accepts typed numbers 0 to 99 rather than whole years.
    int high = field.kind == FieldKind::Year && field.digits == 2 ? 99 : Maximum(field.kind);
    // A digit that would push the value past the field's top starts a fresh entry. For example, in
    // the month field "1" then "3" gives 13, which is over 12, so the entry becomes "3".
    if (value > high) {
        typed_ = Text(unit);
        value = unit - u'0';
    }
    bool full = typed_.GetLength() >= field.digits;
    if (field.kind == FieldKind::Year) {
        // A two-digit year keeps the current century: with the year at 2024, typing "31" gives
        // 2031.
        if (field.digits == 2) value += (value_.year / 100) * 100;
        // A year is set only when full. Otherwise the first digit of a four-digit year, such as 2,
        // would be clamped to 1601.
        if (full) SetField(field.kind, value);
    } else if (value >= Minimum(field.kind)) {
        SetField(field.kind, value);
    }
    if (full) {
        typed_.Empty();
        // A full field moves the active field on; the last field stays active.
        active_ = std::min(active_ + 1, static_cast<int>(fields_.size()) - 1);
        Invalidate();
    }
}

void DateTimePicker::OnSetFocus(WindowHandle) {
    Invalidate();
    NotifyHeader focus;
    SendNotifyHeader(*this, NM_SETFOCUS, focus);
}

void DateTimePicker::OnKillFocus(WindowHandle) {
    // Leaving the picker drops half-typed digits and removes the focus highlight before
    // NM_KILLFOCUS goes to the parent.
    typed_.Empty();
    Invalidate();
    NotifyHeader focus;
    SendNotifyHeader(*this, NM_KILLFOCUS, focus);
}

// --- Painting

void DateTimePicker::OnPaint(Canvas& canvas) {
    Rect client = GetClientRect();
    bool enabled = IsWindowEnabled();
    // The background uses the window colour when enabled and the button face colour when disabled.
    canvas.FillSolidRect(client, GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    Text text = Compose();
    std::vector<int> edges = CharacterEdges(GetFont(), text);
    int left = TextLeft(edges.back());
    int top = (client.Height() - LineHeight(GetFont())) / 2;
    canvas.SetBkMode(TRANSPARENT);
    canvas.SetTextColor(GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    canvas.TextOut({left, top}, text);
    // The highlight draws the text again in highlight colours, clipped to the active field's
    // rectangle, so only that field looks inverted. Save and Restore undo the clip.
    if (HasFocus() && !fields_.empty()) {
        Rect field = FieldRect(active_);
        int saved = canvas.Save();
        canvas.IntersectClipRect(field);
        canvas.FillSolidRect(field, GetSysColor(COLOR_HIGHLIGHT));
        canvas.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
        canvas.TextOut({left, top}, text);
        canvas.Restore(saved);
    }
    // Direction 0 is the up arrow and 1 the down arrow, matching DrawArrowGlyph's numbering.
    for (int direction : {0, 1}) {
        Rect button = direction == 0 ? UpButtonRect() : DownButtonRect();
        canvas.FillSolidRect(button, GetSysColor(COLOR_BTNFACE));
        Rect inner = DrawRaisedEdge(canvas, button);
        DrawArrowGlyph(canvas, inner, direction, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    }
}

}  // namespace wc::ui
