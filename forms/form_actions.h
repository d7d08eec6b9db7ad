// The action routines of the form runtime: opening a page on the stack (1),
// ending the project's pages (16), closing the page (23), returning to a page
// of the stack (253) and handing values back from an action set (491).
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/action_records.h"
#include "interpreter/actions.h"

namespace wc {

// Action 1: the result code of the page it ran when that is 5 to 10, else 0.
int OpenPage(FormHost& form, const ActionCall& call);
int EndPageAction(FormHost& form, const ActionCall& call, const ActionArgs& args);       // 16
int CloseFormAction(FormHost& form, const ActionCall& call, const ActionArgs& args);     // 23
int ReturnToPageAction(FormHost& form, const ActionCall& call);                          // 253
int ReturnFromActionSetAction(FormHost& form, const ActionCall& call, ActionSetResult* result);  // 491

// The values of return-value items ("type" U+0005 "expression", separated by
// U+0004, up to the first empty item): type "1" evaluated as text, any other
// as a number, with type flags 1 and 0.
void EvaluateReturnItems(FormHost& form, const Text& items, EventContext* context, std::vector<Text>& values,
                         std::vector<std::uint8_t>& flags);

// Enters the routines above into the interpreter's action table.
void RegisterFormActions();

}  // namespace wc
