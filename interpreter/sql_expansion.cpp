// The expansion of SQL fragments with embedded references, and the FROM list
// that their column references grow.
#include "interpreter/sql_expansion.h"

#include "data/sql_text.h"
#include "foundation/action_records.h"
#include "foundation/numbers.h"
#include "foundation/tokenizers.h"
#include "foundation/variable_store.h"
#include "interpreter/form_host.h"
#include "interpreter/interpreter_state.h"

namespace wc {

namespace {

bool StartsNoCase(const Text& text, std::u16string_view prefix) {
    return text.Left(static_cast<int>(prefix.size())).CompareNoCase(prefix) == 0;
}

// The text from `from` up to (not including) the first `end` after it; the
// rest of the text when there is no such character.
Text Between(const Text& text, int from, char16_t end) {
    int stop = text.Find(end, from);
    return stop < 0 ? text.Mid(from) : text.Mid(from, stop - from);
}

// One of the three variable stores a reference can name.
struct Store {
    const VariableStore* store = nullptr;
    const EventContext* temporaries = nullptr;

    Text Value(int n) const {
        if (store) return store->Get(n);
        if (temporaries && n >= 0 && n < EventContext::kLocalVariableCount) {
            return temporaries->localVariables[static_cast<std::size_t>(n)];
        }
        return Text();
    }
    bool IsText(int n) const {
        if (store) return store->Flag(n) == VariableStore::kText;
        if (temporaries && n >= 0 && n < EventContext::kLocalVariableCount) {
            return temporaries->localVariableFlags[static_cast<std::size_t>(n)] == VariableStore::kText;
        }
        return true;
    }
};

// A control's value as an SQL literal: apostrophes doubled, between
// apostrophes; a numeric control's value bare, "0" when empty; "" when the
// form has no such control.
Text ControlSqlValue(FormHost& form, int id) {
    Text value;
    if (!form.GetControlValue(id, value)) return Text();
    if (form.GetValueType(id) == ControlValueType::Numeric) return SqlNumberOrText(value);
    return u"'" + DoubleApostrophes(value) + u"'";
}

Store ProjectStore(FormHost& form, const EventContext* context) {
    if (context && context->variables) return {context->variables, nullptr};
    return {&form.App().ProjectVariables, nullptr};
}

// The store a reference word names and where its number starts; false for
// words that are no variable reference. The open parenthesis belongs to the
// reference, so SQL such as VARCHAR(10) stays SQL.
bool VariableReference(FormHost& form, const Text& word, const EventContext* context, Store& store, int& start) {
    if (StartsNoCase(word, u"VAR(")) {
        store = ProjectStore(form, context);
        start = 4;
    } else if (StartsNoCase(word, u"LVAR(")) {
        store = {&form.LocalVariables(), nullptr};
        start = 5;
    } else if (StartsNoCase(word, u"TVAR(")) {
        store = {nullptr, context};
        start = 5;
    } else {
        return false;
    }
    return true;
}

Text ExpandWord(FormHost& form, const Text& word, Text* statement, bool quote, bool noLock, const Text& prefix,
                const EventContext* context) {
    if (word.IsEmpty()) return Text();
    if (StartsNoCase(word, u"FIELD")) {
        int comma = word.Find(u',', 6);
        Text table = comma < 0 ? word.Mid(6) : word.Mid(6, comma - 6);
        Text column = comma < 0 ? Text() : Between(word, comma + 1, u')');
        if (statement) AddTableToFromList(*statement, table, quote, noLock, prefix);
        if (quote) return prefix + u"\"" + table + u"\".\"" + column + u"\"";
        return prefix + table + u"." + column;
    }
    Store store;
    int start = 0;
    if (VariableReference(form, word, context, store, start)) {
        int n = TextToInt(Between(word, start, u')'));
        Text value = store.Value(n);
        // A text variable becomes a literal; its apostrophes are doubled so
        // that a typed value cannot end the literal early.
        // A number variable stands as a number only when it holds one.
        if (store.IsText(n) || !IsSqlNumber(value)) return u"'" + DoubleApostrophes(value) + u"'";
        return value;
    }
    if (StartsNoCase(word, u"CTRL")) return ControlSqlValue(form, TextToInt(Between(word, 5, u')')));
    return u" " + word + u" ";
}

// Whether the FROM text names the unquoted table: the name after a blank,
// a comma or a point, and not the start of a longer name (ORDER is not
// named by ORDERS).
bool NamesWholeTable(const Text& named, const Text& name) {
    auto isNameCharacter = [](char16_t c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
    };
    const std::u16string_view text = named.view();
    for (int at = named.Find(name); at >= 0; at = named.Find(name, at + 1)) {
        const auto end = static_cast<std::size_t>(at) + static_cast<std::size_t>(name.GetLength());
        const bool startsName = at > 0 && (text[at - 1] == u' ' || text[at - 1] == u',' || text[at - 1] == u'.');
        if (startsName && (end >= text.size() || !isNameCharacter(text[end]))) return true;
    }
    return false;
}

}  // namespace

Text ExpandSqlText(FormHost& form, const Text& text, Text* statement, bool quote, bool noLock, const Text& prefix,
                   EventContext* context) {
    Text source = text;
    source.Trim();
    if (source.IsEmpty()) return Text();
    source.Replace(u"\x05", u"'");

    // A fragment that is one variable reference alone is the variable's text
    // as stored: a whole filter may be kept in a variable.
    if (source.Find(u' ') < 0) {
        Store store;
        int start = 0;
        int close = source.Find(u')');
        if (VariableReference(form, source, context, store, start) && close == source.GetLength() - 1) {
            return store.Value(TextToInt(source.Mid(start, close - start)));
        }
    }

    QuotedTokenizer words(source);
    words.openMarker = Text(u"FIELD(");
    words.closeMarker = Text(u")");
    words.SetSeparator(Text(u" "));
    Text result;
    while (words.HasMoreTokens()) {
        Text word = words.NextToken();
        word.Trim();
        result += ExpandWord(form, word, statement, quote, noLock, prefix, context);
    }
    return result;
}

void AddTableToFromList(Text& statement, const Text& table, bool quote, bool noLock, const Text& prefix) {
    Text upper = statement.Upper();
    int from = -1;
    for (int at = upper.Find(u" FROM "); at >= 0; at = upper.Find(u" FROM ", at + 1)) from = at;
    Text named = from < 0 ? upper : upper.Mid(from);
    Text name = table.Upper();
    bool present = quote ? named.Find(u"\"" + name + u"\"") >= 0 : NamesWholeTable(named, name);
    if (present) return;
    statement += quote ? u", " + prefix + u"\"" + table + u"\"" : u", " + prefix + table;
    if (noLock) statement += u"(nolock)";
}

}  // namespace wc
