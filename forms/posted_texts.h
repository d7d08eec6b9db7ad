// Texts that travel with posted messages. A thread that posts data to a form
// parks the text here and posts the token it gets; the form takes the text
// out when it handles the message. Tokens are never reused and only texts
// parked in this process can be taken, so a message parameter from anywhere
// else finds nothing.
#pragma once

#include <optional>

#include "platform/text.h"
#include "platform/ui/types.h"

namespace wc {

// Parks a text and gives its token (never 0).
std::uintptr_t ParkText(Text text);
// Takes a parked text out; nothing for an unknown or used token.
std::optional<Text> TakeParkedText(std::uintptr_t token);
// A copy of a parked text, which stays parked; nothing for an unknown token.
std::optional<Text> ReadParkedText(std::uintptr_t token);
// Posts a message whose lParam (or wParam) carries a parked text; false (and
// the text is dropped) when the window is gone.
bool PostMessageWithText(ui::WindowHandle window, ui::MessageId message, ui::WParam wParam, Text text);
bool PostMessageWithTextInWParam(ui::WindowHandle window, ui::MessageId message, Text text, ui::LParam lParam);
// Sends a message whose wParam lends the receiver a text for the time of the
// call; the text is taken back when the receiver has handled it.
ui::LResult SendMessageWithTextInWParam(ui::WindowHandle window, ui::MessageId message, const Text& text,
                                        ui::LParam lParam);

}  // namespace wc
