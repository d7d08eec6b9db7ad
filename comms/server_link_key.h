// The server-link key: the text under which password fields and online
// request texts are enciphered for the communication server. The server
// holds the same text, so it is not built into the program: it is read from
// the secrets file (key "ServerLinkKey"), with the value both sides have
// always used as the default. Never log or show it.
#pragma once

#include "platform/text.h"

namespace wc::link {

Text ServerLinkKey();

}  // namespace wc::link
