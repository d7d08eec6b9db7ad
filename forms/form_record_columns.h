// The form's record as SQL pieces: the controls bound for writing to a table
// (their target table and column), each column's type and key flag from the
// project definition, and from them the INSERT head with its column list,
// the VALUES list, the UPDATE text with its SET list and the key condition
// that the row actions (insert, update, delete, insert-or-update) complete.
// Local data tables keep the synchronisation flag: inserts and updates write
// M_SYN = 'N' in the same statement.
//
// Every value is written as an SQL literal: texts between apostrophes with
// their apostrophes doubled, numbers only when they read as a number. For a
// local table the pieces also come with "?" parameters and the values to
// bind to them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/bound_statement.h"
#include "data/table_definition_cache.h"
#include "foundation/action_records.h"
#include "platform/text.h"

namespace wc {

class CMyFormDlg;
class ControlCollection;
class ControlInterface;

// Where the table lives and how its names are written, as the data source
// chose for it.
struct RecordTarget {
    Text prefix;           // the schema prefix put before the table name
    Text table;
    bool local = true;
    int databaseType = 1;  // 3: a database file attached to the data database
    bool quote = true;     // identifiers in double quotes
};

struct FormRecordPieces {
    Text insertHead;       // "Insert Into ... (" + columns; the caller closes it
    Text valuesList;       // " Values(" + values; the caller closes it
    Text updateText;       // "Update ... Set " + assignments
    Text keyCondition;     // " col = value And ..."; the caller adds " Where "
    int columns = 0;
    int keyColumns = 0;

    // For a local target, the same pieces with a "?" in place of each value
    // and the values in the order of their "?": the texts repeat from one
    // record to the next, so their statements are prepared once and kept.
    Text valuesBound;      // " Values(" + "?" list; the caller closes it
    Text updateBound;      // "Update ... Set " + "col = ?" list
    Text keyBound;         // " col = ? And ..."
    std::vector<BoundValue> values;     // one per column
    std::vector<BoundValue> keyValues;  // one per key column
    // For a local target mapped for binding only (RecordTexts::kBoundOnly)
    // with its controls, the whole statements of the write, kept for the
    // target and its column list; null otherwise.
    std::shared_ptr<const TableDefinitionCache::WriteTexts> statements;
    // The controls of the kept statements' columns in their order, found in
    // the collection under its writing serial: while both stand, the next
    // record's values are read from them without looking for the columns.
    std::vector<ControlInterface*> columnControls;
    const ControlCollection* columnsOf = nullptr;
    std::uint64_t columnsSerial = 0;
};

// The table name as a statement names it: prefix + name, in double quotes
// when the target quotes.
Text TargetTableName(const RecordTarget& target);

// Whether MapTableColumnsToForm and CountTableKeyColumns first check that
// the kept definitions are current (TableDefinitionCache::Refresh), or the
// caller checked them already for the write under way (opening the table's
// data source checks them), so that a write checks once.
enum class DefinitionCheck { kCheck, kCheckedByCaller };

// Which texts MapTableColumnsToForm builds.
enum class RecordTexts {
    kAll,        // the literal texts, and for a local target the bound ones too
    kBoundOnly,  // for a local target only the bound texts and values (a write
                 // that binds needs nothing else); a remote one gets all
    kStatementsOnly,  // as kBoundOnly, but when the texts are kept (statements
                      // set) the pieces' own texts are left empty: a write
                      // that runs the kept statements reads only its values
};

// Builds the pieces; false with the call's error set when a column cannot be
// read from the definition, a required control is empty or a number column
// holds something that is not a number.
bool MapTableColumnsToForm(CMyFormDlg& form, const ActionCall& call, const RecordTarget& target,
                           FormRecordPieces& pieces, RecordTexts texts = RecordTexts::kAll,
                           DefinitionCheck check = DefinitionCheck::kCheck);

// For a write that keeps its pieces from one record to the next: the
// pieces of an earlier MapTableColumnsToForm of the same local target with
// RecordTexts::kStatementsOnly, while the definitions it read have not
// changed. Gathers the record's values again into the same pieces, in
// place: kGathered when the page's writing controls of the table are still
// the pieces' columns in their order and every value was taken, kRefused
// when a value was refused (the call's error set), kOtherColumns (values
// left empty) when the columns are not those of the pieces, which are then
// mapped afresh.
enum class RecordValues { kGathered, kRefused, kOtherColumns };
RecordValues GatherRecordValuesAgain(CMyFormDlg& form, const ActionCall& call, const RecordTarget& target,
                                     FormRecordPieces& pieces);

// The number of key columns the definition gives the table; -1 when the
// count could not be read.
int CountTableKeyColumns(CMyFormDlg& form, const Text& table, DefinitionCheck check = DefinitionCheck::kCheck);

}  // namespace wc
