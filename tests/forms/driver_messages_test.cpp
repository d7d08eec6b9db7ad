// The form's side of the scanner drivers, the Bluetooth reader, the speech
// client and the CipherLab reader: what a message announces is fetched from
// the driver, stored into the scan references and the scan event runs; a
// failed fetch stores nothing and runs nothing; a driver that is not open
// leaves its message unhandled.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "forms/device_drivers.h"
#include "forms/posted_texts.h"
#include "foundation/message_redirector.h"
#include "forms_fixture.h"

namespace wc {
namespace {

using test::Events;
using test::StepDriver;

const std::u16string kData = u"4006381333931";
constexpr std::int32_t kCode = -14;              // a vendor code without a mapping
constexpr ui::MessageId kPmDecodeMessage = 0x7B77;

// Every driver at once, recording what the form asks of it. A fetch gives
// kData with kCode (or the type text "12") unless fetchOk is cleared.
class FakeDrivers final : public ScnApiScanSource,
                          public DecodeApiScanSource,
                          public BbAppScanSource,
                          public IntermecScanSource,
                          public UnitechScanSource,
                          public DecoderScanSource,
                          public NordicIdScanSource,
                          public BhtScanSource,
                          public M3ScanSource,
                          public PmDecodeScanSource,
                          public ScanApiTriggerSource,
                          public SpeechResultSource {
public:
    int GetScanData(ui::WParam wParam, ui::LParam lParam, Text& data, Text& code) override {
        calls.push_back("fetch " + std::to_string(wParam) + " " + std::to_string(lParam));
        return TypeTextFetch(data, code);
    }
    int GetScanData(Text& data, Text& code) override {
        calls.push_back("fetch");
        return TypeTextFetch(data, code);
    }
    bool GetScanData(ui::WParam key, Text& data, std::int32_t& code) override {
        calls.push_back("fetch " + std::to_string(key));
        if (!fetchOk) return false;
        data = Text(kData);
        code = kCode;
        return true;
    }
    int GetScanData() override {
        calls.push_back("fetch");
        return fetchOk ? 0 : -903;
    }
    Text LastData() const override { return Text(kData); }
    std::int32_t LastCode() const override { return kCode; }
    bool ReadInProgress() const override { return readInProgress; }
    int EngineKind() const override { return engineKind; }
    bool BlockingReadInProgress() const override { return readInProgress; }
    void OnScanMessage() override { calls.push_back("m3 fetch"); }
    ui::MessageId MessageNumber() const override { return pmDecodeMessage; }
    void OnScanMessage(ui::MessageId, ui::WParam, ui::LParam, CMyFormDlg& form) override {
        calls.push_back("pm");
        form.OnScanned();
    }
    ui::MessageId RegisteredMessage() const override { return triggerMessage; }
    void OnRegisteredMessage(ui::WParam wParam, ui::LParam lParam) override {
        calls.push_back("trigger " + std::to_string(wParam) + " " + std::to_string(lParam));
    }
    std::string ResultBuffer() const override { return speechBuffer; }
    Text HandleRecognitionResult(const Text& word, int confidence, bool raiseEvents, bool synchronous) override {
        calls.push_back("speech " + word.ToUtf8() + " " + std::to_string(confidence) + " " +
                        std::to_string(raiseEvents) + " " + std::to_string(synchronous));
        return Text();
    }

    void OpenAll(OpenDeviceDrivers& drivers) {
        drivers = {this, this, this, this, this, this, this, this, this, this, this, this};
    }

    bool fetchOk = true;
    bool readInProgress = false;
    int engineKind = 1;
    ui::MessageId pmDecodeMessage = kPmDecodeMessage;
    ui::MessageId triggerMessage = 0;
    std::string speechBuffer;
    std::vector<std::string> calls;

private:
    int TypeTextFetch(Text& data, Text& code) {
        if (!fetchOk) return -903;
        data = Text(kData);
        code = Text(u"12");
        return 0;
    }
};

class DriverMessagesTest : public test::FormsTest {
protected:
    DriverMessagesTest() {
        ApplicationState::ScanReferences refs{Text(u"VAR(1)"), Text(u"VAR(2)")};
        for (ApplicationState::ScanReferences* r :
             {&app.ScnApiScan, &app.IntermecScan, &app.UnitechScan, &app.DecoderScan, &app.DecodeApiScan,
              &app.BhtScan, &app.NdsiScan, &app.NordicIdScan, &app.BbAppScan, &app.GenericScan}) {
            *r = refs;
        }
        Page(1, "P", 240, 320, {{"PAGEVN", Events({"S_(6)", "S_(7)"})}});
        Trace(1, -2, "S_(6)", 1, "scanned");
        Trace(1, -2, "S_(7)", 1, "baracoda");
    }
    ~DriverMessagesTest() override { app.Drivers = {}; }

