// The in-process clipboard.
#include "platform/ui/clipboard.h"

#include <mutex>

namespace wc::ui {

namespace {

// clipboardLock guards clipboardText for every thread. GetClipboardText returns a copy taken under
// the lock, so callers never see a half-written text.
std::mutex clipboardLock;
std::optional<Text> clipboardText;

}  // namespace

void SetClipboardText(const Text& text) {
    std::lock_guard<std::mutex> lock(clipboardLock);
    clipboardText = text;
}

std::optional<Text> GetClipboardText() {
    std::lock_guard<std::mutex> lock(clipboardLock);
    return clipboardText;
}

void EmptyClipboard() {
    std::lock_guard<std::mutex> lock(clipboardLock);
    clipboardText.reset();
}

}  // namespace wc::ui
