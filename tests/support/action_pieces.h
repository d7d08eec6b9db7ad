// The parameter text of an action call from its pieces, as the project
// stores it: the pieces joined by U+0002; and the lists inside a piece.
#pragma once

#include <initializer_list>

#include "platform/text.h"

namespace wc::test {

// Texts joined by a separator, nothing before the first or after the last.
inline Text JoinWith(char16_t separator, std::initializer_list<Text> texts) {
    Text joined;
    bool first = true;
    for (const Text& text : texts) {
        if (!first) joined += separator;
        joined += text;
        first = false;
    }
    return joined;
}

inline Text JoinPieces(std::initializer_list<Text> pieces) { return JoinWith(u'\x0002', pieces); }

}  // namespace wc::test
