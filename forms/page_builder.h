// The page builder: the single place where a control's MFPGD row is turned
// into the control's properties. The common steps (name, id, rectangles of
// both layouts, font, plane, events, colours, border, frame shape, alignment)
// and the steps of each type that go through the control interface run here;
// the columns only one class reads are handed to that class (ApplyPageRow).
// The window is created when asked to.
#pragma once

#include <cstdint>

#include "forms/page_row.h"
#include "platform/text.h"

namespace wc {

class CMyFormDlg;
class ControlCollection;
class ControlInterface;
class ShapeControl;

namespace ui {
class Window;
}

// Configures one freshly made control from its row and, with createNow,
// creates its window with the window id. frameCandidate is the shape built
// last before the row (null before the first shape).
void BuildControlFromPageRow(ControlInterface& control, const PageControlRow& row, CMyFormDlg& form,
                             ControlCollection& collection, bool createNow, ui::Window* parent, int windowId,
                             ShapeControl* frameCandidate);

// The table prefix of a list's SQL (PGDDBP): the form's prefix when empty, ""
// for the project's own name, else the name followed by ".".
Text ListTablePrefix(const CMyFormDlg& form, const PageControlRow& row);

// The colours and row height of a styled list (combo box, list, table).
struct ListStyle {
    std::uint32_t selectedBack = 0;
    std::uint32_t selectedText = 0;
    int rowHeight = 0;
    std::uint32_t oddRows = 0;
    std::uint32_t evenRows = 0;
};
ListStyle ListStyleOfRow(const CMyFormDlg& form, const PageControlRow& row);

}  // namespace wc
