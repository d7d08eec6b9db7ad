// Writes the designer's reference from the tables the client runs on: the
// page events (forms/form_event_codes.h), the control events by type
// (forms/event_traces.cpp), the action number table with its registered
// routines, and the parameter notes of actions/action_parameters.cpp.
#include "app/designer_reference.h"

#include "actions/action_parameters.h"
#include "forms/control_interface.h"
#include "forms/event_traces.h"
#include "forms/form_event_codes.h"
#include "interpreter/actions.h"

namespace wc {

namespace {

// A table cell: a "|" would end the cell early.
Text Cell(std::u16string_view text) {
    Text cell(text);
    cell.Replace(u"|", u"\\|");
    return cell;
}

// "Button::Click (" gives "Click".
Text EventName(std::u16string_view traceName) {
    std::size_t start = traceName.find(u"::");
    start = start == std::u16string_view::npos ? 0 : start + 2;
    std::u16string_view name = traceName.substr(start);
    while (!name.empty() && (name.back() == u'(' || name.back() == u' ')) name.remove_suffix(1);
    return Text(name);
}

Text PageEvents() {
    Text out(u"## Page events\n\n"
             u"Rows of MFACT with `ACTIDC` -2 run on the page's own events, when the page lists the code in "
             u"`PAGEVN` of MFPAG.\n\n| Code | Event |\n|---|---|\n");
    for (int i = 0; i < kFormEventCount; ++i) {
        auto event = static_cast<FormEvent>(i);
        std::u16string_view trace = FormTraceName(event);
        out += u"| " + Cell(FormEventCode(event)) + u" | " + (trace.empty() ? Text(u"(kept, runs nothing)") : EventName(trace)) +
               u" |\n";
    }
    return out;
}

// What a trace name leaves unsaid.
struct EventNote {
    int type;
    std::u16string_view code;
    std::u16string_view note;
};

constexpr EventNote kEventNotes[] = {
    {kControlCheckBox, u"X8", u" (left checked)"},
    {kControlCheckBox, u"X9", u" (left unchecked)"},
};

std::u16string_view NoteOf(int type, std::u16string_view code) {
    for (const EventNote& note : kEventNotes) {
        if (note.type == type && note.code == code) return note.note;
    }
    return {};
}

Text ControlTypes() {
    Text out(u"## Control types and their events\n\n"
             u"`PGDTIP` of MFPGD gives the type; a control runs the events its `PGDEVN` lists.\n\n"
             u"| Type | Control | Events |\n|---|---|---|\n");
    for (int type = kFirstControlType; type <= kLastControlType; ++type) {
        Text events;
        for (const ControlTrace& trace : ControlTraces()) {
            if (trace.type != type) continue;
            if (!events.IsEmpty()) events += u", ";
            events += Text(trace.code) + u" " + EventName(trace.name) + NoteOf(type, trace.code);
        }
        out += u"| " + IntText(type) + u" | " + Cell(ControlTypeName(type)) + u" | " +
               (events.IsEmpty() ? Text(u"(none)") : events) + u" |\n";
    }
    return out;
}

Text Actions() {
    Text out(u"## Actions\n\n"
             u"Each row of MFACT is one action: `ACTIDJ` the page, `ACTIDC` the control (-2 the page), `ACTEVN` "
             u"the event code, `ACTORD` the order, `ACTACT` the number below, `ACTPAR` its parameter pieces "
             u"separated by U+0002 (`char(2)` in SQL; \xB7 below), `ACTIDA` the row's id, which failures name. "
             u"A failed action sets ERRORCODE (negative) and ERRORMSG and the list goes on; every failure is "
             u"also a line of `wclient.log`. Only the actions this client has built are listed; "
             u"`docs/actions.md` lists every number.\n\n"
             u"| Number | Action | Parameter pieces | What it does |\n|---|---|---|---|\n");
    for (int n = 1; n <= kActionNumberCount; ++n) {
        const ActionNumberInfo* info = FindActionNumber(n);
        bool listed = info->actionClass == ActionClass::ControlFlow ||
                      (info->actionClass == ActionClass::Routine && IsActionRoutineRegistered(n));
        if (!listed) continue;
        const ActionParameterNote* note = FindActionParameterNote(n);
        out += u"| " + IntText(n) + u" | " + Cell(info->name) + u" | " + (note ? Cell(note->pieces) : Text()) +
               u" | " + (note ? Cell(note->effect) : Text()) + u" |\n";
    }
    return out;
}

}  // namespace

Text DesignerReferenceMarkdown() {
    Text out(u"# Designer's reference\n\n"
             u"Generated from the client's tables by `actions_doc` (`cmake --build build --target actions-doc`); "
             u"do not edit by hand. The README's \"Your own project\" says how a project is built.\n\n");
    out += PageEvents() + u"\n" + ControlTypes() + u"\n" + Actions();
    return out;
}

}  // namespace wc
