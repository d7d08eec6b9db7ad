// The refresh of data-bound controls: the actions that mark controls of a
// form, of a plane or one control for refreshing (21, 43, 24), and the walk
// that refills every marked control's items and value and gathers the
// failures into one action error.
#pragma once

#include "platform/text.h"

namespace wc {

class CMyFormDlg;
class ControlCollection;
class FormHost;
struct ActionArgs;
struct ActionCall;
struct ActionError;

// Refills what is marked in a collection (the form's, or a looper row's).
void RefreshControls(CMyFormDlg& form, ActionError* error, int fillMode, int actionId, ControlCollection& controls);

// The looked-up value of one control: the display column of the table's row
// whose key column equals the key expression's value; "" when there is none
// or the lookup failed (its message is shown).
Text FillInputFromQuery(CMyFormDlg& form, const Text& table, const Text& displayColumn, const Text& keyColumn,
                        const Text& keyExpression);

// Actions 21 (the whole form), 43 (one plane) and 24 (one control). Called
// on another thread than the form's, they hand the call to the form's thread
// and return when it has run there.
int RefreshFormAction(FormHost& host, const ActionCall& call, const ActionArgs& args);
int RefreshPlaneAction(FormHost& host, const ActionCall& call, const ActionArgs& args);
int RefreshControlAction(FormHost& host, const ActionCall& call, const ActionArgs& args);

// Registers actions 21, 43 and 24 and the form commands that run them on the
// form's thread.
void RegisterRefreshActions();

}  // namespace wc
