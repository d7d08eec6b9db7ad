// The source file of the structure imports, read whole: FF FE is UTF-16
// little-endian, EF BB BF is UTF-8, anything else bytes of the device's
// ANSI code page. The encoding an XML declaration names plays no part.
#pragma once

#include <optional>

#include "platform/text.h"

namespace wc {

// The file's text; nullopt when it cannot be opened or read whole
// (*unreadable is then set when it opened but could not be read).
std::optional<Text> ReadImportSource(const Text& path, bool* unreadable);

}  // namespace wc