    void ResetScan() {
        for (int n : {1, 2}) app.ProjectVariables.Set(n, Text(u"old"), true, 1);
        trace.clear();
        drivers.calls.clear();
    }
    std::string Var(int n) { return app.ProjectVariables.Get(n).ToUtf8(); }

    FakeDrivers drivers;
};

TEST_F(DriverMessagesTest, AFetchedScanIsStoredAndRunsTheScanEventAFailedOneNothing) {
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
    const char* kUnsigned = "4294967282";
    const Case cases[] = {
        {"ScnApi", kMsgScnApiScan, 7, true, false, "fetch 7 9", kScan, "12"},
        {"ScnApi fails", kMsgScnApiScan, 7, false, false, "fetch 7 9", "old", "old"},
        {"Intermec", kMsgIntermecScan, 4, true, false, "fetch 4", kScan, kUnsigned},
        {"Intermec queue empty", kMsgIntermecScan, 4, false, false, "fetch 4", "old", "old"},
        {"Unitech", kMsgUnitechScan, 5, true, false, "fetch", kScan, kUnsigned},
        {"Unitech read fails", kMsgUnitechScan, 5, false, false, "fetch", "old", "old"},
        {"Unitech other wParam", kMsgUnitechScan, 4, true, false, "", "old", "old"},
        {"Decoder", kMsgDecoderScan, 0, true, false, "", kScan, kUnsigned},
        {"DecodeApi", kMsgDecodeApiScan, 3, true, false, "fetch 3 9", kScan, "12"},
        {"DecodeApi fails", kMsgDecodeApiScan, 3, false, false, "fetch 3 9", "old", "old"},
        {"Bht", kMsgBhtScan, 0, true, false, "fetch", kScan, kUnsigned},
        {"Bht fetch fails", kMsgBhtScan, 0, false, false, "fetch", "old", "old"},
        {"Bht during a blocking read", kMsgBhtScan, 0, true, true, "", "old", "old"},
        {"NordicId", kMsgNordicIdScan, 0, true, false, "", kScan, kUnsigned},
        {"BbApp", kMsgBbAppScan, 0, true, false, "fetch", kScan, "12"},
        {"BbApp fails", kMsgBbAppScan, 0, false, false, "fetch", "old", "old"},
    };
    StepDriver steps;
    steps.Then([&] {
        drivers.OpenAll(app.Drivers);
        for (const Case& c : cases) {
            ResetScan();
            drivers.fetchOk = c.fetchOk;
            drivers.readInProgress = c.readInProgress;
            EXPECT_EQ(Current().PrivateMessage(c.message, c.wParam, 9), 1) << c.name;
            std::vector<std::string> asked;
            if (*c.call) asked.push_back(c.call);
            EXPECT_EQ(drivers.calls, asked) << c.name;
            EXPECT_EQ(Var(1), c.data) << c.name;
            EXPECT_EQ(Var(2), c.code) << c.name;
            bool stored = std::string(c.data) != "old";
            EXPECT_EQ(trace, stored ? std::vector<std::string>{"scanned"} : std::vector<std::string>{}) << c.name;
            if (stored) {
                EXPECT_EQ(app.ProjectVariables.Flag(2), VariableStore::kNumeric) << c.name;
            }
        }
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
}

TEST_F(DriverMessagesTest, WithoutAnOpenDriverItsMessageIsNotTheForms) {
    StepDriver steps;
    steps.Then([&] {
        ResetScan();
        const ui::MessageId messages[] = {kMsgSpeechResult, kMsgScnApiScan,   kMsgIntermecScan, kMsgUnitechScan,
                                          kMsgDecoderScan,  kMsgDecodeApiScan, kMsgBhtScan,      kMsgNordicIdScan,
                                          kMsgBbAppScan,    kScannerEngineMessage, kPmDecodeMessage};
        for (ui::MessageId message : messages) {
            EXPECT_EQ(Current().PrivateMessage(message, 5, 0), 0) << message;
        }
        // An M3 driver without an engine open and a closed PmDecode driver
        // are not open either.
        drivers.OpenAll(app.Drivers);
        drivers.engineKind = 0;
        drivers.pmDecodeMessage = 0;
        EXPECT_EQ(Current().PrivateMessage(kScannerEngineMessage, 0, 0), 0);
        EXPECT_EQ(Current().PrivateMessage(kPmDecodeMessage, 0, 0), 0);
        EXPECT_EQ(Var(1), "old");
        EXPECT_TRUE(trace.empty());
        EXPECT_TRUE(drivers.calls.empty());
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
}

TEST_F(DriverMessagesTest, AnM3ScanComesBackAsAGenericScanUnlessABlockingReadTakesIt) {
    StepDriver steps;
    steps.Then([&] {
        ResetScan();
        drivers.OpenAll(app.Drivers);
        app.MessageWindow = CurrentFormWindow();
        drivers.readInProgress = true;
        EXPECT_EQ(Current().PrivateMessage(kScannerEngineMessage, 0, 0), 1);
        drivers.readInProgress = false;
        EXPECT_EQ(Current().PrivateMessage(kScannerEngineMessage, 0, 0), 1);
        EXPECT_EQ(drivers.calls, (std::vector<std::string>{"m3 fetch", "m3 fetch"}));
        EXPECT_TRUE(trace.empty()) << "the scan arrives in a later turn of the loop";
    }).Then([&] {
        EXPECT_EQ(Var(1), "4006381333931");
        EXPECT_EQ(Var(2), "-14") << "re-posted codes are signed";
        EXPECT_EQ(trace, std::vector<std::string>{"scanned"}) << "one scan, the blocking read's is not delivered";
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
}

TEST_F(DriverMessagesTest, ThePmDecodeDriverStoresItsScanOnceAndTheMessageStaysUnhandled) {
    StepDriver steps;
    steps.Then([&] {
        drivers.OpenAll(app.Drivers);
        EXPECT_EQ(Current().PrivateMessage(kPmDecodeMessage, 1, 2), 0);
        EXPECT_EQ(drivers.calls, std::vector<std::string>{"pm"});
        drivers.calls.clear();
        trace.clear();
        // Posted to the form's own window it passes the pre-translation and
        // the window procedure: the driver still sees it once.
        ui::PostMessage(CurrentFormWindow(), kPmDecodeMessage, 1, 2);
    }).Then([&] {
        EXPECT_EQ(drivers.calls, std::vector<std::string>{"pm"});
        EXPECT_EQ(trace, std::vector<std::string>{"scanned"});
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
}

TEST_F(DriverMessagesTest, TheScanApiTriggerMessageGoesToItsDriver) {
    drivers.triggerMessage = ui::RegisterWindowMessage(u"Dev_ScannerMsg");
    StepDriver steps;
    steps.Then([&] {
        drivers.OpenAll(app.Drivers);
        ui::PostMessage(CurrentFormWindow(), drivers.triggerMessage, 1, 0);
    }).Then([&] {
        EXPECT_EQ(drivers.calls, std::vector<std::string>{"trigger 1 0"});
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
}

TEST_F(DriverMessagesTest, ARecognisedWordGoesToTheSpeechClientWithTheConfidence) {
    drivers.speechBuffer = std::string("Gr\xC3\xBC\xC3\x9F dich\0old", 16);
    app.RecognitionConfidence = 73;
    StepDriver steps;
    steps.Then([&] {
        drivers.OpenAll(app.Drivers);
        EXPECT_EQ(Current().PrivateMessage(kMsgSpeechResult, 0, 0), 1);
        EXPECT_EQ(drivers.calls, std::vector<std::string>{"speech Gr\xC3\xBC\xC3\x9F dich 73 1 0"});
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
}

TEST_F(DriverMessagesTest, TheBluetoothReadersBytesGoToItsReferenceAndItsOwnEvent) {
    app.BluetoothReader.buffer = "AB\xE9Z";
    app.BluetoothReader.dataReference = Text(u"VAR(5)");
    struct Case {
        ui::WParam count;
        bool baracodaEvent;
        std::u16string data;
        const char* event;
    };
    const Case cases[] = {
        {3, true, u"AB\u00E9", "baracoda"},
        {99, false, u"AB\u00E9Z", "scanned"},   // a count beyond the read takes what is there
    };
    StepDriver steps;
    steps.Then([&] {
        for (const Case& c : cases) {
            trace.clear();
            std::string events = c.baracodaEvent ? Events({"S_(6)", "S_(7)"}) : Events({"S_(6)"});
            Current().LoadFormEventFlags(Text::FromUtf8(events));
            EXPECT_EQ(Current().PrivateMessage(kMsgBluetoothReaderScan, c.count, 0), 1);
            EXPECT_EQ(app.ProjectVariables.Get(5), Text(c.data));
            EXPECT_EQ(trace, std::vector<std::string>{c.event});
        }
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
}

TEST_F(DriverMessagesTest, AnNdsiScanIsReadFromTheSendersTextForTheCall) {
    StepDriver steps;
    steps.Then([&] {
        ResetScan();
        EXPECT_EQ(SendMessageWithTextInWParam(CurrentFormWindow(), kMsgNdsiScan, Text(u"NDSI-1"), kCode), 1);
        EXPECT_EQ(Var(1), "NDSI-1");
        EXPECT_EQ(Var(2), "-14");
        EXPECT_EQ(trace, std::vector<std::string>{"scanned"});
        ResetScan();
        EXPECT_EQ(Current().PrivateMessage(kMsgNdsiScan, 0x7FFF1234, 3), 1);
        EXPECT_EQ(Var(1), "old") << "a parameter that lends no text carries no scan";
        EXPECT_TRUE(trace.empty());
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
}

// The CipherLab reader library is a small fake that answers what the test set.
class CipherLabTest : public DriverMessagesTest {
protected:
    CipherLabTest() {
        library = dlopen(FAKE_CIPHERLAB_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        set = reinterpret_cast<SetFunction>(dlsym(library, "FakeCipherLabSet"));
        lastRfidSize = reinterpret_cast<int (*)()>(dlsym(library, "FakeCipherLabLastRfidSize"));
        ApplicationState::CipherLabReaderState& reader = app.CipherLab;
        reader.decodeMessage = ui::RegisterWindowMessage(u"WM_DECODEDATA");
        reader.barcodeTypeTarget = Text(u"VAR(1)");
        reader.barcodeDataTarget = Text(u"VAR(2)");
        reader.rfidTagTypeTarget = Text(u"VAR(3)");
        reader.rfidDataTarget = Text(u"VAR(4)");
        reader.rfidUidTarget = Text(u"VAR(5)");
        reader.rfidDataLength = 16;
    }
    ~CipherLabTest() override {
        if (library) dlclose(library);
    }

    using SetFunction = void (*)(int type, int tag, const char* bytes, int length);
    void* library = nullptr;
    SetFunction set = nullptr;
    int (*lastRfidSize)() = nullptr;
};

TEST_F(CipherLabTest, DecodeMessagesStoreBarcodesAndTagsThroughTheReadersReferences) {
    ASSERT_NE(library, nullptr) << dlerror();
    const std::string longLabel(300, 'x');
    struct Case {
        const char* name;
        bool loaded;
        bool skip;
        ui::WParam kind;
        int type, tag;
        std::string bytes;
        int length;
        std::vector<std::string> vars;   // VAR(1) to VAR(5) afterwards
        bool fired;
    };
    const std::vector<std::string> untouched(5, "");
    const Case cases[] = {
        {"barcode", true, false, 7, 3, 0, "4711", 4, {"3", "4711", "", "", ""}, true},
        {"a length beyond the buffer", true, false, 7, 3, 0, longLabel, 300,
         {"3", std::string(255, 'x'), "", "", ""}, true},
        {"negative type", true, false, 7, -1, 0, "4711", 4, untouched, false},
        {"no data", true, false, 7, 3, 0, "", -1, untouched, false},
        {"skipped after a blocking read", true, true, 7, 3, 0, "4711", 4, untouched, false},
        {"tag", true, false, 32, 0, 2, "E200", 4, {"", "", "2", "E200", "E200"}, true},
        {"tag type negative", true, false, 32, 0, -1, "E200", 4, untouched, false},
        {"other kind", true, false, 9, 3, 2, "4711", 4, untouched, false},
        {"library not loaded", false, false, 7, 3, 0, "4711", 4, untouched, false},
    };
    StepDriver steps;
    for (const Case& c : cases) {
        steps.Then([&] {
            for (int n = 1; n <= 5; ++n) app.ProjectVariables.Set(n, Text(), true, 1);
            trace.clear();
            set(c.type, c.tag, c.bytes.c_str(), c.length);
            app.CipherLab.library = c.loaded ? library : nullptr;
            app.CipherLab.skipNextDecode = c.skip;
            ui::PostMessage(CurrentFormWindow(), app.CipherLab.decodeMessage, c.kind, 0);
        }).Then([&] {
            for (int n = 1; n <= 5; ++n) EXPECT_EQ(Var(n), c.vars[n - 1]) << c.name << " VAR(" << n << ")";
            EXPECT_EQ(trace, c.fired ? std::vector<std::string>{"scanned"} : std::vector<std::string>{}) << c.name;
            EXPECT_FALSE(app.CipherLab.skipNextDecode) << c.name;
        });
    }
    steps.Then([&] {
        EXPECT_EQ(lastRfidSize(), 17) << "the tag data is asked with the configured length plus one";
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
    app.CipherLab.library = nullptr;
}

}  // namespace
}  // namespace wc
