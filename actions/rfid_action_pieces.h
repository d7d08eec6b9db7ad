// How the RFID reader actions read the pieces every family shares: a tag
// password (kept enciphered in the project), the list separator, a flag.
#pragma once

#include "foundation/char_codes.h"
#include "foundation/text_cipher.h"
#include "interpreter/action_call_reader.h"

namespace wc {

// A password piece: an empty one stays empty (no password); any other is
// deciphered with the stored-password key, then evaluated as arithmetic.
inline Text NextRfidPassword(ActionCallReader& action) {
    Text piece = action.NextPiece();
    if (piece.IsEmpty()) return piece;
    return action.EvaluateArithmetic(DecipherText(piece, StoredPasswordKey()));
}

// A list separator: the text with its character codes turned into
// characters; an empty one is a carriage return.
inline Text NextRfidSeparator(ActionCallReader& action) {
    Text separator = DecodeCharCodes(action.NextText());
    return separator.IsEmpty() ? Text(u"\r") : separator;
}

// A flag piece: set only when it evaluates to exactly 1.
inline bool NextRfidFlag(ActionCallReader& action) { return action.NextInt() == 1; }

}  // namespace wc
