// XML into tables by a structure definition: each record maps a repeating
// element to a table, filling columns from its attributes, its children,
// expressions and the current elements of outer levels; element actions of
// kinds 3 and 4 run further records one level deeper on a child, with rows
// of their own (3) or adding columns to this row (4). A nested run parses
// the text of the element it is given as a document of its own.
//
// The top-level run on a local table works inside one savepoint, released
// (never rolled back) at the end and on every failure, so rows written
// before a failure stay.
#include <array>
#include <memory>

#include "comms/exchange/import_run.h"
#include "comms/exchange/structure_definition.h"
#include "comms/exchange/structure_exchange.h"
#include "data/data_source.h"
#include "foundation/char_codes.h"
#include "foundation/numbers.h"
#include "foundation/xml_text.h"
#include "interpreter/action_call_reader.h"

namespace wc {

namespace {

// Handed to ImportRun together with the ids below.
constexpr const char16_t* kSavepoint = u"W_INTERNAL_XMLImportToTable";

constexpr ImportIds kXmlImportIds{u"1.1499", u"1.1501", u"1.1502", u"1.1507", u"1.1522", u"1.1518", u"1.1519", true};

// Shared by the top-level run and every nested one. records holds the structure's records by
// index, and last is the index of the last one. slots holds the current element of each level: Row
// and Nested set it, and DefaultValue and a nested Run read it.
struct XmlImport {
    FormHost& form;
    std::vector<ActionCall> records;
    int last = 0;
    std::array<XmlNode*, kStructureLevels> slots{};
};

struct AttributeColumn {
    Text name;
    Text column;
    ColumnSettings settings;
};

// Kind 1 takes a child's text and kind 2 an attribute of the element found last. Kinds 3 and 4 run
// a nested record on a child. Kind 5 takes the element's own text.
struct ElementAction {
    int kind = 0;
    Text name;
    int occurrence = 0;
    Text target;           // raw: "COL(" column ")" or a record number
    ColumnSettings settings;
};

// Kind 1 evaluates an expression. Kind 2 walks a path from the current element of the level
// tableIndex names.
struct DefaultElement {
    int kind = 0;
    int tableIndex = -1;
    Text source;           // raw: an expression or a path
    int occurrence = 0;
    Text column;
    ColumnSettings settings;
};

// Turns a 1-based occurrence into a 0-based one and leaves 0 and negatives alone: 1 gives 0, 3
// gives 2, and 0 stays 0.
int Occurrence(int number) { return number > 0 ? number - 1 : number; }

class XmlImportRun : public ImportRun {
public:
    // parent is the outer row's lists for an action of kind 4, whose nested rows add columns to
    // that row; for any other run it is null.
    XmlImportRun(XmlImport& import, int index, int level, bool quoting, RowLists* parent)
        : ImportRun(import.form, import.records[static_cast<std::size_t>(index)], kXmlImportIds, kSavepoint),
          import_(import), level_(level), quoting_(quoting), parent_(parent) {}

    bool Run();

private:
    void ParseLists(const std::vector<Text>& pieces);
    bool Row(XmlNode* element);
    bool Nested(const ElementAction& entry, XmlNode* child, const char16_t* id);
    Text DefaultValue(const DefaultElement& entry);

