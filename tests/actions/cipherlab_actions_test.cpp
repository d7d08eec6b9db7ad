// The CipherLab reader through its actions on a page, over the kit's fake
// of the reader library in API generation 1 and 2: selecting and releasing
// both readers, the engine type's normalisation, the blocking read and the
// decode message it makes the form skip, and the symbology settings (365)
// and preferences (363) as tables of function choice, field feeding and
// result judgement.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "actions/cipherlab_actions.h"
#include "actions/trigger_scanner_fixture.h"
#include "devices/scanners/cipherlab.h"
#include "devices/scanners/scanner_state.h"
#include "forms/current_form.h"
#include "platform/log.h"
#include "support/extreme_numbers.h"
#include "support/fake_vendor_control.h"
#include "support/rescue_after.h"

namespace wc {
namespace {

using test::Params;

// A table of both generations checks the returned known flag and the type rewritten in place.
// Worked rows: in generation 2 a raw 3 becomes 13, and an unknown 6 becomes 16 while false is
// returned. A raw 0 stays 0 and is unknown. In generation 1 a raw 0x41 becomes 1, 0xC0 becomes 64,
// 512 is kept, and 14 becomes 1024.
TEST(CipherLabEngineType, NormalisationByGeneration) {
    struct Case {
        int generation, raw;
        bool known;
        int type;
    };
    const Case cases[] = {
        {2, 3, true, 13}, {2, 4, true, 1024}, {2, 9, true, 1024}, {2, 5, true, 1}, {2, 6, false, 16},
        {2, 0, false, 0}, {1, 0x41, true, 1}, {1, 0xC0, true, 64}, {1, 512, true, 512}, {1, 14, true, 1024},
    };
    for (const Case& c : cases) {
        // The copy is needed because NormaliseCipherLabEngineType rewrites its second argument,
        // and the row's raw value must stay intact for the failure message.
        int type = c.raw;
        EXPECT_EQ(NormaliseCipherLabEngineType(c.generation, type), c.known) << c.generation << " " << c.raw;
        EXPECT_EQ(type, c.type) << c.generation << " " << c.raw;
    }
}

// Runs each CipherLab action against a fake reader library that is loaded on demand. The fake's
// call trace and preset results show which library functions an action chose and how it judged
// their answers.
class CipherLabActionsTest : public test::TriggerScannerTest {
protected:
    CipherLabActionsTest() {
        RegisterCipherLabActions();
        RegisterCipherLabSettingsActions();
        // VAR(1) to VAR(6) start as "old", so a check can tell a variable an action left alone
        // from one it wrote.
        for (int n = 1; n <= 6; ++n) SetVar(n, "old");
    }
    ~CipherLabActionsTest() override {
        // The library is dropped before the routines go, so no fake stays loaded into the next
        // test. Each test that registers further actions removes those itself.
        State().DropLibrary();
        for (int n : {358, 359, 360, 361, 362, 363, 365, 446, 447, 448, 470, 471}) UnregisterActionRoutine(n);
    }
    CipherLabReaderState& State() { return CipherLabStateOf(app); }
    // The fake is built on first use only, so a test loads just the generation it asks for. Once
    // built, the same object is returned.
    test::FakeVendorLibrary& Generation2() {
        if (!generation2) generation2.emplace(FAKE_CIPHERLAB);
        return *generation2;
    }
    test::FakeVendorLibrary& Generation1() {
        if (!generation1) generation1.emplace(FAKE_CIPHERLAB_GEN1);
        return *generation1;
    }
    // RTLD_NOLOAD only finds a library that is already loaded, so the fake must have been loaded
    // by a select before this is called. The result is the data output setting the fake currently
    // holds.
    int DataOutput(test::FakeVendorLibrary& fake) {
        auto value = reinterpret_cast<int (*)()>(
            dlsym(dlopen(fake.Path().c_str(), RTLD_NOW | RTLD_NOLOAD), "FakeCipherLabDataOutput"));
        return value();
    }

