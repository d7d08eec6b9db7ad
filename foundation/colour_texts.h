// Colour texts: projects store colours as nine decimal digits RRRGGGBBB (each
// part 000 to 255); the client works with colour values laid out red in the
// low byte, then green, then blue (white is 0xFFFFFF).
#pragma once

#include <cstdint>

#include "platform/text.h"

namespace wc {

// The colour of a nine-character text; 0 (black) for any other length or a
// negative number. Parts are read leniently and keep their low 8 bits (300
// reads as 44).
std::uint32_t ParseColorText(const Text& text);
// The same, but white for a text that is not nine characters long.
std::uint32_t ParseColorTextWhite(const Text& text);
// The nine-digit text of the lower three bytes of a colour value.
Text ColorToText(std::uint32_t color);

}  // namespace wc
