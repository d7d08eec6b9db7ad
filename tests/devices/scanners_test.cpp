// The scanner adapters on a running page: each vendor's message fetches the
// scan from the vendor driver the adapter holds, the form writes it through
// the adapter's references and runs the scan event; a failed fetch writes
// nothing and runs nothing; an adapter without a vendor driver leaves its
// message unhandled. The vendor drivers are fakes that record what they are
// asked.
#include <gtest/gtest.h>

#include <memory>

#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"
#include "devices/scan_page_fixture.h"
#include "forms/posted_texts.h"
#include "foundation/message_redirector.h"

namespace wc {
namespace {

using test::StepDriver;

// kData and kCode are what every successful fake fetch hands back; the two text forms give the
// type text "12" instead of the code.
const std::u16string kData = u"4006381333931";
constexpr std::int32_t kCode = -14;              // a vendor code without a mapping
constexpr ui::MessageId kPmDecodeMessage = 0x7B77;

// Every vendor driver at once. A fetch gives kData with kCode (or the type
// text "12") unless fetchOk is cleared.
class FakeSources final : public ScnApiScanSource,
                          public DecodeApiScanSource,
                          public BbAppScanSource,
                          public IntermecScanSource,
                          public UnitechScanSource,
                          public DecoderScanSource,
                          public NordicIdScanSource,
                          public BhtScanSource,
                          public M3ScanSource,
                          public PmDecodeScanSource,
                          public ScanApiTriggerSource {
public:
    // This form records both parameters. The ScnApi and DecodeApi cases expect it, with the lParam
    // 9 that the test passes to PrivateMessage.
    int GetScanData(ui::WParam wParam, ui::LParam lParam, Text& data, Text& code) override {
        calls.push_back("fetch " + std::to_string(wParam) + " " + std::to_string(lParam));
        return TypeTextFetch(data, code);
    }
    // Without parameters this text form is the BbApp fetch, which is why that case stores the type
    // text "12".
    int GetScanData(Text& data, Text& code) override {
        calls.push_back("fetch");
        return TypeTextFetch(data, code);
    }
    // The key form is the Intermec fetch. When it fails, the adapter still writes an empty scan
    // with code 0.
    bool GetScanData(ui::WParam key, Text& data, std::int32_t& code) override {
        calls.push_back("fetch " + std::to_string(key));
        if (!fetchOk) return false;
        data = Text(kData);
        code = kCode;
        return true;
    }
    // This form only reports success. The Unitech and Bht adapters then read LastData and
    // LastCode, which is why those cases store kSigned.
    int GetScanData() override {
        calls.push_back("fetch");
        return fetchOk ? 0 : -903;
    }
    // The PmDecode fetch is recorded with "pm" so it can be told apart from the others.
    bool GetScanData(ui::WParam wParam, ui::LParam lParam, Text& data, std::int32_t& code) override {
        calls.push_back("pm " + std::to_string(wParam) + " " + std::to_string(lParam));
        if (!fetchOk) return false;
        data = Text(kData);
        code = kCode;
        return true;
    }
    Text LastData() const override { return Text(kData); }
    std::int32_t LastCode() const override { return kCode; }
    bool ReadInProgress() const override { return readInProgress; }
    // An engineKind of 0 makes the M3 driver count as having no engine open, so the adapter leaves
    // the engine message unhandled.
    int EngineKind() const override { return engineKind; }
    bool BlockingReadInProgress() const override { return readInProgress; }
    void OnScanMessage() override { calls.push_back("m3 fetch"); }
    bool ScanRequested() const override { return scanRequested; }
    int TriggerMode() const override { return triggerMode; }
    bool KeepScanning() const override { return keepScanning; }
    void OnKeyDown(int hotKeyId) override { calls.push_back("start " + std::to_string(hotKeyId)); }
    void OnKeyUp() override { calls.push_back("stop"); }
    // A pmDecodeMessage of 0 makes the PmDecode driver count as closed.
    ui::MessageId MessageNumber() const override { return pmDecodeMessage; }
    ui::MessageId RegisteredMessage() const override { return triggerMessage; }
    void OnRegisteredMessage(ui::WParam wParam, ui::LParam lParam) override {
        calls.push_back("trigger " + std::to_string(wParam) + " " + std::to_string(lParam));
    }

    // One object answers every vendor driver, so all fetches land in the one calls list.
    void AttachTo(DriverSet& d) {
        FindDriver<VendorScanner<ScnApiScanSource>>(d)->Attach(this);
        FindDriver<VendorScanner<IntermecScanSource>>(d)->Attach(this);
        FindDriver<VendorScanner<UnitechScanSource>>(d)->Attach(this);
        FindDriver<VendorScanner<DecoderScanSource>>(d)->Attach(this);
        FindDriver<VendorScanner<DecodeApiScanSource>>(d)->Attach(this);
        FindDriver<VendorScanner<BhtScanSource>>(d)->Attach(this);
        FindDriver<VendorScanner<NordicIdScanSource>>(d)->Attach(this);
        FindDriver<VendorScanner<BbAppScanSource>>(d)->Attach(this);
        FindDriver<VendorScanner<M3ScanSource>>(d)->Attach(this);
        FindDriver<VendorScanner<PmDecodeScanSource>>(d)->Attach(this);
        FindDriver<VendorScanner<ScanApiTriggerSource>>(d)->Attach(this);
    }

    // Clearing fetchOk makes every fetch form fail, each in its own way: a false result, or -903
    // from the int forms.
    bool fetchOk = true;
    bool readInProgress = false;
    int engineKind = 1;
    // When this is false the M3 driver ignores key presses; each Key in the hot-key cases sets it.
    bool scanRequested = true;
    int triggerMode = 0;
    bool keepScanning = false;
    ui::MessageId pmDecodeMessage = kPmDecodeMessage;
    // Stays 0 unless a test registers a trigger message, so by default the ScanAPI trigger adapter
    // has no message to claim.
    ui::MessageId triggerMessage = 0;
    std::vector<std::string> calls;

private:
    // The two text forms share this body and return the type text "12", not the numeric code.
    int TypeTextFetch(Text& data, Text& code) {
        if (!fetchOk) return -903;
        data = Text(kData);
        code = Text(u"12");
        return 0;
    }
};

class ScannersTest : public test::ScanPageTest {
protected:
    // Clears the recorded calls as well as the variables and the trace, so each case sees only its
    // own fetches.
    void ResetScan() {
        ResetVariables();
        sources.calls.clear();
    }

