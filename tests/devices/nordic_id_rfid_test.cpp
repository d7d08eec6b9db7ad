// The Nordic ID RFID reader through its actions over the scanner's fake of
// the device library: the codes of a library that lacks an entry point, a
// failed initialise that releases the library, typed settings read and
// written, the tag list with its separator, reads and writes with
// character codes, and the library's results in the messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <dlfcn.h>

#include "devices/rfid/nordic_id_rfid.h"
#include "devices/rfid_page_fixture.h"

namespace wc {
namespace {

using test::ActionOutcome;
using test::Params;
using test::Quoted;

class NordicIdRfidTest : public test::RfidPageTest {
protected:
    NordicIdRfidTest() { RegisterNordicIdRfidActions(); }
    // Returns a reference to the application's own holder, so a test can check whether an action
    // left a binding in place or dropped it.
    std::unique_ptr<NordicIdApi>& Binding() { return NordicIdRfidStateOf(app).NordicIdRfidApi; }
};

TEST_F(NordicIdRfidTest, AMissingEntryPointGivesItsCodeAndReleasesTheLibrary) {
    struct Case {
        const char* fake;
        int code;
    };
    // Each fake lacks a single entry point, and Load answers with the code tied to that entry; a
    // binding that did not load then answers 1 to Execute.
    const Case cases[] = {
        {FAKE_NORDIC_ID_NO_UNINITIALIZE, 3},
        {FAKE_NORDIC_ID_NO_SET_STRING, 14},
        {FAKE_NORDIC_ID_NO_LOAD_PROFILE, 21},
    };
    for (const Case& c : cases) {
        test::FakeVendorLibrary lacking{c.fake};
        NordicIdApi api;
        EXPECT_EQ(api.Load(Text(u"NordicIDDLL.dll"), Text(u"RFID")), c.code);
        EXPECT_FALSE(api.Loaded());
        EXPECT_EQ(api.Execute(Text(u"x")), 1) << "not loaded";
        // Removing each fake's file leaves none in place for the load after the loop, which finds
        // no library at all.
        std::filesystem::remove(lacking.Path());
    }
    // With no library, both Load and an Unload of nothing answer 1.
    NordicIdApi missing;
    EXPECT_EQ(missing.Load(Text(u"NordicIDDLL.dll"), Text(u"RFID")), 1);
    EXPECT_EQ(missing.Unload(), 1);
}

// With the whole library in the program folder.
class NordicIdRfidActionsTest : public NordicIdRfidTest {
protected:
    NordicIdRfidActionsTest() {
        // RTLD_NOLOAD opens nothing new: it only returns a handle to the fake already in the
        // process. dlclose then drops just the reference taken here, so the looked-up functions
        // stay usable while the fake stays loaded. Clearing first gives each test an empty value
        // store.
        void* handle = dlopen(fake.Path().c_str(), RTLD_NOW | RTLD_NOLOAD);
        reinterpret_cast<void (*)()>(dlsym(handle, "FakeNordicIdClear"))();
        set_ = reinterpret_cast<decltype(set_)>(dlsym(handle, "FakeNordicIdSet"));
        value_ = reinterpret_cast<decltype(value_)>(dlsym(handle, "FakeNordicIdValue"));
        dlclose(handle);
    }
    // Reads a value straight from the fake into a 256-character buffer; a name the fake does not
    // hold gives "-".
    std::string Value(const char16_t* name) {
        char16_t buffer[256] = {};
        return value_(name, buffer, 256) ? Text(buffer).ToUtf8() : "-";
    }
    // Matches a whole recorded call line, so every argument must agree exactly.
    bool Called(const std::string& line) {
        std::vector<std::string> calls = fake.Calls();
        return std::find(calls.begin(), calls.end(), line) != calls.end();
    }

