// Mapping the controls bound for writing to the columns of their table.
// The column definitions and key counts read from the project are kept
// (TableDefinitionCache) until the definition changes, and so are the "?"
// texts of a write that only binds: the next write to the same columns only
// gathers its values.
#include "forms/form_record_columns.h"

#include <optional>
#include <string>
#include <vector>

#include "data/data_state.h"
#include "data/bare_sql_values.h"
#include "data/data_source.h"
#include "data/query.h"
#include "data/sql_text.h"
#include "data/table_definition_cache.h"
#include "forms/control_collection.h"
#include "forms/control_interface.h"
#include "forms/form_dialog.h"
#include "foundation/date_time_patterns.h"
#include "foundation/numbers.h"
#include "platform/same_units.h"

namespace wc {

namespace {

// Column types of the definition (TBCTYP); any other is a number.
constexpr int kTextColumn = 1;
constexpr int kDateColumn = 4;
constexpr int kTimeColumn = 5;
constexpr int kDateTimeColumn = 6;

bool IsTextLike(int type) {
    return type == kTextColumn || type == kDateColumn || type == kTimeColumn || type == kDateTimeColumn;
}

Text QuoteName(const Text& name, bool quote) { return quote ? QuotedIdentifier(name) : name; }

// Puts a column's name as a statement names it into the text: in double
// quotes with its own double quotes doubled when the names are quoted.
void SetColumnName(Text& out, const Text& name, bool quote) {
    out.Empty();
    if (!quote) {
        out += name;
        return;
    }
    out += u'"';
    for (char16_t unit : name.view()) {
        out += unit;
        if (unit == u'"') out += unit;
    }
    out += u'"';
}

// Whether the control writes a column of the table (its table name in any
// letter case). Asked for every control on every row write: the same
// spelling, the usual case, is answered without folding letters.
bool WritesTo(const ControlInterface& control, const Text& table) {
    if (control.targetField.IsEmpty()) return false;
    return SameUnits(control.targetTable, table) || control.targetTable.EqualsNoCase(table.view());
}

void Fail(const ActionCall& call, int code, const Text& message, const char16_t* errorId) {
    ActionError::Set(call.Error(), code, message, Text(errorId), call.actionId);
}

// Refuses a control's value: head + column + " of the table " + table +
// tail. Kept out of line, apart from the code that gathers the values of
// every record, so that code stays small.
[[gnu::cold, gnu::noinline]] void RefuseColumnValue(const ActionCall& call, const char16_t* head, const Text& column,
                                                    const Text& table, const char16_t* tail, const char16_t* errorId) {
    Fail(call, -302, head + column + u" of the table " + table + tail, errorId);
}

// The literal of a text, date or time column; false when a date or time
// that a server function wraps is not digits alone. Out of line: a write
// that binds its values never asks for it.
[[gnu::noinline]] bool TextColumnValue(ControlInterface& control, const RecordTarget& target, int type, const Text& pattern,
                     Text& written) {
    Text value = control.GetSqlValue(false);
    if (target.local) {
        written = u"'" + value + u"'";
        return true;
    }
    if (type != kTextColumn) {
        // A pattern with parentheses wraps the value in an SQL function of
        // the server's; the formatted digits stand in it as they are, so
        // anything but digits would stand in the statement as SQL.
        const bool wrapped = pattern.Find(u'(') >= 0 && pattern.Find(u')') >= 0;
        if (wrapped && !IsPlainDateTimeValue(value)) return false;
        value = type == kDateColumn   ? FormatDate(value, pattern)
                : type == kTimeColumn ? FormatTime(value, pattern)
                                      : FormatDateTime(value, pattern);
        if (wrapped) {
            written = std::move(value);
            return true;
        }
    }
    written = u"'" + value + u"'";
    return true;
}

// A number column's value as SQL reads it: "0" for an empty control, a
// leading point gets its zero; false when it is not a number, so that typed
// text never becomes SQL. Plain digits, what a number control holds, pass
// without the full test.
bool TakeNumber(Text& number) {
    if (number.IsEmpty()) number = u"0";
    const std::u16string_view digits = number.view();
    if (digits.front() == u'.') {
        number = u"0" + number;
        return IsSqlNumber(number);
    }
    if (digits.size() > 18) return IsSqlNumber(number);
    for (char16_t unit : digits) {
        if (unit < u'0' || unit > u'9') return IsSqlNumber(number);
    }
    return true;
}

[[gnu::cold, gnu::noinline]] void RefuseEmptyControl(const ActionCall& call, const Text& column, const Text& table) {
    RefuseColumnValue(call, u"It is necessary to fill the control linked to the field ", column, table, u"", u"1.15");
}

[[gnu::cold, gnu::noinline]] void RefuseNumber(const ActionCall& call, const Text& column, const Text& table) {
    RefuseColumnValue(call, u"The control linked to the field ", column, table, u" does not hold a number!", u"1.17");
}

// The value bound to a local column's "?", read from its control straight
// into the bound text, whose room the next record reuses; false with the
// call's error set when a required control is empty or a number column
// holds something that is not a number. Run for every column of every
// record a page writes.
bool ReadBoundValue(ControlInterface& control, const ActionCall& call, const RecordTarget& target, int type,
                    BoundValue& value) {
    Text& read = value.text;
    control.ReadValue(read);
    if (IsTextLike(type)) {
        value.number = false;
        if (read.IsEmpty()) {
            if (control.mandatory) {
                RefuseEmptyControl(call, control.targetField, target.table);
                return false;
            }
            // A numeric control's empty value is "0", as GetSqlValue gives it.
            if (control.valueType == 2) read = u"0";
        }
        return true;
    }
    if (!TakeNumber(read)) {
        RefuseNumber(call, control.targetField, target.table);
        return false;
    }
    value.number = true;
    return true;
}

// The value of one column from its control: its literal when asked for, and
// what is bound to its "?"; false with the call's error set when a required
// control is empty, a number column holds something that is not a number,
// or a date a server function wraps holds something that is not a date.
// Without the literal the write only binds (a local table).
bool GatherColumnValue(ControlInterface& control, const ActionCall& call, const RecordTarget& target,
                       const TableDefinitionCache::Column& definition, bool literal, Text& written,
                       BoundValue& value) {
    if (!literal) return ReadBoundValue(control, call, target, definition.type, value);
    const Text& column = control.targetField;
    const Text& table = target.table;
    if (IsTextLike(definition.type)) {
        Text current;
        control.ReadValue(current);
        if (control.mandatory && current.IsEmpty()) {
            RefuseEmptyControl(call, column, table);
            return false;
        }
        if (!TextColumnValue(control, target, definition.type, definition.pattern, written)) {
            RefuseColumnValue(call, u"The control linked to the field ", column, table,
                              definition.type == kTimeColumn ? u" does not hold a time!" : u" does not hold a date!",
                              u"1.17");
            return false;
        }
        // A local column receives the literal's text without its
        // apostrophes; a numeric control's empty value is "0", as
        // GetSqlValue gives it.
        if (!target.local) return true;
        if (control.valueType == 2 && current.IsEmpty()) {
            value.text = u"0";
        } else {
            value.text = std::move(current);
        }
        return true;
    }
    control.ReadValue(written);
    if (!TakeNumber(written)) {
        RefuseNumber(call, column, table);
        return false;
    }
    value.text = written;
    value.number = true;
    return true;
}

// The definition of one column of the table; false when it could not be
// read, an empty result when the table has no such column.
bool ReadColumnDefinition(DataState& state, const Text& table, const Text& column,
                          std::optional<TableDefinitionCache::Column>& definition) {
    Text database = FindTableDatabase(state, table);
    Query query(state.ProjectConnection.get());
    if (!query.Execute(u"Select TBCTYP, TBCKEY, TBCIMK From " + database + u"MFTBC, " + database +
                       u"MFTAB Where TABTAB = '" + DoubleApostrophes(table) + u"' And TBCIDO = TABIDO And TBCCOL = '" +
                       DoubleApostrophes(column) + u"'")) {
        return false;
    }
    definition.reset();
    if (query.MoveFirst()) {
        definition = TableDefinitionCache::Column{TextToInt(query.GetFieldText(0)), query.GetFieldText(1) == u"1",
                                                  query.GetFieldText(2)};
    }
    return true;
}

// Whether the table has a definition: its MFTAB row with MFTBC rows. True
// when it cannot be read, so that a read failure never passes for a missing
// definition.
bool HasTableDefinition(DataState& state, const Text& table) {
    Text database = FindTableDatabase(state, table);
    Query query(state.ProjectConnection.get());
    if (!query.Execute(u"Select 1 From " + database + u"MFTBC, " + database + u"MFTAB Where TABTAB = '" +
                       DoubleApostrophes(table) + u"' And TBCIDO = TABIDO Limit 1")) {
        return true;
    }
    return query.MoveFirst();
}

// The values of the page's writing controls of the table into the pieces,
// when they are the kept columns in the kept order, and the controls found
// for them: false, with the pieces' values left empty, when they are not.
// *gathered false when a value was refused (the call's error set). Out of
// line: the next record to the same columns reads the controls found here.
[[gnu::noinline]] bool FindKeptColumnControls(ControlCollection& controls, const ActionCall& call,
                                              const RecordTarget& target, const TableDefinitionCache::WriteTexts& kept,
                                              FormRecordPieces& pieces, bool& gathered) {
    const std::size_t count = kept.columnNames.size();
    std::size_t index = 0;
    std::size_t keyIndex = 0;
    pieces.columnsOf = nullptr;
    pieces.columnControls.clear();
    // The values gathered so far are dropped and the caller looks the texts
    // up by their key.
    auto otherColumns = [&] {
        pieces.values.clear();
        pieces.keyValues.clear();
        pieces.columnControls.clear();
        return false;
    };
    for (ControlInterface* control : controls.Writing()) {
        if (!WritesTo(*control, target.table)) continue;
        // A column not kept, or in another place.
        if (index == count || !SameUnits(kept.columnNames[index], control->targetField)) return otherColumns();
        pieces.columnControls.push_back(control);
        const TableDefinitionCache::Column& definition = kept.columns[index];
        BoundValue& value = pieces.values[index++];
        if (!ReadBoundValue(*control, call, target, definition.type, value)) {
            pieces.columnControls.clear();
            return true;
        }
        if (definition.key) pieces.keyValues[keyIndex++] = value;
    }
    if (index != count) return otherColumns();
    if (SameUnits(kept.table, target.table)) {
        pieces.columnsOf = &controls;
        pieces.columnsSerial = controls.WritingSerial();
    }
    gathered = true;
    return true;
}

// The kept statements, and with withTexts their texts, into the pieces.
[[gnu::noinline]] void TakeKeptTexts(const std::shared_ptr<const TableDefinitionCache::WriteTexts>& texts,
                                     bool withTexts, FormRecordPieces& pieces) {
    if (withTexts) {
        pieces.insertHead = texts->insertHead;
        pieces.valuesBound = texts->valuesBound;
        pieces.updateBound = texts->updateBound;
        pieces.keyBound = texts->keyBound;
    }
    pieces.statements = texts;
}

// Gathers the values of a record whose texts are kept, when the page's
// writing controls of the table are the kept columns in the kept order:
// true then, with *gathered false when a value was refused (the call's
// error set). False, with the pieces' values left empty, when the columns
// are not the kept ones. Without withTexts the pieces get the kept
// statements but not their texts. The values are written over those the
// pieces hold, so that a write keeping its pieces from one record to the
// next reuses their room.
bool GatherKeptColumnValues(ControlCollection& controls, const ActionCall& call, const RecordTarget& target,
                            const std::shared_ptr<const TableDefinitionCache::WriteTexts>& texts,
                            bool withTexts, FormRecordPieces& pieces, bool& gathered) {
    const TableDefinitionCache::WriteTexts& kept = *texts;
    const std::size_t count = kept.columnNames.size();
    const std::size_t keyCount = static_cast<std::size_t>(kept.keyColumns);
    if (pieces.values.size() != count || pieces.keyValues.size() != keyCount) [[unlikely]] {
        pieces.values.resize(count);
        pieces.keyValues.resize(keyCount);
    }
    gathered = false;
    // The controls found for these statements and this table before, in a
    // writing list not built again since: a control gets its table and
    // column (targetTable, targetField) only when the page is built, so
    // these are still the page's writing controls of the table, in the
    // kept order.
    if (pieces.columnsOf == &controls && pieces.columnsSerial == controls.WritingSerial() &&
        pieces.statements == texts && pieces.columnControls.size() == count && SameUnits(kept.table, target.table)) {
        std::size_t keyIndex = 0;
        for (std::size_t index = 0; index < count; ++index) {
            const TableDefinitionCache::Column& definition = kept.columns[index];
            BoundValue& value = pieces.values[index];
            if (!ReadBoundValue(*pieces.columnControls[index], call, target, definition.type, value)) return true;
            if (definition.key) pieces.keyValues[keyIndex++] = value;
        }
    } else {
        if (!FindKeptColumnControls(controls, call, target, kept, pieces, gathered)) return false;
        if (!gathered) return true;
    }
    if (withTexts || pieces.statements != texts) [[unlikely]] TakeKeptTexts(texts, withTexts, pieces);
    pieces.columns = static_cast<int>(count);
    pieces.keyColumns = kept.keyColumns;
    gathered = true;
    return true;
}

}  // namespace

Text TargetTableName(const RecordTarget& target) { return target.prefix + QuoteName(target.table, target.quote); }

bool MapTableColumnsToForm(CMyFormDlg& form, const ActionCall& call, const RecordTarget& target,
                           FormRecordPieces& pieces, RecordTexts texts, DefinitionCheck check) {
    pieces = FormRecordPieces{};
    const Text& table = target.table;
    const bool keepsSyncFlag = target.local && target.databaseType != 3;
    if (!keepsSyncFlag && !target.quote && !IsSafeIdentifier(table)) {
        Fail(call, -408, u"Error reading the fields from the table " + table, u"1.14");
        return false;
    }
    const bool bound = target.local;
    const bool literal = !bound || texts == RecordTexts::kAll;
    const bool quote = keepsSyncFlag || target.quote;
    ApplicationState& app = form.App();
    ControlCollection* controls = form.Controls();
    TableDefinitionCache& kept = app.TableDefinitions;
    bool gathered = false;
    // A write that only binds takes the "?" texts kept for the same target
    // and column list and gathers its values: it builds no text. The texts
    // the last write took are compared first; only when they were made for
    // another target or other columns is the key built and looked up.
    const bool keepTexts = bound && !literal;
    const bool withTexts = texts != RecordTexts::kStatementsOnly;
    std::u16string textsKey;
    if (controls) {
        if (check == DefinitionCheck::kCheck) kept.Refresh(app);
        if (keepTexts) {
            const std::shared_ptr<const TableDefinitionCache::WriteTexts>& last = kept.LastWriteTexts();
            if (last && SameUnits(last->table, table) && SameUnits(last->prefix, target.prefix) &&
                last->quote == quote && last->keepsSyncFlag == keepsSyncFlag &&
                GatherKeptColumnValues(*controls, call, target, last, withTexts, pieces, gathered)) {
                return gathered;
            }
            textsKey.reserve(64);
            textsKey += target.prefix.str();
            textsKey += u'\u0001';
            textsKey += table.str();
            textsKey += u'\u0001';
            textsKey += quote ? u'q' : u'-';
            textsKey += keepsSyncFlag ? u's' : u'-';
            for (ControlInterface* control : controls->Writing()) {
                if (!WritesTo(*control, table)) continue;
                textsKey += u'\u0001';
                textsKey += control->targetField.str();
            }
            // Texts found by the key are still checked column by column (a
            // column name may hold the key's separator); texts that do not
            // fit are made again below and replace them.
            std::shared_ptr<const TableDefinitionCache::WriteTexts> known = kept.FindWriteTexts(textsKey);
            if (known && GatherKeptColumnValues(*controls, call, target, known, withTexts, pieces, gathered)) return gathered;
        }
    }
    // The texts are appended to in place.
    const Text name = keepsSyncFlag ? target.prefix + QuotedIdentifier(table) : TargetTableName(target);
    Text& head = pieces.insertHead;
    head.str().reserve(64);
    head += u"Insert Into ";
    head += name;
    head += keepsSyncFlag ? u" (M_SYN" : u" (";
    Text updateStart = u"Update " + name + (keepsSyncFlag ? u" Set M_SYN = 'N'" : u" Set ");
    const char16_t* valuesStart = keepsSyncFlag ? u" Values('N'" : u" Values(";
    if (literal) {
        pieces.valuesList = valuesStart;
        pieces.updateText = updateStart;
    }
    if (bound) {
        pieces.valuesBound = valuesStart;
        pieces.updateBound = std::move(updateStart);
    }
    if (!controls) return true;
    const std::size_t writing = controls->Writing().size();
    if (bound) {
        pieces.values.reserve(writing);
        pieces.keyValues.reserve(writing);
    }
    std::vector<TableDefinitionCache::Column> definitions;
    std::vector<Text> columnNames;
    Text columnName;
    for (ControlInterface* control : controls->Writing()) {
        if (!WritesTo(*control, table)) continue;
        const Text& column = control->targetField;
        const std::optional<TableDefinitionCache::Column>* definition = kept.FindColumn(table, column);
        if (!definition) {
            std::optional<TableDefinitionCache::Column> read;
            if (!ReadColumnDefinition(app, table, column, read)) {
                Fail(call, -408, u"Error reading the fields from the table " + table, u"1.14");
                return false;
            }
            kept.KeepColumn(table, column, std::move(read));
            definition = kept.FindColumn(table, column);
        }
        if (!definition->has_value() || (!quote && !IsSafeIdentifier(column))) {
            // A table the project does not define lacks every column: the
            // designer is told which rows to add instead.
            if (!definition->has_value() && !HasTableDefinition(app, table)) {
                Fail(call, -409,
                     u"The table " + table + u" has no definition: add its row to MFTAB and a row for each of its "
                                             u"columns to MFTBC",
                     u"1.16");
            } else {
                Fail(call, -409, u"There is no field " + column + u" on the table " + table, u"1.16");
            }
            return false;
        }
        const bool key = (*definition)->key;
        if (keepTexts) {
            definitions.push_back(**definition);
            columnNames.push_back(column);
        }
        Text written;
        BoundValue value;
        if (!GatherColumnValue(*control, call, target, **definition, literal, written, value)) return false;
        SetColumnName(columnName, column, quote);
        if (keepsSyncFlag || pieces.columns > 0) {
            head += u", ";
            if (literal) {
                pieces.valuesList += u", ";
                pieces.updateText += u", ";
            }
            if (bound) {
                pieces.valuesBound += u", ";
                pieces.updateBound += u", ";
            }
        }
        head += columnName;
        if (literal) {
            pieces.updateText += columnName;
            pieces.updateText += u" = ";
            pieces.updateText += written;
            pieces.valuesList += written;
        }
        if (bound) {
            pieces.valuesBound += u"?";
            pieces.updateBound += columnName;
            pieces.updateBound += u" = ?";
        }
        if (key) {
            if (literal) {
                if (pieces.keyColumns > 0) pieces.keyCondition += u" And ";
                pieces.keyCondition += u" ";
                pieces.keyCondition += columnName;
                pieces.keyCondition += u" = ";
                pieces.keyCondition += written;
            }
            if (bound) {
                if (pieces.keyColumns > 0) pieces.keyBound += u" And ";
                pieces.keyBound += u" ";
                pieces.keyBound += columnName;
                pieces.keyBound += u" = ?";
                pieces.keyValues.push_back(value);
            }
            ++pieces.keyColumns;
        }
        if (bound) pieces.values.push_back(std::move(value));
        ++pieces.columns;
    }
    if (keepTexts) {
        TableDefinitionCache::WriteTexts texts;
        texts.insertHead = pieces.insertHead;
        texts.valuesBound = pieces.valuesBound;
        texts.updateBound = pieces.updateBound;
        texts.keyBound = pieces.keyBound;
        const Text targetName = TargetTableName(target);
        texts.insert = pieces.insertHead + u")" + pieces.valuesBound + u")";
        texts.update = pieces.updateBound + u" Where " + pieces.keyBound;
        texts.remove = u"Delete From " + targetName + u" Where " + pieces.keyBound;
        texts.keyLookUp = u"Select 1 From " + targetName + u" Where " + pieces.keyBound;
        texts.columns = std::move(definitions);
        texts.keyColumns = pieces.keyColumns;
        texts.prefix = target.prefix;
        texts.table = table;
        texts.quote = quote;
        texts.keepsSyncFlag = keepsSyncFlag;
        texts.columnNames = std::move(columnNames);
        pieces.statements = kept.KeepWriteTexts(textsKey, std::move(texts));
    }
    return true;
}

RecordValues GatherRecordValuesAgain(CMyFormDlg& form, const ActionCall& call, const RecordTarget& target,
                                     FormRecordPieces& pieces) {
    ControlCollection* controls = form.Controls();
    if (!controls || !pieces.statements) return RecordValues::kOtherColumns;
    bool gathered = false;
    if (!GatherKeptColumnValues(*controls, call, target, pieces.statements, false, pieces, gathered)) {
        return RecordValues::kOtherColumns;
    }
    return gathered ? RecordValues::kGathered : RecordValues::kRefused;
}

int CountTableKeyColumns(CMyFormDlg& form, const Text& table, DefinitionCheck check) {
    ApplicationState& app = form.App();
    TableDefinitionCache& kept = app.TableDefinitions;
    if (check == DefinitionCheck::kCheck) kept.Refresh(app);
    int count = kept.FindKeyCount(table);
    if (count >= 0) return count;
    Text definition = FindTableDatabase(app, table);
    Query query(app.ProjectConnection.get());
    if (!query.Execute(u"Select Count(*) From " + definition + u"MFTBC, " + definition + u"MFTAB Where TABTAB = '" +
                       DoubleApostrophes(table) + u"' And TBCIDO = TABIDO And TBCKEY = 1")) {
        return -1;
    }
    count = query.MoveFirst() ? TextToInt(query.GetFieldText(0)) : 0;
    kept.KeepKeyCount(table, count);
    return count;
}

}  // namespace wc