    FakeSources sources;
};

TEST_F(ScannersTest, AFetchedScanIsStoredAndRunsTheScanEventAFailedOneNothingOrItsFailure) {
    struct Case {
        const char* name;
        ui::MessageId message;
        ui::WParam wParam;
        bool fetchOk;
        bool readInProgress;
        const char* call;      // what the driver was asked, "" for nothing
        const char* data;      // VAR(1) and VAR(2) afterwards; "old" when untouched
        const char* code;
    };
    const char* kScan = "4006381333931";
    const char* kSigned = "-14";   // one vendor code reads the same from every family
    const Case cases[] = {
        {"ScnApi", kMsgScnApiScan, 7, true, false, "fetch 7 9", kScan, "12"},
        {"ScnApi fails", kMsgScnApiScan, 7, false, false, "fetch 7 9", "old", "old"},
        {"Intermec", kMsgIntermecScan, 4, true, false, "fetch 4", kScan, kSigned},
        // A key not queued still gives the page an empty scan of code 0.
        {"Intermec queue empty", kMsgIntermecScan, 4, false, false, "fetch 4", "", "0"},
        {"Unitech", kMsgUnitechScan, 5, true, false, "fetch", kScan, kSigned},
        {"Unitech read fails", kMsgUnitechScan, 5, false, false, "fetch", "old", "old"},
        {"Unitech other wParam", kMsgUnitechScan, 4, true, false, "", "old", "old"},
        // The label travels with the message (a parked text), none here.
        {"Decoder without a parked label", kMsgDecoderScan, 0, true, false, "", "old", "old"},
        {"DecodeApi", kMsgDecodeApiScan, 3, true, false, "fetch 3 9", kScan, "12"},
        {"DecodeApi fails", kMsgDecodeApiScan, 3, false, false, "fetch 3 9", "old", "old"},
        {"Bht", kMsgBhtScan, 0, true, false, "fetch", kScan, kSigned},
        // A label the library cannot hand over reaches the page as the failure.
        {"Bht fetch fails", kMsgBhtScan, 0, false, false, "fetch", "Unable to get barcode data!", "-1"},
        {"Bht during a blocking read", kMsgBhtScan, 0, true, true, "", "old", "old"},
        {"NordicId without a parked label", kMsgNordicIdScan, 0, true, false, "", "old", "old"},
        {"BbApp", kMsgBbAppScan, 0, true, false, "fetch", kScan, "12"},
        {"BbApp fails", kMsgBbAppScan, 0, false, false, "fetch", "old", "old"},
    };
    StepDriver steps;
    steps.Then([&] {
        sources.AttachTo(drivers);
        for (const Case& c : cases) {
            ResetScan();
            sources.fetchOk = c.fetchOk;
            sources.readInProgress = c.readInProgress;
            // PrivateMessage returns 1 in every case, including those that store nothing. The
            // lParam 9 shows up in the calls of the ScnApi and DecodeApi cases.
            EXPECT_EQ(Current().PrivateMessage(c.message, c.wParam, 9), 1) << c.name;
            std::vector<std::string> asked;
            // An empty call string means the adapter should not have asked the driver at all.
            if (*c.call) asked.push_back(c.call);
            EXPECT_EQ(sources.calls, asked) << c.name;
            EXPECT_EQ(Var(1), c.data) << c.name;
            EXPECT_EQ(Var(2), c.code) << c.name;
            bool stored = std::string(c.data) != "old";
            EXPECT_EQ(trace, stored ? std::vector<std::string>{"scanned"} : std::vector<std::string>{}) << c.name;
            // A stored scan also marks VAR(2) as numeric, even when it holds the type text "12".
            if (stored) {
                EXPECT_EQ(app.ProjectVariables.Flag(2), VariableStore::kNumeric) << c.name;
            }
        }
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
}

TEST_F(ScannersTest, WithoutAVendorDriverItsMessageIsNotTheForms) {
    StepDriver steps;
    steps.Then([&] {
        ResetScan();
        const ui::MessageId messages[] = {kMsgScnApiScan,   kMsgIntermecScan, kMsgUnitechScan,       kMsgDecoderScan,
                                          kMsgDecodeApiScan, kMsgBhtScan,     kMsgNordicIdScan,      kMsgBbAppScan,
                                          kScannerEngineMessage, kPmDecodeMessage};
        // With no vendor driver attached, none of these messages is claimed by the form.
        for (ui::MessageId message : messages) {
            EXPECT_EQ(Current().PrivateMessage(message, 5, 0), 0) << message;
        }
        // An M3 driver without an engine open and a closed PmDecode driver
        // are not open either.
        sources.AttachTo(drivers);
        sources.engineKind = 0;
        sources.pmDecodeMessage = 0;
        // Both messages stay unhandled, no variable or trace changes, and neither driver is asked
        // anything.
        EXPECT_EQ(Current().PrivateMessage(kScannerEngineMessage, 0, 0), 0);
        EXPECT_EQ(Current().PrivateMessage(kPmDecodeMessage, 0, 0), 0);
        EXPECT_EQ(Var(1), "old");
        EXPECT_TRUE(trace.empty());
        EXPECT_TRUE(sources.calls.empty());
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
}

TEST_F(ScannersTest, AnM3ScanComesBackAsAGenericScanUnlessABlockingReadTakesIt) {
    StepDriver steps;
    steps.Then([&] {
        ResetScan();
        sources.AttachTo(drivers);
        app.MessageWindow = CurrentFormWindow();
        sources.readInProgress = true;
        // The engine message is handled, and it triggers a fetch, both during a blocking read and
        // outside one.
        EXPECT_EQ(Current().PrivateMessage(kScannerEngineMessage, 0, 0), 1);
        sources.readInProgress = false;
        EXPECT_EQ(Current().PrivateMessage(kScannerEngineMessage, 0, 0), 1);
        EXPECT_EQ(sources.calls, (std::vector<std::string>{"m3 fetch", "m3 fetch"}));
        EXPECT_TRUE(trace.empty()) << "the scan arrives in a later turn of the loop";
    }).Then([&] {
        // Only one scan reaches the page in the next turn, the one fetched outside the blocking
        // read.
        EXPECT_EQ(Var(1), "4006381333931");
        EXPECT_EQ(Var(2), "-14") << "re-posted codes are signed";
        EXPECT_EQ(trace, std::vector<std::string>{"scanned"}) << "one scan, the blocking read's is not delivered";
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
}

TEST_F(ScannersTest, ScanKeysStartAndStopTheM3ScansInEachTriggerMode) {
    constexpr ui::LParam kDown = 0;
    constexpr ui::LParam kUp = 4096;
    struct Key {
        int id;
        ui::LParam flags;
        bool requested = true;   // a scan is requested when the key comes
    };
    struct Case {
        const char* name;
        int mode;
        bool keepScanning;
        std::vector<Key> keys;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"press and release", 0, false, {{274, kDown}, {274, kUp}}, {"start 274", "stop"}},
        {"a repeated press while held is ignored", 0, false, {{273, kDown}, {273, kDown}, {273, kUp}},
         {"start 273", "stop"}},
        {"a release without a press is ignored", 0, false, {{275, kUp}}, {}},
        {"other ids and flags are ignored", 0, false, {{272, kDown}, {276, kDown}, {274, 2}}, {}},
        {"keep scanning: a release does not stop", 0, true, {{274, kDown}, {274, kUp}}, {"start 274"}},
        {"toggle, keep scanning: presses start and stop in turn", 1, true,
         {{274, kDown}, {274, kUp}, {274, kDown}, {274, kUp}}, {"start 274", "stop"}},
        {"toggle: every release stops, so the next press starts again", 1, false,
         {{274, kDown}, {274, kUp}, {274, kDown}, {274, kUp}}, {"start 274", "stop", "start 274", "stop"}},
        {"a press while no scan is requested is not remembered", 0, false,
         {{274, kDown, false}, {274, kUp}, {274, kDown}}, {"start 274"}},
        {"a release while no scan is requested keeps the key held", 0, false,
         {{274, kDown}, {274, kUp, false}, {274, kDown}, {274, kUp}}, {"start 274", "stop"}},
    };
    for (const Case& c : cases) {
        // Each case uses a fresh driver set, so a key still held from an earlier case cannot
        // change the result.
        DriverSet fresh = MakeScanDrivers();
        auto* m3 = FindDriver<VendorScanner<M3ScanSource>>(fresh);
        ASSERT_NE(m3, nullptr);
        // This press is sent before Attach. If it had counted as a held 274, the first case's
        // press would be ignored as a repeat; its expected start shows it is not.
        m3->OnHotKey(274, kDown);
        m3->Attach(&sources);
        sources.calls.clear();
        sources.triggerMode = c.mode;
        sources.keepScanning = c.keepScanning;
        for (const Key& k : c.keys) {
            // Each key sets whether a scan is requested at the moment it arrives.
            sources.scanRequested = k.requested;
            m3->OnHotKey(static_cast<ui::WParam>(k.id), k.flags);
        }
        // Restored so the page part below starts with a scan requested.
        sources.scanRequested = true;
        EXPECT_EQ(sources.calls, c.calls) << c.name;
    }
    // Through the page: the hot keys reach the registered M3 driver.
    StepDriver steps;
    steps.Then([&] {
        // Before AttachTo the page has no M3 driver. OnHotKey returns 0 whether or not a driver
        // reacts, so the recorded calls are the only evidence.
        EXPECT_EQ(Current().OnHotKey(274, kDown), 0) << "no vendor driver";
        sources.AttachTo(drivers);
        sources.calls.clear();
        sources.triggerMode = 0;
        sources.keepScanning = false;
        EXPECT_EQ(Current().OnHotKey(274, kDown), 0);
        EXPECT_EQ(Current().OnHotKey(274, kUp), 0);
        EXPECT_EQ(sources.calls, (std::vector<std::string>{"start 274", "stop"}));
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
}

TEST_F(ScannersTest, ThePmDecodeScanIsStoredOnceWithASignedCodeAndTheMessageStaysUnhandled) {
    StepDriver steps;
    steps.Then([&] {
        sources.AttachTo(drivers);
        ResetScan();
        // The PmDecode message stays unhandled (0), yet the scan is stored with its signed code
        // and the scan event runs.
        EXPECT_EQ(Current().PrivateMessage(kPmDecodeMessage, 1, 2), 0);
        EXPECT_EQ(sources.calls, std::vector<std::string>{"pm 1 2"});
        EXPECT_EQ(Var(1), "4006381333931");
        EXPECT_EQ(Var(2), "-14");
        EXPECT_EQ(trace, std::vector<std::string>{"scanned"});
        ResetScan();
        sources.fetchOk = false;
        // A failed fetch stores nothing and runs no event, and the message is still left
        // unhandled.
        EXPECT_EQ(Current().PrivateMessage(kPmDecodeMessage, 1, 2), 0);
        EXPECT_EQ(Var(1), "old") << "no label for the form";
        EXPECT_TRUE(trace.empty());
        sources.fetchOk = true;
        ResetScan();
        // Posted to the form's own window it passes the pre-translation and
        // the window procedure: the driver still sees it once.
        ui::PostMessage(CurrentFormWindow(), kPmDecodeMessage, 1, 0);
    }).Then([&] {
        // The message passed both the pre-translation and the window procedure, and the driver was
        // asked only once, with the posted parameters 1 and 0.
        EXPECT_EQ(sources.calls, std::vector<std::string>{"pm 1 0"});
        EXPECT_EQ(trace, std::vector<std::string>{"scanned"});
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
}

TEST_F(ScannersTest, TheScanApiTriggerMessageGoesToItsDriver) {
    // The message is registered before the page runs, so the driver can report it through
    // RegisteredMessage.
    sources.triggerMessage = ui::RegisterWindowMessage(u"Dev_ScannerMsg");
    StepDriver steps;
    steps.Then([&] {
        sources.AttachTo(drivers);
        ui::PostMessage(CurrentFormWindow(), sources.triggerMessage, 1, 0);
    }).Then([&] {
        // The trigger message goes only to OnRegisteredMessage; no scan is stored and no scan
        // event runs.
        EXPECT_EQ(sources.calls, std::vector<std::string>{"trigger 1 0"});
        EXPECT_TRUE(trace.empty());
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
}

TEST_F(ScannersTest, AnNdsiScanIsReadFromTheSendersTextForTheCall) {
    StepDriver steps;
    steps.Then([&] {
        ResetScan();
        // The text lent in wParam is read during the send; the code -14 travels in lParam.
        EXPECT_EQ(SendMessageWithTextInWParam(CurrentFormWindow(), kMsgNdsiScan, Text(u"NDSI-1"), kCode), 1);
        EXPECT_EQ(Var(1), "NDSI-1");
        EXPECT_EQ(Var(2), "-14");
        EXPECT_EQ(trace, std::vector<std::string>{"scanned"});
        ResetScan();
        // This wParam lends no text, so nothing is stored, but the message still counts as
        // handled.
        EXPECT_EQ(Current().PrivateMessage(kMsgNdsiScan, 0x7FFF1234, 3), 1);
        EXPECT_EQ(Var(1), "old") << "a parameter that lends no text carries no scan";
        EXPECT_TRUE(trace.empty());
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
}

TEST_F(ScannersTest, PostedTextScansAreStoredAndAParameterThatNamesNoParkedTextIsNoScan) {
    // The external scanner keeps only the data reference.
    DeviceDrivers().Visit(kMsgExternalScan, [](const DeviceDriverRegistry::Entry& entry) {
        entry.scan->references.type = Text();
        return true;
    });
    struct Case {
        const char* name;
        std::function<void()> post;
        const char* data;
        const char* type;
    };
    // Each no-text case puts a plain number where the text would be; it names no parked text, so
    // nothing is stored.
    const Case cases[] = {
        {"ScanAPI, signed code",
         [] { PostMessageWithText(CurrentFormWindow(), kMsgScanApiData, static_cast<ui::WParam>(kCode), Text(kData)); },
         "4006381333931", "-14"},
        {"external scanner, no type", [] { PostMessageWithText(CurrentFormWindow(), kMsgExternalScan, 0, Text(kData)); },
         "4006381333931", "old"},
        {"M3 re-post, signed code",
         [] { PostMessageWithTextInWParam(CurrentFormWindow(), kMsgGenericScan, Text(kData), kCode); },
         "4006381333931", "-14"},
        {"ScanAPI, no text", [] { ui::PostMessage(CurrentFormWindow(), kMsgScanApiData, 3, 0x7FFF1235); }, "old", "old"},
        {"external scanner, no text", [] { ui::PostMessage(CurrentFormWindow(), kMsgExternalScan, 0, 0x7FFF1234); },
         "old", "old"},
        {"M3 re-post, no text", [] { ui::PostMessage(CurrentFormWindow(), kMsgGenericScan, 0x7FFF1236, 3); }, "old",
         "old"},
    };
    StepDriver steps;
    // Each case takes two steps: the post, then a check once the loop has delivered the message.
    for (const Case& c : cases) {
        steps.Then([&] {
            ResetScan();
            c.post();
        }).Then([&] { ExpectScan(c.name, c.data, c.type); });
    }
    steps.Then([&] { Current().EndPage(5, ActionCall()); });
    EXPECT_EQ(RunMain(1), 5);
}

}  // namespace
}  // namespace wc
