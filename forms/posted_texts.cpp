// The parked texts of posted messages.
#include "forms/posted_texts.h"

#include <map>
#include <mutex>

#include "platform/ui/message_loop.h"

namespace wc {

namespace {

// Texts whose message never arrived (its window went first) are dropped
// oldest first beyond this many.
constexpr std::size_t kMaxParked = 4096;

std::mutex parkedMutex;
std::uintptr_t nextToken = 1;
std::map<std::uintptr_t, Text>& Parked() {
    static std::map<std::uintptr_t, Text> parked;
    return parked;
}

}  // namespace

std::uintptr_t ParkText(Text text) {
    std::lock_guard<std::mutex> lock(parkedMutex);
    std::map<std::uintptr_t, Text>& parked = Parked();
    if (parked.size() >= kMaxParked) parked.erase(parked.begin());
    std::uintptr_t token = nextToken++;
    parked.emplace(token, std::move(text));
    return token;
}

std::optional<Text> TakeParkedText(std::uintptr_t token) {
    std::lock_guard<std::mutex> lock(parkedMutex);
    auto it = Parked().find(token);
    if (it == Parked().end()) return std::nullopt;
    Text text = std::move(it->second);
    Parked().erase(it);
    return text;
}

std::optional<Text> ReadParkedText(std::uintptr_t token) {
    std::lock_guard<std::mutex> lock(parkedMutex);
    auto it = Parked().find(token);
    if (it == Parked().end()) return std::nullopt;
    return it->second;
}

bool PostMessageWithText(ui::WindowHandle window, ui::MessageId message, ui::WParam wParam, Text text) {
    std::uintptr_t token = ParkText(std::move(text));
    if (ui::PostMessage(window, message, wParam, static_cast<ui::LParam>(token))) return true;
    TakeParkedText(token);
    return false;
}

bool PostMessageWithTextInWParam(ui::WindowHandle window, ui::MessageId message, Text text, ui::LParam lParam) {
    std::uintptr_t token = ParkText(std::move(text));
    if (ui::PostMessage(window, message, static_cast<ui::WParam>(token), lParam)) return true;
    TakeParkedText(token);
    return false;
}

ui::LResult SendMessageWithTextInWParam(ui::WindowHandle window, ui::MessageId message, const Text& text,
                                        ui::LParam lParam) {
    std::uintptr_t token = ParkText(text);
    ui::LResult result = ui::SendMessage(window, message, static_cast<ui::WParam>(token), lParam);
    TakeParkedText(token);
    return result;
}

}  // namespace wc
