// Registry values of the device: 238 reads a value's type code and text,
// 239 writes a value of a type code, making the key and its missing parents.
// The registry is the platform's store (platform/registry_store.h).
#include "actions/action_families.h"
#include "foundation/char_codes.h"
#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "interpreter/action_call_reader.h"
#include "platform/registry_store.h"
#include "system/registry_values.h"

namespace wc {

namespace {

// Reported with -6 by both actions when RegistryRoot does not recognise the path's root name; each
// action pairs it with its own id.
constexpr char16_t kInvalidRoot[] =
    u"Invalid Key! Key must start with one of the follwoing values:\r\nHKEY_CLASSES_ROOT\r\nHKEY_CURRENT_CONFIG\r\n"
    u"HKEY_CURRENT_USER\r\nHKEY_LOCAL_MACHINE\r\nHKEY_PERFORMANCE_DATA\r\nHKEY_PERFORMANCE_NLSTEXT\r\n"
    u"HKEY_PERFORMANCE_TEXT\r\nHKEY_USERS";
// Used by 238 only when the query answers kRegistryNotFound; any other query failure is reported
// with -1803 and the system's text instead.
constexpr char16_t kValueNotFound[] = u"Error querying value!\r\nThe key was not found!";

// The list separator: character codes decoded, a carriage return when empty.
Text ListSeparator(ActionCallReader& action) {
    Text separator = DecodeCharCodes(action.NextText());
    return separator.IsEmpty() ? Text(u"\r") : separator;
}

// 238
int ReadRegistryValueAction(ActionCallReader& action) {
    // The pieces are read in their call order: the key path as text, the two targets as raw pieces
    // (the names of the variables to fill, not evaluated), then the separator.
    Text keyPath = action.NextText();
    Text typeTarget = action.NextPiece();
    Text valueTarget = action.NextPiece();
    Text separator = ListSeparator(action);
    // SplitRegistryKeyPath separates the root name, the subkey and the value's name; RegistryRoot
    // turns the root name into a root handle, or an empty optional when it does not know the name.
    RegistryKeyPath path = SplitRegistryKeyPath(keyPath);
    std::optional<std::uint32_t> root = RegistryRoot(path.rootName);
    // Fail and return are joined by the comma operator; the action returns 0 on every path, and
    // the outcome travels only through Fail or Succeed.
    if (!root) return action.Fail(-6, kInvalidRoot, u"1.832"), 0;
    RegistryStore& store = GetRegistryStore();
    // A nonzero result from OpenKey is an error code, which ErrorCodeText turns into the system's
    // text; unlike 239, reading never creates a missing key.
    if (int opened = store.OpenKey(*root, path.subkey)) {
        return action.Fail(-1801, u"Error opening Key!\r\n" + ErrorCodeText(opened), u"1.833"), 0;
    }
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
    // On success QueryValue fills the raw type and the value's bytes; a nonzero result is the
    // error code.
    if (int queried = store.QueryValue(*root, path.subkey, path.value, type, data)) {
        if (queried == kRegistryNotFound) return action.Fail(-1802, kValueNotFound, u"1.834"), 0;
        return action.Fail(-1803, u"Error querying value!\r\n" + ErrorCodeText(queried), u"1.835"), 0;
    }
    // DecodeRegistryValue turns the raw type and bytes into the project's type code and a text,
    // joining the entries of a string list with the separator.
    RegistryText text = DecodeRegistryValue(type, data, separator);
    // Both targets are assigned only after the query succeeded, so a failing read leaves them as
    // they were.
    action.Assign(typeTarget, IntToText(text.typeCode), VariableStore::kNumeric);
    action.Assign(valueTarget, text.value, VariableStore::kText);
    action.Succeed();
    return 0;
}

// Creates each key of the path in turn; an empty component ends the walk
// there (the keys after it are not made). False when a key cannot be made.
bool CreateRegistryKeyPath(RegistryStore& store, std::uint32_t root, const Text& subkey) {
    // reached grows one component at a time: for the subkey "A\B\C" the keys "A", "A\B" and
    // "A\B\C" are created in that order.
    Text reached;
    int start = 0;
    // The <= lets the last component be handled: for "A\B" (length 3) the walk takes "A", then
    // Find answers -1, end becomes 3 and "B" is taken; start then is 4 and the loop stops. An
    // empty subkey or a trailing backslash yields an empty component and returns true.
    while (start <= subkey.GetLength()) {
        int end = subkey.Find(u'\\', start);
        if (end < 0) end = subkey.GetLength();
        Text component = subkey.Mid(start, end - start);
        if (component.IsEmpty()) return true;
        reached = reached.IsEmpty() ? component : reached + u"\\" + component;
        // Keys already created stay when a later CreateKey fails.
        if (store.CreateKey(root, reached) != 0) return false;
        start = end + 1;
    }
    return true;
}

// 239
int WriteRegistryValueAction(ActionCallReader& action) {
    Text keyPath = action.NextText();
    int typeCode = action.NextInt();
    Text value = action.NextText();
    Text separator = ListSeparator(action);
    RegistryKeyPath path = SplitRegistryKeyPath(keyPath);
    std::optional<std::uint32_t> root = RegistryRoot(path.rootName);
    if (!root) return action.Fail(-6, kInvalidRoot, u"1.838"), 0;
    RegistryStore& store = GetRegistryStore();
    // Only kRegistryNotFound leads to creating the path; any other opening error is reported below
    // as an opening failure.
    int opened = store.OpenKey(*root, path.subkey);
    if (opened == kRegistryNotFound) {
        if (!CreateRegistryKeyPath(store, *root, path.subkey)) {
            // CreateRegistryKeyPath answers only true or false, so the message carries
            // kRegistryNotFound's text rather than CreateKey's own code.
            return action.Fail(-1801, u"Error creating Key!\r\n" + ErrorCodeText(kRegistryNotFound), u"1.1922"), 0;
        }
        // The key is opened again after the walk, and the check below tests this second result.
        opened = store.OpenKey(*root, path.subkey);
    }
    if (opened != 0) return action.Fail(-1801, u"Error opening Key!\r\n" + ErrorCodeText(opened), u"1.839"), 0;
    // EncodeRegistryValue turns the text into the raw type and bytes for the type code, splitting
    // a string list at the separator.
    RegistryData data = EncodeRegistryValue(typeCode, value, separator);
    if (int set = store.SetValue(*root, path.subkey, path.value, data.type, data.bytes)) {
        static constexpr const char16_t* kIds[] = {u"1.840", u"1.841", u"1.842", u"1.843",
                                                   u"1.844", u"1.845", u"1.846"};
        // The error id follows the type code: 1 gives "1.840" and 7 gives "1.846", while any other
        // code, such as 0 or 8, gives "1.847".
        const char16_t* id = typeCode >= 1 && typeCode <= 7 ? kIds[typeCode - 1] : u"1.847";
        return action.Fail(-1804, u"Error setting Key value!\r\n" + ErrorCodeText(set), id), 0;
    }
    action.Succeed();
    return 0;
}

// Each entry pairs an action number with its routine and four texts: the title, the pieces, the
// result and the errors.
constexpr ActionRoutineEntry kRegistryActions[] = {
    {238, ReadRegistryValueAction,
     {u"Read a registry value",
      u"key path with the value's name (text, starting HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, "
      u"HKEY_LOCAL_MACHINE or HKEY_USERS) · reference for the type code (1 binary, 2 number, 4 big-endian "
      u"number, 5 string, 6 expandable string, 7 string list, 8 other) · reference for the value · "
      u"separator of a string list (text)",
      u"the value's type code and value into the references",
      u"-6 \"Invalid Key! Key must start with one of the follwoing "
      u"values:\\r\\nHKEY_CLASSES_ROOT\\r\\n...\" 1.832; -1801 \"Error opening Key!\\r\\n<system text>\" "
      u"1.833; -1802 \"Error querying value!\\r\\nThe key was not found!\" 1.834; -1803 \"Error querying "
      u"value!\\r\\n<system text>\" 1.835"}},
    {239, WriteRegistryValueAction,
     {u"Write a registry value",
      u"key path with the value's name (text, as 238) · type code (number: 1 binary, 2 or 3 number, 4 "
      u"big-endian number, 5 string, 6 expandable string, 7 string list, else a string without its end) · "
      u"value (text) · separator of a string list (text)",
      u"the value, creating the key and its missing parents",
      u"-6 \"Invalid Key! Key must start with one of the follwoing "
      u"values:\\r\\nHKEY_CLASSES_ROOT\\r\\n...\" 1.838; -1801 \"Error creating Key!\\r\\n<system text>\" "
      u"1.1922; -1801 \"Error opening Key!\\r\\n<system text>\" 1.839; -1804 \"Error setting Key "
      u"value!\\r\\n<system text>\" 1.840 to 1.846 (type codes 1 to 7), 1.847"}},
};

}  // namespace

void RegisterRegistryActions() { RegisterActionFamily(kRegistryActions); }

}  // namespace wc
