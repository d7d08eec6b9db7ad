// Values read out of XML texts (271 to 278) and JSON texts (533 to 536)
// into references. Every action parses its text anew and keeps nothing; a
// failure writes no reference and records the code with the action's own
// error id for it.
#include "actions/action_families.h"
#include "comms/documents/document_values.h"
#include "foundation/numbers.h"
#include "foundation/variable_store.h"
#include "interpreter/action_call_reader.h"

namespace wc {

namespace {

// The error id of each failure code of an action.
struct FailureId {
    // The action number the entry belongs to, as in kDocumentActions.
    int action;
    // The negative failure code that a DocumentValue carries, for example -1002 or -2001.
    int code;
    // The error id recorded with that failure; it matches the id listed in the action's help row.
    const char16_t* id;
};

// Looked up by the pair (action, code), because one code maps to different ids per action: -1002
// gives 1.894 for 271 but 1.897 for 272.
constexpr FailureId kFailureIds[] = {
    {271, -1002, u"1.894"}, {271, -1003, u"1.895"}, {272, -1002, u"1.897"}, {273, -1002, u"1.899"},
    {273, -1004, u"1.900"}, {274, -1002, u"1.902"}, {275, -1002, u"1.904"}, {276, -1002, u"1.906"},
    {277, -1002, u"1.908"}, {277, -1003, u"1.909"}, {278, -1002, u"1.911"}, {533, -2001, u"1.2031"},
    {533, -2002, u"1.2032"}, {534, -2001, u"1.2033"}, {534, -2003, u"1.2034"}, {535, -2001, u"1.2035"},
    {535, -2003, u"1.2036"}, {535, -2004, u"1.2037"}, {536, -2001, u"1.2038"}, {536, -2005, u"1.2039"},
};

Text FailureIdOf(int action, int code) {
    // A linear pass over the twenty entries in which the first match wins, so a repeated pair
    // would hide the later one.
    for (const FailureId& failure : kFailureIds) {
        if (failure.action == action && failure.code == code) return Text(failure.id);
    }
    // A pair with no entry, such as 534 with -2002, still fails, but its id is empty.
    return Text();
}

// Reads exactly one piece. Only 1 counts as set; 0, 2 or -1 all give 0.
int Flag(ActionCallReader& action) { return action.NextInt() == 1; }

// Stores the results, or records the failure and stores nothing.
int Deliver(ActionCallReader& action, int number, const DocumentValue& value, const Text& textTarget,
            std::uint8_t textFlag, const Text& numberTarget = Text()) {
    // Any nonzero code is a failure. Fail then records the code, the parser's message and the
    // looked-up id, and neither reference is written.
    if (value.code != 0) {
        action.Fail(value.code, value.message, FailureIdOf(number, value.code));
        // Returns 0 even on failure, so callers learn of the failure only through Fail.
        return 0;
    }
    // The flag comes from the caller: kText for the XML actions, JsonStoreFlag's choice for 533
    // and 535, and kNumeric for 534.
    action.Assign(textTarget, value.text, textFlag);
    // For 533 and 535 this stores the type code, for example 4 for an array. Callers with no count
    // leave numberTarget as the default empty Text.
    action.Assign(numberTarget, IntText(value.number), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// A JSON value is stored as a number when it is a number or a boolean.
std::uint8_t JsonStoreFlag(const DocumentValue& value) {
    // Here value.number holds the type code from the 533 row (1 string to 6 null), not a count.
    // Only 2 and 5 are stored as numbers.
    return value.number == 2 || value.number == 5 ? VariableStore::kNumeric : VariableStore::kText;
}

// Shared by 271 and 277, which differ only in the root kind. The pieces are read in a fixed order
// that must match the help row.
int FindElement(ActionCallReader& action, int number, XmlRootKind root) {
    Text xml = action.NextText();
    Text name = action.NextText();
    // Occurrence 1 asks for the first match.
    int occurrence = action.NextInt();
    bool cutPrefix = Flag(action);
    bool deep = Flag(action);
    // Taken with NextPiece rather than NextText, because it names the variable to fill instead of
    // giving a value.
    Text target = action.NextPiece();
    // Passed through unchanged: 2 asks for the content text, any other value for the element's
    // XML.
    int form = action.NextInt();
    // The result is always stored as text, even when the content is all digits.
    return Deliver(action, number, FindXmlElementValue(xml, root, name, occurrence, cutPrefix, deep, form), target,
                   VariableStore::kText);
}

// Shared by 272 and 278. The root kind decides whether the document root's children or the
// fragment's top-level elements are listed.
int ChildNames(ActionCallReader& action, int number, XmlRootKind root) {
    Text xml = action.NextText();
    bool cutPrefix = Flag(action);
    Text names = action.NextPiece();
    Text count = action.NextPiece();
    // ListSeparator turns the piece into the joining text; per the help rows, an empty piece
    // becomes a carriage return.
    Text separator = ListSeparator(action.NextText());
    // The names are stored as text; their count goes as a number through Deliver's second target.
    return Deliver(action, number, XmlChildNames(xml, root, cutPrefix, separator), names, VariableStore::kText, count);
}

// 271: an element found by name, as XML or as its content text.
int XmlFindElementAction(ActionCallReader& action) { return FindElement(action, 271, XmlRootKind::Document); }

// 272: the names of the root's children and their number.
int XmlChildNamesAction(ActionCallReader& action) { return ChildNames(action, 272, XmlRootKind::Document); }

// 273: the value of an attribute of the root.
int XmlRootAttributeAction(ActionCallReader& action) {
    Text xml = action.NextText();
    Text name = action.NextText();
    Text target = action.NextPiece();
    // -1004 for a missing attribute is listed only for 273; any other code besides -1002 fails
    // with an empty id.
    return Deliver(action, 273, XmlRootAttribute(xml, name), target, VariableStore::kText);
}

// 274: the content text of the root.
int XmlRootTextAction(ActionCallReader& action) {
    Text xml = action.NextText();
    Text target = action.NextPiece();
    // Only -1002 has an id for 274, so any other failure code is recorded with an empty id.
    return Deliver(action, 274, XmlRootText(xml), target, VariableStore::kText);
}

// 275: the names of the root's attributes and their number.
int XmlRootAttributeNamesAction(ActionCallReader& action) {
    Text xml = action.NextText();
    Text names = action.NextPiece();
    Text count = action.NextPiece();
    Text separator = ListSeparator(action.NextText());
    // The separator works as in 272, and the count goes to the second reference.
    return Deliver(action, 275, XmlRootAttributeNames(xml, separator), names, VariableStore::kText, count);
}

// 276: the root's name.
int XmlRootNameAction(ActionCallReader& action) {
    Text xml = action.NextText();
    // Only a piece equal to 1 cuts the prefix.
    bool cutPrefix = Flag(action);
    Text target = action.NextPiece();
    return Deliver(action, 276, XmlRootName(xml, cutPrefix), target, VariableStore::kText);
}

// 277: as 271 in a fragment of several top-level elements.
int XmlFindFragmentElementAction(ActionCallReader& action) { return FindElement(action, 277, XmlRootKind::RecordRoot); }

// 278: the names of a fragment's top-level elements and their number.
int XmlFragmentNamesAction(ActionCallReader& action) { return ChildNames(action, 278, XmlRootKind::RecordRoot); }

// 533: a member's value and its type code.
int JsonGetItemAction(ActionCallReader& action) {
    Text json = action.NextText();
    Text name = action.NextText();
    // With 0, the search is not extended into nested objects.
    bool nested = Flag(action);
    Text target = action.NextPiece();
    // This reference receives the type code through Deliver's number target.
    Text type = action.NextPiece();
    // Kept in a local because Deliver needs it twice: once for the store flag and once for the
    // values.
    DocumentValue value = JsonMemberValue(json, name, nested);
    return Deliver(action, 533, value, target, JsonStoreFlag(value), type);
}

// 534: the number of elements of an array.
int JsonArraySizeAction(ActionCallReader& action) {
    Text json = action.NextText();
    Text target = action.NextPiece();
    DocumentValue value = JsonArraySize(json);
    // JsonArraySize reports the size only in number, and Deliver stores value.text, so it is
    // copied across: three elements give number 3, which becomes text "3", stored as numeric. On
    // failure the copy is never stored.
    value.text = IntText(value.number);
    // No second target is passed, so the size lands only in the one reference.
    return Deliver(action, 534, value, target, VariableStore::kNumeric);
}

// 535: an element of an array (from 1) and its type code.
int JsonArrayElementAction(ActionCallReader& action) {
    Text json = action.NextText();
    // The index counts from 1. An index outside the array fails with -2004, whose id is 1.2037.
    int index = action.NextInt();
    Text target = action.NextPiece();
    Text type = action.NextPiece();
    // This result, like 533's, decides its store flag through JsonStoreFlag before Deliver writes
    // it.
    DocumentValue value = JsonArrayElement(json, index);
    return Deliver(action, 535, value, target, JsonStoreFlag(value), type);
}

// 536: the member names of an object and their number.
int JsonObjectNamesAction(ActionCallReader& action) {
    Text json = action.NextText();
    Text names = action.NextPiece();
    Text count = action.NextPiece();
    // The separator is handled as in 272; an empty piece joins the names with a carriage return.
    Text separator = ListSeparator(action.NextText());
    return Deliver(action, 536, JsonObjectNames(json, separator), names, VariableStore::kText, count);
}

// Each entry ties an action number to its routine and its help row. The failure ids in the rows
// must match kFailureIds.
constexpr ActionRoutineEntry kDocumentActions[] = {
    {271, XmlFindElementAction,
     {u"Find an element in an XML text",
      u"XML (text) · element name (text) · occurrence (number, 1 the first) · cut namespace prefixes (flag) "
      u"· search below the root's children too (flag) · reference · form (number: 2 the content text, else "
      u"the element's XML)",
      u"the found element into the reference, as a text",
      u"-1002 \"Error loading root element from XML structure!\" 1.894; -1003 \"Element not found!\" 1.895"}},
    {272, XmlChildNamesAction,
     {u"Read the names of an XML root's children",
      u"XML (text) · cut namespace prefixes (flag) · reference for the names · reference for the count · "
      u"separator (text; <n> codes decoded; empty a carriage return)",
      u"the names of the root's children joined by the separator, and their number",
      u"-1002 \"Error loading root element from XML structure!\" 1.897"}},
    {273, XmlRootAttributeAction,
     {u"Read an attribute of an XML root",
      u"XML (text) · attribute name (text) · reference",
      u"the value of the root's attribute into the reference",
      u"-1002 \"Error loading root element from XML structure!\" 1.899; -1004 \"Attribute not found!\" 1.900"}},
    {274, XmlRootTextAction,
     {u"Read the content text of an XML root",
      u"XML (text) · reference",
      u"the root's content text into the reference",
      u"-1002 \"Error loading root element from XML structure!\" 1.902"}},
    {275, XmlRootAttributeNamesAction,
     {u"Read the attribute names of an XML root",
      u"XML (text) · reference for the names · reference for the count · separator (as 272)",
      u"the names of the root's attributes joined by the separator, and their number",
      u"-1002 \"Error loading root element from XML structure!\" 1.904"}},
    {276, XmlRootNameAction,
     {u"Read the name of an XML root",
      u"XML (text) · cut the namespace prefix (flag) · reference",
      u"the root's name into the reference",
      u"-1002 \"Error loading root element from XML structure!\" 1.906"}},
    {277, XmlFindFragmentElementAction,
     {u"Find an element in an XML fragment",
      u"as 271, the XML being a text of several top-level elements",
      u"as 271",
      u"-1002 \"Error loading root element from XML structure!\" 1.908; -1003 \"Element not found!\" 1.909"}},
    {278, XmlFragmentNamesAction,
     {u"Read the names of an XML fragment's elements",
      u"as 272, the XML being a text of several top-level elements",
      u"the names of the top-level elements joined by the separator, and their number",
      u"-1002 \"Error loading root element from XML structure!\" 1.911"}},
    {533, JsonGetItemAction,
     {u"Read a member of a JSON object",
      u"JSON (text) · member name (text) · search nested objects too (flag) · reference for the value · "
      u"reference for the type code",
      u"the member's value (a number for type codes 2 and 5) and its type code: 1 string, 2 number, 3 "
      u"object, 4 array, 5 true (1) or false (0), 6 null",
      u"-2001 \"Error loading JSON!\\r\\n<where and why>\" 1.2031; -2002 \"Item not found!\" 1.2032"}},
    {534, JsonArraySizeAction,
     {u"Read the size of a JSON array",
      u"JSON (text) · reference",
      u"the number of elements of the top-level array into the reference",
      u"-2001 \"Error loading JSON!\\r\\n<where and why>\" 1.2033; -2003 \"JSON is not an array!\" 1.2034"}},
    {535, JsonArrayElementAction,
     {u"Read an element of a JSON array",
      u"JSON (text) · index (number, 1 the first) · reference for the value · reference for the type code",
      u"the element's value and type code (as 533)",
      u"-2001 \"Error loading JSON!\\r\\n<where and why>\" 1.2035; -2003 \"JSON is not an array!\" 1.2036; "
      u"-2004 \"Index out of bounds!\" 1.2037"}},
    {536, JsonObjectNamesAction,
     {u"Read the member names of a JSON object",
      u"JSON (text) · reference for the names · reference for the count · separator (as 272)",
      u"the member names of the top-level object joined by the separator, and their number",
      u"-2001 \"Error loading JSON!\\r\\n<where and why>\" 1.2038; -2005 \"JSON is not an object!\" 1.2039"}},
};

}  // namespace

// Registers all twelve document actions, 271 to 278 and 533 to 536, from the one table.
void RegisterDocumentActions() { RegisterActionFamily(kDocumentActions); }

}  // namespace wc
