// Query rows exported by a structure definition, as XML (action 433) or as
// JSON (568). Each record is one level: its query runs once for every row
// of the level that names it, and its pieces and entries read the current
// rows of the enclosing levels through COL_EXPORT(level, column). Entries
// of kind 3 run a record one level down, kind 4 at the same level.
//
// Each run that queries keeps its rows in a table of its own and puts it in
// its level's slot while it runs, giving the slot back afterwards: a record
// run at the same level (kind 4) with a query of its own therefore leaves
// its caller's rows where they were. Records that reach each other only
// through kind-4 entries would never deepen; such a chain is stopped with
// the depth error after as many steps as there are levels.
//
// The text is built whole before anything is delivered, so a failure leaves
// the target file or reference untouched.
#include <array>
#include <fstream>
#include <memory>

#include "comms/exchange/structure_definition.h"
#include "comms/exchange/structure_exchange.h"
#include "data/data_source.h"
#include "data/result_table.h"
#include "foundation/code_pages.h"
#include "foundation/date_time_patterns.h"
#include "foundation/json_text.h"
#include "foundation/numbers.h"
#include "foundation/variable_store.h"
#include "foundation/xml_text.h"
#include "interpreter/action_call_reader.h"
#include "interpreter/expression.h"
#include "platform/device_fs.h"

namespace wc {

namespace {

// A level's rows as COL_EXPORT( reads them.
class RowSlot final : public ExportTable {
public:
    Text CurrentCellText(int column) const override { return ResultTable::CellText(&rows, column, -1); }
    mutable ResultTable rows;
};

// The error ids and texts of one export action.
struct ExportIds {
    const char16_t* depth;
    const char16_t* depthMessage;
    const char16_t* query;
    const char16_t* nested3;
    const char16_t* nested4;
    const char16_t* open;
    const char16_t* mark;
    const char16_t* writeUtf16;
    const char16_t* writeUtf8;
    const char16_t* writeAnsi;
};

constexpr ExportIds kXmlIds{u"1.1496", u"Too many sublevels in export structure!\r\n", u"1.1495", u"1.1497",
                            u"1.1497", u"1.1512", u"1.1513", u"1.1514", u"1.1978", u"1.1515"};
constexpr ExportIds kJsonIds{u"1.2146", u"Too many sublevels in export structure!", u"1.2147", u"1.2148",
                             u"1.2149", u"1.2150", u"1.2151", u"1.2152", u"1.2154", u"1.2155"};

struct StructureExport {
    FormHost& form;
    std::vector<ActionCall> records;
    int last = 0;
    bool json = false;
    const ExportIds& ids;
    RowSlot empty;
    std::array<const ExportTable*, kStructureLevels> slots{};
};

// The pieces of a record that both formats share, by role.
struct LevelPieces {
    int outputKind = 0;
    int encoding = 2;
    Text target;
    Text query;
    int profile = 0;
    Text before;
    Text after;
    Text entries;
    Text prefix;
    // XML: the row element, its attributes, the decimal separator;
    // JSON: the member name of the level and its shape.
    Text name;
    Text attributes;
    Text decimalSeparator;
    int shape = 0;
};

struct Entry {
    int kind = 0;
    Text name;
    int valueType = 0;
    Text value;             // raw
    int maxLength = 0;
    Text pattern;
    int jsonType = 0;
};

class ExportRun {
public:
    ExportRun(StructureExport& job, int index, int level, int sameLevelSteps)
        : job_(job), call_(job.records[static_cast<std::size_t>(index)]), action_(job.form, call_, kArgs),
          level_(level), sameLevelSteps_(sameLevelSteps) {}

    // The level's text into *received, or delivered when received is null.
    bool Run(Text* received);

private:
    static inline const ActionArgs kArgs{};

