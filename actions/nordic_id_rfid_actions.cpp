// The Nordic ID RFID reader's actions 338 to 347 over the one binding of
// the device library the application state holds: open and close an
// interface, typed settings, commands, the tag type, the tag list,
// selecting, reading and writing a tag. The first piece of each is never
// read. A library result other than 0 is a failure whose message ends in
// that result; no reference is written then.
#include "actions/action_families.h"
#include "actions/rfid_action_pieces.h"
#include "devices/rfid/nordic_id_rfid.h"
#include "foundation/numbers.h"
#include "shell/application_of.h"

namespace wc {

namespace {

// The file name handed to Load in 338, together with the project's interface name.
constexpr char16_t kLibrary[] = u"NordicIDDLL.dll";

// A reference to the owning pointer in the application's RFID state, so 338 and 339 can replace or
// reset the binding itself, while the other actions only look through OpenBinding.
std::unique_ptr<NordicIdApi>& Binding(ActionCallReader& action) {
    return NordicIdRfidStateOf(ApplicationOf(action.Form())).NordicIdRfidApi;
}

// The binding, or null with -912 "Not connected!" and the id reported.
NordicIdApi* OpenBinding(ActionCallReader& action, const char16_t* errorId) {
    // A non-owning pointer: a later 338 or 339 destroys the object it points to, so it is used
    // only within one action.
    NordicIdApi* api = Binding(action).get();
    if (!api) action.Fail(-912, Text(u"Not connected!"), Text(errorId));
    return api;
}

// The outcome of a library call: success at 0, else the message with the
// result after it.
bool Finish(ActionCallReader& action, int result, int code, const char16_t* message, const char16_t* errorId) {
    if (result == 0) {
        action.Succeed();
        return true;
    }
    action.Fail(code, message + IntToText(result), Text(errorId));
    return false;
}

// The settings of these types read back as numbers.
bool NumericType(int type) { return type == kNordicIdDword || type == kNordicIdInt || type == kNordicIdBool; }

// 338: interface name. The binding open before goes first, so a failed
// open leaves none.
int NordicIdOpenAction(ActionCallReader& action) {
    // NextPiece advances past the unused first piece; every action here does this first, and
    // dropping the call would shift all later pieces by one.
    action.NextPiece();
    Text interfaceName = action.NextText();
    std::unique_ptr<NordicIdApi>& binding = Binding(action);
    // The previous interface is unloaded before the new object replaces it; assigning the new
    // unique_ptr then destroys the old one.
    if (binding) binding->Unload();
    binding = std::make_unique<NordicIdApi>();
    int result = binding->Load(Text(kLibrary), interfaceName);
    // On failure the pointer is cleared, so later actions see no binding and report -912 instead
    // of calling into the failed binding.
    if (result != 0) binding.reset();
    Finish(action, result, -908, u"Error initializing API!\r\n", u"1.1218");
    return 0;
}

// 339.
int NordicIdCloseAction(ActionCallReader& action) {
    action.NextPiece();
    // Closing without an open binding fails with -912 and 1.1219 and changes nothing.
    if (!OpenBinding(action, u"1.1219")) return 0;
    std::unique_ptr<NordicIdApi>& binding = Binding(action);
    // Unload runs while the object still exists; reset then destroys it, leaving the null pointer
    // that OpenBinding treats as not connected.
    binding->Unload();
    binding.reset();
    action.Succeed();
    return 0;
}

// 340: setting name, type code, value reference.
int NordicIdGetPropertyAction(ActionCallReader& action) {
    action.NextPiece();
    NordicIdApi* api = OpenBinding(action, u"1.1220");
    if (!api) return 0;
    Text name = action.NextText();
    int type = action.NextInt();
    Text reference = action.NextPiece();
    Text value;
    // Finish has already reported success by the time the value is assigned below; on failure the
    // reference keeps its old value.
    if (!Finish(action, api->GetValue(name, type, value), -1, u"Error getting property value!\r\n", u"1.1221")) {
        return 0;
    }
    // The setting type read above decides whether the value is stored as a number or as text.
    action.Assign(reference, value, NumericType(type) ? VariableStore::kNumeric : VariableStore::kText);
    return 0;
}

// 341: setting name, type code, value (a text for the numeric types, else
// arithmetic).
int NordicIdSetPropertyAction(ActionCallReader& action) {
    action.NextPiece();
    NordicIdApi* api = OpenBinding(action, u"1.1222");
    if (!api) return 0;
    Text name = action.NextText();
    int type = action.NextInt();
    Text value = NumericType(type) ? action.NextText() : action.NextArithmetic();
    Finish(action, api->SetValue(name, type, value), -1, u"Error setting property value!\r\n", u"1.1223");
    return 0;
}

// 342: command.
int NordicIdExecuteAction(ActionCallReader& action) {
    action.NextPiece();
    NordicIdApi* api = OpenBinding(action, u"1.1224");
    if (!api) return 0;
    // The command piece is read only after the binding check, so without a binding its expression
    // is never evaluated.
    Finish(action, api->Execute(action.NextText()), -1, u"Error executing command!\r\n", u"1.1225");
    return 0;
}

// 343: tag type name.
int NordicIdSelectTagTypeAction(ActionCallReader& action) {
    action.NextPiece();
    // Unlike 340 to 342, the tag type is read before the binding check, so its expression is
    // evaluated even when 343 then fails with -912.
    Text tagType = action.NextText();
    NordicIdApi* api = OpenBinding(action, u"1.1226");
    if (!api) return 0;
    Finish(action, api->SelectTagType(tagType), -915, u"Error setting tag type!\r\n", u"1.1227");
    return 0;
}

// 344: references of the first list, the second list and the count;
// separator. The library separates ids by "\r".
int NordicIdGetTagListAction(ActionCallReader& action) {
    action.NextPiece();
    Text firstReference = action.NextPiece();
    Text secondReference = action.NextPiece();
    Text countReference = action.NextPiece();
    // All four pieces, separator included, are read before the binding check, so they are
    // evaluated even when 344 fails with -912.
    Text separator = NextRfidSeparator(action);
    NordicIdApi* api = OpenBinding(action, u"1.1228");
    if (!api) return 0;
    Text first, second;
    int count = 0;
    // The library fills both lists and the count; the count comes from the library, not from the
    // number of ids in the lists.
    if (!Finish(action, api->GetTagIdList(&first, &second, count), -915, u"Error reading tags!\r\n", u"1.1229")) {
        return 0;
    }
    // The library separates ids by carriage returns; with the separator "," a list "A1\rB2"
    // becomes "A1,B2", and the second list is treated the same way.
    first.Replace(u"\r", separator.view());
    second.Replace(u"\r", separator.view());
    action.Assign(firstReference, first, VariableStore::kText);
    action.Assign(secondReference, second, VariableStore::kText);
    action.Assign(countReference, IntToText(count), VariableStore::kNumeric);
    return 0;
}

// 345: number, tag.
int NordicIdSelectTagAction(ActionCallReader& action) {
    action.NextPiece();
    // The number and the tag pass to SelectTag as read, with no range check here.
    int number = action.NextInt();
    Text tag = action.NextText();
    NordicIdApi* api = OpenBinding(action, u"1.1230");
    if (!api) return 0;
    Finish(action, api->SelectTag(number, tag), -915, u"Error selecting tag!\r\n", u"1.1231");
    return 0;
}

// 346: three numbers for the library (the third after the flag),
// character-code flag, data reference.
int NordicIdReadTagAction(ActionCallReader& action) {
    action.NextPiece();
    int first = action.NextInt();
    int second = action.NextInt();
    // The flag sits between the second and third numbers, so projects must keep this piece order.
    bool codes = NextRfidTextFlag(action);
    int third = action.NextInt();
    Text reference = action.NextPiece();
    NordicIdApi* api = OpenBinding(action, u"1.1232");
    if (!api) return 0;
    Text data;
    if (!Finish(action, api->ReadTag(first, second, third, &data), -903, u"Error reading tag!\r\n", u"1.1233")) {
        return 0;
    }
    // With the flag set, the data is stored through EncodeCharCodes, which per the help row writes
    // bytes below 32, " and < as <n>; without the flag, the library's text is stored unchanged.
    action.Assign(reference, codes ? EncodeCharCodes(data, false) : data, VariableStore::kText);
    return 0;
}

// 347: two numbers, character-code flag, data.
int NordicIdWriteTagAction(ActionCallReader& action) {
    action.NextPiece();
    int first = action.NextInt();
    int second = action.NextInt();
    bool codes = NextRfidTextFlag(action);
    Text data = action.NextText();
    NordicIdApi* api = OpenBinding(action, u"1.1234");
    if (!api) return 0;
    // Character codes are decoded only after the binding check and only when the flag is set; the
    // decoded text goes to WriteTag.
    if (codes) data = DecodeCharCodes(data);
    Finish(action, api->WriteTag(first, second, data), -904, u"Error writing tag!\r\n", u"1.1235");
    return 0;
}

// Each row gives the action's title, parameters, effect and errors. The codes differ by action:
// -908 for opening, -912 for no binding, -1 for properties and commands, -915 for tag type, list
// and selection, -903 for reading and -904 for writing.
constexpr ActionRoutineEntry kNordicIdRfidActions[] = {
    {338, NordicIdOpenAction,
     {u"Open the Nordic ID RFID reader",
      u"not used · interface (text: the library's interface name)",
      u"closes the interface open before, then loads the library and opens the interface; a failed open "
      u"leaves none open",
      u"-908 \"Error initializing API!\\r\\n<the library's result>\" 1.1218"}},
    {339, NordicIdCloseAction,
     {u"Close the Nordic ID RFID reader",
      u"not used",
      u"closes the interface and unloads the library",
      u"-912 \"Not connected!\" 1.1219"}},
    {340, NordicIdGetPropertyAction,
     {u"Read a Nordic ID reader property",
      u"not used · setting (text: the library's setting name) · type (number: 2 text, 3 DWORD, 4 int, 5 "
      u"bool, any other binary) · reference for the value (as written)",
      u"the setting's value into the reference",
      u"-912 \"Not connected!\" 1.1220 (checked first); -1 \"Error getting property value!\\r\\n<the "
      u"library's result>\" 1.1221"}},
    {341, NordicIdSetPropertyAction,
     {u"Set a Nordic ID reader property",
      u"not used · setting (text: the library's setting name) · type (number: 2 text, 3 DWORD, 4 int, 5 "
      u"bool, any other binary) · value (text for types 3, 4 and 5, number for the others)",
      u"the library's setting",
      u"-912 \"Not connected!\" 1.1222 (checked first); -1 \"Error setting property value!\\r\\n<the "
      u"library's result>\" 1.1223"}},
    {342, NordicIdExecuteAction,
     {u"Run a Nordic ID reader command",
      u"not used · command (text: the library's command)",
      u"runs the command in the library",
      u"-912 \"Not connected!\" 1.1224 (checked first); -1 \"Error executing command!\\r\\n<the "
      u"library's result>\" 1.1225"}},
    {343, NordicIdSelectTagTypeAction,
     {u"Select the Nordic ID reader's tag type",
      u"not used · tag type (text: the library's tag type name)",
      u"the tag type the reader looks for",
      u"-912 \"Not connected!\" 1.1226; -915 \"Error setting tag type!\\r\\n<the library's result>\" "
      u"1.1227"}},
    {344, NordicIdGetTagListAction,
     {u"List tags with the Nordic ID reader",
      u"not used · reference for the first list · reference for the second list · reference for the "
      u"count (all as written) · separator (text: <n> codes decoded, empty a carriage return)",
      u"the library's two tag lists with their items joined by the separator, and the number of tags",
      u"-912 \"Not connected!\" 1.1228; -915 \"Error reading tags!\\r\\n<the library's result>\" 1.1229"}},
    {345, NordicIdSelectTagAction,
     {u"Select a tag with the Nordic ID reader",
      u"not used · number (number, as the library takes it) · tag (text: empty none)",
      u"selects the tag in the library",
      u"-912 \"Not connected!\" 1.1230; -915 \"Error selecting tag!\\r\\n<the library's result>\" 1.1231"}},
    {346, NordicIdReadTagAction,
     {u"Read a tag with the Nordic ID reader",
      u"not used · first number · second number (numbers, as the library takes them) · character codes "
      u"(flag: 1 writes bytes below 32, \" and < as <n>) · third number (number, as the library takes "
      u"it) · reference for the data (as written)",
      u"the data read into the reference",
      u"-912 \"Not connected!\" 1.1232; -903 \"Error reading tag!\\r\\n<the library's result>\" 1.1233"}},
    {347, NordicIdWriteTagAction,
     {u"Write a tag with the Nordic ID reader",
      u"not used · first number · second number (numbers, as the library takes them) · character codes "
      u"(flag: 1 turns <n> into the character n) · data (text)",
      u"the data into the tag, one byte per character",
      u"-912 \"Not connected!\" 1.1234; -904 \"Error writing tag!\\r\\n<the library's result>\" 1.1235"}},
};

}  // namespace

// The only function of this file outside the unnamed namespace; it hands the ten rows to
// RegisterActionFamily.
void RegisterNordicIdRfidActions() { RegisterActionFamily(kNordicIdRfidActions); }

}  // namespace wc
