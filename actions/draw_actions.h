// What the draw actions share with other actions that draw into a draw
// control.
#pragma once

#include "platform/text.h"

namespace wc {

class ActionCallReader;
class CMySignature;

// The draw control that "CTRL(id)" names on the running form (the current
// rows of loopers searched too); null for any other reference.
CMySignature* FindDrawByReference(ActionCallReader& action, const Text& reference);

}  // namespace wc
