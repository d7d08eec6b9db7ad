// The action routines of the database layer: attaching and detaching a
// database (300, 301), changing a field of a database profile (134) and the
// QVX request actions (317 to 320). The interpreter builds on this layer, so
// the registration above both hands in what the routines need of the
// interpreter and of the form that runs them.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "data/qvx_link.h"
#include "data/terminal_parameters.h"
#include "foundation/action_records.h"
#include "platform/text.h"

namespace wc {

class DataState;

// What a routine takes from the form that runs it and from the interpreter.
struct DatabaseActionHost {
    DataState& state;
    // The form's table prefix, for calls without an event context.
    Text formTablePrefix;
    ExpressionEvaluator evaluateText;
    ExpressionEvaluator evaluateArithmetic;
    // Stores a value into the variable or control a reference names, setting
    // the variable's type: text, or number (with true/false/yes/no made
    // canonical). An empty reference stores nothing.
    std::function<void(const Text& reference, const Text& value, bool textValue, EventContext* context)> assign;
    // Brings the form's window to the front after a wait for QVX.
    FormWindowActivator bringFormToFront;
};

// The pieces of an action's parameter text (separated by U+0002), at least
// `count` of them: a missing piece reads as "".
std::vector<Text> SplitActionParameters(const Text& parameters, std::size_t count);

// The table prefix of a project selector piece "PRJ(name)": "" for the main
// project, "name." for a linked sub-project; without a name, the prefix of
// the event's context or else of the form.
Text ProjectSelectorPrefix(const DatabaseActionHost& host, const ActionCall& call, const Text& selector);

void SetDatabaseProfileFieldAction(DatabaseActionHost& host, const ActionCall& call);  // 134
void AttachDatabaseAction(DatabaseActionHost& host, const ActionCall& call);           // 300
void DetachDatabaseAction(DatabaseActionHost& host, const ActionCall& call);           // 301
void WaitForQvxRequestAction(DatabaseActionHost& host, const ActionCall& call);        // 317
void AnswerQvxRequestAction(DatabaseActionHost& host, const ActionCall& call);         // 318
void SendQvxRequestAction(DatabaseActionHost& host, const ActionCall& call);           // 319
void WaitForQvxAnswerAction(DatabaseActionHost& host, const ActionCall& call);         // 320

}  // namespace wc
