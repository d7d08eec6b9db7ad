// The parked texts of posted messages.
#include "forms/posted_texts.h"

#include "forms/parked_objects.h"
#include "platform/ui/message_loop.h"

namespace wc {

namespace {

// The weight is the text's length, so kMaxParkedUnits bounds the total length of parked texts.
std::size_t Units(const Text& text) { return static_cast<std::size_t>(text.GetLength()); }

// One store for all texts, made on first use with count and length limits; texts whose messages
// never arrived are dropped oldest first when new ones need room.
ParkedObjects<Text>& Parked() {
    static ParkedObjects<Text> parked(kMaxParkedTexts, kMaxParkedUnits, Units);
    return parked;
}

}  // namespace

std::uintptr_t ParkText(Text text) { return Parked().Park(std::move(text)); }

std::size_t ParkedTextCount() { return Parked().Count(); }

std::size_t ParkedTextUnits() { return Parked().TotalWeight(); }

std::optional<Text> TakeParkedText(std::uintptr_t token) { return Parked().Take(token); }

std::optional<Text> ReadParkedText(std::uintptr_t token) { return Parked().Read(token); }

// Token 0 means the text outweighs the whole budget, so nothing is posted. A failed post takes the
// text back out so it holds no budget.
bool PostMessageWithText(ui::WindowHandle window, ui::MessageId message, ui::WParam wParam, Text text) {
    std::uintptr_t token = ParkText(std::move(text));
    if (token == 0) return false;
    if (ui::PostMessage(window, message, wParam, static_cast<ui::LParam>(token))) return true;
    TakeParkedText(token);
    return false;
}

bool PostMessageWithTextInWParam(ui::WindowHandle window, ui::MessageId message, Text text, ui::LParam lParam) {
    std::uintptr_t token = ParkText(std::move(text));
    if (token == 0) return false;
    if (ui::PostMessage(window, message, static_cast<ui::WParam>(token), lParam)) return true;
    TakeParkedText(token);
    return false;
}

// SendMessage returns only after the receiver has handled the message, so the text is taken out
// afterwards whether or not the receiver took it.
ui::LResult SendMessageWithTextInWParam(ui::WindowHandle window, ui::MessageId message, const Text& text,
                                        ui::LParam lParam) {
    std::uintptr_t token = ParkText(text);
    ui::LResult result = ui::SendMessage(window, message, static_cast<ui::WParam>(token), lParam);
    TakeParkedText(token);
    return result;
}

}  // namespace wc
