// References as targets: storing a value into TVAR, CTRL, VAR, LVAR and their
// dynamic forms, the choice of variable store, the numbers arithmetic reads
// from a variable, and the look-up of variable numbers by name in the project
// tables.
#include "data/sql_text.h"
#include "interpreter/evaluation.h"
#include "interpreter/parsed_expression.h"
#include "interpreter/services.h"

namespace wc {

using namespace interp;
using namespace std::literals;

namespace {

// The index text of a numbered target: from after the keyword's "(" up to,
// not including, the last character. A reference without any ")" after its
// "(" is malformed and names no entry.
bool TargetIndex(std::u16string_view reference, std::size_t keywordLength, int& index) {
    // Needs "(" right after the keyword, at least one character after it, and a ")" somewhere
    // after it. The last character is dropped whatever it is. Example: "VAR(12)" with
    // keywordLength 3 gives rest "12)" and parses "12".
    if (reference.size() <= keywordLength + 1 || reference[keywordLength] != u'(') return false;
    std::u16string_view rest = reference.substr(keywordLength + 1);
    if (rest.find(u')') == std::u16string_view::npos) return false;
    index = ViewToInt(rest.substr(0, rest.size() - 1));
    return true;
}

// Takes the text between the "(" and the last character and evaluates it as a text expression.
// Example: "DYN_VAR(A)" (size 10, keywordLength 7) gives inner "A". A reference too short for this
// evaluates an empty text.
Text TargetName(FormHost& form, std::u16string_view reference, std::size_t keywordLength,
                EventContext* context) {
    std::u16string_view inner;
    if (reference.size() >= keywordLength + 2) {
        inner = reference.substr(keywordLength + 1, reference.size() - keywordLength - 2);
    }
    return EvaluateText(form, inner, context, 1, ExpressionKind::Text);
}

}  // namespace

// Returns 1 when a value was stored, 0 when the reference names no target or the store refused it.
int AssignReference(FormHost& form, std::u16string_view reference, const Text& given, bool setFlag,
                    std::uint8_t typeFlag, EventContext* context) {
    return AssignToTarget(form, ReadAssignTarget(reference), reference, given, setFlag, typeFlag, context);
}

namespace interp {

AssignTarget ReadAssignTarget(std::u16string_view reference) {
    using Kind = AssignTarget::Kind;
    // An empty or unrecognised reference gives the default target, which AssignToTarget ignores.
    if (reference.empty()) return {};
    int index = 0;
    // The first letter tells the kinds of reference apart before their
    // keywords are compared.
    const char16_t first = UpperUnit(reference[0]);
    if (first == u'T' && StartsWithNoCase(reference, u"TVAR"sv)) {
        // TVAR indexes must fall within the context's variable count, VAR within 0 to 999 and LVAR
        // within 0 to 99. CTRL indexes are not range-checked here and are left to SetControlValue.
        if (!TargetIndex(reference, 4, index) || index < 0 || index >= EventContext::kLocalVariableCount) return {};
        return {Kind::Temporary, index};
    }
    if (first == u'C' && StartsWithNoCase(reference, u"CTRL"sv)) {
        if (!TargetIndex(reference, 4, index)) return {};
        return {Kind::Control, index};
    }
    if (first == u'V' && StartsWithNoCase(reference, u"VAR"sv)) {
        if (!TargetIndex(reference, 3, index) || index < 0 || index > 999) return {};
        return {Kind::Project, index};
    }
    if (first == u'L' && StartsWithNoCase(reference, u"LVAR"sv)) {
        if (!TargetIndex(reference, 4, index) || index < 0 || index > 99) return {};
        return {Kind::Local, index};
    }
    // The dynamic forms carry no index: their name is evaluated at assignment time through
    // TargetName, using keyword lengths 8, 7 and 8.
    if (first == u'D' && StartsWithNoCase(reference, u"DYN_CTRL"sv)) return {Kind::DynamicControl, 0};
    if (first == u'D' && StartsWithNoCase(reference, u"DYN_VAR"sv)) return {Kind::DynamicProject, 0};
    if (first == u'D' && StartsWithNoCase(reference, u"DYN_LVAR"sv)) return {Kind::DynamicLocal, 0};
    return {};
}

int AssignToTarget(FormHost& form, const AssignTarget& target, std::u16string_view reference, const Text& given,
                   bool setFlag, std::uint8_t typeFlag, EventContext* context, const ValueReading* reading) {
    using Kind = AssignTarget::Kind;
    if (target.kind == Kind::None) return 0;
    const Text* stored = &given;
    // The words are looked for only where the value does not start as a
    // number does, which most values given here do.
    const std::u16string_view givenView = given.view();
    // For a numeric store, the words TRUE and YES become "1" and FALSE and NO become "0", in any
    // case; a length limit of 5 still admits "FALSE". The given reading is dropped when the word
    // is replaced. Example: "Yes" stored as numeric becomes "1", but stored as text it stays
    // "Yes".
    if (typeFlag == VariableStore::kNumeric && givenView.size() <= 5 && !givenView.empty() &&
        !(givenView[0] >= u'0' && givenView[0] <= u'9') && givenView[0] != u'-') {
        if (EqualsNoCase(given.view(), u"TRUE"sv) || EqualsNoCase(given.view(), u"YES"sv)) {
            // Static texts keep the stored pointer valid after this block ends.
            static const Text kOne(u"1");
            stored = &kOne;
            reading = nullptr;
        } else if (EqualsNoCase(given.view(), u"FALSE"sv) || EqualsNoCase(given.view(), u"NO"sv)) {
            static const Text kZero(u"0");
            stored = &kZero;
            reading = nullptr;
        }
    }
    const Text& value = *stored;
    switch (target.kind) {
        case Kind::None: return 0;
        case Kind::Temporary:
            // A TVAR target without a context stores nothing and reports 0.
            if (!context) return 0;
            SetTemporaryVariable(*context, target.index, value, setFlag, typeFlag);
            return 1;
        case Kind::Control: return form.SetControlValue(target.index, value) ? 1 : 0;
        case Kind::Project: {
            // The main project's store (no prefix) needs no look-up.
            const Text& prefix = PrefixOf(form, context);
            InterpreterState& app = form.App();
            VariableStore& store = prefix.IsEmpty() ? app.ProjectVariables : GetProjectVariableStore(app, prefix.view());
            store.Set(target.index, value, setFlag, typeFlag, reading);
            return 1;
        }
        case Kind::Local:
            form.LocalVariables().Set(target.index, value, setFlag, typeFlag, reading);
            return 1;
        case Kind::DynamicControl: {
            int id = form.FindControlIdByName(TargetName(form, reference, 8, context));
            if (id < 0) return 0;
            return form.SetControlValue(id, value) ? 1 : 0;
        }
        case Kind::DynamicProject: {
            const Text& prefix = PrefixOf(form, context);
            // The id comes from the variable table under the run's prefix. With a null form and
            // context, SetVariableValue writes to the project store chosen by that prefix.
            int id = LookupVariableId(form, TargetName(form, reference, 7, context), false, prefix);
            if (id < 0 || id > 999) return 0;
            SetVariableValue(form.App(), nullptr, nullptr, id, value, setFlag, typeFlag, prefix);
            return 1;
        }
        case Kind::DynamicLocal: {
            // With a non-null form, SetVariableValue writes to the form's local store, so no
            // prefix is passed on.
            int id = LookupVariableId(form, TargetName(form, reference, 8, context), true, PrefixOf(form, context));
            if (id < 0 || id > 99) return 0;
            SetVariableValue(form.App(), &form, nullptr, id, value, setFlag, typeFlag, Text());
            return 1;
        }
    }
    return 0;
}

}  // namespace interp

// The store is chosen in a fixed order: the form's local variables if a form is given, else the
// context's temporary ones, else the project store of the prefix.
void SetVariableValue(InterpreterState& app, FormHost* form, EventContext* context, int index,
                      const Text& value, bool setFlag, std::uint8_t typeFlag,
                      const Text& tablePrefix, const ValueReading* reading) {
    if (form) {
        form->LocalVariables().Set(index, value, setFlag, typeFlag, reading);
    } else if (context) {
        SetTemporaryVariable(*context, index, value, setFlag, typeFlag);
    } else {
        GetProjectVariableStore(app, tablePrefix.view()).Set(index, value, setFlag, typeFlag, reading);
    }
}

// The alias is the prefix up to its first '.', and position counts only the non-empty entries of
// the semicolon list. Example: aliases "A;;B" and prefix "B.x" give position 1. An unknown alias,
// or a missing or null linked store, falls back to the main store.
VariableStore& GetProjectVariableStore(InterpreterState& app, std::u16string_view tablePrefix) {
    if (tablePrefix.empty()) return app.ProjectVariables;
    std::u16string_view alias = tablePrefix.substr(0, tablePrefix.find(u'.'));
    FieldCutter items(app.SubProjectAliases.view(), u";");
    std::size_t position = 0;
    while (items.More()) {
        std::u16string_view item = items.Next();
        if (item.empty()) continue;
        if (item == alias) {
            if (position < app.LinkedProjectVariables.size() && app.LinkedProjectVariables[position]) {
                return *app.LinkedProjectVariables[position];
            }
            break;
        }
        ++position;
    }
    return app.ProjectVariables;
}

namespace interp {

// Returns false for other term forms and when TermDepthReached reports true. Otherwise it returns
// true, even when a TVAR index is out of range or the context is null and nothing is appended.
bool AppendTermText(const Env& env, const ParsedTerm& term, Text& out) {
    switch (term.form) {
        case TermForm::TemporaryVariable:
            if (TermDepthReached()) return false;
            if (env.context && term.index >= 0 && term.index < EventContext::kLocalVariableCount) {
                out += env.context->localVariables[static_cast<std::size_t>(term.index)];
            }
            return true;
        case TermForm::ProjectVariable:
            if (TermDepthReached()) return false;
            ProjectStoreOf(env.form, env.context).AppendTo(term.index, out);
            return true;
        case TermForm::LocalVariable:
            if (TermDepthReached()) return false;
            env.form.LocalVariables().AppendTo(term.index, out);
            return true;
        default: return false;
    }
}

}  // namespace interp

// Returns -1 when no reader is installed, the prefix fails IsSafeIdentifier, or the query fails or
// yields no row. Apostrophes in the name are doubled to keep it inside the quoted literal. With
// duplicate names, the first row's id wins.
int LookupVariableId(FormHost& form, const Text& name, bool local, const Text& tablePrefix) {
    ProjectTableReader* reader = GetProjectTableReader();
    if (!reader || !IsSafeIdentifier(tablePrefix)) return -1;
    Text statement;
    if (local) {
        statement = u"Select LVRIDV From " + tablePrefix + u"MFLVR Where LVRIDJ=" +
                    IntToText(TextToInt(form.PageId())) + u" And LVRNOM='" +
                    DoubleApostrophes(name) + u"'";
    } else {
        statement = u"Select VARIDV From " + tablePrefix + u"MFVAR Where VARNOM='" +
                    DoubleApostrophes(name) + u"'";
    }
    std::vector<std::vector<Text>> rows;
    Text error;
    if (!reader->Select(statement, rows, error) || rows.empty() || rows[0].empty()) return -1;
    return TextToInt(rows[0][0]);
}

}  // namespace wc
