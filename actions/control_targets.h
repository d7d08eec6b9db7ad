// How the form and control actions name their controls: "CTRL(n)" by id,
// "CURRENTCTRL" for the control whose event runs, "DYN_CTRL(expression)" by
// the evaluated name; and the reset of the data controls that actions 2 and
// 42 share.
#pragma once

#include <optional>

#include "platform/text.h"

namespace wc {

class ActionCallReader;
class CMyFormDlg;

// The id of "CTRL(n)"; 0 (no control) for a text of any other form.
int ControlIdOfReference(const Text& reference);

// "CURRENTCTRL" becomes "CTRL(" + the event's control id + ")"; a text that
// begins with "DYN_CTRL" has its inner expression evaluated as a text and
// becomes "CTRL(" + the id of the control of that name + ")". Any other text
// stays as written. Nothing when no control has the name; name then holds
// the evaluated name.
std::optional<Text> ResolveControlReference(ActionCallReader& action, const Text& reference, Text& name);

// Gives every Input, Combo, List, Table, Looper, Check box and Radio group of
// the form (of one plane and plane 0 when a plane is given) its empty or
// default state, then the focus to the page's first control.
void ResetControlValues(CMyFormDlg& form, std::optional<int> plane);

}  // namespace wc
