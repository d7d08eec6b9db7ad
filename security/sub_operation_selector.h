// The selection of action 306: a pass text that is exactly the guard text
// followed by "." and one digit from 1 to 9 names a security sub-operation;
// any other pass text (another digit, a blank, another letter case, two
// digits) is an ordinary pass text of the cipher.
#pragma once

#include "platform/text.h"

namespace wc {

// The sub-operation 1 to 9, or 0 for an ordinary pass text.
int SecuritySubOperationOf(const Text& passText, const Text& guardText);

}  // namespace wc
