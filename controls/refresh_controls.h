// The refresh of data-bound controls: the walk that refills every marked
// control's items and value and gathers the failures into one action error,
// behind the refresh actions that mark controls of a form, of a plane or one
// control (21, 43, 24), and the form commands that run those actions on the
// form's thread.
#pragma once

#include "platform/text.h"

namespace wc {

class CMyFormDlg;
class ControlCollection;
struct ActionError;

// Refills what is marked in a collection (the form's, or a looper row's).
void RefreshControls(CMyFormDlg& form, ActionError* error, int fillMode, int actionId, ControlCollection& controls);

// The looked-up value of one control: the display column of the table's row
// whose key column equals the key expression's value; "" when there is none
// or the lookup failed (its message is shown).
Text FillInputFromQuery(CMyFormDlg& form, const Text& table, const Text& displayColumn, const Text& keyColumn,
                        const Text& keyExpression);

// The refresh actions: the whole form, one plane, one control.
constexpr int kRefreshFormAction = 21;
constexpr int kRefreshPlaneAction = 43;
constexpr int kRefreshControlAction = 24;

// The form command that runs a refresh action on the form's thread; 0 for
// another number.
int RefreshCommandOf(int actionNumber);

// Installs the form commands 1125 to 1127: each runs the registered routine
// of its refresh action on the form's thread with a copy of the call.
void RegisterRefreshCommands();

}  // namespace wc
