// Writes the designer's reference from the tables the client runs on: the
// page events (forms/form_event_codes.h), the control events by type
// (forms/event_traces.cpp), the codes of the property actions, the
// expression language with the named values of the term evaluator's table,
// the built-in functions with the notes of their family tables, and the
// actions (designer_actions.cpp); a contents list of its headings first.
#include "app/designer_reference.h"

#include <map>
#include <string>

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

// How expressions are written, their operators, literals and references:
// the rules of the evaluators in interpreter/ (evaluate.cpp, term.cpp,
// references.cpp, sql_expansion.cpp), said for a designer.
constexpr std::u16string_view kExpressionText =
    u"## The expression language\n\n"
    u"Every parameter piece of an action is an expression, and so is the condition of IF, ELSE IF and WHILE. "
    u"The value of an expression is always a text; a number is a text of digits. Each action's entry says how "
    u"it reads a piece: as a *text*, a *number* or a *condition* (evaluated as below), as a *reference* or "
    u"*as written* (not evaluated).\n\n"
    u"### How an expression is stored\n\n"
    u"The designer stores every operator marked, so that the client never has to parse quotes or parentheses: "
    u"a marker is the character U+0011 (`char(17)` in SQL; \u2411 below), a class digit and the nesting level "
    u"in two digits (`01` to `09`; from level 10 on the level's own digits, `10`, `11` ...). An operator is its "
    u"token between two markers of its class and level; between the arguments of a function call stands one "
    u"marker alone.\n\n"
    u"| Class | Stands | Tokens |\n|---|---|---|\n"
    u"| 1 | between the terms of a text or number expression | `+` (texts); `+`, `-`, `*`, `/`, `%` "
    u"(numbers) |\n"
    u"| 2 | between the arguments of a function call, at the call's own level | none: the marker alone |\n"
    u"| 3 | between the two sides of a comparison | `=`, `<>`, `<`, `>`, `<=`, `>=` |\n"
    u"| 4 | between the comparisons of a condition | `AND`, `OR` (any letter case) |\n\n"
    u"A piece as stored is at level 1; the inside of a parenthesised term and the arguments of a function call "
    u"are one level deeper than the term. Examples, with \u2411 for U+0011:\n\n"
    u"- VAR(1) + \"-\" + VAR(2), a text: `VAR(1)\u2411101+\u2411101\"-\"\u2411101+\u2411101VAR(2)`; in SQL "
    u"`'VAR(1)' || char(17) || '101+' || char(17) || '101\"-\"' || char(17) || '101+' || char(17) || "
    u"'101VAR(2)'`.\n"
    u"- LEFT(CTRL(5), VAR(1) + 1), a call at level 1 whose arguments are at level 2: "
    u"`LEFT(CTRL(5)\u2411201VAR(1)\u2411102+\u24111021)`.\n"
    u"- VAR(1) > 0 AND (CTRL(5) = \"A\" OR CTRL(5) = \"B\"), a condition: "
    u"`VAR(1)\u2411301>\u24113010\u2411401AND\u2411401(CTRL(5)\u2411302=\u2411302\"A\"\u2411402OR\u2411402"
    u"CTRL(5)\u2411302=\u2411302\"B\")`.\n\n"
    u"The four characters U+0011, carriage return, line feed, U+0011 are a line break the designer keeps for "
    u"reading; the client drops them. Markers of another class or level are part of a term's text.\n\n"
    u"### Operators and their precedence\n\n"
    u"Within one class and level there is no precedence: operators apply from left to right, so 1 + 2 * 3 at "
    u"one level is 9. Between the classes, a condition is cut at AND and OR first, each comparison at its "
    u"comparison operator, and each side at `+`, `-`, `*`, `/` and `%`: arithmetic binds tighter than a "
    u"comparison, a comparison tighter than AND and OR. Any other grouping is a parenthesised term, one level "
    u"deeper: in a condition it is a condition (\"1\" or \"0\"), in a number a number, in a text a text.\n\n"
    u"- Text: `+` joins the two texts. Any other token, say `-`, shows \"Invalid string operation detected "
    u"(-)!\" and is passed over with its right side.\n"
    u"- Numbers: `+`, `-` and `*` work on whole numbers when both operands are shorter than 5 characters "
    u"without \".\", \"e\" or \"E\", else on decimals; `/` always divides as decimals, `%` gives the whole "
    u"remainder (with the sign of the left side). A decimal result keeps at most 10 decimals and 15 significant "
    u"digits, with \".\" as its point and no thousands separator. An operand that is not a number counts as "
    u"its leading digits (\"12ab\" is 12, \"abc\" 0); the empty piece is 0. Dividing by 0 shows \"Division "
    u"By Zero Detected!\" and the value is \"#W_DIVISON_BY_ZERO_W#\". Another token, say `^`, shows \"Invalid "
    u"numeric operation detected (^)!\" and is passed over with its right side.\n"
    u"- Comparisons: numeric when the left side counts as a number (a number, a variable or control holding a "
    u"number, a named value or function that counts as a number; see the tables), else the texts are compared "
    u"by their character codes, letter case counting (\"B\" before \"a\", \"10\" before \"9\"). A chain "
    u"A < B < C compares the \"1\" or \"0\" of A < B with C. Another token, say `==`, shows \"Invalid boolean "
    u"operation detected (==)!\" and is passed over with its right side.\n"
    u"- Conditions: AND and OR always evaluate both sides, left first. A value is true when its whole-number "
    u"value is not 0: \"1\" and \"-2\" are true, \"0\", \"\", \"abc\" and the text \"true\" are false "
    u"(the named value TRUE is \"1\"). The empty condition is false.\n\n"
    u"### Literals\n\n"
    u"- A text is written between double quotes: `\"abc\"` is abc (the first and the last character are "
    u"dropped; there is no escape). The named values CR, LF, ENTER, TAB and DQUOTE give those characters.\n"
    u"- A number is written with digits, an optional sign and a decimal point: `12`, `-3.5`. There is no "
    u"exponent: `1e5` is a word.\n"
    u"- Any other word that is no reference, named value or function is its own text: `abc` is abc.\n\n"
    u"Names (references, named values, functions) are recognised in any letter case, on the first 21 characters "
    u"of a term: a named value is recognised only when the term is its name alone.\n\n"
    u"### Variables, controls, fields and references\n\n"
    u"| Written | What it reads | Entries |\n|---|---|---|\n"
    u"| VAR(n) | project variable n (`VARIDV` of MFVAR), kept while the project runs; a page of a linked "
    u"project reads its own project's | 0 to 999 |\n"
    u"| LVAR(n) | local variable n of the page (`LVRIDV` of MFLVR), kept while the page is open | 0 to 99 |\n"
    u"| TVAR(n) | temporary variable n of the running action list, empty when it starts | 0 to 99 |\n"
    u"| CTRL(id) | the value of the page's control with that id (`PGDIDC` of MFPGD) | |\n"
    u"| DYN_VAR(expr), DYN_LVAR(expr), DYN_CTRL(expr) | the project variable, page variable or control whose "
    u"name (`VARNOM`, `LVRNOM`, the control's name) is the text value of expr; an unknown name shows \"Trying "
    u"to dynamically access ...\" and reads \"\" | |\n"
    u"| RVAR(n) | report variable n of the template being printed; \"\" anywhere else | |\n\n"
    u"n is written as a number and not evaluated (VAR(1+2) is VAR(1)); outside its entries, or without the "
    u"closing parenthesis, a reference reads \"\". Each variable keeps whether it holds a number or a text, "
    u"set by what stored it; it decides how a comparison compares.\n\n"
    u"The same forms (VAR, LVAR, TVAR, CTRL and the DYN_ forms) name a *reference*, where an action stores a "
    u"result. A numeric result stored there turns true and yes into 1, false and no into 0; a reference that "
    u"names nothing stores nothing and reports nothing.\n\n"
    u"In SQL that a project writes (filters and orders, WHERE clauses, the queries of controls, FOR EACH over a "
    u"query), FIELD(table,column) names a column: it becomes the qualified column name and its table joins "
    u"the statement. Where an action or control takes such SQL with syntax marker 2.4, its words are separated "
    u"by blanks and VAR(n), LVAR(n), TVAR(n) and CTRL(id) become SQL values (a text between apostrophes, "
    u"apostrophes doubled; a number as it stands); elsewhere the SQL is a text expression whose FIELD( terms "
    u"name the columns. COL_EXPORT(level,column) reads a cell of a structure export's query. Other names in "
    u"parameters, such as TBL(table), PRJ(alias), FORM(page), DBPRF(profile), SOCK(n) or FILE(n), are read by "
    u"their action as written (see the Actions).\n\n";

