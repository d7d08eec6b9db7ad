// The message-box handler and the button sets.
#include "platform/message_box.h"

#include <utility>
#include <cstdio>
#include <mutex>

namespace wc {

namespace {

struct ButtonSet {
    unsigned type;
    int buttons[3];
    int count;
};

constexpr ButtonSet kButtonSets[] = {
    {MB_OK, {IDOK}, 1},
    {MB_OKCANCEL, {IDOK, IDCANCEL}, 2},
    {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, 3},
    {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, 3},
    {MB_YESNO, {IDYES, IDNO}, 2},
    {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, 2},
};

struct Label {
    int answer;
    const char16_t* text;
};

constexpr Label kLabels[] = {
    {IDOK, u"OK"},     {IDCANCEL, u"Cancel"}, {IDABORT, u"Abort"}, {IDRETRY, u"Retry"},
    {IDIGNORE, u"Ignore"}, {IDYES, u"Yes"},   {IDNO, u"No"},
};

std::mutex handlerLock;
MessageBoxHandler installed;

const ButtonSet& SetOf(unsigned type) {
    unsigned kind = type & MB_TYPEMASK;
    for (const ButtonSet& s : kButtonSets)
        if (s.type == kind) return s;
    return kButtonSets[0];
}

int LogToStderr(const Text& text, const Text& caption, unsigned type) {
    int answer = DefaultMessageBoxAnswer(type);
    std::fprintf(stderr, "wclient: message box \"%s\": %s [answered %s]\n", caption.ToUtf8().c_str(),
                 text.ToUtf8().c_str(), MessageBoxButtonLabel(answer).ToUtf8().c_str());
    return answer;
}

}  // namespace

int ShowMessageBox(const Text& text, const Text& caption, unsigned type) {
    MessageBoxHandler handler;
    {
        std::lock_guard<std::mutex> lock(handlerLock);
        handler = installed;
    }
    return handler ? handler(text, caption, type) : LogToStderr(text, caption, type);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard<std::mutex> lock(handlerLock);
    return std::exchange(installed, std::move(handler));
}

std::span<const int> MessageBoxButtons(unsigned type) {
    const ButtonSet& s = SetOf(type);
    return {s.buttons, static_cast<std::size_t>(s.count)};
}

int DefaultMessageBoxAnswer(unsigned type) {
    const ButtonSet& s = SetOf(type);
    int index = static_cast<int>((type & MB_DEFMASK) >> 8);
    return s.buttons[index < s.count ? index : 0];
}

int EscapeMessageBoxAnswer(unsigned type) {
    const ButtonSet& s = SetOf(type);
    for (int i = 0; i < s.count; ++i)
        if (s.buttons[i] == IDCANCEL) return IDCANCEL;
    return s.count == 1 ? s.buttons[0] : 0;
}

Text MessageBoxButtonLabel(int answer) {
    for (const Label& l : kLabels)
        if (l.answer == answer) return Text(l.text);
    return IntText(answer);
}

}  // namespace wc
