// The DecodeAPI and sedapi family through its actions over fake libraries:
// the stack the terminal's model chooses, the decoding device the
// enumeration names, scans posted as message 1039, blocking reads on the
// library's events, the DecodeAPI parameter table and the sedapi reader
// kinds with their add-on modes, and the codes and texts of each failure.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>

#include "devices/scanners/decodeapi.h"
#include "devices/vendor_scanner_fixture.h"
#include "platform/device_fs.h"
#include "support/fake_vendor_control.h"

namespace wc {
namespace {

using test::FailureOf;
using test::Literal;
using test::Params;
using test::StepDriver;

// The model number `DeviceGetModel` returns to choose the sedapi stack instead of the DecodeAPI
// one.
constexpr int kSedapiModel = 14;

// The device library is loaded for every test. The DecodeAPI and sedapi fakes are added only by
// `UseDecodeApi` or `UseSedapi`, or by a failure case's preparation.
class DecodeApiTest : public test::VendorScannerTest {
protected:
    DecodeApiTest() {
        device.emplace(FAKE_DEVICEAPI);
        // Creates an empty file for the `DCD3:` device, so the decoding device that decoder 3
        // leads to can be opened.
        std::ofstream(ToHostPath(Text(u"DCD3:")));
    }
    DecodeApiScanner& Driver() { return app.UpperParts.Get<DecodeApiScanner>(); }
    // The DecodeAPI stack with its decoder in the third place.
    void UseDecodeApi() {
        decode.emplace(FAKE_DECODEAPI);
        decode->SetResult("decoder", 3);
    }
    // The fake's "reader" result is the reader kind the driver sees. Tests that call `Reset` on
    // the fake set it again, because `Reset` also clears results.
    void UseSedapi(int reader) {
        device->SetResult("DeviceGetModel", kSedapiModel);
        sedapi.emplace(FAKE_SEDAPI);
        sedapi->SetResult("reader", reader);
    }

