// Actions 228, 229 and 230 against a native library built in the tree: the
// DLL(n) slots and their errors, the marshalling of each type code by value,
// by reference and in structures, the result conversions and the ids of a
// missing function. Also action 57, a script with placeholder values.
#include <filesystem>

#include "actions/action_families.h"
#include "foundation/numbers.h"
#include "database_action_fixture.h"
#include "platform/late_library.h"
#include "system/native_call.h"

namespace wc {
namespace {

using test::Stored;

// Plain and Structure put kF between the fields of one argument. kItems separates the arguments in
// a call's list, and kEntry separates entries inside one structure field.
const Text kF(1, u'\x05');
const Text kItems(1, u'\x04');
const Text kEntry(1, u'\x07');
constexpr const char16_t* kLibrary = u"\\libs\\native_call_test.dll";

// A plain argument is "0", then the type code, the by-reference flag, the size and the value. For
// example Plain(3, 0, 0, u"1") gives 0, 3, 0, 0, 1 with kF between them.
Text Plain(int code, int byReference, int size, const Text& value) {
    return u"0" + kF + IntToText(code) + kF + IntToText(byReference) + kF + IntToText(size) + kF + value;
}

Text Joined(const std::vector<Text>& entries) {
    Text joined;
    // kEntry goes only between entries, so an empty vector gives an empty text and a single entry
    // gives itself.
    for (std::size_t i = 0; i < entries.size(); ++i) joined += (i ? kEntry : Text()) + entries[i];
    return joined;
}

Text Structure(const std::vector<Text>& codes, const std::vector<Text>& values) {
    // A structure is "1", then the codes, then empty flag and size fields, then the values.
    // FullStructure below fills those two fields as well.
    return u"1" + kF + Joined(codes) + kF + kF + kF + Joined(values);
}

class NativeCallActionsTest : public test::DatabaseActionTest {
protected:
    void SetUp() override {
        DatabaseActionTest::SetUp();
        RegisterNativeCallActions();
        RegisterScriptActions();
        std::filesystem::create_directories(Host(u"\\libs"));
        // Tests name the library \libs\native_call_test.dll, but the copy is
        // libnative_call_test.so, so the action's loader must find the one from the other.
        std::filesystem::copy_file(NATIVE_CALL_LIBRARY, Host(u"\\libs\\libnative_call_test.so"));
    }
    void Do(int number, const std::vector<Text>& pieces) {
        Text parameters;
        // Pieces are joined with '\x02'. The registered routine for number then runs through a
        // recording reader, whose stored values Result reads.
        for (std::size_t i = 0; i < pieces.size(); ++i) parameters += (i ? Text(1, u'\x02') : Text()) + pieces[i];
        context_.error = &error_;
        test::ProjectForm form(state_, formPrefix_);
        const ActionCall call{77, parameters, &context_};
        test::RecordingReader reader(form, call, record_);
        RoutineOf(number)(reader);
    }
    // 230 in temporary mode: the function, the result code and flag into
    // VAR(9), the arguments, the packing flag.
    void Call(const Text& function, int resultCode, int byReference, const Text& arguments, int packed = 0,
              const Text& slot = Text()) {
        // The pieces, in order, are: the slot, the library path, the function, "0", the result
        // code, the by-reference flag, the target, the argument list, "2" and the packing flag. An
        // empty slot makes the call load the path for this call only.
        Do(230, {slot, kLibrary, function, u"0", IntToText(resultCode), IntToText(byReference), u"VAR(9)", arguments,
                 u"2", IntToText(packed)});
    }
    // "(nothing)" marks that VAR(9) was never stored, which several cases expect.
    Text Result() {
        auto found = stored_.find(u"VAR(9)");
        return found == stored_.end() ? Text(u"(nothing)") : found->second.value;
    }
};

// Valid slots run from 1 to 10. The number wraps at 16 bits: 65535 reads as -1, and 65537 - 65536
// = 1 gives slot 1. A leading blank or a second piece to unload reads as ID 0.
TEST_F(NativeCallActionsTest, SlotsAndTheirErrors) {
    struct Case {
        const char* name;
        int number;
        Text parameters;
        int code;
        const char* id;
        Text message;
    } cases[] = {
        {"slot 0", 228, u"DLL(0)\x02" + Text(kLibrary), -6, "1.798", u"Invalid DLL ID!\r\nID: 0"},
        {"slot 11", 228, u"DLL(11)\x02" + Text(kLibrary), -6, "1.798", u"Invalid DLL ID!\r\nID: 11"},
        {"a leading blank", 228, u" DLL(3)\x02" + Text(kLibrary), -6, "1.798", u"Invalid DLL ID!\r\nID: 0"},
        {"65535 is -1", 228, u"DLL(65535)\x02" + Text(kLibrary), -6, "1.798", u"Invalid DLL ID!\r\nID: -1"},
        {"lower case, slot 3", 228, u"dll(3)\x02" + Text(kLibrary), 0, "", u""},
        {"65537 is slot 1", 228, u"DLL(65537)\x02" + Text(kLibrary), 0, "", u""},
        {"unload with a second piece", 229, u"DLL(3)\x02x", -6, "1.800", u"Invalid DLL ID!\r\nID: 0"},
        {"unload slot 3", 229, u"DLL(3)", 0, "", u""},
        {"unload the empty slot 3", 229, u"DLL(3)", -802, "1.801", u""},
        {"a library that is not there", 228, u"DLL(1)\x02\\libs\\missing.dll", -801, "1.799", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        context_.error = &error_;
        test::ProjectForm form(state_, formPrefix_);
        const ActionCall call{77, c.parameters, &context_};
        test::RecordingReader reader(form, call, record_);
        RoutineOf(c.number)(reader);
        // Code and id are checked for every case; the message only where a case gives one.
        ExpectError(c.code, c.id);
        if (!c.message.IsEmpty()) {
            EXPECT_EQ(error_.message, c.message);
        }
    }
    // Slot 1 was emptied by the failed load; nothing was loaded into slot 3
    // again.
    Call(u"Add3", 3, 0, Plain(3, 0, 0, u"1"), 0, u"DLL(1)");
    // The failed load emptied slot 1, so the call gets -803 instead of a slot error.
    ExpectError(-803, "1.803");
    EXPECT_EQ(error_.message, u"DLL not loaded!\r\nID: 1");
    Call(u"Add3", 3, 0, Plain(3, 0, 0, u"1"), 0, u"DLL(12)");
    // Slot 12 is outside the range. Here that gives id 1.802, not the 1.798 that action 228 gives.
    ExpectError(-6, "1.802");
    Do(228, {u"DLL(2)", kLibrary});
    // Three 32-bit arguments through slot 2: 1 + 2 + 39 = 42.
    Call(u"Add3", 3, 0, Plain(3, 0, 0, u"1") + kItems + Plain(3, 0, 0, u"2") + kItems + Plain(3, 0, 0, u"39"), 0,
         u"DLL(2)");
    ExpectSuccess();
    EXPECT_EQ(Result(), u"42");
    // With no slot the path is loaded for this call only. A missing library then gives id 1.804
    // rather than 228's 1.799.
    Do(230, {u"", u"\\libs\\missing.dll", u"Add3"});
    ExpectError(-801, "1.804");
}

TEST_F(NativeCallActionsTest, LoadingIntoAFullSlotUnloadsWhatItHeld) {
    Do(228, {u"DLL(5)", kLibrary});
    for (const char16_t* expected : {u"1", u"2"}) {
        // Counter returns 1 and then 2 on the same handle, so the count is kept inside the loaded
        // library.
        Call(u"Counter", 3, 0, u"", 0, u"DLL(5)");
        EXPECT_EQ(Result(), expected);
    }
    // A second handle to a library still loaded would count on from 2.
    Do(228, {u"DLL(5)", kLibrary});
    Call(u"Counter", 3, 0, u"", 0, u"DLL(5)");
    ExpectSuccess();
    EXPECT_EQ(Result(), u"1");
}

TEST_F(NativeCallActionsTest, ArgumentsByValueAndResultConversions) {
    struct Case {
        const char* name;
        Text argument;
        int resultCode;
        Text result;
    } cases[] = {
        {"flag of 7", Plain(2, 0, 0, u"7"), 4, u"1"},
        {"flag of 0", Plain(2, 0, 0, u"0"), 4, u"0"},
        {"70000 as 16 bits", Plain(5, 0, 0, u"70000"), 4, u"4464"},
        {"65535 unsigned 16 bits", Plain(6, 0, 0, u"65535"), 4, u"65535"},
        {"4294967295 unsigned", Plain(4, 0, 0, u"4294967295"), 4, u"4294967295"},
        {"the same bits signed", Plain(4, 0, 0, u"4294967295"), 3, u"-1"},
        {"text of size 4", Plain(7, 0, 4, u"abcdef"), 4, u"6513249"},
        {"UTF-16 of size 0", Plain(12, 0, 0, u"xyz"), 4, u"120"},
        {"result flag of 256", Plain(3, 0, 0, u"256"), 2, u"1"},
        {"result 65535 as signed 16 bits", Plain(3, 0, 0, u"65535"), 5, u"-1"},
        {"result 65535 as unsigned 16 bits", Plain(3, 0, 0, u"65535"), 6, u"65535"},
        {"result byte with its sign", Plain(3, 0, 0, u"233"), 7, u"\uFFE9"},
        {"result UTF-16 unit", Plain(3, 0, 0, u"9786"), 12, u"\u263A"},
        {"result code 0 stores nothing", Plain(3, 0, 0, u"5"), 0, u"(nothing)"},
        {"result code 1 stores nothing", Plain(3, 0, 0, u"5"), 1, u"(nothing)"},
        {"a window handle of no form", Plain(13, 0, 0, u"HFORMabc"), 3, u"0"},
    };
    // Worked values: 70000 - 65536 = 4464 as 16 bits. 4294967295 reads back as -1 with result code
    // 3. The size 4 text holds 'a', 'b', 'c' and a zero, giving 0x00636261 = 6513249. The result
    // 233 as a signed byte is -23, stored as the unit 0xFFE9. 9786 is 0x263A.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stored_.clear();
        Call(u"WordOf", c.resultCode, 0, c.argument);
        ExpectSuccess();
        EXPECT_EQ(Result(), c.result);
    }
    // Code 11 is single precision going in and coming out: Half of 1.5 is 0.75.
    Call(u"Half", 11, 0, Plain(11, 0, 0, u"1.5"));
    EXPECT_EQ(Result(), u"0.75");
    Call(u"TwoAndAQuarter", 11, 0, u"");
    EXPECT_EQ(Result(), u"2.25");
    // By reference, codes 0 and 1 store the result word itself.
    Call(u"WordOf", 1, 1, Plain(3, 0, 0, u"5"));
    EXPECT_EQ(Result(), u"5");
}

TEST_F(NativeCallActionsTest, ArgumentsByReferenceComeBack) {
    struct Case {
        const char* name;
        Text function;
        int code;
        int size;
        Text value;
        Stored back;
    } cases[] = {
        {"an integer the function changes", u"Bump", 3, 0, u"41", {u"42", false}},
        {"70000 as 16 bits", u"WordOf", 5, 0, u"70000", {u"4464", false}},
        {"a single-precision 0.1", u"WordOf", 11, 0, u"0.1", {u"0.100000001", false}},
        {"4294967295", u"WordOf", 4, 0, u"4294967295", {u"4294967295", false}},
        {"a text changed in place, two bytes back", u"Upper", 7, 2, u"abcdef", {u"AB", true}},
        {"the same text up to its end", u"Upper", 7, 0, u"abcdef", {u"ABCDEF", true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The value goes in by reference from VAR(1), and what comes back is stored into VAR(1).
        // For example 0.1 in single precision reads back as 0.100000001, and size 2 brings back
        // only "AB". Only the text cases mark their Stored value true.
        record_.evaluate.values[u"VAR(1)"] = c.value;
        Call(c.function, 3, 0, Plain(c.code, 1, c.size, u"VAR(1)"));
        ExpectSuccess();
        EXPECT_EQ(stored_[u"VAR(1)"], c.back);
    }
    // A by-value argument is an input only; a text larger than its word
    // goes by address, cut to its declared size.
    stored_.clear();
    // Size 40 holds all 26 letters, but 12 bytes give back only 11.
    Call(u"Length", 3, 0, Plain(8, 0, 40, u"abcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ(Result(), u"26");
    Call(u"Length", 3, 0, Plain(8, 0, 12, u"abcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ(Result(), u"11");
    // Here the by-reference value "wide" is both the text passed and the name written back.
    Call(u"WideLength", 3, 0, Plain(12, 1, 0, u"wide"));
    EXPECT_EQ(Result(), u"4");
    // A by-reference argument is stored back into what its value names.
    EXPECT_EQ(stored_[u"wide"], (Stored{u"wide", true}));
}

TEST_F(NativeCallActionsTest, ResultsByReference) {
    struct Case {
        const char* name;
        Text function;
        int code;
        Text result;
    } cases[] = {
        {"an 8-bit text", u"Greeting", 7, u"hello"},
        {"a UTF-16 text", u"WideGreeting", 12, u"hi"},
        {"a null address stores nothing", u"Nothing", 7, u"(nothing)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stored_.clear();
        // Called with no arguments and the result by reference: code 7 reads an 8-bit text at the
        // returned address and code 12 a UTF-16 one.
        Call(c.function, c.code, 1, u"");
        ExpectSuccess();
        EXPECT_EQ(Result(), c.result);
    }
}

TEST_F(NativeCallActionsTest, StructuresAreLaidOutFilledAndStoredBack) {
    // This reader serves only StructureOffsets below; no routine runs through it.
    test::ProjectForm form(state_, formPrefix_);
    const ActionCall call{77, u"", &context_};
    test::RecordingReader reader(form, call, record_);
    struct Layout {
        const char* name;
        std::vector<Text> codes;
        bool packed;
        std::vector<std::int64_t> offsetsAndBuffer;
    } layouts[] = {
        {"aligned", {u"3", u"2", u"3"}, false, {0, 4, 8, 34}},
        {"packed", {u"3", u"2", u"3"}, true, {0, 4, 5, 34}},
        {"a member of code 0 takes no room", {u"3", u"0", u"3"}, false, {0, 4, 4, 32}},
    };
    // The list holds each member's offset and then one more number. Aligned, the third 32-bit
    // member sits at 8 after the flag at 4. Packed, it sits at 5, so the flag takes one byte. A
    // code 0 member moves the third member to 4 and turns the last number from 34 into 32.
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        EXPECT_EQ(NativeCall::StructureOffsets(reader, Structure(l.codes, {}), l.packed), l.offsetsAndBuffer);
    }

    record_.evaluate.values = {{u"VAR(5)", u"1"}, {u"VAR(6)", u"2"}, {u"VAR(7)", u"3"}};
    // Members are filled from VAR(5) to VAR(7) holding 1, 2 and 3, and come back as 2, 2 and 4
    // after Touch.
    Call(u"Touch", 0, 0, Structure({u"3", u"2", u"3"}, {u"VAR(5)", u"VAR(6)", u"VAR(7)"}));
    ExpectSuccess();
    EXPECT_EQ(stored_[u"VAR(5)"], (Stored{u"2", false}));
    // A flag member holds 1 for any value but 0.
    EXPECT_EQ(stored_[u"VAR(6)"], (Stored{u"2", false}));
    EXPECT_EQ(stored_[u"VAR(7)"], (Stored{u"4", false}));
    // Packing flag 1 calls TouchPacked, whose results 11, 11 and 13 differ from Touch's.
    Call(u"TouchPacked", 0, 0, Structure({u"3", u"2", u"3"}, {u"VAR(5)", u"VAR(6)", u"VAR(7)"}), 1);
    EXPECT_EQ(stored_[u"VAR(5)"], (Stored{u"11", false}));
    EXPECT_EQ(stored_[u"VAR(6)"], (Stored{u"11", false}));
    EXPECT_EQ(stored_[u"VAR(7)"], (Stored{u"13", false}));
    // Three codes, two values: the third member is 0 (and has no reference).
    Call(u"Touch", 0, 0, Structure({u"3", u"2", u"3"}, {u"VAR(5)", u"VAR(6)"}));
    EXPECT_EQ(stored_[u"VAR(5)"], (Stored{u"2", false}));
}

TEST_F(NativeCallActionsTest, MissingFunctionIdsByArgumentCountStillStoreBack) {
    // The id depends on the argument count: 0 gives 1.825 and n gives 804 + n. So 3 gives 1.807,
    // and 21 is capped to 20, giving 1.824.
    for (int count : {0, 1, 3, 20, 21}) {
        SCOPED_TRACE(count);
        Text list;
        for (int i = 0; i < count; ++i) list += (i ? kItems : Text()) + Plain(3, 1, 0, u"VAR(1)");
        // "12abc" goes in by reference as type 3 and comes back as "12", even though no function
        // was found to call.
        record_.evaluate.values[u"VAR(1)"] = u"12abc";
        stored_.clear();
        Call(u"NoSuchFunction", 3, 0, list);
        const int n = std::min(count, 20);
        ExpectError(-804, "1." + std::to_string(n == 0 ? 825 : 804 + n));
        if (count > 0) {
            EXPECT_EQ(stored_[u"VAR(1)"], (Stored{u"12", false}));
        }
    }
    // The list ends at its first empty item.
    Call(u"NoSuchFunction", 3, 0, Plain(3, 0, 0, u"1") + kItems + kItems + Plain(3, 0, 0, u"2"));
    // The empty item stops the list after one argument, so the id is 1.805, the same as for a
    // count of 1.
    ExpectError(-804, "1.805");
}

// Every entry list of a structure: codes, by-reference flags, sizes, values.
Text FullStructure(const std::vector<Text>& codes, const std::vector<Text>& flags, const std::vector<Text>& sizes,
                   const std::vector<Text>& values) {
    return u"1" + kF + Joined(codes) + kF + Joined(flags) + kF + Joined(sizes) + kF + Joined(values);
}

// A declared size is counted without overflow and bounded: an argument that
// would take more than a call may hand out is refused before the call, and
// what went in before it comes back.
TEST_F(NativeCallActionsTest, DeclaredSizesBeyondTheBoundAreRefused) {
    // huge is the largest int. 1073741825 bytes doubled is 2147483650, which is 3 beyond it.
    const Text huge = u"2147483647";
    const Text overflowing = u"1073741825";   // twice it is beyond an int
    struct Case {
        const char* name;
        Text argument;
    } cases[] = {
        {"a text by value", Plain(7, 0, 2147483647, u"abc")},
        {"a wide text by value whose bytes overflow", Plain(12, 0, 1073741825, u"abc")},
        {"a text by reference", Plain(8, 1, 2147483647, u"abc")},
        {"a wide text by reference", Plain(12, 1, 1073741825, u"abc")},
        {"a structure member", FullStructure({u"3", u"12"}, {u"0", u"0"}, {u"0", overflowing}, {u"VAR(5)", u"x"})},
        {"a structure whose sum overflows", FullStructure({u"7", u"7", u"3"}, {}, {huge, huge, u"0"}, {})},
        {"a member by reference", FullStructure({u"7"}, {u"1"}, {huge}, {u"VAR(5)"})},
        {"a structure one byte beyond the bound", FullStructure({u"8"}, {}, {IntToText(NativeCall::kLargestBlock + 1)}, {})},
    };
    record_.evaluate.values = {{u"VAR(1)", u"41"}, {u"VAR(5)", u"5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stored_.clear();
        // Each bad entry is argument 2, after a valid by-reference VAR(1) holding 41.
        Call(u"Bump", 3, 0, Plain(3, 1, 0, u"VAR(1)") + kItems + c.argument);
        ExpectError(-804, "1.806");
        EXPECT_EQ(error_.message, u"Error loading function from dll!\r\nArgument 2 is larger than a call may hand out "
                                  u"(16777216 bytes).");
        // Not called: the first argument comes back as it went in, and no
        // result is stored.
        EXPECT_EQ(stored_[u"VAR(1)"], (Stored{u"41", false}));
        EXPECT_EQ(Result(), u"(nothing)");
    }
    // At the bound the structure is made.
    Call(u"Bump", 3, 0,
         Plain(3, 1, 0, u"VAR(1)") + kItems + FullStructure({u"8"}, {}, {IntToText(NativeCall::kLargestBlock)}, {}));
    ExpectSuccess();
    EXPECT_EQ(stored_[u"VAR(1)"], (Stored{u"42", false}));
}

// Without libffi the call cannot be made: the action fails instead of
// reporting a call that never happened.
TEST_F(NativeCallActionsTest, ACallThatCannotBeMadeFails) {
    record_.evaluate.values = {{u"VAR(1)", u"41"}};
    {
        // libffi.so.8 is pointed at a library name that does not load, only inside this block.
        RedirectLateLibrary missing("libffi.so.8", "libwc-no-such-library.so.1");
        Call(u"Bump", 3, 0, Plain(3, 1, 0, u"VAR(1)"));
        ExpectError(-804, "1.805");
        EXPECT_TRUE(error_.message.StartsWith(u"Error loading function from dll!\r\nThe call cannot be made: "))
            << error_.message.ToUtf8();
        EXPECT_EQ(Result(), u"(nothing)");
        EXPECT_EQ(stored_[u"VAR(1)"], (Stored{u"41", false}));
    }
    // Once the block ends the redirection is gone, and the same call succeeds.
    Call(u"Bump", 3, 0, Plain(3, 1, 0, u"VAR(1)"));
    ExpectSuccess();
    EXPECT_EQ(Result(), u"42");
}

TEST_F(NativeCallActionsTest, ScriptPlaceholdersArriveAsValues) {
    // VAR(2) holds a double quote, a backslash and a single quote. The cases expect it back
    // exactly, 7 characters long.
    record_.evaluate.values = {{u"VAR(1)", u"4"}, {u"VAR(2)", u"a\"b\\c'd"}};
    struct Case {
        const char* name;
        Text script;
        Text result;
    } cases[] = {
        {"arithmetic", u"1+2", u"3"},
        {"an arithmetic placeholder", u"\x06VAR(1)\x06*2", u"8"},
        {"a text placeholder with quotes and a backslash", u"\x05VAR(2)\x05", u"a\"b\\c'd"},
        {"its length", u"\x05VAR(2)\x05.length", u"7"},
        {"a placeholder without its closing mark stays", u"'\x05x'.length", u"2"},
    };
    // A \x06 placeholder arrives as the number 4, so 4*2 is 8, while \x05 arrives as text. A lone
    // \x05 with no closing mark stays in the literal, giving length 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pieces are: two empty, the target VAR(3), the script, one empty. The stored value is
        // marked true even for numbers.
        Do(57, {u"", u"", u"VAR(3)", c.script, u""});
        ExpectSuccess();
        EXPECT_EQ(stored_[u"VAR(3)"], (Stored{c.result, true}));
    }
    Do(57, {u"", u"", u"VAR(3)", u"\n1 +", u""});
    ExpectError(-1, "1.2030");
    EXPECT_TRUE(error_.message.StartsWith(u"Line: 2 Char: 0\r\n")) << error_.message.ToUtf8();
}

// A script that never ends, or whose value's text form never ends, is
// stopped at the client's limit ([WConfig] ScriptTimeLimitSeconds) with the
// action's error, and nothing is stored.
TEST_F(NativeCallActionsTest, AScriptStopsAtTheClientsTimeLimit) {
    // The limit is given in seconds; 1 second appears in the message as 1000 ms.
    state_.ScriptTimeLimitSeconds = 1;
    // The second script loops inside toString, so the limit also covers turning the value into
    // text.
    for (const Text& script : {Text(u"for (;;) {}"), Text(u"({toString: function() { for (;;) {} }})")}) {
        SCOPED_TRACE(script.ToUtf8());
        // Preset so the check shows that a stopped script stores nothing.
        stored_[u"VAR(3)"] = {u"kept", true};
        Do(57, {u"", u"", u"VAR(3)", script, u""});
        ExpectError(-1, "1.2030");
        EXPECT_EQ(error_.message, u"Error executing javascript!\r\nThe script ran past its time limit of 1000 ms.");
        EXPECT_EQ(stored_[u"VAR(3)"], (Stored{u"kept", true}));
    }
}

}  // namespace
}  // namespace wc
