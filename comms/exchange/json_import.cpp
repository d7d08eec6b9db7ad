// JSON into tables by a structure definition: each record takes the rows
// of one member (an array's elements, or a single value) into a table,
// filling columns from members of each element, expressions and values of
// outer levels; member entries of kinds 3 and 4 run further records one
// level deeper on a member, with rows of their own (3) or adding columns to
// this row (4). A nested run parses the text of the value it is handed.
//
// When the top-level data source is local the whole import runs inside one
// savepoint, released (never rolled back) at the end and on every failure.
#include <array>
#include <memory>

#include "comms/exchange/import_run.h"
#include "comms/exchange/structure_definition.h"
#include "comms/exchange/structure_exchange.h"
#include "data/data_source.h"
#include "foundation/char_codes.h"
#include "foundation/json_text.h"
#include "foundation/numbers.h"
#include "interpreter/action_call_reader.h"

namespace wc {

namespace {

// The same name begins and releases the top-level savepoint.
constexpr const char16_t* kSavepoint = u"W_INTERNAL_JSONImportToTable";

// The ids are in ImportIds field order. The final false means a release failure does not name the
// last statement.
constexpr ImportIds kJsonImportIds{u"1.2131", u"1.2134", u"1.2135", u"1.2136", u"1.2144", u"1.2143", u"1.2145", false};

// Shared by every nested run. `last` is the index of the final record, and `slots` holds the JSON
// value of the current row at each level, so defaults can read values from outer levels.
struct JsonImport {
    FormHost& form;
    std::vector<ActionCall> records;
    int last = 0;
    std::array<json_t*, kStructureLevels> slots{};
};

// One entry of the member list. Kind 1 copies a member into a column, kinds 3 and 4 run a nested
// record, and kind 5 copies the element itself.
struct MemberEntry {
    int kind = 0;
    Text name;
    int element = 0;
    Text target;           // raw: "COL(" column ")" or a record number
    ColumnSettings settings;
};

// One entry of the default list. Kind 1 evaluates an expression, and kind 2 follows a path from
// the value of an outer level's slot.
struct DefaultValue {
    int kind = 0;
    int tableIndex = -1;
    Text source;           // raw: an expression or a path
    int element = 0;
    Text column;
    ColumnSettings settings;
};

// Turns a 1-based number into an index (1 gives 0, 3 gives 2), while 0 and negative numbers pass
// through unchanged.
int ElementNumber(int number) { return number > 0 ? number - 1 : number; }

// Frees the run's parsed tree when Run returns; slot pointers into it are valid only until then.
struct JsonTree {
    json_t* value = nullptr;
    ~JsonTree() { json_decref(value); }
};

class JsonImportRun : public ImportRun {
public:
    // `parent` is non-null only for a kind-4 nested run, whose columns join the enclosing row.
    JsonImportRun(JsonImport& import, int index, int level, bool quoting, RowLists* parent)
        : ImportRun(import.form, import.records[static_cast<std::size_t>(index)], kJsonImportIds, kSavepoint),
          import_(import), level_(level), quoting_(quoting), parent_(parent) {}

    bool Run();

private:
    void ParseLists(const std::vector<Text>& pieces);
    bool Row(json_t* element);
    bool Nested(const MemberEntry& entry, json_t* child);
    Text ValueOf(const DefaultValue& entry);

