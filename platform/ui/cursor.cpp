// The current cursor shape, and handing it to the display.
#include "platform/ui/cursor.h"

#include <atomic>

#include "platform/ui/desktop.h"

namespace wc::ui {

namespace {

std::atomic<CursorShape> current{CursorShape::Arrow};

}  // namespace

CursorShape SetCursorShape(CursorShape shape) {
    CursorShape before = current.exchange(shape);
    CurrentDisplay().ShowCursor(shape);
    return before;
}

CursorShape CurrentCursorShape() { return current.load(); }

}  // namespace wc::ui
