// Writes the designer's reference from the tables the client runs on: the
// page events (forms/form_event_codes.h), the control events by type
// (forms/event_traces.cpp), the codes of the property actions, the built-in
// functions with the notes of their family tables, and the actions
// (designer_actions.cpp).
#include "app/designer_reference.h"

#include "app/designer_actions.h"
#include "forms/control_interface.h"
#include "forms/event_traces.h"
#include "forms/form_event_codes.h"
#include "interpreter/builtin_call.h"

namespace wc {

namespace {

// A table cell: a "|" would end the cell early, and Markdown would take
// "<code>" for a tag.
Text Cell(std::u16string_view text) {
    Text cell(text);
    cell.Replace(u"|", u"\\|");
    cell.Replace(u"<", u"&lt;");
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

// The codes that the property actions (34 sets, 293 reads) take.
struct PropertyRow {
    int code;
    std::u16string_view property;
    std::u16string_view value;   // how 34 reads its value piece and what 293 gives back
    std::u16string_view types;   // which controls take it
};

constexpr PropertyRow kProperties[] = {
    {0, u"value", u"text", u"every control"},
    {1, u"visible", u"number: 1 shown, else hidden; 293 gives 1 or 2", u"every control; the page"},
    {2, u"enabled", u"number: 1 enabled, 3 an input shown but read-only, else disabled; 293 gives 1, 2 or 3",
     u"every control"},
    {3, u"mandatory", u"number: 1 on, else off; 293 gives 1 or 2", u"every control"},
    {4, u"text (caption)", u"text", u"every control; the page's caption"},
    {5, u"fore colour", u"text: nine digits, red, green, blue", u"every control"},
    {6, u"back colour", u"text: nine digits; negative for none (transparent)", u"every control; the page"},
    {7, u"left", u"number, design units", u"every control; the page"},
    {8, u"top", u"number, design units", u"every control; the page"},
    {9, u"width", u"number, design units", u"every control; the page"},
    {10, u"height", u"number, design units", u"every control; the page"},
    {11, u"border", u"number: 1 on, else off; 293 gives 1 or 2", u"every control"},
    {12, u"window state", u"as written: 2 minimised, else shown normally in front", u"the page"},
    {13, u"plane", u"number 0 to 99", u"every control"},
    {14, u"input mask", u"text", u"input"},
    {15, u"font name", u"text", u"every control"},
    {16, u"font size", u"number, of the current layout", u"every control"},
    {17, u"font style", u"number", u"every control"},
    {18, u"pressed picture", u"text: a picture of the project", u"image"},
    {19, u"user text", u"text: kept with the control, shown nowhere", u"every control"},
    {20, u"alignment", u"number", u"every control"},
    {49, u"maximum length", u"number; empty for none", u"input of a text"},
    {50, u"minimum value", u"number; empty for none", u"input of a number"},
    {51, u"maximum value", u"number; empty for none", u"input of a number"},
    {52, u"decimals", u"number; empty for none", u"input of a number"},
};

Text ControlProperties() {
    Text out(u"## Control properties\n\n"
             u"Action 34 sets a property of controls (CTRL(id), every control of a type with CTRL_TYP(type), or the "
             u"page with FORM) and action 293 reads one; both name the property by its code. Other codes are "
             u"ignored.\n\n| Code | Property | Value | Controls |\n|---|---|---|---|\n");
    for (const PropertyRow& row : kProperties) {
        out += u"| " + IntText(row.code) + u" | " + Cell(row.property) + u" | " + Cell(row.value) + u" | " +
               Cell(row.types) + u" |\n";
    }
    return out;
}

Text BuiltinFunctions() {
    Text out(u"## Built-in functions of the expression language\n\n"
             u"A function is written as its keyword, its arguments separated by the argument separator the "
             u"designer inserts, and \")\". Every value is a text; a number argument is evaluated as arithmetic, a "
             u"text argument as a text. Dates are YYYYMMDD, times HHMMSS.\n\n"
             u"| Function | Arguments | What it gives |\n|---|---|---|\n");
    for (const BuiltinKeyword& keyword : BuiltinKeywords()) {
        const BuiltinDoc* doc = FindBuiltinDoc(keyword.keyword);
        out += u"| `" + Text(keyword.keyword) + u"` | " + (doc ? Cell(doc->arguments) : Text()) + u" | " +
               (doc ? Cell(doc->meaning) : Text()) + u" |\n";
    }
    return out;
}

}  // namespace

Text DesignerReferenceMarkdown() {
    Text out(u"# Designer's reference\n\n"
             u"Generated from the client's tables by `actions_doc` (`cmake --build build --target actions-doc`); "
             u"do not edit by hand. The README's \"Your own project\" says how a project is built; "
             u"`docs/examples/` holds worked examples of action lists that are easy to get wrong (a FOR EACH over "
             u"a query, a structure import, an FTP get, a scanner connect and read) as SQL that a test runs.\n\n");
    out += PageEvents() + u"\n" + ControlTypes() + u"\n" + ControlProperties() + u"\n" + BuiltinFunctions() +
           u"\n" + DesignerActionsMarkdown();
    return out;
}

}  // namespace wc
