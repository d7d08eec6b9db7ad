// Message boxes as windows: a modal box over the active window with the
// caption, the text and the buttons of its set. Enter picks the focused (or
// default) button, Escape the set's cancel answer. A scripted answer ends the
// open box, or the next one that opens, without waiting for a tap.
#pragma once

#include "platform/message_box.h"
#include "platform/text.h"

namespace wc::ui {

// A box or popup shows at most this many characters of a text: more never
// fits a screen, and the layout of a long text without spaces grows with
// the square of its lines while it holds the screen.
inline constexpr int kMostShownMessageCharacters = 1024;
// The part of a text a box or popup shows.
inline Text ShownMessageText(const Text& text) { return text.Left(kMostShownMessageCharacters); }

// Makes ShowMessageBox show boxes on the screen; with echo each box's caption
// and text also go to stderr as it opens (script runs are read from there).
void InstallMessageBoxWindows(bool echo = false);
// Shows a box modally on the calling thread and returns the answer.
int RunMessageBoxWindow(const Text& text, const Text& caption, unsigned type);
// Answers the open box, or when none is open the next one.
void AnswerMessageBox(int answer);
// Whether a box is open (on any thread).
bool MessageBoxOpen();

}  // namespace wc::ui