    JsonImport& import_;
    int level_;
    bool quoting_;
    RowLists* parent_;
    std::vector<MemberEntry> members_;
    std::vector<DefaultValue> defaults_;
};

// Names, element numbers and settings are evaluated once here, not per row. A member's target
// stays raw and is framed for each row.
void JsonImportRun::ParseLists(const std::vector<Text>& pieces) {
    for (const auto& f : ListItems(pieces[9], 8)) {
        members_.push_back({TextToInt(f[0]), action_.EvaluateText(f[1]), ElementNumber(Number(f[2])), f[5],
                            ColumnSettings{TextToInt(f[3]), TextToInt(f[4]), Number(f[6]), action_.EvaluateText(f[7])}});
    }
    for (const auto& f : ListItems(pieces[10], 9)) {
        defaults_.push_back({TextToInt(f[0]), OuterLevelIndex(TextToInt(f[1])), f[2], ElementNumber(Number(f[3])),
                             FramedName(f[6], u"COL("),
                             ColumnSettings{TextToInt(f[4]), TextToInt(f[5]), Number(f[7]), action_.EvaluateText(f[8])}});
    }
}

// Kind 1 is evaluated as arithmetic when valueType is 2 and as text otherwise. Kind 2 walks steps
// split by kPathStepSeparator, with dotted steps split further. The element number applies only
// within the first step. An empty name ends that step's parts, and any missing member gives empty
// text.
Text JsonImportRun::ValueOf(const DefaultValue& entry) {
    if (entry.kind == 1) {
        return entry.settings.valueType == 2 ? action_.EvaluateArithmetic(entry.source)
                                             : action_.EvaluateText(entry.source);
    }
    if (entry.kind != 2) return Text();
    json_t* current = import_.slots[static_cast<std::size_t>(entry.tableIndex)];
    int element = entry.element;
    std::u16string_view rest = entry.source.view();
    while (!rest.empty()) {
        std::size_t cut = rest.find(kPathStepSeparator);
        Text step(rest.substr(0, cut));
        std::vector<Text> parts = step.Find(u'.') >= 0 ? DottedParts(step) : std::vector<Text>{step};
        for (const Text& part : parts) {
            Text name = action_.EvaluateText(part);
            if (name.IsEmpty()) break;
            current = FindJsonMemberAt(current, element, name, false);
            if (!current) return Text();
        }
        element = 0;
        if (cut == std::u16string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    return JsonValueText(current, nullptr);
}

// The child is stored in the next level's slot, where the nested Run reads its text. Past the
// level limit no slot is written, and the nested Run fails on its own level check. A nested
// failure has already been reported, so this run only ends as failed.
bool JsonImportRun::Nested(const MemberEntry& entry, json_t* child) {
    if (level_ + 1 < kStructureLevels) import_.slots[static_cast<std::size_t>(level_ + 1)] = child;
    int index = NestedRecordIndex(entry.target, import_.last);
    if (index < 0) {
        return Fail(-1, RecordIndexMessage(entry.target) + row_->Log(), entry.kind == 3 ? u"1.2140" : u"1.2141");
    }
    JsonImportRun nested(import_, index, level_ + 1, quoting_, entry.kind == 4 ? &row_->Lists() : nullptr);
    if (!nested.Run()) return EndFailed();
    return true;
}

// This level's slot is set before the members are read, so defaults whose table index equals this
// level read this element.
bool JsonImportRun::Row(json_t* element) {
    import_.slots[static_cast<std::size_t>(level_)] = element;
    row_->Begin();
    for (const MemberEntry& entry : members_) {
        Text value;
        switch (entry.kind) {
            case 1: {
                json_t* member = FindJsonMemberAt(element, entry.element, entry.name, false);
                if (member) value = JsonValueText(member, nullptr);
                break;
            }
            case 3:
            case 4: {
                // A kind-3 entry with no name runs the nested record on the element itself.
                json_t* child = entry.kind == 3 && entry.name.IsEmpty()
                                    ? element
                                    : FindJsonMemberAt(element, entry.element, entry.name, false);
                // A missing member skips the nested run without any failure.
                if (child && !Nested(entry, child)) return false;
                continue;
            }
            case 5:
                value = JsonValueText(element, nullptr);
                break;
            default:
                continue;
        }
        // A target not framed as a column gives an empty name, and the value is dropped.
        Text column = FramedName(entry.target, u"COL(");
        if (!column.IsEmpty()) row_->Add(column, value, entry.settings);
    }
    for (const DefaultValue& entry : defaults_) {
        // Only slots up to the current level hold this row's values, so a kind-2 index outside 0
        // to level_ fails the whole run.
        if (entry.kind == 2 && (entry.tableIndex < 0 || entry.tableIndex > level_)) {
            return Fail(-1, u"Error parsing default item!\r\nTable index " + IntText(entry.tableIndex) +
                                u" out of bounds." + row_->Log(),
                        u"1.2142");
        }
        Text value = ValueOf(entry);
        if (!entry.column.IsEmpty()) row_->Add(entry.column, value, entry.settings);
    }
    // A failure from Finish has already been reported.
    if (!row_->Finish(action_, parent_)) return EndFailed();
    return true;
}

bool JsonImportRun::Run() {
    std::vector<Text> raw = action_.Pieces(11);
    int sourceKind = Number(raw[0]);
    Text source = action_.EvaluateText(raw[1]);
    Text table = FramedName(raw[2], u"TBL(");
    Text itemName = action_.EvaluateText(raw[4]);
    Text decimalSeparator = DecodeCharCodes(action_.EvaluateText(raw[5]));
    bool stopAtFailure = FlagOn(Number(raw[6]));
    bool trim = FlagOn(Number(raw[7]));
    bool insertOrReplace = FlagOn(Number(raw[8]));
    // Checked before any slot is read, since slots has only kStructureLevels entries.
    if (level_ >= kStructureLevels) {
        action_.Fail(-1, Text(u"Too many sublevels in import structure!\r\n"), Text(u"1.2130"));
        return false;
    }
    Text text;
    if (level_ == 0) {
        if (!LoadSource(sourceKind, source, text)) return false;
    } else {
        // A nested level serializes the value it was handed and parses that text again. Empty text
        // becomes "null", and JSON_DECODE_ANY lets a nested level accept any value, where the top
        // level needs an object or array.
        text = JsonValueText(import_.slots[static_cast<std::size_t>(level_)], nullptr);
        if (text.IsEmpty()) text = u"null";
    }
    if (!OpenTarget(table, level_ == 0)) return false;
    // Quoting comes from the data source when a table is named; otherwise the outer run's setting
    // is kept.
    if (!table.IsEmpty()) quoting_ = source_->profile.quoteIdentifiers;
    MakeRowStatement(RowSettings{table, insertOrReplace, trim, stopAtFailure, decimalSeparator, quoting_});
    JsonTree tree;
    json_error_t error;
    tree.value = json_loads(text.ToUtf8().c_str(), level_ == 0 ? 0 : JSON_DECODE_ANY, &error);
    if (!tree.value) return Fail(-2001, u"Error loading JSON structure!\r\n" + JsonErrorText(error), u"1.2137");
    json_t* current = tree.value;
    // Each non-empty name steps down one member of the parent path, and empty names are skipped.
    for (const auto& item : ListItems(raw[3], 1)) {
        Text name = action_.EvaluateText(item[0]);
        if (name.IsEmpty()) continue;
        current = FindJsonMember(current, name, false);
        if (!current) return Fail(-2002, u"Parent item \"" + name + u"\"not found!", u"1.2139");
    }
    ParseLists(raw);
    // If the item is missing, current becomes null and no row is made, but the run still ends
    // normally.
    if (!itemName.IsEmpty()) current = FindJsonMember(current, itemName, false);
    // An array gives one row per element, and any other value gives a single row.
    if (current && json_is_array(current)) {
        for (std::size_t i = 0; i < json_array_size(current); ++i) {
            if (!Row(json_array_get(current, i))) return false;
        }
    } else if (current && !Row(current)) {
        return false;
    }
    return EndRun();
}

}  // namespace

// Record 0 runs at level 0, and the outcome is reported only through the action.
void ImportJsonByStructure(FormHost& form, const ActionCall& call) {
    JsonImport import{form, SplitStructureRecords(call)};
    import.last = static_cast<int>(import.records.size()) - 1;
    JsonImportRun(import, 0, 0, false, nullptr).Run();
}

}  // namespace wc