    // Kept as optionals so that constructing the fixture loads neither fake.
    std::optional<test::FakeVendorLibrary> generation2;
    std::optional<test::FakeVendorLibrary> generation1;
};

TEST_F(CipherLabActionsTest, Generation1SelectsAndReleasesBothReadersOnOneLibrary) {
    // The reader type 0x41 is what the normalisation table turns into engine type 1, and that is
    // checked below.
    Generation1().SetResult("GetReaderType", 0x41);
    OnPage({[&] {
        // Action 358 selects the barcode reader and loads the library. Action 360 then writes the
        // engine type into VAR(3).
        ActionError error = Run({{358, Params({"", "VAR(1)", "VAR(2)"})}, {360, Params({"VAR(3)"})}});
        EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
        EXPECT_EQ(State().ApiGeneration, 1);
        EXPECT_EQ(State().EngineType, 1);
        EXPECT_EQ(Var(3), "1");
        // The select remembered that the data output was on before it switched the output off, so
        // the release can turn it back on.
        EXPECT_TRUE(State().DataOutputWasOn);
        EXPECT_EQ(DataOutput(Generation1()), 0) << "the client switched the data output off";
        // Reset clears the recorded calls, so the next trace holds only the RFID select.
        Generation1().Reset();
        // Action 446 selects the RFID reader with start 3 and length 20. Both numbers appear in
        // the RfidSettings call of the trace.
        error = Run({{446, Params({"", "VAR(4)", "VAR(5)", "3", "20", "VAR(6)"})}});
        EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
        EXPECT_EQ(Generation1().Calls(), (std::vector<std::string>{"InitReader", "SetActiveDevice 255",
                                                                   "RfidSettings 119 1 1 3 20 0 5 null null 0"}));
        // The data length is kept in the shared reader state that all reader actions see.
        EXPECT_EQ(CipherLabReaderState::Reader().rfidDataLength, 20);
        Generation1().Reset();
        // Releasing the barcode reader restores the data output. It keeps the library, because the
        // RFID reader is still selected.
        error = Run({{359, ""}});
        EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
        EXPECT_NE(State().Library(), nullptr) << "kept for the RFID reader";
        EXPECT_FALSE(State().BarcodeActive);
        EXPECT_EQ(DataOutput(Generation1()), 1) << "the data output is on again";
        EXPECT_EQ(Generation1().Calls(), (std::vector<std::string>{"DataOutputSettings 114 0",
                                                                   "DataOutputSettings 119 1", "SetActiveDevice 32"}));
        // Action 447 releases the RFID reader, which leaves no reader selected.
        error = Run({{447, ""}});
        EXPECT_EQ(error.code, 0);
        EXPECT_EQ(State().Library(), nullptr) << "the last reader frees the library";

        // With no library loaded, the length -1 is refused with -908 before any library is loaded.
        error = Run({{446, Params({"", "VAR(4)", "VAR(5)", "0", "-1"})}});
        EXPECT_EQ(error.code, -908) << "a negative data length is refused";
        EXPECT_EQ(State().Library(), nullptr);
    }});
}

TEST_F(CipherLabActionsTest, Generation2NormalisesTheEngineTypeAndDropsTheLibraryOnAnUnknownOne) {
    OnPage({[&] {
        // In generation 2 the raw type 4 normalises to 1024. Action 360 reports it as "7", so the
        // value written is not the normalised type itself.
        Generation2().SetResult("GetBcReaderType", 4);
        ActionError error = Run({{358, ""}, {360, Params({"VAR(3)"})}});
        EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
        EXPECT_EQ(State().ApiGeneration, 2);
        EXPECT_EQ(Var(3), "7");
        Generation2().Reset();
        // Actions 471 and 470 each switch the active barcode reader, which shows as
        // SetActiveBcReader 0 and then 1.
        error = Run({{471, Params({"", ""})}, {470, Params({"VAR(1)", "VAR(2)"})}});
        EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
        EXPECT_EQ(Generation2().Calls(), (std::vector<std::string>{"SetActiveBcReader 0", "SetActiveBcReader 1"}));
        // A switch that returns 2 fails with that number in its text, and the library is dropped
        // with it.
        Generation2().SetResult("SetActiveBcReader", 2);
        error = Run({{471, ""}});
        EXPECT_EQ(error.message, Text(u"Error selecting device (2)!"));
        EXPECT_EQ(error.errorId, Text(u"1.1835"));
        EXPECT_EQ(State().Library(), nullptr) << "a failed switch drops the library";
        // The fake's answers are restored, so that 358 can load the library again.
        Generation2().SetResult("SetActiveBcReader", 0);
        Generation2().SetResult("GetBcReaderType", 4);
        Run({{358, ""}});
        // The blocking read 362 is refused in generation 2 with -804.
        error = Run({{362, Params({"VAR(1)", "VAR(2)"})}});
        EXPECT_EQ(error.code, -804);
        EXPECT_EQ(error.message, Text(u"Function not supported by this reader API version!"));
        EXPECT_EQ(error.errorId, Text(u"1.1298"));
        Generation2().Reset();
        error = Run({{359, ""}});
        // The data output was already off at the second select: left alone.
        EXPECT_EQ(Generation2().Calls(), (std::vector<std::string>{"SetActiveBcReader 0", "DeInitReader"}));
        EXPECT_EQ(State().Library(), nullptr);

        // The unknown raw type 6 shows as its normalised 16 in the text. The select fails with
        // -908 and keeps no library.
        Generation2().SetResult("GetBcReaderType", 6);
        error = Run({{358, ""}});
        EXPECT_EQ(error.code, -908);
        EXPECT_EQ(error.message, Text(u"Error detecting device type (16)!"));
        EXPECT_EQ(error.errorId, Text(u"1.1288"));
        EXPECT_EQ(State().Library(), nullptr);
        Generation2().SetResult("GetBcReaderType", 3);
        // An InitReader result of -103 adds the "No reader installed!" sentence to the error.
        Generation2().SetResult("InitReader", -103);
        error = Run({{358, ""}});
        EXPECT_EQ(error.message, Text(u"Error initializing reader (-103)! No reader installed!"));
        EXPECT_EQ(error.errorId, Text(u"1.1282"));
        // After the failed select no library is loaded, so the switch fails with -912.
        error = Run({{470, Params({"VAR(1)", "VAR(2)"})}});
        EXPECT_EQ(error.code, -912);
        EXPECT_EQ(error.errorId, Text(u"1.1727"));
    }});
}

TEST_F(CipherLabActionsTest, ABlockingReadMakesTheFormSkipTheNextDecodeMessage) {
    // The fake's label is "4711" with the type 3. Action 362 writes the type into its first
    // variable and the data into its second.
    Generation1().SetResult("GetReaderType", 1);
    Generation1().SetLabel(u"4711", 3);
    ui::MessageId decode = 0;
    // Each step runs after the page has handled the messages posted in the step before it.
    OnPage({
        [&] {
            ActionError error = Run({{358, ""}, {470, Params({"VAR(1)", "VAR(2)"})}});
            EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
            error = Run({{362, Params({"VAR(3)", "VAR(4)"})}});
            EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
            EXPECT_EQ(Var(3), "3");
            EXPECT_EQ(Var(4), "4711");
            // The id of the decode message, taken from the shared reader state, is the message a
            // scan posts to the form.
            decode = CipherLabReaderState::Reader().decodeMessage;
            void* handle = dlopen(Generation1().Path().c_str(), RTLD_NOW | RTLD_NOLOAD);
            // A second label is placed in the fake. Its 5 later appears in VAR(2) when the scan is
            // delivered.
            auto set = reinterpret_cast<void (*)(int, int, const char*, int)>(dlsym(handle, "FakeCipherLabSet"));
            set(5, 0, "0815", 4);
            // This first decode message stands for the blocking read's own scan, and the form
            // skips it.
            ui::PostMessage(CurrentFormWindow(), decode, 7, 0);
        },
        [&] {
            EXPECT_TRUE(trace.empty()) << "the read's own scan is not delivered again";
            EXPECT_EQ(Var(1), "old");
            // Only the message after the skipped one reaches the variables that action 470 named.
            ui::PostMessage(CurrentFormWindow(), decode, 7, 0);
        },
        [&] {
            EXPECT_EQ(trace, std::vector<std::string>{"scanned"});
            EXPECT_EQ(Var(1), "0815");
            EXPECT_EQ(Var(2), "5");
            // The generic read names the data first.
            RegisterScannerActions();
            // The generic read 413 only serves CipherLab once the scanner type says so.
            ScannerStateOf(app).ScannerType = kScannerCipherLab;
            ActionError error = Run({{413, Params({"VAR(5)", "VAR(6)"})}});
            EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
            // Unlike 362, action 413 writes the data before the type.
            EXPECT_EQ(Var(5), "4711");
            EXPECT_EQ(Var(6), "3");
            // These routines were registered by this step, and the fixture does not remove them.
            for (int n : {399, 409, 410, 411, 412, 413, 414, 415}) UnregisterActionRoutine(n);

            // The library's read has a time limit here; one that outlives
            // it ends before the next read or the library going.
            State().readLimitMs = 20;
            // With the result 999 the fake's read does not return within the 20 ms limit, so the
            // action gives up with -903.
            Generation1().SetResult("ReadBarcodeData", 999);
            error = Run({{362, Params({"VAR(3)", "VAR(4)"})}});
            EXPECT_EQ(error.code, -903);
            EXPECT_EQ(error.message, Text(u"Timeout reading barcode!"));
            EXPECT_EQ(error.errorId, Text(u"1.1300"));
            Generation1().SetResult("ReadBarcodeData", 0);
            // Firing "release" lets the outlived read end. Without that, the next read would be
            // refused.
            EXPECT_TRUE(Generation1().Fire("release"));
            State().readLimitMs = 30000;
            error = Run({{362, Params({"VAR(3)", "VAR(4)"})}});
            EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
        },
    });
}

// A read that outlived its limit is cancelled through the library (its
// barcode reader deselected) before the library goes; one that does not
// come back even then keeps the library loaded and is never waited for
// without bound. Without the bound the rescue ends the read after 20 s.
TEST_F(CipherLabActionsTest, AReadThatOutlivesItsLimitIsCancelledOrLetGoBeforeTheLibraryGoes) {
    // The reader type and label are given before the select, as in the test above.
    Generation1().SetResult("GetReaderType", 1);
    Generation1().SetLabel(u"4711", 3);
    std::vector<std::string> logged;
    // Log lines are collected to find the "stays loaded" notice. The previous sink is restored at
    // the end.
    LogSink previous = SetLogSink([&](std::string_view, const Text& line) { logged.push_back(line.ToUtf8()); });
    OnPage({[&] {
        // The rescue fires "release" after 20 s so that a hung release cannot block the test.
        // Rescued() later shows whether it had to.
        test::RescueAfter rescue(std::chrono::seconds(20), [&] { Generation1().Fire("release"); });
        // ASSERT, because every later step needs the loaded library.
        ASSERT_EQ(Run({{358, ""}}).code, 0);
        State().readLimitMs = 20;
        Generation1().SetResult("ReadBarcodeData", 999);
        EXPECT_EQ(Run({{362, Params({"VAR(3)", "VAR(4)"})}}).message, Text(u"Timeout reading barcode!"));
        // The reader type and label are given again after Reset, so the fake answers as before.
        Generation1().Reset();
        Generation1().SetResult("GetReaderType", 1);
        Generation1().SetLabel(u"4711", 3);
        // The release cancels the outlived read through the library, as the trace shows. The read
        // thread has ended and the library is gone.
        EXPECT_EQ(Run({{359, ""}}).code, 0);
        EXPECT_EQ(State().Library(), nullptr);
        EXPECT_FALSE(State().readThread.Running());
        EXPECT_EQ(Generation1().Calls(), (std::vector<std::string>{"DataOutputSettings 114 0",
                                                                   "DataOutputSettings 119 1", "SetActiveDevice 0"}))
            << "the read is cancelled through the library before the library goes";

        // A read that ignores the cancel: the release returns after the
        // cancel's limit and the library stays loaded while the read runs.
        ASSERT_EQ(Run({{358, ""}}).code, 0);
        // With the result 998 the fake's read ignores the cancel as well.
        Generation1().SetResult("ReadBarcodeData", 998);
        EXPECT_EQ(Run({{362, Params({"VAR(3)", "VAR(4)"})}}).code, -903);
        // A 20 ms cancel limit bounds how long the release waits for the cancelled read.
        State().cancelLimitMs = 20;
        logged.clear();
        // The release succeeds, and the state holds no library. The notice logged says the module
        // stays loaded while the read runs.
        EXPECT_EQ(Run({{359, ""}}).code, 0);
        EXPECT_FALSE(rescue.Rescued()) << "the release waited for the read without bound";
        EXPECT_EQ(State().Library(), nullptr);
        EXPECT_TRUE(State().readThread.Running()) << "the read still runs in the library kept loaded";
        EXPECT_NE(std::find_if(logged.begin(), logged.end(),
                               [](const std::string& line) { return line.find("stays loaded") != std::string::npos; }),
                  logged.end());
        // A new select while it runs refuses a second read until it is back.
        Generation1().SetResult("ReadBarcodeData", 0);
        // The select itself succeeds while the old read still runs.
        ASSERT_EQ(Run({{358, ""}}).code, 0);
        EXPECT_EQ(Run({{362, Params({"VAR(3)", "VAR(4)"})}}).message,
                  Text(u"Error reading barcode (a previous read has not returned)!"));
        EXPECT_TRUE(Generation1().Fire("release"));
        // WaitEnded waits up to 10000 ms for the read thread after "release" is fired.
        EXPECT_TRUE(State().readThread.WaitEnded(10000));
        // The limits are set back to 30000 and 2000, so the final read is not cut short.
        State().readLimitMs = 30000;
        State().cancelLimitMs = 2000;
        ActionError error = Run({{362, Params({"VAR(3)", "VAR(4)"})}});
        EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
        EXPECT_EQ(Var(4), "4711");
    }});
    SetLogSink(previous);
}

// The start and data length of the RFID reader's select, at the extremes:
// a negative length is refused, none crashes.
TEST_F(CipherLabActionsTest, ExtremeNumbersOfTheRfidSelectAreServedOrRefused) {
    // Only the generation 2 fake is built, so each select row finds a library to load.
    Generation2();
    OnPage({[&] {
        const std::vector<std::string> select = {"", "VAR(4)", "VAR(5)", "3", "20", "VAR(6)"};
        // Each row replaces one piece of the select with extreme numbers. Piece 3 is the start and
        // piece 4 is the length. A row passes if the action returns a code for each value.
        test::RunExtremeRows({{"446 start", 446, select, 3}, {"446 length", 446, select, 4}},
                             [&](int number, const std::vector<std::string>& pieces) {
                                 // The pieces are joined back into one parameter string for action
                                 // 446.
                                 return Run({{number, test::JoinedPieces(pieces)}}).code;
                             });
        // Releasing the RFID reader leaves no reader selected after the rows.
        Run({{447, ""}});
    }});
}

// Each row forces an engine type and API generation onto the state, presets library results, and
// runs action 365. It then compares the code, the message and the trace. In every trace the first
// call of a function carries the fake's own values 1, 2, 3 and so on, and the second carries them
// after the parameters were applied. For example, group 1 with 9 as its fifth parameter puts 9
// into the second and third slots of both Ean13UpcA_1D and UpcE_1D. Group 17 with 4 and 10 ends
// its second call in "1 4 10".
TEST_F(CipherLabActionsTest, SymbologySettingsChooseTheFunctionFeedTheFieldsAndJudgeTheResult) {
    struct Case {
        const char* name;
        int engineType;
        int generation;
        std::string parameters;
        std::vector<std::pair<const char*, int>> results;
        int code;
        const char* message;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"a group out of range calls nothing", 1, 1, Params({"18", "5"}), {}, 0, "", {}},
        {"class 1D feeds one field into two functions", 1, 1, Params({"1", "", "", "", "9"}), {}, 0, "",
         {"Ean13UpcA_1D \"114 1 2 3 4 5 6 7 8 9\"", "UpcE_1D \"114 1 2 3 4 5 6 7 8\"",
          "Ean13UpcA_1D \"119 1 9 9 4 5 6 7 8 9\"", "UpcE_1D \"119 1 9 9 4 5 6 7 8\""}},
        {"the fifth pointer keeps its own value", 1, 1, Params({"5", "", "", "", "", "", "", "44"}), {}, 0, "",
         {"Interleaved25_1D \"114 1 2 3 4 5 6 7\"", "Interleaved25_1D \"119 1 2 3 44 5 6 7\""}},
        {"the derived value of group 17", 1, 1, Params({"17", "", "4", "10"}), {}, 0, "",
         {"Matrix25_1D \"114 1 2 3 4 5 6 7\"", "Matrix25_1D \"119 1 2 3 4 1 4 10\""}},
        {"no function on the class", 128, 1, Params({"13", "1"}), {}, 0, "", {}},
        {"a positive read fails in generation 2", 13, 2, Params({"4", "1"}), {{"Code93_2D_SE4500", 1}}, -905,
         "Error setting configurations(-1)!", {"Code93_2D_SE4500 \"114 1 2 3\""}},
        {"a positive read succeeds in group 16", 64, 2, Params({"16", "7"}), {{"MacroPDF_2D_4507", 1}}, 0, "",
         {"MacroPDF_2D_4507 \"114 1 2 3\"", "MacroPDF_2D_4507 \"119 7 2 3\""}},
        {"a reader not initialized", 1024, 1, Params({"8", "1"}), {{"Codabar_1D_SM1", -101}}, -905,
         "Error setting configurations(-101)! Reader not initialized!", {"Codabar_1D_SM1 \"114 1 2 3 4 5\""}},
    };
    // This reader type only lets the select succeed. Each row then sets its own engine type and
    // generation directly.
    Generation1().SetResult("GetReaderType", 1);
    OnPage({[&] {
        Run({{358, ""}});
        for (const Case& c : cases) {
            // Reset between rows keeps each trace to that row's own calls.
            Generation1().Reset();
            for (const auto& [function, result] : c.results) Generation1().SetResult(function, result);
            State().EngineType = c.engineType;
            State().ApiGeneration = c.generation;
            ActionError error = Run({{365, c.parameters}});
            EXPECT_EQ(error.code, c.code) << c.name;
            EXPECT_EQ(error.message.ToUtf8(), c.message) << c.name;
            EXPECT_EQ(Generation1().Calls(), c.calls) << c.name;
        }
        // Once the library is dropped, action 365 fails with -912.
        State().DropLibrary();
        ActionError error = Run({{365, Params({"1"})}});
        EXPECT_EQ(error.code, -912);
        EXPECT_EQ(error.errorId, Text(u"1.1323"));
    }});
}

// For each engine type, action 363 calls a function only when a parameter that the type uses was
// given. Some values are mapped on the way: on 128 a parameter 2 of 1 writes 5, on 64 a parameter
// 7 of 2 writes 10, and on 512 a parameter 5 of 8 writes 6. The 9s given as parameters 6 and 7 on
// 128 call nothing.
TEST_F(CipherLabActionsTest, PreferencesMapTheirValuesAndCallOnlyWhatWasGiven) {
    struct Case {
        const char* name;
        int engineType;
        std::string parameters;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"nothing given", 128, Params({"", "", "", "", "", "9", "9"}), {}},
        {"SE955 maps parameter 2", 128, Params({"", "1"}),
         {"UserPreferences_1D_SE955 \"114 1 2 3 4 5 6 7\"", "UserPreferences_1D_SE955 \"119 1 5 3 4 5 6 7\""}},
        {"4507 with parameter 6 only", 64, Params({"", "", "", "", "", "8", "2"}),
         {"SymbologySecurityLevel_2D_4507 \"114 1 2 3\"", "SymbologySecurityLevel_2D_4507 \"119 1 8 10\""}},
        {"1D maps parameter 5", 512, Params({"", "", "", "", "8"}),
         {"UserPreferences_1D \"114 1 2 3\"", "UserPreferences_1D \"119 6 2 3\""}},
    };
    Generation1().SetResult("GetReaderType", 1);
    OnPage({[&] {
        Run({{358, ""}});
        for (const Case& c : cases) {
            Generation1().Reset();
            State().EngineType = c.engineType;
            ActionError error = Run({{363, c.parameters}});
            EXPECT_EQ(error.code, 0) << c.name << ": " << error.message.ToUtf8();
            EXPECT_EQ(Generation1().Calls(), c.calls) << c.name;
        }
        // The engine type is still 512 from the last row, so parameter 4 reaches
        // UserPreferences_1D. Its -253 adds "Wrong reader type!".
        Generation1().SetResult("UserPreferences_1D", -253);
        ActionError error = Run({{363, Params({"", "", "", "4"})}});
        EXPECT_EQ(error.code, -905);
        EXPECT_EQ(error.message, Text(u"Error reading preferences(-253)! Wrong reader type!"));
        EXPECT_EQ(error.errorId, Text(u"1.1318"));
    }});
}

}  // namespace
}  // namespace wc
