// Lets GoogleTest show a Text in its failure messages as UTF-8.
#pragma once

#include <ostream>

#include "platform/text.h"

namespace wc {

inline void PrintTo(const Text& text, std::ostream* out) { *out << '"' << text.ToUtf8() << '"'; }

}  // namespace wc
