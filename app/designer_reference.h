// The designer's reference (docs/designer.md): the event codes, the control
// types, the control properties, the expression language with its named
// values, the built-in functions and the built actions with their rows,
// written from the client's own tables so it says what this build does.
#pragma once

#include "platform/text.h"

namespace wc {

// The whole reference as Markdown; the action routines must be registered.
Text DesignerReferenceMarkdown();

}  // namespace wc
