// Message boxes: how the client shows a message and asks for an answer. One
// replaceable handler shows them: by default it writes the message to stderr
// and answers with the box's default button (no window, no waiting); the
// window layer installs a handler that shows a real box, and tests install
// one that answers as scripted.
#pragma once

#include <functional>
#include <span>

#include "platform/text.h"

namespace wc {

// Button sets (the low four bits of the type).
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_TYPEMASK = 0xF;
// Icons.
constexpr unsigned MB_ICONHAND = 0x10;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONASTERISK = 0x40;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_ICONMASK = 0xF0;
// Default button.
constexpr unsigned MB_DEFBUTTON1 = 0x000;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;
constexpr unsigned MB_DEFMASK = 0xF00;
// Modality and placement (kept for callers; every box is modal to the client).
constexpr unsigned MB_APPLMODAL = 0x0;
constexpr unsigned MB_SETFOREGROUND = 0x10000;
constexpr unsigned MB_TOPMOST = 0x40000;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

using MessageBoxHandler = std::function<int(const Text& text, const Text& caption, unsigned type)>;

// Shows a message box through the installed handler and returns its answer.
int ShowMessageBox(const Text& text, const Text& caption, unsigned type = MB_OK);
// Installs a handler (null: back to the default); returns the previous one.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// The answers of a type's buttons, left to right.
std::span<const int> MessageBoxButtons(unsigned type);
// The answer of the default button.
int DefaultMessageBoxAnswer(unsigned type);
// The answer Escape gives: Cancel where the set has it, OK for an OK-only
// box, 0 (no answer) otherwise.
int EscapeMessageBoxAnswer(unsigned type);
// The label of an answer's button ("OK", "Cancel" ...).
Text MessageBoxButtonLabel(int answer);

}  // namespace wc
