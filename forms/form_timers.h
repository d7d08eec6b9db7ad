// The runner of the project timers' action lists. The timer actions own the
// lists a project timer runs; the form only times them and hands each
// expired timer's call to the runner they install.
#pragma once

#include <functional>

#include "foundation/action_records.h"
#include "platform/text.h"

namespace wc {

class CMyFormDlg;

// Runs the list of an expired project timer: the call's parameters are the
// timer text, "0" (run now) or "1" (on a thread of its own), two empty
// pieces and the action text, separated by U+0002; pageId is "-1" for a set
// of the whole project.
using ProjectTimerRunner = std::function<void(CMyFormDlg& form, const ActionCall& call, const Text& pageId, int slot)>;

// Installs the runner (an empty one: expired timers run nothing).
void SetProjectTimerRunner(ProjectTimerRunner runner);

}  // namespace wc
