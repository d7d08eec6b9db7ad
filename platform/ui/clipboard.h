// The clipboard of the running client: one text that edit controls cut and
// copy to and paste from, shared by every thread. It lives in the process;
// nothing is exchanged with the desktop's own clipboard.
#pragma once

#include <optional>

#include "platform/text.h"

namespace wc::ui {

void SetClipboardText(const Text& text);
// The text on the clipboard; nothing when it is empty.
std::optional<Text> GetClipboardText();
void EmptyClipboard();

}  // namespace wc::ui
