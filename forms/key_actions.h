// The key actions of a page or of one of its inputs: the MFACT rows whose
// event is a key code (any event not beginning with "X", "V" or "S"), run
// when that key is pressed.
#pragma once

#include <vector>

#include "foundation/action_records.h"
#include "platform/text.h"

namespace wc {

class ApplicationState;

struct KeyActionList {
    std::vector<ActionCall> calls;  // parameters and ACTIDA of each row
    std::vector<int> numbers;       // ACTACT
    std::vector<int> keys;          // ACTEVN read as a number
};

// Reads the key actions of a control of a page in ACTORD order (control -2
// for the page's own). When the statement fails the message box "Error
// reading the actions of the page!" is shown and false returned.
bool ReadKeyActions(ApplicationState& app, const Text& tablePrefix, const Text& pageNumber, int controlId,
                    KeyActionList& list);

}  // namespace wc
