// The task and contact actions over the device's item store: create (440,
// 315), query (436, 311), read (437, 312), write (438, 313) and delete
// (439, 314). The two kinds are twins: one routine each, told apart by a
// row of their differences (item kind, property access, error codes and
// nouns, how a condition's value enters the filter). Each action opens its
// own session of the store and closes it when it returns.
#include <cstdint>
#include <optional>

#include "actions/action_families.h"
#include "foundation/char_codes.h"
#include "foundation/date_time_patterns.h"
#include "foundation/date_time_texts.h"
#include "foundation/numbers.h"
#include "foundation/pim_property_maps.h"
#include "foundation/text_fields.h"
#include "interpreter/action_call_reader.h"
#include "navigation/outlook_store.h"

namespace wc {

namespace {

// Separates the items of a list piece, while kPartSeparator separates the parts inside one item. A
// property list therefore reads name U+0005 value U+0004 name U+0005 value.
constexpr char16_t kItemSeparator = u'\x0004';
constexpr char16_t kPartSeparator = u'\x0005';
// Query modes that build the filter from the conditions. Any other mode uses the filter text as
// given.
constexpr int kJoinWithAnd = 2;
constexpr int kJoinWithOr = 3;

using PropertyReader = int (*)(OutlookItem& item, const Text& name, Text& value);
using PropertyWriter = int (*)(OutlookItem& item, const Text& name, const Text& value);
using ConditionValue = Text (*)(const Text& name, const Text& value);

// What tells the task actions from the contact actions.
struct OutlookFamily {
    // The kind handed to the store, which picks the kind of item it creates, lists, restricts and
    // fetches.
    OutlookKind kind;
    const char16_t* noun;   // "task", "contact"
    int createFailure;      // a new item not created, not written or not saved
    int writeFailure;       // an item not written, not saved or not deleted
    // Reads or writes one named property. Each returns nonzero on success and 0 on failure, which
    // the callers turn into the family's error.
    PropertyReader read;
    PropertyWriter write;
    // Turns a condition's value into filter text. The contacts quote every value, while the tasks
    // choose by the property's type.
    ConditionValue conditionValue;
};

// These four wrappers give the task and contact property functions one signature over OutlookItem,
// so a family can hold them as plain function pointers. Each one works on the item's task or
// contact view.
int ReadTaskProperty(OutlookItem& item, const Text& name, Text& value) {
    return GetTaskProperty(item.Task(), name, value);
}
int WriteTaskProperty(OutlookItem& item, const Text& name, const Text& value) {
    return SetTaskProperty(item.Task(), name, value);
}
int ReadContactProperty(OutlookItem& item, const Text& name, Text& value) {
    return GetContactProperty(item.Contact(), name, value);
}
int WriteContactProperty(OutlookItem& item, const Text& name, const Text& value) {
    return SetContactProperty(item.Contact(), name, value);
}

// A value between double quotes; a double quote inside is written twice, so
// no value ends its quotes early and adds conditions of its own.
Text Quoted(const Text& value) {
    // Example: the value a"b becomes "a""b", which the filter reads as the single value a"b.
    Text escaped = value;
    escaped.Replace(u"\"", u"\"\"");
    return u"\"" + escaped + u"\"";
}

// True only for an optional sign followed by at least one digit. +12 and -7 pass, while an empty
// value, a lone - and 1.5 fail, so a sign alone is not taken for a number.
bool IsBareNumber(const Text& value) {
    int start = !value.IsEmpty() && (value[0] == u'-' || value[0] == u'+') ? 1 : 0;
    if (start >= value.GetLength()) return false;
    for (int i = start; i < value.GetLength(); ++i)
        if (!IsDigitUnit(value[i])) return false;
    return true;
}

// Task conditions: dates in the short date format, numbers and flags bare,
// everything else quoted. A number or flag value that is not one is quoted
// too, so it stays one value (which the store then refuses).
Text TaskConditionValue(const Text& name, const Text& value) {
    // A property without a known type is quoted like text.
    std::optional<pim::ValueType> type = TaskPropertyValueType(name);
    if (!type) return Quoted(value);
    switch (*type) {
    case pim::ValueType::Date:
        // A date value arrives as YYYYMMDD and enters the filter in the device's short date form,
        // quoted.
        return Quoted(DateToLocaleShortText(value));
    case pim::ValueType::DateTime:
        // A date-time value is split after eight characters. The first eight are the date,
        // converted as above. The rest is the time, formatted as HH:MM and joined to the date by a
        // space, all inside one pair of quotes.
        return Quoted(DateToLocaleShortText(value.Left(8)) + u" " + FormatTime(value.Mid(8), u"HH:MM"));
    case pim::ValueType::Integer:
    case pim::ValueType::Boolean:
        // A value stays bare only when it is a run of digits with an optional sign, or True or
        // False in any case. For example, 5 and true stay bare, while yes and 1.5 are quoted.
        if (IsBareNumber(value) || value.EqualsNoCase(u"True") || value.EqualsNoCase(u"False")) return value;
        return Quoted(value);
    case pim::ValueType::Text:
        break;
    }
    return Quoted(value);
}

// Contact conditions quote every value, whatever the property.
Text ContactConditionValue(const Text&, const Text& value) { return Quoted(value); }

// The task family fails a create with -1613, and a write, save or delete with -1612; the contacts
// below use -1609 and -1611. The template actions take one of these two objects as a parameter, so
// each action number gets its own instantiation.
constexpr OutlookFamily kTasks{OutlookKind::Task,  u"task",         -1613, -1612,
                               ReadTaskProperty,   WriteTaskProperty, TaskConditionValue};
constexpr OutlookFamily kContacts{OutlookKind::Contact, u"contact",            -1609, -1611,
                                  ReadContactProperty,  WriteContactProperty, ContactConditionValue};

// Opens the session: the store stands in for the application object, the
// one step of the device's three that can fail here.
bool OpenSession(ActionCallReader& action, OutlookStore& store, const char16_t* applicationObjectId) {
    if (store.Open()) return true;
    // A store that fails to open is reported with -1601 and the caller's id. Each action passes
    // its own id, so the failing site can be told apart.
    action.Fail(-1601, u"Failed to get the Pocket Outlook application object!", applicationObjectId);
    return false;
}

// The items of a list piece, each split into its parts (missing ones "");
// empty items are skipped.
std::vector<std::vector<Text>> ListItems(const Text& piece, int parts) {
    std::vector<std::vector<Text>> items;
    // The piece splits into one more field than it has item separators. For example, a U+0004
    // U+0004 b gives three fields, and the empty middle one is skipped. An empty piece gives one
    // empty field and so no items.
    for (int n = 0, count = CountOccurrences(piece, Text(kItemSeparator)) + 1; n < count; ++n) {
        Text item = GetFieldByChar(piece, n, kItemSeparator);
        if (item.IsEmpty()) continue;
        std::vector<Text>& split = items.emplace_back();
        // Each item gets exactly parts entries, so callers can index parts[0] to parts[parts - 1]
        // without checking.
        for (int i = 0; i < parts; ++i) split.push_back(GetFieldByChar(item, i, kPartSeparator));
    }
    return items;
}

// Writes each (name, value) of the list; false with the failure reported.
bool WriteProperties(ActionCallReader& action, const OutlookFamily& family, OutlookItem& item, const Text& list,
                     int failureCode, const char16_t* errorId) {
    for (const std::vector<Text>& parts : ListItems(list, 2)) {
        // Names and values are evaluated one item at a time, in the order they are written.
        Text name = action.EvaluateText(parts[0]);
        Text value = action.EvaluateText(parts[1]);
        // The first property that fails stops the loop. The properties before it are already
        // written into the item, but every caller returns without saving, so nothing reaches the
        // store.
        if (!family.write(item, name, value)) {
            action.Fail(failureCode, u"Failed to set property \"" + name + u"\"!", errorId);
            return false;
        }
    }
    return true;
}

// 440, 315
template <const OutlookFamily& Family>
int CreateItemAction(ActionCallReader& action) {
    // Both pieces are read before the store is opened.
    Text target = action.NextPiece();
    Text list = action.NextPiece();
    OutlookStore store;
    if (!OpenSession(action, store, u"1.1014")) return 0;
    // The new item lives only in this action until Save succeeds, so a failure while writing
    // leaves nothing in the store.
    std::unique_ptr<OutlookItem> item = store.CreateItem(Family.kind);
    if (!WriteProperties(action, Family, *item, list, Family.createFailure, u"1.1017")) return 0;
    if (!store.Save(*item)) {
        action.Fail(Family.createFailure, u"Failed to save " + Text(Family.noun) + u"!", u"1.1018");
        return 0;
    }
    // The OID is assigned only after the save succeeds, and the reference receives it as a number.
    action.Assign(target, IntToText(item->Oid()), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// The filter of a query: the conditions joined in modes 2 and 3, else the
// project's own filter text.
Text QueryFilter(ActionCallReader& action, const OutlookFamily& family, int mode, const Text& filter,
                 const Text& conditions) {
    // Outside modes 2 and 3 the project's filter is returned untouched and the conditions are
    // ignored. In those two modes the filter text is ignored instead.
    if (mode != kJoinWithAnd && mode != kJoinWithOr) return filter;
    Text joined;
    for (const std::vector<Text>& parts : ListItems(conditions, 3)) {
        Text name = action.EvaluateText(parts[0]);
        Text op = action.EvaluateText(parts[1]);
        Text value = action.EvaluateText(parts[2]);
        // An item without a name or an operator is skipped before any joiner is added, so joiners
        // fall only between conditions that are kept. If every item is skipped, the result is
        // empty, and the query then treats it as no filter at all.
        if (name.IsEmpty() || op.IsEmpty()) continue;
        if (!joined.IsEmpty()) joined += mode == kJoinWithAnd ? u" And " : u" Or ";
        // Example: in mode 3, contact conditions LastName = x and FirstName <> y give
        // [LastName]="x" Or [FirstName]<>"y". The operator is inserted as written, with no spaces
        // added around it.
        joined += u"[" + name + u"]" + op + family.conditionValue(name, value);
    }
    return joined;
}

// 436, 311
template <const OutlookFamily& Family>
int QueryItemsAction(ActionCallReader& action) {
    int mode = action.NextInt();
    Text filter = action.NextText();
    Text conditions = action.NextPiece();
    action.NextText();   // pieces 4 and 5 are read and have no effect
    action.NextInt();
    Text listTarget = action.NextPiece();
    Text countTarget = action.NextPiece();
    // The separator's <n> codes are decoded, and an empty result becomes a carriage return, so the
    // OIDs in the list never run together.
    Text separator = DecodeCharCodes(action.NextText());
    if (separator.IsEmpty()) separator = u"\r";
    // The filter is built before the store is opened, so condition values are evaluated even when
    // opening fails.
    filter = QueryFilter(action, Family, mode, filter, conditions);

    OutlookStore store;
    if (!OpenSession(action, store, u"1.988")) return 0;
    // A folder whose items cannot be listed counts as empty.
    std::vector<std::int32_t> oids = store.Oids(Family.kind).value_or(std::vector<std::int32_t>());
    // Only a non-empty filter narrows the list. An empty one, including one built from conditions
    // that were all skipped, keeps every OID of the kind.
    if (!filter.IsEmpty()) {
        Text refusal;
        std::optional<std::vector<std::int32_t>> matching = store.Restrict(Family.kind, filter, &refusal);
        // A filter the store cannot apply fails with -1603 under 1.990. When the store gave a
        // reason, it follows the message after a CRLF.
        if (!matching) {
            action.Fail(-1603, refusal.IsEmpty() ? Text(u"Error executing filter!")
                                                 : u"Error executing filter!\r\n" + refusal,
                        u"1.990");
            return 0;
        }
        oids = std::move(*matching);
    }
    Text list;
    // The OIDs are joined in the order the store returned them.
    for (std::int32_t oid : oids) {
        if (!list.IsEmpty()) list += separator;
        list += IntToText(oid);
    }
    action.Assign(listTarget, list, VariableStore::kText);
    // The count comes from the same vector as the list, so the two always agree.
    action.Assign(countTarget, IntToText(static_cast<std::int32_t>(oids.size())), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// Opens the session and fetches the item with the OID of the action; null
// with the failure reported.
std::unique_ptr<OutlookItem> OpenItem(ActionCallReader& action, OutlookStore& store, const OutlookFamily& family,
                                      std::int32_t oid, const char16_t* sessionId, const char16_t* fetchId) {
    // Returns null both when the session fails and when the item is not found. Each case has
    // already been reported, so callers only return.
    if (!OpenSession(action, store, sessionId)) return nullptr;
    std::unique_ptr<OutlookItem> item = store.ItemFromOid(family.kind, oid);
    if (!item) {
        Text noun = family.noun;
        // The noun comes from the family, which gives, for example, Failed to retrieve task or
        // task not found!
        action.Fail(-1603, u"Failed to retrieve " + noun + u" or " + noun + u" not found!", fetchId);
    }
    return item;
}

// 437, 312
template <const OutlookFamily& Family>
int GetItemAction(ActionCallReader& action) {
    std::int32_t oid = action.NextInt();
    Text list = action.NextPiece();
    OutlookStore store;
    std::unique_ptr<OutlookItem> item = OpenItem(action, store, Family, oid, u"1.995", u"1.997");
    if (!item) return 0;
    // Each value is assigned as soon as it is read. When a later name fails, the references before
    // it have already been written.
    for (const std::vector<Text>& parts : ListItems(list, 2)) {
        Text name = action.EvaluateText(parts[0]);
        Text value;
        if (!Family.read(*item, name, value)) {
            action.Fail(-1603, u"Failed to retrieve property \"" + name + u"\"!", u"1.998");
            return 0;
        }
        // The reference is the part as written, not evaluated, while the name is evaluated. Values
        // are stored as text whatever the property's type.
        action.Assign(parts[1], value, VariableStore::kText);
    }
    action.Succeed();
    return 0;
}

// 438, 313
template <const OutlookFamily& Family>
int SaveItemAction(ActionCallReader& action) {
    std::int32_t oid = action.NextInt();
    Text list = action.NextPiece();
    OutlookStore store;
    std::unique_ptr<OutlookItem> item = OpenItem(action, store, Family, oid, u"1.1001", u"1.1003");
    if (!item) return 0;
    // A failed write uses the family's write code, unlike a failed fetch, which gives -1603.
    if (!WriteProperties(action, Family, *item, list, Family.writeFailure, u"1.1004")) return 0;
    if (!store.Save(*item)) {
        action.Fail(Family.writeFailure, u"Failed to save " + Text(Family.noun) + u"!", u"1.1005");
        return 0;
    }
    action.Succeed();
    return 0;
}

// 439, 314
template <const OutlookFamily& Family>
int DeleteItemAction(ActionCallReader& action) {
    // Only the OID is read. The item must be fetched before it can be deleted, so a missing item
    // fails under 1.1010 rather than at the delete.
    std::int32_t oid = action.NextInt();
    OutlookStore store;
    std::unique_ptr<OutlookItem> item = OpenItem(action, store, Family, oid, u"1.1008", u"1.1010");
    if (!item) return 0;
    if (!store.Delete(*item)) {
        action.Fail(Family.writeFailure, u"Failed to delete " + Text(Family.noun) + u"!", u"1.1011");
        return 0;
    }
    action.Succeed();
    return 0;
}

// Entries are listed by action number: contacts 311 to 315, then tasks 436 to 440. Each pairs its
// number with a template instantiation for its family and four texts: title, parameters, result
// and errors.
constexpr ActionRoutineEntry kOutlookActions[] = {
    {311, QueryItemsAction<kContacts>,
     {u"Find contacts",
      u"mode (number: 2 joins the conditions with And, 3 with Or; else the filter is used) · filter (text: a "
      u"restriction such as [property] = \"value\") · conditions (as written: items by U+0004, each name, operator "
      u"and value by U+0005, each evaluated as text; an item without a name or an operator is left out) · piece 4 "
      u"(text, not used) · piece 5 (number, not used) · reference for the OID list · reference for the count · "
      u"separator (text; <n> codes decoded; empty a carriage return)",
      u"the OIDs of the contacts of the device's store that match, joined by the separator, and their number into "
      u"the references; an empty filter gives every contact; each condition becomes [name] operator value, every "
      u"value in double quotes",
      u"-1601 \"Failed to get the Pocket Outlook application object!\" 1.988 (the store cannot be opened); -1603 "
      u"\"Error executing filter!\" 1.990 (the filter is no restriction); -1603 \"Error executing "
      u"filter!\\r\\n<the reason>\" 1.990 (the filter's own reason)"}},
    {312, GetItemAction<kContacts>,
     {u"Read a contact's properties",
      u"OID (number) · properties (as written: items by U+0004, each a name, evaluated as text, and a reference for "
      u"its value, by U+0005; the 48 text properties of a contact: FirstName, MiddleName, LastName, Title, Suffix, "
      u"FileAs, CompanyName, Department, JobTitle, Email1Address to Email3Address, the telephone and fax numbers, "
      u"the Home, Business and Other address parts, Body and the others; names in any case)",
      u"each property's value as text into its reference, in order",
      u"-1601 \"Failed to get the Pocket Outlook application object!\" 1.995; -1603 \"Failed to retrieve contact "
      u"or contact not found!\" 1.997; -1603 \"Failed to retrieve property \"<name>\"!\" 1.998 (an unknown name, "
      u"the references before it keep their new values)"}},
    {313, SaveItemAction<kContacts>,
     {u"Save a contact's properties",
      u"OID (number) · properties (as written: items by U+0004, each name and value by U+0005, both evaluated as "
      u"text; the 48 text properties of a contact: FirstName, MiddleName, LastName, Title, Suffix, FileAs, "
      u"CompanyName, Department, JobTitle, Email1Address to Email3Address, the telephone and fax numbers, the Home, "
      u"Business and Other address parts, Body and the others; names in any case)",
      u"writes the properties into the contact and saves it in the device's store (texts cut to 1023 characters, "
      u"Body to 61440)",
      u"-1601 \"Failed to get the Pocket Outlook application object!\" 1.1001; -1603 \"Failed to retrieve contact "
      u"or contact not found!\" 1.1003; -1611 \"Failed to set property \"<name>\"!\" 1.1004 (an unknown name, a "
      u"read-only one given a new value, or a value refused, and nothing is saved); -1611 \"Failed to save "
      u"contact!\" 1.1005"}},
    {314, DeleteItemAction<kContacts>,
     {u"Delete a contact",
      u"OID (number)",
      u"deletes the contact from the device's store",
      u"-1601 \"Failed to get the Pocket Outlook application object!\" 1.1008; -1603 \"Failed to retrieve contact "
      u"or contact not found!\" 1.1010; -1611 \"Failed to delete contact!\" 1.1011"}},
    {315, CreateItemAction<kContacts>,
     {u"Create a contact",
      u"reference for the new OID · properties (as written: items by U+0004, each name and value by U+0005, both "
      u"evaluated as text; the 48 text properties of a contact: FirstName, MiddleName, LastName, Title, Suffix, "
      u"FileAs, CompanyName, Department, JobTitle, Email1Address to Email3Address, the telephone and fax numbers, "
      u"the Home, Business and Other address parts, Body and the others; names in any case)",
      u"a new contact with the properties, saved in the device's store (texts cut to 1023 characters, Body to "
      u"61440); its OID into the reference",
      u"-1601 \"Failed to get the Pocket Outlook application object!\" 1.1014; -1609 \"Failed to set property "
      u"\"<name>\"!\" 1.1017 (an unknown name, a read-only one given a new value, or a value refused, and nothing "
      u"is saved); -1609 \"Failed to save contact!\" 1.1018"}},
    {436, QueryItemsAction<kTasks>,
     {u"Find tasks",
      u"mode (number: 2 joins the conditions with And, 3 with Or; else the filter is used) · filter (text: a "
      u"restriction such as [property] = \"value\") · conditions (as written: items by U+0004, each name, operator "
      u"and value by U+0005, each evaluated as text; an item without a name or an operator is left out) · piece 4 "
      u"(text, not used) · piece 5 (number, not used) · reference for the OID list · reference for the count · "
      u"separator (text; <n> codes decoded; empty a carriage return)",
      u"the OIDs of the tasks of the device's store that match, joined by the separator, and their number into the "
      u"references; an empty filter gives every task; each condition becomes [name] operator value, the value by "
      u"its property: dates in the device's short date form and ReminderTime with HH:MM, in double quotes; numbers "
      u"and flags bare; anything else in double quotes",
      u"-1601 \"Failed to get the Pocket Outlook application object!\" 1.988 (the store cannot be opened); -1603 "
      u"\"Error executing filter!\" 1.990 (the filter is no restriction); -1603 \"Error executing "
      u"filter!\\r\\n<the reason>\" 1.990 (the filter's own reason)"}},
    {437, GetItemAction<kTasks>,
     {u"Read a task's properties",
      u"OID (number) · properties (as written: items by U+0004, each a name, evaluated as text, and a reference for "
      u"its value, by U+0005; the task properties: Subject, Categories, Body, ReminderSoundFile, StartDate and "
      u"DueDate (YYYYMMDD), ReminderTime (YYYYMMDDHHMMSS), Importance, Sensitivity, ReminderOptions, Complete, "
      u"ReminderSet and TeamTask (1 or 0, true and yes also set them), DateCompleted and IsRecurring (read only); "
      u"names in any case)",
      u"each property's value as text into its reference, in order (dates YYYYMMDD, ReminderTime YYYYMMDDHHMMSS, "
      u"flags 1 or 0)",
      u"-1601 \"Failed to get the Pocket Outlook application object!\" 1.995; -1603 \"Failed to retrieve task or "
      u"task not found!\" 1.997; -1603 \"Failed to retrieve property \"<name>\"!\" 1.998 (an unknown name, the "
      u"references before it keep their new values)"}},
    {438, SaveItemAction<kTasks>,
     {u"Save a task's properties",
      u"OID (number) · properties (as written: items by U+0004, each name and value by U+0005, both evaluated as "
      u"text; the task properties: Subject, Categories, Body, ReminderSoundFile, StartDate and DueDate (YYYYMMDD), "
      u"ReminderTime (YYYYMMDDHHMMSS), Importance, Sensitivity, ReminderOptions, Complete, ReminderSet and TeamTask "
      u"(1 or 0, true and yes also set them), DateCompleted and IsRecurring (read only); names in any case)",
      u"writes the properties into the task and saves it in the device's store",
      u"-1601 \"Failed to get the Pocket Outlook application object!\" 1.1001; -1603 \"Failed to retrieve task or "
      u"task not found!\" 1.1003; -1612 \"Failed to set property \"<name>\"!\" 1.1004 (an unknown name, a "
      u"read-only one given a new value, or a value refused, and nothing is saved); -1612 \"Failed to save "
      u"task!\" 1.1005"}},
    {439, DeleteItemAction<kTasks>,
     {u"Delete a task",
      u"OID (number)",
      u"deletes the task from the device's store",
      u"-1601 \"Failed to get the Pocket Outlook application object!\" 1.1008; -1603 \"Failed to retrieve task or "
      u"task not found!\" 1.1010; -1612 \"Failed to delete task!\" 1.1011"}},
    {440, CreateItemAction<kTasks>,
     {u"Create a task",
      u"reference for the new OID · properties (as written: items by U+0004, each name and value by U+0005, both "
      u"evaluated as text; the task properties: Subject, Categories, Body, ReminderSoundFile, StartDate and DueDate "
      u"(YYYYMMDD), ReminderTime (YYYYMMDDHHMMSS), Importance, Sensitivity, ReminderOptions, Complete, ReminderSet "
      u"and TeamTask (1 or 0, true and yes also set them), DateCompleted and IsRecurring (read only); names in any "
      u"case)",
      u"a new task with the properties, saved in the device's store; its OID into the reference",
      u"-1601 \"Failed to get the Pocket Outlook application object!\" 1.1014; -1613 \"Failed to set property "
      u"\"<name>\"!\" 1.1017 (an unknown name, a read-only one given a new value, or a value refused, and nothing "
      u"is saved); -1613 \"Failed to save task!\" 1.1018"}},
};

}  // namespace

// Registers the ten entries of the table together as one action family.
void RegisterOutlookActions() { RegisterActionFamily(kOutlookActions); }

}  // namespace wc