    std::optional<test::FakeVendorLibrary> device;
    std::optional<test::FakeVendorLibrary> decode;
    std::optional<test::FakeVendorLibrary> sedapi;
};

TEST_F(DecodeApiTest, TheDecodeApiStackConnectsScansReadsAndSetsThroughTheActions) {
    UseDecodeApi();
    StepDriver steps;
    steps.Then([&] {
        Begin();
        ResetVariables();
        // Action 472 loads the libraries and 474 arms scanning into `VAR(1)` for the data and
        // `VAR(2)` for the type. Loading sets the trigger type four times, and arming posts one
        // request for message 1039.
        EXPECT_EQ(Run({{472, ""}, {474, Params({"VAR(1)", "VAR(2)"})}}).code, 0);
        EXPECT_FALSE(Driver().UsesSedapi());
        EXPECT_EQ(Matching(device->Calls(), "DeviceSetTriggerType"),
                  (std::vector<std::string>{"DeviceSetTriggerType 65536 4096", "DeviceSetTriggerType 131072 4096",
                                            "DeviceSetTriggerType 262144 4096", "DeviceSetTriggerType 524288 4096"}));
        EXPECT_EQ(Matching(decode->Calls(), "DecodePost"),
                  std::vector<std::string>{"DecodePostRequestMsgEx 257 1039 1039"});
        // The fake hands the label over with the code 11, which reaches `VAR(2)` as "1". Type
        // codes are translated, not copied.
        decode->SetLabel(u"4006381333931", 11);
        ASSERT_TRUE(decode->Fire("label"));
    }).Then([&] {
        EXPECT_EQ(Var(1), "4006381333931");
        EXPECT_EQ(Var(2), "1");
        EXPECT_EQ(trace, std::vector<std::string>{"scanned"});
        // The read asks for the label's 13 characters.
        EXPECT_EQ(Matching(decode->Calls(), "DecodeReadString"), std::vector<std::string>{"DecodeReadString 21 13"});
        // A read while armed: the message request gives way to an event
        // request and comes back afterwards.
        decode->Reset();
        decode->SetResult("decoder", 3);
        // A signal result of 1 completes the blocking read. Without it, the failures test shows
        // the read timing out.
        decode->SetResult("signal", 1);
        decode->SetLabel(u"ABC", 8);
        SetVar(9, "3000");
        // Action 476 reads into `VAR(3)` and `VAR(4)`. The 3000 in `VAR(9)` reaches the soft
        // trigger as its timeout.
        EXPECT_EQ(Run({{476, Params({"VAR(3)", "VAR(4)", "VAR(9)", "1"})}}).code, 0);
        EXPECT_EQ(Var(3), "ABC");
        EXPECT_EQ(Var(4), "23");
        // The first read passes a length of 0 and the second the label's 3 characters. The message
        // request on 1039 is posted again at the end, which is why the driver is still armed at
        // 379.
        EXPECT_EQ(decode->Calls(),
                  (std::vector<std::string>{"DecodeCancelRequest 21", "DecodePostRequestEventEx 257",
                                            "DecodeSoftTrigger 4096 3000", "DecodeReadString 31 0",
                                            "DecodeReadString 31 3", "DecodeCancelRequest 31",
                                            "DecodePostRequestMsgEx 257 1039 1039"}));
        EXPECT_TRUE(Driver().Armed());
        decode->Reset();
        SetVar(6, "13");
        // Action 477 enables the codes listed in `VAR(6)`, here Code 39 as 13. Action 478 reads
        // the enabled list back into `VAR(7)`, with `VAR(8)` written as "1".
        EXPECT_EQ(Run({{477, Params({"", "VAR(6)"})}, {478, Params({"VAR(7)", "VAR(8)"})}}).code, 0);
        EXPECT_EQ(Matching(decode->Calls(), "DecodeSetParams"), std::vector<std::string>{"DecodeSetParams 36 on: 100 105"});
        EXPECT_EQ(Var(7), "13");
        EXPECT_EQ(Var(8), "1");
        decode->Reset();
        // Action 475 disarms by cancelling the message request, and 473 unloads. The cancel is the
        // only DecodeAPI call either of them makes.
        EXPECT_EQ(Run({{475, ""}, {473, ""}}).code, 0);
        EXPECT_EQ(decode->Calls(), std::vector<std::string>{"DecodeCancelRequest 21"});
        EXPECT_FALSE(Driver().Loaded());
    });
    RunOnPage(steps);
}

TEST_F(DecodeApiTest, ModelFourteenScansThroughTheSedapiClasses) {
    UseSedapi(15);
    // `saved7` is what `getParameter 4000007` returns. Loading stores that value, sets the
    // parameter to 0 and, as checked at 437, writes the 1 back on unload.
    sedapi->SetResult("saved7", 1);
    StepDriver steps;
    steps.Then([&] {
        Begin();
        ResetVariables();
        EXPECT_EQ(Run({{472, ""}}).code, 0);
        EXPECT_TRUE(Driver().UsesSedapi());
        EXPECT_EQ(sedapi->Calls(),
                  (std::vector<std::string>{"DLScanner", "init", "DLScannerSetup", "getParameter 4000007",
                                            "setParameter 4000007 0", "getParameter 4000009", "scanDisable"}));
        sedapi->Reset();
        // Arming twice enables scanning each time but registers the label message for the window
        // only once.
        EXPECT_EQ(Run({{474, Params({"VAR(1)", "VAR(2)"})}, {474, Params({"VAR(1)", "VAR(2)"})}}).code, 0);
        EXPECT_EQ(sedapi->Calls(), (std::vector<std::string>{"scanEnable", "registerLabelMessage 1039", "scanEnable"}))
            << "the same window is registered once";
        // A trailing CR LF is removed. At 418 a lone trailing LF is kept. The codes 0x102 and 0x2
        // come out as types "1" and "-2".
        sedapi->SetLabel(u"ABC\r\n", 0x102);
        ASSERT_TRUE(sedapi->Fire("label"));
    }).Then([&] {
        EXPECT_EQ(Var(1), "ABC") << "the carriage return and line feed at the end go";
        EXPECT_EQ(Var(2), "1");
        sedapi->SetLabel(u"DEF\n", 0x2);
        ASSERT_TRUE(sedapi->Fire("label"));
    }).Then([&] {
        EXPECT_EQ(Var(1), "DEF\n") << "a line feed alone stays";
        EXPECT_EQ(Var(2), "-2");
        EXPECT_EQ(trace, (std::vector<std::string>{"scanned", "scanned"}));
        sedapi->Reset();
        sedapi->SetResult("signal", 1);
        sedapi->SetLabel(u"GHI", 0x801);
        // On the sedapi stack a read swaps the label message for a label event and presses and
        // releases the soft trigger. It then registers the message again.
        EXPECT_EQ(Run({{476, Params({"VAR(3)", "VAR(4)", "1000", "1"})}}).code, 0);
        EXPECT_EQ(Var(3), "GHI");
        EXPECT_EQ(Var(4), "23");
        EXPECT_EQ(sedapi->Calls(),
                  (std::vector<std::string>{"deregisterLabelMessage", "registerLabelEvent", "pressSoftTrigger",
                                            "releaseSoftTrigger", "deregisterLabelEvent",
                                            "registerLabelMessage 1039"}));
        sedapi->Reset();
        // `Reset` also cleared the signal, so this read with a timeout of 0 fails. On this stack
        // that gives -903 "Timeout waiting for scan!", while the DecodeAPI stack gives -916
        // "Timeout scanning!".
        sedapi->SetResult("reader", 15);
        EXPECT_EQ(FailureOf(Run({{476, Params({"VAR(3)", "VAR(4)", "0"})}})),
                  (test::Failure{-903, "Timeout waiting for scan!", "1.1409"}));
        sedapi->Reset();
        EXPECT_EQ(Run({{475, ""}, {473, ""}}).code, 0);
        EXPECT_EQ(sedapi->Calls(),
                  (std::vector<std::string>{"scanDisable", "setParameter 4000007 1", "scanEnable", "~DLScannerSetup",
                                            "deregisterLabelMessage", "deinit", "~DLScanner"}))
            << "the saved parameter is put back";
    });
    RunOnPage(steps);
}

// Each reader kind writes add-ons differently. Kind 0 uses the parameters 48, 49 and 4A. Kind 15
// uses a single mode in 100001F: 2 for a plain code with an add-on, 1 for add-ons alone and 0 for
// none. Kind 0x10000004 uses its own mode parameter 3000010. The read-back list also depends on
// the kind.
TEST_F(DecodeApiTest, SedapiReaderKindsSwitchTheirParametersAndAddOnModes) {
    struct Case {
        const char* name;
        int reader;
        const char* list;
        std::vector<std::string> addOns;   // the add-on parameters written, in order
        const char* readBack;
    };
    const Case cases[] = {
        {"reader 0: two- and five-digit add-ons only", 0, "5\r9", {"setParameter 48 1", "setParameter 49 1",
                                                                   "setParameter 4A 0"}, "5\r9"},
        {"reader 0: plain with an add-on", 0, "1\r5", {"setParameter 48 1", "setParameter 49 0", "setParameter 4A 1"},
         "5\r1"},
        {"reader 0: plain alone leaves 0x4A", 0, "1\r23", {"setParameter 48 0", "setParameter 49 0"}, ""},
        {"reader 15: plain and add-on make mode 2", 15, "1\r5", {"setParameter 100001F 2"}, "1\r5\r9"},
        {"reader 15: add-ons alone make mode 1", 15, "7", {"setParameter 100001F 1"}, "7\r11"},
        {"reader 15: no add-on makes mode 0", 15, "3\r13", {"setParameter 100001F 0"}, "13\r29\r70\r3"},
        {"reader 0x10000004: its own mode parameter", 0x10000004, "2\r10", {"setParameter 3000010 2"}, "2\r6\r10"},
    };
    // Each case gets a fresh sedapi fake and its own page run. The fake is dropped at 487, so the
    // next `UseSedapi` creates a new one.
    for (const Case& c : cases) {
        UseSedapi(c.reader);
        StepDriver steps;
        steps.Then([&] {
            Begin();
            ASSERT_EQ(Run({{472, ""}}).code, 0) << c.name;
            sedapi->Reset();
            sedapi->SetResult("reader", c.reader);
            SetVar(6, c.list);
            ActionError error = Run({{477, Params({"", "VAR(6)"})}, {478, Params({"VAR(7)", "VAR(8)"})}});
            EXPECT_EQ(error.code, 0) << c.name << ": " << error.message.ToUtf8();
            std::vector<std::string> addOns;
            // Only the add-on and mode parameters are kept, in the order they were written.
            // `rfind(id, 0) == 0` is a prefix test.
            for (const std::string& call : Matching(sedapi->Calls(), "setParameter ")) {
                for (const char* id : {"setParameter 48 ", "setParameter 49 ", "setParameter 4A ",
                                       "setParameter 100001F ", "setParameter 3000010 "}) {
                    if (call.rfind(id, 0) == 0) addOns.push_back(call);
                }
            }
            EXPECT_EQ(addOns, c.addOns) << c.name;
            EXPECT_EQ(Var(7), c.readBack) << c.name;
            EXPECT_EQ(Run({{473, ""}}).code, 0);
        });
        RunOnPage(steps);
        sedapi.reset();
    }
}

// Code 39 (13) switches entries 100 and 105. When the decoder lacks 105, only 100 is written.
// Bookland (60) and code 0 both use EAN-13's entry 510, and the read-back lists EAN-13 (1) once
// alongside 60. UCC/EAN-128 (34) switches Code 128's entries and reads back as both 23 and 34.
TEST_F(DecodeApiTest, TheDecodeApiTableKeepsAbsentParametersOutAndReadsBackWithoutRepeats) {
    UseDecodeApi();
    struct Case {
        const char* name;
        int absent;          // an id the decoder lacks, 0 for none
        const char* list;
        const char* written;
        const char* readBack;
    };
    const Case cases[] = {
        {"Code 39 switches two entries", 0, "13", "DecodeSetParams 36 on: 100 105", "13"},
        {"an absent entry stays out", 0x105, "13", "DecodeSetParams 35 on: 100", "13"},
        {"EAN-13 with both add-ons", 0, "5\r9", "DecodeSetParams 36 on: 510 51C 51D", "1\r5\r9"},
        {"Bookland shares EAN-13's entry", 0, "60", "DecodeSetParams 36 on: 510 514", "1\r60"},
        {"UCC/EAN-128 as Code 128", 0, "34", "DecodeSetParams 36 on: 408 40C", "23\r34"},
        {"nothing", 0, "", "DecodeSetParams 36 on:", ""},
        {"code 0 selects EAN-13's entry", 0, "0", "DecodeSetParams 36 on: 510", "1"},
    };
    StepDriver steps;
    steps.Then([&] {
        Begin();
        ASSERT_EQ(Run({{472, ""}}).code, 0);
        for (const Case& c : cases) {
            decode->Reset();
            // The absent id is set after `Reset`, which clears the results.
            decode->SetResult("absent", c.absent);
            SetVar(6, c.list);
            EXPECT_EQ(Run({{477, Params({"", "VAR(6)"})}, {478, Params({"VAR(7)", "VAR(8)"})}}).code, 0) << c.name;
            EXPECT_EQ(Matching(decode->Calls(), "DecodeSetParams"), std::vector<std::string>{c.written}) << c.name;
            EXPECT_EQ(Var(7), c.readBack) << c.name;
        }
    });
    RunOnPage(steps);
}

// The size that comes with the label message is bounded before the read. 0 means the label's own 5
// characters. A size of 1 leaves room for no data, so the read asks for 0 and stores an empty
// string. 0x7FFFFFFF is capped at 32767.
TEST_F(DecodeApiTest, AnnouncedSizesAreBoundedBeforeABufferIsMade) {
    UseDecodeApi();
    struct Case {
        const char* name;
        std::intptr_t bytes;
        const char* read;   // the DecodeReadString call
        const char* data;
    };
    const Case cases[] = {
        {"the label's own size", 0, "DecodeReadString 21 5", "LABEL"},
        {"one byte: no room", 1, "DecodeReadString 21 0", ""},
        {"a size beyond the bound", 0x7FFFFFFF, "DecodeReadString 21 32767", "LABEL"},
    };
    StepDriver steps;
    steps.Then([&] {
        Begin();
        // The scanner is armed once. Each case then fires a label and checks it in the following
        // step, after the message has been handled.
        ASSERT_EQ(Run({{472, ""}, {474, Params({"VAR(1)", "VAR(2)"})}}).code, 0);
    });
    for (const Case& c : cases) {
        steps.Then([&] {
            ResetVariables();
            decode->Reset();
            decode->SetLabel(u"LABEL", 11);
            ASSERT_TRUE(decode->Fire("label", c.bytes));
        }).Then([&] {
            EXPECT_EQ(decode->Calls(), std::vector<std::string>{c.read}) << c.name;
            EXPECT_EQ(Var(1), c.data) << c.name;
        });
    }
    RunOnPage(steps);
}

// The cases run in order, and each one's preparation builds on the state the previous cases left.
// "and its read-back" still has reader kind 7 from the case before it. "no sedapi" relies on the
// device library being loaded again and the sedapi fake being absent.
TEST_F(DecodeApiTest, FailuresGiveTheirCodesAndTexts) {
    StepDriver steps;
    steps.Then([&] {
        Begin();
        const struct {
            const char* name;
            std::function<void()> prepare;
            std::vector<VendorScannerTest::Entry> list;
            test::Failure failure;
        } cases[] = {
            {"no DeviceApi", [&] { Remove(device); }, {{472, ""}}, {-801, "Error Loading DeviceApi.DLL!\r\n", "1.1403"}},
            {"no DecodeAPI", [&] { device.emplace(FAKE_DEVICEAPI); }, {{472, ""}}, {-801, "Error Loading DecodeAPI.DLL!\r\n", "1.1403"}},
            {"no sedapi", [&] { device->SetResult("DeviceGetModel", kSedapiModel); }, {{472, ""}},
             {-801, "Error Loading dl_api.dll!\r\n", "1.1403"}},
            {"DeviceApi without its trigger call", [&] {
                 Remove(device);
                 device.emplace(FAKE_DEVICEAPI_LACKING);
                 UseDecodeApi();
             },
             {{472, ""}}, {-804, "Error loading DeviceApi.DLL function DeviceSetTriggerType!", "1.1403"}},
            {"DecodeAPI without its last call", [&] {
                 Remove(device);
                 device.emplace(FAKE_DEVICEAPI);
                 Remove(decode);
                 decode.emplace(FAKE_DECODEAPI_LACKING);
             },
             {{472, ""}}, {-804, "Error loading DecodeAPI.DLL function DecodeGetParams!", "1.1403"}},
            {"sedapi without init", [&] {
                 sedapi.emplace(FAKE_SEDAPI_LACKING);
                 device->SetResult("DeviceGetModel", kSedapiModel);
             },
             {{472, ""}}, {-804, "Error loading DecodeAPI.DLL function DLScanner::init!", "1.1403"}},
            {"sedapi whose init fails", [&] {
                 Remove(sedapi);
                 UseSedapi(0);
                 sedapi->SetResult("init", 1);
             },
             {{472, ""}}, {-910, "Error initializing Scanner API!", "1.1404"}},
            {"an unknown reader kind", [&] { UseSedapi(7); }, {{472, ""}, {477, Params({"", "1"})}},
             {-905, "Unknown scanner type detected (7)!", "1.1410"}},
            {"and its read-back", [] {}, {{472, ""}, {478, Params({"VAR(7)", "VAR(8)"})}},
             {-905, "Unknown scanner type detected (7)!", "1.1411"}},
            {"no decoder among the devices", [&] {
                 // Model 3 leaves the sedapi path, so the DecodeAPI stack is loaded. Decoder 0
                 // means no decoder was found.
                 device->SetResult("DeviceGetModel", 3);
                 UseDecodeApi();
                 decode->SetResult("decoder", 0);
             },
             {{472, ""}}, {-910, "No barcode scanning decoder found!", "1.1404"}},
            {"the decoder's device missing", [&] { decode->SetResult("decoder", 5); }, {{472, ""}},
             {-910, "Can't open decoding device!", "1.1404"}},
            {"no enumeration", [&] { decode->SetResult("DecodeEnumDevices", 1); }, {{472, ""}},
             {-915, "Unable to enumerate decoding devices!", "1.1404"}},
            {"a refused request", [&] {
                 decode->Reset();
                 decode->SetResult("decoder", 3);
                 decode->SetResult("DecodePostRequestMsgEx", 1);
             },
             {{472, ""}, {474, Params({"VAR(1)", "VAR(2)"})}},
             {-915, "Error posting request for decode message!", "1.1407"}},
            {"a read that times out", [&] { decode->Reset(); decode->SetResult("decoder", 3); },
             {{472, ""}, {476, Params({"VAR(3)", "VAR(4)", "0"})}}, {-916, "Timeout scanning!", "1.1409"}},
            {"a read whose decode failed", [&] { decode->SetResult("signal", 2); },
             {{472, ""}, {476, Params({"VAR(3)", "VAR(4)", "100"})}}, {-916, "Timeout scanning!", "1.1409"}},
            {"unread parameters", [&] { decode->SetResult("DecodeGetParams", 1); },
             {{472, ""}, {477, Params({"", "1"})}}, {-905, "Error getting enabled decoders!", "1.1410"}},
            {"unwritten parameters", [&] {
                 decode->SetResult("DecodeGetParams", 0);
                 decode->SetResult("DecodeSetParams", 1);
             },
             {{472, ""}, {477, Params({"", "1"})}}, {-905, "Error setting enabled decoders!", "1.1410"}},
        };
        for (const auto& c : cases) {
            // The libraries are unloaded before each case, so action 472 always loads them again
            // under the case's preparation.
            Driver().UnloadLibraries();
            c.prepare();
            ResetVariables();
            test::Failure failure = FailureOf(Run(c.list));
            // For -801, only the start of the message must match. Anything the actual message adds
            // after the expected text is dropped before the comparison.
            if (failure.code == -801 && failure.message.rfind(c.failure.message, 0) == 0) failure.message = c.failure.message;
            EXPECT_EQ(failure, c.failure) << c.name;
            // `ResetVariables` makes these variables "old". No failing case writes to any of the
            // output variables.
            EXPECT_EQ((std::vector<std::string>{Var(3), Var(4), Var(7)}), (std::vector<std::string>{"old", "old", "old"}))
                << c.name;
        }
    });
    RunOnPage(steps);
}

}  // namespace
}  // namespace wc
