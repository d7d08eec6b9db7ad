// The item store in its SQLite file: one row per item with its kind, and
// one row per property that differs from a new item's value. Values are
// kept as texts: texts as they are, booleans and integers in decimal, dates
// as the shortest text that reads back as the same day count.
#include "navigation/outlook_store.h"

#include <charconv>
#include <filesystem>
#include <string>

#include "data/bound_statement.h"
#include "data/query.h"
#include "foundation/numbers.h"
#include "navigation/outlook_filter.h"
#include "platform/device_fs.h"
#include "platform/owner_only_file.h"

namespace wc {

namespace {

// IF NOT EXISTS lets Open run on a file that already has the tables. The primary key on (Oid,
// Property) allows one value per property of an item.
constexpr const char16_t* kSchema[] = {
    u"CREATE TABLE IF NOT EXISTS Items(Oid INTEGER PRIMARY KEY AUTOINCREMENT, Kind INTEGER NOT NULL)",
    u"CREATE TABLE IF NOT EXISTS ItemValues(Oid INTEGER NOT NULL, Property INTEGER NOT NULL, "
    u"Value TEXT NOT NULL, PRIMARY KEY(Oid, Property))",
};

Text DateToStored(pim::Date date) {
    char buffer[32];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, date).ptr;
    return Text::FromUtf8(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

// When the text does not parse, from_chars leaves date at 0, the value of a new item.
pim::Date DateFromStored(const Text& text) {
    std::string bytes = text.ToUtf8();
    pim::Date date = 0;
    std::from_chars(bytes.data(), bytes.data() + bytes.size(), date);
    return date;
}

// The stored text of a task property; empty for a new task's value.
Text StoredTaskValue(pim::TaskItem& task, pim::TaskProperty property) {
    // Boolean kFalse, integer 0, date 0 and empty text all give an empty text, which Save skips.
    // Such properties therefore get no row, and loading leaves them at a new item's value.
    switch (pim::TaskPropertyType(property)) {
    case pim::ValueType::Text: {
        Text value;
        task.GetText(property, value);
        return value;
    }
    case pim::ValueType::Boolean: {
        pim::Boolean value = pim::kFalse;
        task.GetBoolean(property, value);
        return value == pim::kFalse ? Text() : IntToText(value);
    }
    case pim::ValueType::Integer: {
        std::int32_t value = 0;
        task.GetInteger(property, value);
        return value == 0 ? Text() : IntToText(value);
    }
    case pim::ValueType::Date:
    case pim::ValueType::DateTime: {
        pim::Date value = 0;
        task.GetDate(property, value);
        return value == 0 ? Text() : DateToStored(value);
    }
    }
    return Text();
}

void LoadTaskValue(pim::TaskItem& task, pim::TaskProperty property, const Text& stored) {
    switch (pim::TaskPropertyType(property)) {
    case pim::ValueType::Text:
        task.SetText(property, stored);
        break;
    case pim::ValueType::Boolean:
        // The decimal text read back is cast directly to pim::Boolean, the reverse of how
        // StoredTaskValue writes it.
        task.SetBoolean(property, static_cast<pim::Boolean>(TextToInt(stored)));
        break;
    case pim::ValueType::Integer:
        task.SetInteger(property, TextToInt(stored));
        break;
    case pim::ValueType::Date:
    case pim::ValueType::DateTime:
        task.SetDate(property, DateFromStored(stored));
        break;
    }
}

// Save writes property numbers 0 to this count minus 1, and ItemFromOid skips stored numbers
// outside that range.
int PropertyCount(OutlookKind kind) {
    return kind == OutlookKind::Task ? pim::kTaskPropertyCount : pim::kContactPropertyCount;
}

// Kind is stored as this decimal text, and ItemFromOid compares the text it reads back against it.
Text KindText(OutlookKind kind) { return IntToText(static_cast<std::int32_t>(kind)); }

}  // namespace

OutlookItem::OutlookItem(OutlookKind kind) : kind_(kind) {}

bool OutlookStore::Open(const Text& devicePath) {
    // Tasks and contacts are personal: the file is its owner's alone.
    std::filesystem::path host = ToHostPath(devicePath);
    std::error_code error;
    // The owner-only file is created only when none exists; an existing file keeps its
    // permissions.
    if (!std::filesystem::exists(host, error)) CreateOwnerOnlyFile(host);
    if (!connection_.Open(devicePath, Text(), 5000, false)) return false;
    // The schema statements run in order, and the first one that fails makes Open fail.
    for (const char16_t* statement : kSchema) {
        Query query(&connection_);
        if (!query.Execute(statement)) return false;
    }
    return true;
}

std::unique_ptr<OutlookItem> OutlookStore::CreateItem(OutlookKind kind) const {
    return std::make_unique<OutlookItem>(kind);
}

std::unique_ptr<OutlookItem> OutlookStore::ItemFromOid(OutlookKind kind, std::int32_t oid) {
    BoundStatement find(&connection_, u"SELECT Kind FROM Items WHERE Oid = ?");
    bool failed = false;
    auto rows = find.ReadRows({IntToText(oid)}, &failed);
    // An oid that belongs to the other kind, or that does not exist, gives null just as a failed
    // read does.
    if (failed || rows.empty() || rows[0][0] != KindText(kind)) return nullptr;
    auto item = std::make_unique<OutlookItem>(kind);
    item->oid_ = oid;
    BoundStatement values(&connection_, u"SELECT Property, Value FROM ItemValues WHERE Oid = ?");
    for (const std::vector<Text>& row : values.ReadRows({IntToText(oid)}, &failed)) {
        int property = TextToInt(row[0]);
        if (property < 0 || property >= PropertyCount(kind)) continue;
        if (kind == OutlookKind::Task) LoadTaskValue(item->task_, static_cast<pim::TaskProperty>(property), row[1]);
        else item->contact_.SetText(static_cast<pim::ContactProperty>(property), row[1]);
    }
    // Values read before a failure are discarded with the item.
    if (failed) return nullptr;
    return item;
}

bool OutlookStore::Save(OutlookItem& item) {
    Query transaction(&connection_);
    if (!transaction.BeginTransaction(u"")) return false;
    auto written = [&]() {
        std::int32_t oid = item.oid_;
        // A new item (oid 0) first gets its Items row, and its oid is read back through
        // last_insert_rowid on the same connection.
        if (oid == 0) {
            BoundStatement insert(&connection_, u"INSERT INTO Items(Kind) VALUES(?)");
            if (!insert.Run(std::vector<Text>{KindText(item.kind_)})) return false;
            BoundStatement last(&connection_, u"SELECT last_insert_rowid()");
            auto rows = last.ReadRows({});
            if (rows.empty()) return false;
            oid = TextToInt(rows[0][0]);
        }
        // All stored values are deleted and only the non-empty ones are inserted again, so a
        // property reset to a new item's value loses its row.
        BoundStatement clear(&connection_, u"DELETE FROM ItemValues WHERE Oid = ?");
        if (!clear.Run(std::vector<Text>{IntToText(oid)})) return false;
        BoundStatement insert(&connection_, u"INSERT INTO ItemValues(Oid, Property, Value) VALUES(?, ?, ?)");
        for (int property = 0; property < PropertyCount(item.kind_); ++property) {
            Text value;
            if (item.kind_ == OutlookKind::Task) {
                value = StoredTaskValue(item.task_, static_cast<pim::TaskProperty>(property));
            } else {
                item.contact_.GetText(static_cast<pim::ContactProperty>(property), value);
            }
            if (value.IsEmpty()) continue;
            if (!insert.Run(std::vector<Text>{IntToText(oid), IntToText(property), value})) return false;
        }
        // The item takes its new oid only after every write has succeeded.
        item.oid_ = oid;
        return true;
    };
    // On any failed step the transaction is rolled back and the item keeps the oid it had before.
    const std::int32_t oldOid = item.oid_;
    if (!written()) {
        item.oid_ = oldOid;
        transaction.RollbackTransaction(u"");
        return false;
    }
    return transaction.CommitTransaction(u"");
}

bool OutlookStore::Delete(OutlookItem& item) {
    if (item.oid_ == 0) return false;
    Query transaction(&connection_);
    if (!transaction.BeginTransaction(u"")) return false;
    BoundStatement values(&connection_, u"DELETE FROM ItemValues WHERE Oid = ?");
    BoundStatement items(&connection_, u"DELETE FROM Items WHERE Oid = ?");
    std::vector<Text> oid{IntToText(item.oid_)};
    // ChangedRows must be exactly 1; when no Items row has this oid, both deletes are rolled back
    // and the item keeps its oid.
    if (!values.Run(oid) || !items.Run(oid) || items.ChangedRows() != 1) {
        transaction.RollbackTransaction(u"");
        return false;
    }
    if (!transaction.CommitTransaction(u"")) return false;
    // The oid is cleared only after the commit has succeeded.
    item.oid_ = 0;
    return true;
}

std::optional<std::vector<std::int32_t>> OutlookStore::Oids(OutlookKind kind) {
    BoundStatement select(&connection_, u"SELECT Oid FROM Items WHERE Kind = ? ORDER BY Oid");
    bool failed = false;
    auto rows = select.ReadRows({KindText(kind)}, &failed);
    // nullopt separates a failed read from a kind that has no items.
    if (failed) return std::nullopt;
    std::vector<std::int32_t> oids;
    for (const std::vector<Text>& row : rows) oids.push_back(TextToInt(row[0]));
    return oids;
}

std::optional<std::vector<std::int32_t>> OutlookStore::Restrict(OutlookKind kind, const Text& filter,
                                                                Text* refusal) {
    // The filter is read before the store is touched, so an unreadable filter returns nullopt with
    // its refusal and no rows are read.
    std::optional<OutlookFilter> restriction = kind == OutlookKind::Task ? OutlookFilter::ForTasks(filter, refusal)
                                                                         : OutlookFilter::ForContacts(filter, refusal);
    if (!restriction) return std::nullopt;
    std::optional<std::vector<std::int32_t>> all = Oids(kind);
    if (!all) return std::nullopt;
    std::vector<std::int32_t> matching;
    for (std::int32_t oid : *all) {
        // Each item is loaded in full and tested in memory. An item that fails to load is left out
        // silently, and the result keeps the ascending oid order of Oids.
        std::unique_ptr<OutlookItem> item = ItemFromOid(kind, oid);
        if (!item) continue;
        bool matches = kind == OutlookKind::Task ? restriction->Matches(item->Task())
                                                 : restriction->Matches(item->Contact());
        if (matches) matching.push_back(oid);
    }
    return matching;
}

}  // namespace wc
