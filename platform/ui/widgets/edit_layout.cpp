// The edit control's layout: lines (broken and wrapped), positions on the
// screen and back, scrolling and the scroll bar.
#include <algorithm>

#include "platform/ui/system.h"
#include "platform/ui/widgets/control_support.h"
#include "platform/ui/widgets/edit.h"

namespace wc::ui {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

int Edit::LineHeight() const { return std::max(1, ui::LineHeight(GetFont())); }

// The width text may take: the client less the margins, and less the
// scroll bar's place when the edit has one that is hidden now, so wrapping
// does not change when the bar comes and goes.
int Edit::TextAreaWidth() {
    int width = GetClientRect().Width() - marginLeft_ - marginRight_;
    if (wantsVScroll_ && !(GetStyle() & WS_VSCROLL)) width -= GetSystemMetrics(SM_CXVSCROLL);
    return std::max(0, width);
}

Rect Edit::FormatRect() {
    Rect client = GetClientRect();
    return {marginLeft_, 0, marginLeft_ + TextAreaWidth(), client.bottom};
}

int Edit::VisibleLines() { return std::max(1, GetClientRect().Height() / LineHeight()); }

void Edit::Layout() {
    int width = TextAreaWidth();
    if (layoutValid_ && width == layoutWidth_) return;
    layoutValid_ = true;
    layoutWidth_ = width;
    lines_.clear();
    int length = text_.GetLength();
    if (!IsMultiLine()) {
        lines_.push_back({0, length, length});
        return;
    }
    bool wrap = !(GetStyle() & ES_AUTOHSCROLL) && width > 0;
    int start = 0;
    for (;;) {
        // One paragraph: up to the next line break.
        int end = start;
        while (end < length && text_[end] != u'\r' && text_[end] != u'\n') ++end;
        int next = end;
        if (end < length) next = (text_[end] == u'\r' && text_[end + 1] == u'\n') ? end + 2 : end + 1;
        if (!wrap || start == end) {
            lines_.push_back({start, end, next});
        } else {
            std::vector<int> edges = CharacterEdges(GetFont(), text_.Mid(start, end - start));
            int lineStart = start;
            while (lineStart < end) {
                int base = edges[static_cast<std::size_t>(lineStart - start)];
                int fit = lineStart + 1;  // at least one character a line
                while (fit < end && edges[static_cast<std::size_t>(fit + 1 - start)] - base <= width) ++fit;
                if (fit < end) {
                    // Break after the last blank that fits; blanks stay on the line.
                    int brk = fit;
                    while (brk > lineStart && !IsBlank(text_[brk - 1])) --brk;
                    if (brk > lineStart) fit = brk;
                    while (fit < end && IsBlank(text_[fit])) ++fit;
                }
                lines_.push_back({lineStart, fit, fit < end ? fit : next});
                lineStart = fit;
            }
        }
        if (end >= length) break;
        start = next;
        if (start >= length) {
            lines_.push_back({start, start, start});  // the empty line after a final break
            break;
        }
    }
}

const std::vector<Edit::Line>& Edit::Lines() {
    Layout();
    return lines_;
}

Text Edit::DisplayText(const Line& line) const {
    if (passwordChar_ && !IsMultiLine()) return Text(static_cast<std::size_t>(line.end - line.start), passwordChar_);
    return text_.Mid(line.start, line.end - line.start);
}

std::vector<int> Edit::Edges(const Line& line) const { return CharacterEdges(GetFont(), DisplayText(line)); }

int Edit::LineOf(int position) {
    const std::vector<Line>& lines = Lines();
    int found = 0;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (lines[static_cast<std::size_t>(i)].start <= position) found = i;
        else break;
    }
    return found;
}

int Edit::LineOrigin(const Line& line, int lineWidth) {
    (void)line;
    int area = TextAreaWidth();
    int offset = 0;
    if (lineWidth < area) {
        std::uint32_t align = GetStyle() & (ES_CENTER | ES_RIGHT);
        if (align == ES_CENTER) offset = (area - lineWidth) / 2;
        else if (align == ES_RIGHT) offset = area - lineWidth;
    }
    return marginLeft_ - scrollX_ + offset;
}

