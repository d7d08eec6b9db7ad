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
// A flag piece read as text: set only when its arithmetic text is exactly
// "1" (not "1.0").
inline bool NextRfidTextFlag(ActionCallReader& action) { return action.NextArithmetic() == u"1"; }

// False, with -912 "Reader not initialized!" and the id stored, when the
// reader is not connected.
inline bool RfidReaderConnected(ActionCallReader& action, bool connected, const char16_t* errorId) {
    if (!connected) action.Fail(-912, Text(u"Reader not initialized!"), Text(errorId));
    return connected;
}

// The outcome of a reader operation that answers a text: success when it
// is empty, else the text with the code and id.
inline void FinishRfidAction(ActionCallReader& action, const Text& result, int code, const char16_t* errorId) {
    if (result.IsEmpty()) action.Succeed();
    else action.Fail(code, result, Text(errorId));
}

}  // namespace wc
