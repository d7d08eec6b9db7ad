// Base64 between bytes and texts, as the security operations carry keys,
// signatures and cipher texts: standard alphabet, "=" padding, no line
// breaks written; a text's low bytes decoded.
#pragma once

#include <cstddef>
#include <string>

#include "platform/text.h"

namespace wc {

Text Base64Text(const void* data, std::size_t length);
// The bytes of a Base64 text (each unit cut to its low byte), with carriage
// returns and line feeds left out first when asked.
std::string Base64Bytes(const Text& text, bool dropLineBreaks);

}  // namespace wc
