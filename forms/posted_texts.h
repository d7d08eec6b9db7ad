// Texts that travel with posted messages. A thread that posts data to a form
// parks the text here and posts the token it gets; the form takes the text
// out when it handles the message. Tokens are never reused and only texts
// parked in this process can be taken, so a message parameter from anywhere
// else finds nothing.
//
// The store is bounded, so a flood of labels that the page cannot take in
// (or whose window went) cannot fill the memory: beyond kMaxParkedTexts
// texts or kMaxParkedUnits UTF-16 units the oldest texts are dropped (their
// messages then carry nothing), and one text larger than the whole budget
// is not parked at all (its post fails).
#pragma once

#include <cstddef>
#include <optional>

#include "platform/text.h"
#include "platform/ui/types.h"

namespace wc {

inline constexpr std::size_t kMaxParkedTexts = 4096;
inline constexpr std::size_t kMaxParkedUnits = std::size_t{1} << 22;   // 8 MB of text

// Parks a text and gives its token; 0 when the text alone is larger than
// the store's budget (it is then dropped).
std::uintptr_t ParkText(Text text);
// How many texts are parked and their UTF-16 units in all.
std::size_t ParkedTextCount();
std::size_t ParkedTextUnits();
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