Text NamedValuesSection() {
    Text out(u"### Named values\n\n"
             u"A term that is one of these names alone gives the value. \"Counts as\" is how a comparison whose "
             u"left side is the name compares.\n\n"
             u"| Name | Counts as | Holds |\n|---|---|---|\n");
    for (const NamedValue& value : NamedValues()) {
        out += u"| `" + Text(value.name) + u"` | " + Text(value.numeric ? u"number" : u"text") + u" | " +
               Cell(value.meaning) + u" |\n";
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

// A heading's anchor as Markdown renderers make it: lower case, letters,
// digits, "-" and "_" kept, blanks as "-", the rest dropped; a repeated
// anchor gets "-1", "-2" ...
Text HeadingAnchor(std::u16string_view heading, std::map<std::u16string, int>& seen) {
    std::u16string anchor;
    for (char16_t c : heading) {
        if (c >= u'A' && c <= u'Z') anchor += static_cast<char16_t>(c - u'A' + u'a');
        else if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_') anchor += c;
        else if (c == u' ') anchor += u'-';
    }
    int& count = seen[anchor];
    Text result(anchor);
    if (count > 0) result += u"-" + IntText(count);
    ++count;
    return result;
}

// A list of the document's sections (its "##" to "####" headings), each
// linked to its place.
Text Contents(const Text& body) {
    Text out(u"## Contents\n\n");
    std::map<std::u16string, int> seen;
    std::u16string_view text = body.view();
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string_view::npos) end = text.size();
        std::u16string_view line = text.substr(start, end - start);
        start = end + 1;
        std::size_t level = line.find_first_not_of(u'#');
        if (level < 2 || level > 4 || level >= line.size() || line[level] != u' ') continue;
        std::u16string_view heading = line.substr(level + 1);
        out += Text(std::u16string(2 * (level - 2), u' ')) + u"- [" + Text(heading) + u"](#" +
               HeadingAnchor(heading, seen) + u")\n";
    }
    return out;
}

}  // namespace

Text DesignerReferenceMarkdown() {
    Text intro(u"# Designer's reference\n\n"
               u"Generated from the client's tables by `actions_doc` (`cmake --build build --target actions-doc`); "
               u"do not edit by hand. The README's \"Your own project\" says how a project is built; "
               u"`docs/examples/` holds worked examples of action lists that are easy to get wrong (a FOR EACH over "
               u"a query, a structure import, an FTP get, a scanner connect and read) as SQL that a test runs; "
               u"`docs/actions.md` lists every action number and links each built one to its entry here.\n\n");
    Text body = PageEvents() + u"\n" + ControlTypes() + u"\n" + ControlProperties() + u"\n" + Text(kExpressionText) +
                NamedValuesSection() + u"\n" + BuiltinFunctions() + u"\n" + DesignerActionsMarkdown();
    return intro + Contents(body) + u"\n" + body;
}

}  // namespace wc
