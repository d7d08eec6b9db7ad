// The entry and exit trace texts of the events of controls and forms: the
// trace name of the event as the control's kind shows it ("Button::Click (",
// "Combo::LooseFocus (", "Form::OpenForm ("), the subject (the control's name
// or the page title), then ") <<" on entry and ") >>" on exit.
#pragma once

#include <span>
#include <string_view>

#include "forms/form_event_codes.h"
#include "interpreter/event_trace.h"
#include "platform/text.h"

namespace wc {

// The event a control type fires under an event code of MFACT, by its trace
// name.
struct ControlTrace {
    int type;
    std::u16string_view code;
    std::u16string_view name;
};

// Every control event, grouped by event code.
std::span<const ControlTrace> ControlTraces();

// The trace name of an event code of a control type; "" when that type does
// not fire that event.
std::u16string_view ControlTraceName(int controlType, std::u16string_view code);
// The trace name of a form event ("Form::OnIdle ("); "" for events that
// carry no trace.
std::u16string_view FormTraceName(FormEvent event);

// Both texts from a trace name and a subject; none for an empty name.
EventTraces MakeEventTraces(std::u16string_view traceName, const Text& subject);

}  // namespace wc
