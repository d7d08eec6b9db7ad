// The pure parts of the system services: registry key paths and value
// forms, zip entry names that would leave their folder, process names.
#include <gtest/gtest.h>

#include "system/process_names.h"
#include "system/registry_values.h"
#include "system/zip_archive.h"

namespace wc {
namespace {

// Tests the pure helpers of the system services, each checked through fixed inputs and outputs
// with no registry, archive or process touched. Registry paths split into root, subkey and value.
// Registry values turn text into bytes and bytes back into text for each form. Zip entry names are
// checked for leaving their folder. Process names are derived from a path and matched against
// entries.
TEST(RegistryKeyPath, SplitsRootKeyAndValue) {
    struct Case {
        const char16_t* path;
        const char16_t* root;
        const char16_t* subkey;
        const char16_t* value;
    } cases[] = {
        {u"HKEY_LOCAL_MACHINE", u"HKEY_LOCAL_MACHINE", u"", u""},
        {u"HKEY_LOCAL_MACHINE\\Name", u"HKEY_LOCAL_MACHINE", u"", u"Name"},
        {u"HKEY_LOCAL_MACHINE\\Software\\Vendor\\", u"HKEY_LOCAL_MACHINE", u"Software\\Vendor", u""},
        {u"HKEY_USERS\\A\\B\\C", u"HKEY_USERS", u"A\\B", u"C"},
        {u"\\HKEY_USERS\\A", u"", u"HKEY_USERS", u"A"},
    };
    // The root runs to the first backslash, the value follows the last one and the subkey lies
    // between. "HKEY_USERS\A\B\C" gives HKEY_USERS, A\B and C; a trailing backslash leaves the
    // value empty.
    for (const Case& c : cases) {
        RegistryKeyPath split = SplitRegistryKeyPath(c.path);
        EXPECT_EQ(split.rootName, c.root);
        EXPECT_EQ(split.subkey, c.subkey);
        EXPECT_EQ(split.value, c.value);
    }
    // Root names match with case ignored, and HKEY_CURRENT_CONFIG is not among the roots accepted.
    EXPECT_TRUE(RegistryRoot(u"hkey_current_user"));
    EXPECT_FALSE(RegistryRoot(u"HKEY_CURRENT_CONFIG"));
}

TEST(RegistryValues, BytesOfEachForm) {
    // 258 is 0x0102, so form 4 stores it as form 5 with the high byte first: 0, 0, 1, 2.
    RegistryData big = EncodeRegistryValue(4, u"258", u";");
    EXPECT_EQ(big.type, 5u);
    EXPECT_EQ(big.bytes, (std::vector<std::uint8_t>{0, 0, 1, 2}));
    // Each item is stored as two-byte characters ending in a zero character, and the list ends
    // with one more zero character.
    RegistryData list = EncodeRegistryValue(7, u"a;b", u";");
    EXPECT_EQ(list.bytes, (std::vector<std::uint8_t>{'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}));
    // Four 0xFF bytes read as a signed number give -1.
    EXPECT_EQ(DecodeRegistryValue(4, {0xFF, 0xFF, 0xFF, 0xFF}, u";").value, u"-1");
    // An empty first item leaves no separator; an empty later one ends the list.
    EXPECT_EQ(DecodeRegistryValue(7, {0, 0, 'x', 0, 0, 0, 'y', 0}, u";").value, u"x;y");
    EXPECT_EQ(DecodeRegistryValue(7, {'x', 0, 0, 0, 0, 0, 'y', 0}, u";").value, u"x");
    EXPECT_EQ(DecodeRegistryValue(11, {'a', 0, 'b'}, u";").value, u"ab");
    EXPECT_EQ(DecodeRegistryValue(11, {'a', 0, 'b'}, u";").typeCode, 8);
}

TEST(ZipEntryNames, ThoseThatWouldLeaveTheirFolder) {
    struct Case {
        const char16_t* name;
        bool escapes;
    } cases[] = {{u"a.txt", false}, {u"dir/a.txt", false}, {u"a..b", false},   {u"../x", true},
                 {u"a/../../x", true}, {u"..\\x", true},   {u"/etc/x", true},  {u"\\x", true},
                 {u"C:x", true},       {u"..", true}};
    // Escape means a whole ".." segment, a leading slash or backslash, or a drive colon. "a..b"
    // passes because its dots are not a segment of their own.
    for (const Case& c : cases) EXPECT_EQ(EntryNameEscapes(c.name), c.escapes) << Text(c.name).ToUtf8();
}

TEST(ProcessNames, GetExeOnlyWithoutAnyFullStop) {
    // ".exe" is added to the last path piece only when the whole input has no full stop. An empty
    // name gives ".exe" alone.
    EXPECT_EQ(WantedProcessName(u"notepad"), u"notepad.exe");
    EXPECT_EQ(WantedProcessName(u"\\Windows\\notepad"), u"notepad.exe");
    EXPECT_EQ(WantedProcessName(u"\\My.Apps\\tool"), u"tool");
    EXPECT_EQ(WantedProcessName(u""), u".exe");
    EXPECT_TRUE(ProcessNameMatches(u"NOTEPAD.EXE", ProcessEntry{1, "notepad"}));
    EXPECT_FALSE(ProcessNameMatches(u"tool", ProcessEntry{1, "tool"}));
}

}  // namespace
}  // namespace wc
