// The actions part of the designer's reference (docs/designer.md): every
// action number's row grouped by the part of the client it belongs to, and
// the check that every built action has a whole row under a heading.
#pragma once

#include <string>
#include <vector>

#include "platform/text.h"

namespace wc {

// The actions by group, as Markdown; the action routines must be registered.
Text DesignerActionsMarkdown();

// What is wrong with the rows of the built actions and the control-flow
// steps: a built action without a row, the faults ActionRowFaults finds in a
// row, a scanner or RFID action under no family's heading; each line names
// the action. Empty when every row is sound.
// rowsToWrite receives the number of rows that still carry their label only.
std::vector<std::string> BuiltActionRowFaults(int& rowsToWrite);

}  // namespace wc
