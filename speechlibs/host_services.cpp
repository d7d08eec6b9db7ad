// The host program's window services, found by name in the running program.
#include "speechlibs/host_services.h"

#include <dlfcn.h>

#include <cstdio>

#include "speechlibs/speech_texts.h"

namespace speechlibs {

// Looked up by name in the whole running program on each call. Returns false when no such function
// exists or when it returns zero.
bool PostHostMessage(std::uintptr_t window, std::uint32_t message) {
    using PostMessageFunction = int (*)(std::uintptr_t, std::uint32_t, std::uintptr_t, std::intptr_t);
    auto post = reinterpret_cast<PostMessageFunction>(dlsym(RTLD_DEFAULT, "PostMessageW"));
    return post && post(window, message, 0, 0) != 0;
}

// With the function present, the text is converted to UTF-16 and shown with no owner window and an
// empty caption. Without it, the text is written to stderr on a line of its own.
void ShowHostMessageBox(const std::string& text) {
    using MessageBoxFunction = int (*)(std::uintptr_t, const char16_t*, const char16_t*, std::uint32_t);
    auto show = reinterpret_cast<MessageBoxFunction>(dlsym(RTLD_DEFAULT, "MessageBoxW"));
    if (show) {
        std::u16string wide = Utf8ToUtf16(text);
        show(0, wide.c_str(), u"", 0);
    } else {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
}

}  // namespace speechlibs
