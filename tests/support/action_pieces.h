// The parameter text of an action call from its pieces, as the project
// stores it: the pieces joined by U+0002.
#pragma once

#include <initializer_list>

#include "platform/text.h"

namespace wc::test {

inline Text JoinPieces(std::initializer_list<Text> pieces) {
    Text parameters;
    bool first = true;
    for (const Text& piece : pieces) {
        if (!first) parameters += u'\x0002';
        parameters += piece;
        first = false;
    }
    return parameters;
}

}  // namespace wc::test