Point Edit::PositionOf(int position) {
    int index = LineOf(position);
    const Line& line = Lines()[static_cast<std::size_t>(index)];
    std::vector<int> edges = Edges(line);
    int column = std::clamp(position - line.start, 0, line.end - line.start);
    int x = LineOrigin(line, edges.back()) + edges[static_cast<std::size_t>(column)];
    return {x, (index - firstLine_) * LineHeight()};
}

int Edit::PositionAt(Point p) {
    const std::vector<Line>& lines = Lines();
    int index = firstLine_ + (p.y < 0 ? -1 : p.y / LineHeight());
    index = std::clamp(index, 0, static_cast<int>(lines.size()) - 1);
    const Line& line = lines[static_cast<std::size_t>(index)];
    std::vector<int> edges = Edges(line);
    int x = p.x - LineOrigin(line, edges.back());
    // The end of a wrapped line is the start of the next: a position there
    // belongs to the next line, so this one stops a unit short of it.
    int last = line.end - line.start;
    if (line.next == line.end && index + 1 < static_cast<int>(lines.size()) && last > 0) --last;
    int column = 0;
    while (column < last &&
           x > (edges[static_cast<std::size_t>(column)] + edges[static_cast<std::size_t>(column + 1)]) / 2) {
        ++column;
    }
    return line.start + column;
}

void Edit::EnsureCaretVisible() {
    if (!IsCreated()) return;
    int index = LineOf(caret_);
    const Line& line = Lines()[static_cast<std::size_t>(index)];
    std::vector<int> edges = Edges(line);
    int area = TextAreaWidth();
    bool scrollsAcross = !IsMultiLine() || (GetStyle() & ES_AUTOHSCROLL);
    int oldX = scrollX_;
    int oldFirst = firstLine_;
    if (scrollsAcross) {
        int caretX = edges[static_cast<std::size_t>(std::clamp(caret_ - line.start, 0, line.end - line.start))];
        if (edges.back() <= area && !IsMultiLine()) scrollX_ = 0;
        else if (caretX - scrollX_ > area) scrollX_ = caretX - area + area / 4;
        else if (caretX < scrollX_) scrollX_ = std::max(0, caretX - area / 4);
        scrollX_ = std::max(0, scrollX_);
    }
    if (IsMultiLine()) {
        int visible = VisibleLines();
        if (index < firstLine_) firstLine_ = index;
        else if (index >= firstLine_ + visible) firstLine_ = index - visible + 1;
    }
    if (oldX != scrollX_ || oldFirst != firstLine_) Invalidate();
    UpdateScrollBar();
}

void Edit::UpdateScrollBar() {
    if (!wantsVScroll_ || !IsCreated()) return;
    ScrollInfo info;
    info.min = 0;
    info.max = static_cast<int>(Lines().size()) - 1;
    info.page = VisibleLines();
    info.pos = firstLine_;
    SetScrollInfo(SB_VERT, info);
}

bool Edit::ScrollLines(int delta) {
    int last = std::max(0, static_cast<int>(Lines().size()) - VisibleLines());
    int first = std::clamp(firstLine_ + delta, 0, last);
    if (first == firstLine_) return false;
    firstLine_ = first;
    UpdateScrollBar();
    Invalidate();
    return true;
}

// An edit that does not scroll in a direction keeps its text inside the
// window in that direction.
bool Edit::TextFitsWindow() {
    if (!IsMultiLine()) {
        if (GetStyle() & ES_AUTOHSCROLL) return true;
        return Edges(Lines().front()).back() <= TextAreaWidth();
    }
    if (GetStyle() & ES_AUTOVSCROLL) return true;
    return static_cast<int>(Lines().size()) <= VisibleLines();
}

}  // namespace wc::ui
