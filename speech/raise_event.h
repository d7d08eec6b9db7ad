// Raising an event of a page as if it had happened: the event of a control
// ("CTRL(" id ")") or of the page itself, by its code ("X1", "S_(8)",
// "V_(1)", "V_" + word ...). A voice-word event of the page may be named by
// the record id of a multi-language text ("V_" + id), which becomes the word
// of the recognition language when translation is asked for. The recognition
// results raise the voice events through it, and action 77 is its action.
#pragma once

#include "foundation/action_records.h"
#include "interpreter/form_host.h"

namespace wc {

// Runs the event's action list; 1 when one ran, 0 when the event has none.
// Neither sets nor clears the running event's error record.
int RaiseEventAction(FormHost& form, const ActionCall& call, bool* cancelled, bool translate);

}  // namespace wc
