// The mouse cursor: the arrow, or the wait cursor the client shows while it
// is busy (a page being built). The layer keeps which one is current, so
// every backend answers the same; the display shows it where it has a cursor.
#pragma once

namespace wc::ui {

enum class CursorShape { Arrow, Wait };

// Makes a shape the current cursor; returns the one before.
CursorShape SetCursorShape(CursorShape shape);
CursorShape CurrentCursorShape();

}  // namespace wc::ui
