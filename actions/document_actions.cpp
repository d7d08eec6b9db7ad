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
    int action;
    int code;
    const char16_t* id;
};

constexpr FailureId kFailureIds[] = {
    {271, -1002, u"1.894"}, {271, -1003, u"1.895"}, {272, -1002, u"1.897"}, {273, -1002, u"1.899"},
    {273, -1004, u"1.900"}, {274, -1002, u"1.902"}, {275, -1002, u"1.904"}, {276, -1002, u"1.906"},
    {277, -1002, u"1.908"}, {277, -1003, u"1.909"}, {278, -1002, u"1.911"}, {533, -2001, u"1.2031"},
    {533, -2002, u"1.2032"}, {534, -2001, u"1.2033"}, {534, -2003, u"1.2034"}, {535, -2001, u"1.2035"},
    {535, -2003, u"1.2036"}, {535, -2004, u"1.2037"}, {536, -2001, u"1.2038"}, {536, -2005, u"1.2039"},
};

Text FailureIdOf(int action, int code) {
    for (const FailureId& failure : kFailureIds) {
        if (failure.action == action && failure.code == code) return Text(failure.id);
    }
    return Text();
}

int Flag(ActionCallReader& action) { return action.NextInt() == 1; }

// Stores the results, or records the failure and stores nothing.
int Deliver(ActionCallReader& action, int number, const DocumentValue& value, const Text& textTarget,
            std::uint8_t textFlag, const Text& numberTarget = Text()) {
    if (value.code != 0) {
        action.Fail(value.code, value.message, FailureIdOf(number, value.code));
        return 0;
    }
    action.Assign(textTarget, value.text, textFlag);
    action.Assign(numberTarget, IntText(value.number), VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

// A JSON value is stored as a number when it is a number or a boolean.
std::uint8_t JsonStoreFlag(const DocumentValue& value) {
    return value.number == 2 || value.number == 5 ? VariableStore::kNumeric : VariableStore::kText;
}

int FindElement(ActionCallReader& action, int number, XmlRootKind root) {
    Text xml = action.NextText();
    Text name = action.NextText();
    int occurrence = action.NextInt();
    bool cutPrefix = Flag(action);
    bool deep = Flag(action);
    Text target = action.NextPiece();
    int form = action.NextInt();
    return Deliver(action, number, FindXmlElementValue(xml, root, name, occurrence, cutPrefix, deep, form), target,
                   VariableStore::kText);
}

int ChildNames(ActionCallReader& action, int number, XmlRootKind root) {
    Text xml = action.NextText();
    bool cutPrefix = Flag(action);
    Text names = action.NextPiece();
    Text count = action.NextPiece();
    Text separator = ListSeparator(action.NextText());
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
    return Deliver(action, 273, XmlRootAttribute(xml, name), target, VariableStore::kText);
}

// 274: the content text of the root.
int XmlRootTextAction(ActionCallReader& action) {
    Text xml = action.NextText();
    Text target = action.NextPiece();
    return Deliver(action, 274, XmlRootText(xml), target, VariableStore::kText);
}

// 275: the names of the root's attributes and their number.
int XmlRootAttributeNamesAction(ActionCallReader& action) {
    Text xml = action.NextText();
    Text names = action.NextPiece();
    Text count = action.NextPiece();
    Text separator = ListSeparator(action.NextText());
    return Deliver(action, 275, XmlRootAttributeNames(xml, separator), names, VariableStore::kText, count);
}

// 276: the root's name.
int XmlRootNameAction(ActionCallReader& action) {
    Text xml = action.NextText();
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
    bool nested = Flag(action);
    Text target = action.NextPiece();
    Text type = action.NextPiece();
    DocumentValue value = JsonMemberValue(json, name, nested);
    return Deliver(action, 533, value, target, JsonStoreFlag(value), type);
}

// 534: the number of elements of an array.
int JsonArraySizeAction(ActionCallReader& action) {
    Text json = action.NextText();
    Text target = action.NextPiece();
    DocumentValue value = JsonArraySize(json);
    value.text = IntText(value.number);
    return Deliver(action, 534, value, target, VariableStore::kNumeric);
}

// 535: an element of an array (from 1) and its type code.
int JsonArrayElementAction(ActionCallReader& action) {
    Text json = action.NextText();
    int index = action.NextInt();
    Text target = action.NextPiece();
    Text type = action.NextPiece();
    DocumentValue value = JsonArrayElement(json, index);
    return Deliver(action, 535, value, target, JsonStoreFlag(value), type);
}

// 536: the member names of an object and their number.
int JsonObjectNamesAction(ActionCallReader& action) {
    Text json = action.NextText();
    Text names = action.NextPiece();
    Text count = action.NextPiece();
    Text separator = ListSeparator(action.NextText());
    return Deliver(action, 536, JsonObjectNames(json, separator), names, VariableStore::kText, count);
}

constexpr ActionRoutineEntry kDocumentActions[] = {
    {271, XmlFindElementAction},         {272, XmlChildNamesAction},         {273, XmlRootAttributeAction},
    {274, XmlRootTextAction},            {275, XmlRootAttributeNamesAction}, {276, XmlRootNameAction},
    {277, XmlFindFragmentElementAction}, {278, XmlFragmentNamesAction},      {533, JsonGetItemAction},
    {534, JsonArraySizeAction},          {535, JsonArrayElementAction},      {536, JsonObjectNamesAction},
};

}  // namespace

void RegisterDocumentActions() { RegisterActionFamily(kDocumentActions); }

}  // namespace wc
