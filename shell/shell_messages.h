// The message boxes of the launcher and of project opening: the client's
// title as caption, through the message-box service.
#pragma once

#include "platform/message_box.h"
#include "platform/text.h"

namespace wc {

inline constexpr char16_t kApplicationTitle[] = u"WClient";

inline int ShowShellMessage(const Text& text, unsigned type = kMbOk) {
    return ShowMessageBox(text, kApplicationTitle, type);
}

}  // namespace wc