    XmlImport& import_;
    int level_;
    bool quoting_;
    RowLists* parent_;
    bool stripPrefix_ = false;
    std::vector<AttributeColumn> attributes_;
    std::vector<ElementAction> actions_;
    std::vector<DefaultElement> defaults_;
};

// Field 5 of an action and field 2 of a default stay unevaluated. The first is resolved to a
// column or a record. The second is evaluated or walked for each row.
void XmlImportRun::ParseLists(const std::vector<Text>& pieces) {
    for (const auto& f : ListItems(pieces[6], 6)) {
        attributes_.push_back({action_.EvaluateText(f[0]), FramedName(f[3], u"COL("),
                               ColumnSettings{Number(f[1]), Number(f[2]), Number(f[4]), action_.EvaluateText(f[5])}});
    }
    for (const auto& f : ListItems(pieces[11], 8)) {
        actions_.push_back({Number(f[0]), action_.EvaluateText(f[1]), Occurrence(Number(f[2])), f[5],
                            ColumnSettings{Number(f[3]), Number(f[4]), Number(f[6]), action_.EvaluateText(f[7])}});
    }
    for (const auto& f : ListItems(pieces[12], 9)) {
        defaults_.push_back({Number(f[0]), OuterLevelIndex(Number(f[1])), f[2], Occurrence(Number(f[3])), FramedName(f[6], u"COL("),
                             ColumnSettings{Number(f[4]), Number(f[5]), Number(f[7]), action_.EvaluateText(f[8])}});
    }
}

Text XmlImportRun::DefaultValue(const DefaultElement& entry) {
    if (entry.kind == 1) {
        // A value type of 2 is evaluated as arithmetic, any other as text.
        return entry.settings.valueType == 2 ? action_.EvaluateArithmetic(entry.source)
                                             : action_.EvaluateText(entry.source);
    }
    if (entry.kind != 2) return Text();
    // Row checks tableIndex against this level before calling here.
    XmlNode* current = import_.slots[static_cast<std::size_t>(entry.tableIndex)];
    bool first = true;
    std::u16string_view rest = entry.source.view();
    while (current) {
        std::size_t cut = rest.find(kPathStepSeparator);
        Text step(rest.substr(0, cut));
        // The occurrence applies only to the first step; later steps take the first matching
        // child.
        int occurrence = first ? entry.occurrence : 0;
        first = false;
        // A dotted step is walked part by part, and every part uses the same occurrence.
        std::vector<Text> parts = step.Find(u'.') >= 0 ? DottedParts(step) : std::vector<Text>{step};
        for (const Text& part : parts) {
            Text name = action_.EvaluateText(part);
            // An empty name ends this step's parts; the walk goes on with the next step.
            if (name.IsEmpty()) break;
            current = FindXmlChild(current, occurrence, name, stripPrefix_, false);
            // A missing child makes the value empty.
            if (!current) return Text();
        }
        if (cut == std::u16string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    return XmlInnerText(current, 0);
}

bool XmlImportRun::Nested(const ElementAction& entry, XmlNode* child, const char16_t* id) {
    // Past the last level no slot is written; the nested Run then refuses the depth before it
    // reads a slot.
    if (level_ + 1 < kStructureLevels) import_.slots[static_cast<std::size_t>(level_ + 1)] = child;
    // The target names a record, resolved against the last record's index; a negative result fails
    // the row.
    int index = NestedRecordIndex(entry.target, import_.last);
    if (index < 0) return Fail(-1, RecordIndexMessage(entry.target) + row_->Log(), id);
    // Kind 4 hands this row's lists to the nested run. Kind 3 gives it none, so its rows stand
    // alone.
    XmlImportRun nested(import_, index, level_ + 1, quoting_, entry.kind == 4 ? &row_->Lists() : nullptr);
    if (!nested.Run()) return EndFailed();
    return true;
}

bool XmlImportRun::Row(XmlNode* element) {
    // Set first, so nested runs and kind 2 defaults see this element as the current one of this
    // level.
    import_.slots[static_cast<std::size_t>(level_)] = element;
    // Kind 2 entries read attributes from whatever the latest kind 1, 3 or 4 entry found. Before
    // any such entry, or when that find failed, they add an empty value.
    XmlNode* lastFound = nullptr;
    row_->Begin();
    for (const AttributeColumn& column : attributes_) {
        if (column.name.IsEmpty() || column.column.IsEmpty()) continue;
        row_->Add(column.column, XmlAttributeValueText(FindXmlAttribute(element, column.name)), column.settings);
    }
    for (const ElementAction& entry : actions_) {
        Text value;
        switch (entry.kind) {
            case 1:
                lastFound = FindXmlChild(element, entry.occurrence, entry.name, stripPrefix_, false);
                if (lastFound) value = XmlInnerText(lastFound, 0);
                break;
            case 2:
                if (lastFound) value = XmlAttributeValueText(FindXmlAttribute(lastFound, entry.name));
                break;
            case 3:
            case 4: {
                // Kind 3 with no name runs the nested record on this element itself; kind 4 with
                // no name runs nothing.
                XmlNode* child = entry.kind == 3 && entry.name.IsEmpty()
                                     ? element
                                     : (entry.name.IsEmpty()
                                            ? nullptr
                                            : FindXmlChild(element, entry.occurrence, entry.name, stripPrefix_, false));
                lastFound = child;
                if (child && !Nested(entry, child, entry.kind == 3 ? u"1.1511" : u"1.1516")) return false;
                // Nested entries add no column, since their target is a record.
                continue;
            }
            case 5:
                value = XmlInnerText(element, 0);
                break;
            default:
                continue;
        }
        Text column = FramedName(entry.target, u"COL(");
        if (!column.IsEmpty()) row_->Add(column, value, entry.settings);
    }
    for (const DefaultElement& entry : defaults_) {
        // A path default may start only from this level or an outer one: at level 1, a table index
        // of 2 fails the row.
        if (entry.kind == 2 && (entry.tableIndex < 0 || entry.tableIndex > level_)) {
            return Fail(-1, u"Error parsing default element!\r\nTable index " + IntText(entry.tableIndex) +
                                u" out of bounds." + row_->Log(),
                        u"1.1517");
        }
        Text value = DefaultValue(entry);
        if (!entry.column.IsEmpty()) row_->Add(entry.column, value, entry.settings);
    }
    // Finish is given the parent's lists, so a kind 4 row joins the outer row.
    if (!row_->Finish(action_, parent_)) return EndFailed();
    return true;
}

bool XmlImportRun::Run() {
    std::vector<Text> raw = action_.Pieces(13);
    int sourceKind = Number(raw[0]);
    Text source = action_.EvaluateText(raw[1]);
    Text table = FramedName(raw[2], u"TBL(");
    stripPrefix_ = FlagOn(Number(raw[3]));
    Text elementName = action_.EvaluateText(raw[5]);
    Text decimalSeparator = DecodeCharCodes(action_.EvaluateText(raw[7]));
    bool stopAtFailure = FlagOn(Number(raw[8]));
    bool trim = FlagOn(Number(raw[9]));
    bool insertOrReplace = FlagOn(Number(raw[10]));
    // Checked before any source is read or slot used.
    if (level_ >= kStructureLevels) {
        action_.Fail(-1, Text(u"Too many sublevels in export structure!\r\n"), Text(u"1.1498"));
        return false;
    }
    Text text;
    // Only the top level loads the source. A nested run takes the text of the element its caller
    // put in this level's slot.
    if (level_ == 0) {
        if (!LoadSource(sourceKind, source, text)) return false;
    } else {
        text = XmlInnerText(import_.slots[static_cast<std::size_t>(level_)], 0);
    }
    // The second argument is true only for a top-level run with a table.
    if (!OpenTarget(table, !table.IsEmpty() && level_ == 0)) return false;
    // Without a table, quoting_ stays as the outer run passed it.
    if (!table.IsEmpty()) quoting_ = source_->profile.quoteIdentifiers;
    MakeRowStatement(RowSettings{table, insertOrReplace, trim, stopAtFailure, decimalSeparator, quoting_});
    XmlDocument document(WrapRecordRoot(text).ToUtf8());
    XmlNode* base = document.Root();
    if (!base) return Fail(-1002, Text(u"Error loading root element from XML structure!"), u"1.1509");
    // Each name in this list moves the base down to its first matching child; empty names are
    // skipped.
    for (const auto& item : ListItems(raw[4], 1)) {
        Text name = action_.EvaluateText(item[0]);
        if (name.IsEmpty()) continue;
        base = FindXmlChild(base, 0, name, stripPrefix_, false);
        if (!base) return Fail(-1003, u"Parent element \"" + name + u"\"not found!", u"1.1510");
    }
    // Parsed only once the base element has been found.
    ParseLists(raw);
    // With no element name, the base itself gives the one row.
    if (elementName.IsEmpty()) {
        if (!Row(base)) return false;
    } else {
        int position = 0;
        int count = 0;
        while (XmlNode* element = XmlFindChildByName(base, 0, elementName, stripPrefix_, position, count)) {
            // The first failing row ends the run.
            if (!Row(element)) return false;
        }
    }
    return EndRun();
}

}  // namespace

void ImportXmlByStructure(FormHost& form, const ActionCall& call) {
    // last is the index of the last record and is used to resolve nested record targets. The run
    // starts at record 0 on level 0, with no parent.
    XmlImport import{form, SplitStructureRecords(call)};
    import.last = static_cast<int>(import.records.size()) - 1;
    XmlImportRun(import, 0, 0, false, nullptr).Run();
}

}  // namespace wc
