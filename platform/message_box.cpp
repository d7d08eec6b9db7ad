// The message-box service's handler slot and its stderr fallback.
#include "platform/message_box.h"

#include <array>
#include <cstdio>
#include <mutex>
#include <utility>

namespace wc {

namespace {

// Buttons of each box type in their order on the box.
constexpr std::array<std::array<int, 3>, 6> kButtons = {{
    {kIdOk, 0, 0},
    {kIdOk, kIdCancel, 0},
    {kIdAbort, kIdRetry, kIdIgnore},
    {kIdYes, kIdNo, kIdCancel},
    {kIdYes, kIdNo, 0},
    {kIdRetry, kIdCancel, 0},
}};

struct Label {
    int answer;
    const char16_t* text;
};

constexpr Label kLabels[] = {
    {kIdOk, u"OK"},        {kIdCancel, u"Cancel"}, {kIdAbort, u"Abort"}, {kIdRetry, u"Retry"},
    {kIdIgnore, u"Ignore"}, {kIdYes, u"Yes"},      {kIdNo, u"No"},
};

std::mutex handlerMutex;
MessageBoxHandler installedHandler;

}  // namespace

// The low four bits pick the box type and bits 8 to 11 the default button's position. An unknown
// type answers OK, and a position past the box's buttons falls back to the first. For 0x103:
// Yes/No/Cancel, position 1, so kIdNo.
int DefaultMessageBoxAnswer(unsigned type) {
    unsigned kind = type & 0xF;
    if (kind >= kButtons.size()) return kIdOk;
    const auto& buttons = kButtons[kind];
    unsigned position = (type & 0xF00) >> 8;
    if (position > 2 || buttons[position] == 0) position = 0;
    return buttons[position];
}

std::span<const int> MessageBoxButtons(unsigned type) {
    unsigned kind = type & kMbTypeMask;
    // An unknown type is treated as an OK-only box.
    const auto& buttons = kButtons[kind < kButtons.size() ? kind : 0];
    std::size_t count = 0;
    while (count < buttons.size() && buttons[count] != 0) ++count;
    return {buttons.data(), count};
}

// Escape answers Cancel where the box has it, else the only button of a one-button box; a Yes/No
// box gives 0.
int EscapeMessageBoxAnswer(unsigned type) {
    std::span<const int> buttons = MessageBoxButtons(type);
    for (int b : buttons)
        if (b == kIdCancel) return kIdCancel;
    return buttons.size() == 1 ? buttons[0] : 0;
}

Text MessageBoxButtonLabel(int answer) {
    for (const Label& l : kLabels)
        if (l.answer == answer) return Text(l.text);
    // An answer without a label shows its number.
    return IntText(answer);
}

int ShowMessageBox(const Text& text, const Text& caption, unsigned type) {
    MessageBoxHandler handler;
    {
        std::lock_guard<std::mutex> lock(handlerMutex);
        // The handler is copied under the lock and called outside it, so a handler may replace
        // itself.
        handler = installedHandler;
    }
    if (handler) return handler(text, caption, type);
    // Without a handler, nothing waits for the user: the box is printed and its default answer
    // returned.
    std::fprintf(stderr, "wclient message [%s]: %s\n", caption.ToUtf8().c_str(), text.ToUtf8().c_str());
    return DefaultMessageBoxAnswer(type);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard<std::mutex> lock(handlerMutex);
    return std::exchange(installedHandler, std::move(handler));
}

}  // namespace wc