    ExportContext Context(int depth) const { return ExportContext{job_.slots.data(), depth}; }
    Text TextAt(const Text& expression, int depth) { return action_.EvaluateExportText(expression, Context(depth)); }
    int NumberAt(const Text& expression, int depth) {
        return TextToInt(action_.EvaluateExportArithmetic(expression, Context(depth)));
    }
    bool Fail(int code, const Text& message, const char16_t* id) {
        action_.Fail(code, message, Text(id));
        return false;
    }
    void ReadPieces();
    Text TablePrefix(const Text& project);
    bool Query();
    Entry ReadEntry(const std::vector<Text>& fields);
    Text Value(const Entry& entry);
    bool RunNested(const Entry& entry, Text& text);
    bool XmlRow(Text& row);
    bool JsonRow(Text& row);
    bool Deliver(const Text& text);

    StructureExport& job_;
    const ActionCall& call_;
    ActionCallReader action_;
    int level_;
    int sameLevelSteps_;
    LevelPieces pieces_;
    std::unique_ptr<RowSlot> rows_;
    const ExportTable* givenBack_ = nullptr;
    std::unique_ptr<XmlNode> rowTemplate_;
};

Text ExportRun::TablePrefix(const Text& project) {
    if (project.IsEmpty()) return action_.TablePrefix();
    if (project == job_.form.App().MainProjectName) return Text();
    return project + u".";
}

void ExportRun::ReadPieces() {
    std::vector<Text> raw = action_.Pieces(12);
    int d = level_;
    pieces_.outputKind = NumberAt(raw[0], d);
    int encoding = NumberAt(raw[1], d);
    pieces_.encoding = encoding == 1 || encoding == 3 ? encoding : 2;
    pieces_.target = raw[2];
    pieces_.query = TextAt(raw[3], d);
    pieces_.profile = TextToInt(FramedName(raw[4], u"DBPRF("));
    pieces_.before = TextAt(raw[5], d);
    pieces_.name = TextAt(raw[6], d);
    if (job_.json) {
        pieces_.shape = NumberAt(raw[7], d);
        pieces_.after = TextAt(raw[8], d);
        pieces_.entries = raw[9];
        pieces_.prefix = TablePrefix(FramedName(raw[10], u"PRJ("));
    } else {
        pieces_.attributes = raw[7];
        pieces_.after = TextAt(raw[8], d);
        pieces_.decimalSeparator = TextAt(raw[9], d);
        pieces_.entries = raw[10];
        pieces_.prefix = TablePrefix(FramedName(raw[11], u"PRJ("));
    }
}

// The level's query into a row table of its own, put in the level's slot.
bool ExportRun::Query() {
    rows_ = std::make_unique<RowSlot>();
    DataSource source(job_.form.App());
    if (!source.Open(pieces_.prefix, IntText(pieces_.profile), Text(), true) || !source.Execute(pieces_.query)) {
        Text error = source.errorText;
        source.Close();
        return Fail(-1, u"Error executing sql query!\r\n" + error, job_.ids.query);
    }
    source.DetachResult(rows_->rows);
    rows_->rows.currentRow = -1;
    source.Close();
    ResultTable::MoveFirst(&rows_->rows);
    auto& slot = job_.slots[static_cast<std::size_t>(level_)];
    givenBack_ = slot;
    slot = rows_.get();
    return true;
}

Entry ExportRun::ReadEntry(const std::vector<Text>& f) {
    int d = level_ + 1;
    return Entry{TextToInt(f[0]), TextAt(f[1], d), TextToInt(f[2]), f[3], NumberAt(f[4], d), TextAt(f[5], d),
                 TextToInt(f[6])};
}

Text ExportRun::Value(const Entry& entry) {
    ExportContext context = Context(level_ + 1);
    if (entry.valueType == 2) return action_.EvaluateExportArithmetic(entry.value, context);
    Text value = action_.EvaluateExportText(entry.value, context);
    if (!entry.pattern.IsEmpty()) {
        if (entry.valueType == 3) value = FormatDate(value, entry.pattern);
        else if (entry.valueType == 4) value = FormatTime(value, entry.pattern);
        else if (entry.valueType == 5) value = FormatDateTime(value, entry.pattern);
    }
    if (entry.maxLength >= 0) value = value.Left(entry.maxLength);
    return value;
}

bool ExportRun::RunNested(const Entry& entry, Text& text) {
    int index = NestedRecordIndex(entry.value, job_.last);
    if (index < 0) return Fail(-1, RecordIndexMessage(entry.value), entry.kind == 3 ? job_.ids.nested3 : job_.ids.nested4);
    bool sameLevel = entry.kind == 4;
    if (sameLevel && sameLevelSteps_ + 1 >= kStructureLevels) {
        return Fail(-1, Text(job_.ids.depthMessage), job_.ids.depth);
    }
    ExportRun nested(job_, index, sameLevel ? level_ : level_ + 1, sameLevel ? sameLevelSteps_ + 1 : 0);
    return nested.Run(&text);
}

// An element in the layout of the export: a text item on a line of its own
// after one tab, the end tag on the next line.
Text ElementText(XmlNode& element) {
    element.ApplyFormat({false, 1, false});
    std::string out;
    element.Write(out, 0);
    return Text::FromUtf8(out);
}

std::unique_ptr<XmlNode> NamedElement(const Text& name) {
    auto element = std::make_unique<XmlNode>(nullptr);
    element->SetName(name.ToUtf8());
    return element;
}

// Content that is already XML text, kept as it stands.
void AddVerbatim(XmlNode& element, const Text& content) {
    std::string utf8 = content.ToUtf8();
    element.AppendText(std::make_unique<XmlContentItem>(&element, 0, std::string_view(utf8), true), 0);
}

bool ExportRun::XmlRow(Text& row) {
    std::unique_ptr<XmlNode> lastElement;
    auto closeLast = [&] {
        if (lastElement) row += ElementText(*lastElement);
        lastElement.reset();
    };
    for (const auto& fields : ListItems(pieces_.entries, 7)) {
        Entry entry = ReadEntry(fields);
        if (entry.kind != 2) closeLast();
        if (entry.kind == 1 || entry.kind == 2) {
            Text value = Value(entry);
            if (entry.valueType == 2 && !pieces_.decimalSeparator.IsEmpty()) {
                value.Replace(u".", pieces_.decimalSeparator.view());
            }
            if (entry.kind == 1) {
                lastElement = NamedElement(entry.name);
                lastElement->AddText(value.ToUtf8(), 0);
            } else if (lastElement) {
                // An attribute before any element of its row has nowhere to go.
                lastElement->AddAttribute(entry.name.ToUtf8(), value.ToUtf8());
            }
        } else if (entry.kind == 3 || entry.kind == 4) {
            Text nested;
            if (!RunNested(entry, nested)) return false;
            lastElement = NamedElement(entry.name);
            AddVerbatim(*lastElement, nested);
        }
    }
    closeLast();
    return true;
}

Text JsonBoolean(const Text& value) {
    if (value.EqualsNoCase(u"TRUE") || value.EqualsNoCase(u"YES") || value == u"1") return Text(u"true");
    if (value.EqualsNoCase(u"FALSE") || value.EqualsNoCase(u"NO") || value == u"0") return Text(u"false");
    return Text(TextToInt(value) != 0 ? u"true" : u"false");
}

bool ExportRun::JsonRow(Text& row) {
    for (const auto& fields : ListItems(pieces_.entries, 7)) {
        Entry entry = ReadEntry(fields);
        Text value;
        if (entry.kind == 1) {
            if (entry.value.IsEmpty()) {
                value = u"null";
            } else {
                Text computed = Value(entry);
                switch (entry.jsonType) {
                    case 2: value = computed; break;
                    case 5: value = JsonBoolean(computed); break;
                    case 6: value = u"null"; break;
                    default: value = u"\"" + EscapeJsonText(computed) + u"\""; break;
                }
            }
        } else if (entry.kind == 3 || entry.kind == 4) {
            if (!RunNested(entry, value)) return false;
        } else {
            value = entry.value;
        }
        Text text = pieces_.shape == 2 ? value : u"\"" + EscapeJsonText(entry.name) + u"\":" + value;
        if (text.IsEmpty()) continue;
        if (!row.IsEmpty()) row += u',';
        row += text;
    }
    return true;
}

bool WriteAll(std::ofstream& file, const std::string& bytes) {
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.flush();
    return static_cast<bool>(file);
}

bool ExportRun::Deliver(const Text& text) {
    if (pieces_.outputKind != 1) {
        action_.Assign(pieces_.target, text, VariableStore::kText);
        return true;
    }
    Text path = TextAt(pieces_.target, 0);
    std::ofstream file(ToHostPath(path), std::ios::binary | std::ios::trunc);
    if (!file) return Fail(-503, Text(u"Error opening file!"), job_.ids.open);
    if (pieces_.encoding == 1) {
        if (!WriteAll(file, std::string("\xFF\xFE", 2))) {
            return Fail(-508, Text(u"Error writing unicode marker in file!"), job_.ids.mark);
        }
        std::string units;
        units.reserve(text.size() * 2);
        for (char16_t unit : text.view()) {
            units += static_cast<char>(unit & 0xFF);
            units += static_cast<char>(unit >> 8);
        }
        if (!WriteAll(file, units)) return Fail(-508, Text(u"Error writing to file!"), job_.ids.writeUtf16);
    } else if (pieces_.encoding == 3) {
        if (!WriteAll(file, text.ToUtf8())) return Fail(-508, Text(u"Error writing to file!"), job_.ids.writeUtf8);
    } else if (!WriteAll(file, TextToAnsiBuffer(text, true))) {
        return Fail(-508, Text(u"Error writing to file!"), job_.ids.writeAnsi);
    }
    return true;
}

bool ExportRun::Run(Text* received) {
    ReadPieces();
    if (level_ >= kStructureLevels) return Fail(-1, Text(job_.ids.depthMessage), job_.ids.depth);
    bool queried = !pieces_.query.IsEmpty();
    if (queried && !Query()) return false;
    if (!job_.json) {
        rowTemplate_ = NamedElement(pieces_.name);
        for (const auto& fields : ListItems(pieces_.attributes, 2)) {
            Text name = TextAt(fields[0], level_ + 1);
            Text value = TextAt(fields[1], level_ + 1);
            if (!name.IsEmpty()) rowTemplate_->AddAttribute(name.ToUtf8(), value.ToUtf8());
        }
    }
    Text body;
    bool first = true;
    bool ok = true;
    while (!queried || !rows_->rows.end) {
        Text row;
        if (!(job_.json ? JsonRow(row) : XmlRow(row))) {
            ok = false;
            break;
        }
        bool stop = false;
        if (!job_.json) {
            if (pieces_.name.IsEmpty()) {
                body += row;
            } else {
                std::unique_ptr<XmlNode> element = rowTemplate_->Clone(nullptr);
                AddVerbatim(*element, row);
                body += ElementText(*element);
            }
        } else if (pieces_.shape == 1) {
            body += (first ? u"{" : u",{") + row + u"}";
        } else if (pieces_.shape == 2) {
            if (body.IsEmpty()) body = row;
            else body += u"," + row;
        } else {
            body = row;
            stop = true;
        }
        first = false;
        if (!queried || stop) break;
        ResultTable::MoveNext(&rows_->rows);
    }
    if (queried) {
        job_.slots[static_cast<std::size_t>(level_)] = givenBack_;
        rows_.reset();
    }
    if (!ok) return false;
    if (job_.json) {
        if (pieces_.shape == 1 || pieces_.shape == 2) body = body.IsEmpty() ? Text(u"[]") : u"[" + body + u"]";
        else body = body.IsEmpty() ? Text(u"null") : u"{" + body + u"}";
        if (!pieces_.name.IsEmpty()) body = u"\"" + EscapeJsonText(pieces_.name) + u"\":" + body;
    }
    Text text = pieces_.before + body + pieces_.after;
    if (received) {
        *received = std::move(text);
        return true;
    }
    if (!Deliver(text)) return false;
    action_.Succeed();
    return true;
}

void RunExport(FormHost& form, const ActionCall& call, bool json) {
    StructureExport job{form, SplitStructureRecords(call), 0, json, json ? kJsonIds : kXmlIds, {}, {}};
    job.last = static_cast<int>(job.records.size()) - 1;
    job.slots.fill(&job.empty);
    ExportRun(job, 0, 0, 0).Run(nullptr);
}

}  // namespace

void ExportXmlByStructure(FormHost& form, const ActionCall& call) { RunExport(form, call, false); }

void ExportJsonByStructure(FormHost& form, const ActionCall& call) { RunExport(form, call, true); }

}  // namespace wc
