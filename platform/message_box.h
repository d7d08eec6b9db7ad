// The message-box service: every message the client shows in a modal box goes
// through ShowMessageBox. The UI layer installs the handler that draws the box;
// tests install a scripted one. Without a handler the message is written to
// stderr and the box's default button answers, so nothing waits for a user
// who is not there.
#pragma once

#include <functional>
#include <span>

#include "platform/text.h"

namespace wc {

// Type flags and answers, with the values the project data and the Parts use.
constexpr unsigned kMbOk = 0x0;
constexpr unsigned kMbOkCancel = 0x1;
constexpr unsigned kMbAbortRetryIgnore = 0x2;
constexpr unsigned kMbYesNoCancel = 0x3;
constexpr unsigned kMbYesNo = 0x4;
constexpr unsigned kMbRetryCancel = 0x5;
constexpr unsigned kMbIconError = 0x10;
constexpr unsigned kMbIconQuestion = 0x20;
constexpr unsigned kMbIconWarning = 0x30;
constexpr unsigned kMbIconInformation = 0x40;
constexpr unsigned kMbDefaultButton2 = 0x100;
constexpr unsigned kMbDefaultButton3 = 0x200;
// The parts of a type: button set and icon.
constexpr unsigned kMbTypeMask = 0xF;
constexpr unsigned kMbIconMask = 0xF0;

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdAbort = 3;
constexpr int kIdRetry = 4;
constexpr int kIdIgnore = 5;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

using MessageBoxHandler = std::function<int(const Text& text, const Text& caption, unsigned type)>;

// Shows a modal message box and answers the button chosen (kIdOk ...).
int ShowMessageBox(const Text& text, const Text& caption, unsigned type);

// Installs the handler (an empty one restores the stderr fallback) and
// returns the previous one.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// The answer of a box's default button: what the fallback gives.
int DefaultMessageBoxAnswer(unsigned type);

// The answers of a box's buttons, left to right.
std::span<const int> MessageBoxButtons(unsigned type);
// The answer Escape gives: Cancel where the box has it, OK on an OK-only box,
// 0 (no answer) otherwise.
int EscapeMessageBoxAnswer(unsigned type);
// The label of an answer's button ("OK", "Cancel" ...).
Text MessageBoxButtonLabel(int answer);

}  // namespace wc