    test::FakeVendorLibrary fake{FAKE_NORDIC_ID};
    void (*set_)(const char16_t*, const char16_t*) = nullptr;
    int (*value_)(const char16_t*, char16_t*, int) = nullptr;
};

TEST_F(NordicIdRfidActionsTest, AFailedInitialiseLeavesNoBindingAndReleasesTheLibrary) {
    OnPage([&] {
        // Before any initialise, reading a setting gives -912 with the not-connected text.
        ActionOutcome outcome = Run(340, Params({"", Quoted("X"), "2", "VAR(1)"}));
        EXPECT_EQ(outcome.code, -912);
        EXPECT_EQ(outcome.message, "Not connected!");
        EXPECT_EQ(outcome.id, "1.1220");
        ASSERT_EQ(Run(338, Params({"", Quoted("RFID")})).code, 0);
        EXPECT_TRUE(Called("IInitialize \"RFID\""));
        // A second initialise with the fake failing: the binding that is already open is
        // uninitialised first, the failure code 3 is appended to the message, and no binding is
        // kept.
        fake.SetResult("IInitialize", 3);
        outcome = Run(338, Params({"", Quoted("RFID")}));
        EXPECT_EQ(outcome.code, -908);
        EXPECT_EQ(outcome.message, "Error initializing API!\r\n3");
        EXPECT_EQ(outcome.id, "1.1218");
        EXPECT_TRUE(Called("IUninitialize 2")) << "the open binding goes first";
        EXPECT_FALSE(Binding());
        // Closing with no binding reports under the close's own id.
        EXPECT_EQ(Run(339, "").id, "1.1219");
        // The binding itself lets the library go when its interface did not open.
        NordicIdApi api;
        // Reset clears the recorded calls, so the later check sees only what this direct Load did;
        // the failing result is set again after the reset.
        fake.Reset();
        fake.SetResult("IInitialize", 3);
        EXPECT_EQ(api.Load(Text(u"NordicIDDLL.dll"), Text(u"RFID")), 3);
        EXPECT_FALSE(api.Loaded());
        EXPECT_EQ(api.Unload(), 1);
        EXPECT_FALSE(Called("IUninitialize 2")) << "nothing to uninitialise";
    });
}

TEST_F(NordicIdRfidActionsTest, TypedSettingsAreWrittenAndReadBack) {
    struct Case {
        const char* name;
        const char* type;
        std::string value;       // the value piece
        const char* stored;      // the fake's text afterwards
        const char* readBack;    // what 340 stores
    };
    // Each case writes with one type code and reads back with the same code. Worked: type 2
    // evaluates 1 plus 2 and stores 3; type 4 takes the leading -12 of " -12abc"; type 5 finds no
    // digits in "true" and stores 0.
    const Case cases[] = {
        {"a string is arithmetic", "2", "1" + test::kPlus + "2", "3", "3"},
        {"a DWORD is a text", "3", "\"42\"", "42", "42"},
        {"an int with trailing letters", "4", "\" -12abc\"", "-12", "-12"},
        {"a bool of 1", "5", "\"1\"", "1", "1"},
        {"a bool of true has no digits", "5", "\"true\"", "0", "0"},
        {"another code is binary", "7", "65", "65", "65"},
    };
    OnPage([&] {
        ASSERT_EQ(Run(338, Params({"", Quoted("RFID")})).code, 0);
        for (const Case& c : cases) {
            ActionOutcome outcome = Run(341, Params({"", Quoted("Key"), c.type, c.value}));
            EXPECT_EQ(outcome.code, 0) << c.name << outcome.message;
            EXPECT_EQ(Value(u"Key"), c.stored) << c.name;
            outcome = Run(340, Params({"", Quoted("Key"), c.type, "VAR(1)"}));
            EXPECT_EQ(outcome.code, 0) << c.name << outcome.message;
            EXPECT_EQ(Var(1), c.readBack) << c.name;
        }
        // 4294967295 is 2^32 minus 1, whose 32-bit signed reading is -1.
        set_(u"Wide", u"4294967295");
        EXPECT_EQ(Run(340, Params({"", Quoted("Wide"), "3", "VAR(1)"})).code, 0);
        EXPECT_EQ(Var(1), "-1") << "a DWORD beyond the signed range reads negative";
        SetVar(1, u"kept");
        // A name never written fails with -1, appends the fake's 5 to the message, and leaves the
        // variable untouched.
        ActionOutcome outcome = Run(340, Params({"", Quoted("Never written"), "4", "VAR(1)"}));
        EXPECT_EQ(outcome.code, -1);
        EXPECT_EQ(outcome.message, "Error getting property value!\r\n5");
        EXPECT_EQ(outcome.id, "1.1221");
        EXPECT_EQ(Var(1), "kept");
        // Type 4 goes through ISetValueInt, so that entry's -7 shows in the write's message.
        fake.SetResult("ISetValueInt", -7);
        outcome = Run(341, Params({"", Quoted("Key"), "4", "\"1\""}));
        EXPECT_EQ(outcome.message, "Error setting property value!\r\n-7");
        EXPECT_EQ(outcome.id, "1.1223");
    });
}

TEST_F(NordicIdRfidActionsTest, TheTagListJoinsWithTheSeparatorAndWritesOnlyNamedReferences) {
    OnPage([&] {
        ASSERT_EQ(Run(338, Params({"", Quoted("RFID")})).code, 0);
        // The fake's list holds two ids split by CR; the separator given as <59> becomes ';' in
        // place of it.
        fake.SetLabel(u"E200\rE201", 2);
        SetVar(2, u"kept");
        EXPECT_EQ(Run(344, Params({"", "VAR(1)", "", "VAR(3)", "\"<59>\""})).code, 0);
        EXPECT_EQ(Var(1), "E200;E201");
        // VAR(2) keeps its value because its reference parameter is empty.
        EXPECT_EQ(Var(2), "kept");
        EXPECT_EQ(Var(3), "2");
        EXPECT_TRUE(Called("IRFIDGetTagIDList ptr ptr")) << "both lists are asked for";
        EXPECT_EQ(Run(344, Params({"", "VAR(1)", "VAR(2)", "", ""})).code, 0);
        EXPECT_EQ(Var(1), "E200\rE201") << "an empty separator keeps the library's";
        EXPECT_EQ(Var(2), "E200\rE201");
        // A failing list call gives -915 with the library's 9 in the message.
        fake.SetResult("IRFIDGetTagIDList", 9);
        ActionOutcome outcome = Run(344, Params({"", "VAR(1)"}));
        EXPECT_EQ(outcome.code, -915);
        EXPECT_EQ(outcome.message, "Error reading tags!\r\n9");
        EXPECT_EQ(outcome.id, "1.1229");
    });
}

TEST_F(NordicIdRfidActionsTest, TagsAreSelectedReadAndWrittenWithCharacterCodes) {
    OnPage([&] {
        ASSERT_EQ(Run(338, Params({"", Quoted("RFID")})).code, 0);
        EXPECT_EQ(Run(343, Params({"", Quoted("ISO15693")})).code, 0);
        EXPECT_TRUE(Called("IRFIDSelectTagType \"ISO15693\""));
        // The second parameter is the tag number; an empty tag text reaches the library as null.
        EXPECT_EQ(Run(345, Params({"", "3", Quoted("")})).code, 0);
        EXPECT_TRUE(Called("IRFIDSelectTag 3 null")) << "an empty tag as null";
        // The tag's data is byte 1, 'A' and '<'. With the flag on, the read writes the control
        // byte and '<' as codes, giving <1>A<60>.
        fake.SetLabel(u"\x01" u"A<", 0);
        EXPECT_EQ(Run(346, Params({"", "1", "2", "1", "3", "VAR(1)"})).code, 0);
        EXPECT_EQ(Var(1), "<1>A<60>");
        EXPECT_TRUE(Called("IRFIDReadTag 1 2 3")) << "the third number comes after the flag";
        EXPECT_EQ(Run(346, Params({"", "1", "2", "\"1.0\"", "3", "VAR(1)"})).code, 0);
        EXPECT_EQ(Var(1).size(), 3u) << "a flag other than exactly 1 is off";
        // The write decodes <65>B to "AB" and passes its length, 2, after the text.
        EXPECT_EQ(Run(347, Params({"", "4", "5", "1", Quoted("<65>B")})).code, 0);
        EXPECT_TRUE(Called("IRFIDWriteTag 4 5 \"AB\" 2"));
        struct Case {
            int number;
            const char* entry;
            int code;
            const char* message;
            const char* id;
        };
        // Every action fails with the fake's 7 in its message and leaves VAR(1) as it was; one
        // parameter list serves all five actions.
        const Case cases[] = {
            {342, "IExecute", -1, "Error executing command!\r\n7", "1.1225"},
            {343, "IRFIDSelectTagType", -915, "Error setting tag type!\r\n7", "1.1227"},
            {345, "IRFIDSelectTag", -915, "Error selecting tag!\r\n7", "1.1231"},
            {346, "IRFIDReadTag", -903, "Error reading tag!\r\n7", "1.1233"},
            {347, "IRFIDWriteTag", -904, "Error writing tag!\r\n7", "1.1235"},
        };
        for (const Case& c : cases) {
            fake.SetResult(c.entry, 7);
            SetVar(1, u"kept");
            ActionOutcome outcome = Run(c.number, Params({"", "1", "2", "0", "3", "VAR(1)"}));
            EXPECT_EQ(outcome.code, c.code) << c.number;
            EXPECT_EQ(outcome.message, c.message) << c.number;
            EXPECT_EQ(outcome.id, c.id) << c.number;
            EXPECT_EQ(Var(1), "kept") << c.number;
        }
        // After a close the binding is gone, and a write reports under its own not-connected id.
        EXPECT_EQ(Run(339, "").code, 0);
        EXPECT_FALSE(Binding());
        EXPECT_EQ(Run(347, Params({"", "4", "5", "0", Quoted("x")})).id, "1.1234");
    });
}

// Every type code and number a project gives the actions, at the
// extremes: none crashes.
TEST_F(NordicIdRfidActionsTest, ExtremeNumbersAreServed) {
    OnPage([&] {
        ASSERT_EQ(Run(338, Params({"", Quoted("RFID")})).code, 0);
        // A stored X and a one-id list give the reads something to return. The last number of each
        // row is the position of the parameter driven to extremes, for example the type code of
        // 340.
        set_(u"X", u"7");
        fake.SetLabel(u"AB", 1);
        const std::vector<std::string> read = {"", "1", "2", "0", "3", "VAR(1)"};
        const std::vector<std::string> write = {"", "1", "2", "0", Quoted("AB")};
        RunExtremes({{"340 type", 340, {"", Quoted("X"), "2", "VAR(1)"}, 2},
                     {"341 type", 341, {"", Quoted("X"), "3", "7"}, 2},
                     {"341 number", 341, {"", Quoted("X"), "4", "7"}, 3},
                     {"345 number", 345, {"", "1", Quoted("AB")}, 1},
                     {"346 first", 346, read, 1},
                     {"346 second", 346, read, 2},
                     {"346 third", 346, read, 4},
                     {"347 first", 347, write, 1},
                     {"347 second", 347, write, 2}});
    });
}

}  // namespace
}  // namespace wc
