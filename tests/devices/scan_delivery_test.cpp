// Scan delivery from a vendor library's own thread: the test family's fake
// library posts each delivery message through the poster its driver gave
// it, the message reaches the page through the scanner adapter of its
// number, the adapter fetches the label from the driver (which asks the
// library), and the form writes both scan variables and runs the scan
// event. Every family's message writes the one vendor code the same way.
#include <gtest/gtest.h>

#include <optional>

#include "devices/device_messages.h"
#include "devices/scanners/scanners.h"
#include "devices/scan_page_fixture.h"
#include "support/fake_vendor_control.h"
#include "support/test_scanner.h"

namespace wc {
namespace {

using test::StepDriver;
using test::TestScanner;

constexpr ui::MessageId kPmDecodeMessage = 0x7B77;

// The vendor contracts of the adapters, answered by the test family's
// driver: each fetch asks the fake library for its label.
class LibrarySources final : public ScnApiScanSource,
                             public DecodeApiScanSource,
                             public BbAppScanSource,
                             public IntermecScanSource,
                             public UnitechScanSource,
                             public DecoderScanSource,
                             public NordicIdScanSource,
                             public BhtScanSource,
                             public PmDecodeScanSource {
public:
    explicit LibrarySources(TestScanner& scanner) : scanner_(scanner) {}

    int GetScanData(ui::WParam, ui::LParam, Text& data, Text& code) override { return TypeText(data, code); }
    int GetScanData(Text& data, Text& code) override { return TypeText(data, code); }
    bool GetScanData(ui::WParam, Text& data, std::int32_t& code) override { return Fetch(data, code); }
    bool GetScanData(ui::WParam, ui::LParam, Text& data, std::int32_t& code) override { return Fetch(data, code); }
    int GetScanData() override { return scanner_.GetScanData(); }
    Text LastData() const override { return scanner_.LastData(); }
    std::int32_t LastCode() const override { return scanner_.LastCode(); }
    bool ReadInProgress() const override { return false; }
    ui::MessageId MessageNumber() const override { return kPmDecodeMessage; }

    void AttachTo(DriverSet& d) {
        FindDriver<VendorScanner<ScnApiScanSource>>(d)->Attach(this);
        FindDriver<VendorScanner<IntermecScanSource>>(d)->Attach(this);
        FindDriver<VendorScanner<UnitechScanSource>>(d)->Attach(this);
        FindDriver<VendorScanner<DecoderScanSource>>(d)->Attach(this);
        FindDriver<VendorScanner<DecodeApiScanSource>>(d)->Attach(this);
        FindDriver<VendorScanner<BhtScanSource>>(d)->Attach(this);
        FindDriver<VendorScanner<NordicIdScanSource>>(d)->Attach(this);
        FindDriver<VendorScanner<BbAppScanSource>>(d)->Attach(this);
        FindDriver<VendorScanner<PmDecodeScanSource>>(d)->Attach(this);
    }

private:
    bool Fetch(Text& data, std::int32_t& code) {
        if (scanner_.GetScanData() != 0) return false;
        data = scanner_.LastData();
        code = scanner_.LastCode();
        return true;
    }
    int TypeText(Text& data, Text& code) {
        std::int32_t number = 0;
        if (!Fetch(data, number)) return -903;
        code = SignedCodeText(number);
        return 0;
    }
    TestScanner& scanner_;
};

class ScanDeliveryTest : public test::ScanPageTest {
protected:
    ScanDeliveryTest() {
        sources.AttachTo(drivers);
        // The external scanner keeps only the data reference.
        DeviceDrivers().Visit(kMsgExternalScan, [](const DeviceDriverRegistry::Entry& entry) {
            entry.scan->references.type = Text();
            return true;
        });
    }

    TestScanner scanner;
    LibrarySources sources{scanner};
    test::FakeVendorLibrary fake{FAKE_TEST_SCAN};
};

TEST_F(ScanDeliveryTest, EveryDeliveryMessageFromTheLibrarysThreadWritesBothVariablesAndRaisesTheScanEvent) {
    struct Case {
        const char* name;
        ui::MessageId message;
        ui::WParam wParam;
        ui::LParam lParam;
        const char16_t* text;   // a text the message carries
        int textPlace;
        const char* data;       // VAR(1) and VAR(2) afterwards, "old" when untouched
        const char* type;
    };
    const char* kLabel = "4006381333931";
    const Case cases[] = {
        {"SCNAPI32", kMsgScnApiScan, 1, 2, nullptr, kVendorNoText, kLabel, "-14"},
        {"Intermec", kMsgIntermecScan, 4, 0, nullptr, kVendorNoText, kLabel, "-14"},
        {"Unitech", kMsgUnitechScan, kUnitechScanReady, 0, nullptr, kVendorNoText, kLabel, "-14"},
        {"Unitech, another wParam", kMsgUnitechScan, 4, 0, nullptr, kVendorNoText, "old", "old"},
        // The decoder's and Nordic ID's own threads post the label with the
        // message: the text parked in lParam, the code in wParam.
        {"decoder", kMsgDecoderScan, static_cast<ui::WParam>(-14), 0, u"4006381333931", kVendorTextInLParam, kLabel,
         "-14"},
        {"decoder without a label", kMsgDecoderScan, 0, 0, nullptr, kVendorNoText, "old", "old"},
        {"DecodeAPI", kMsgDecodeApiScan, 1, 2, nullptr, kVendorNoText, kLabel, "-14"},
        {"BHT", kMsgBhtScan, 0, 0, nullptr, kVendorNoText, kLabel, "-14"},
        {"ScanAPI", kMsgScanApiData, static_cast<ui::WParam>(-14), 0, u"SCANAPI-1", kVendorTextInLParam, "SCANAPI-1",
         "-14"},
        {"external", kMsgExternalScan, 0, 0, u"EXT-1", kVendorTextInLParam, "EXT-1", "old"},
        {"NDSI", kMsgNdsiScan, 0, -14, u"NDSI-1", kVendorTextInWParam, "NDSI-1", "-14"},
        {"M3 re-post", kMsgGenericScan, 0, -14, u"M3-1", kVendorTextInWParam, "M3-1", "-14"},
        {"Nordic ID", kMsgNordicIdScan, static_cast<ui::WParam>(-14), 0, u"4006381333931", kVendorTextInLParam,
         kLabel, "-14"},
        {"bbappapi", kMsgBbAppScan, 0, 0, nullptr, kVendorNoText, kLabel, "-14"},
        {"PmDecode", kPmDecodeMessage, 1, 0, nullptr, kVendorNoText, kLabel, "-14"},
    };
    StepDriver steps;
    steps.Then([&] {
        app.MessageWindow = CurrentFormWindow();
        ASSERT_EQ(scanner.LoadLibrary(), kScannerOk);
        ASSERT_EQ(scanner.Open(app.MessageWindow, kMsgBhtScan), kScannerOk);
    });
    for (const Case& c : cases) {
        steps.Then([&] {
            ResetVariables();
            fake.SetLabel(u"4006381333931", -14);
            fake.Post(c.message, c.wParam, c.lParam, c.text, c.textPlace);
            fake.Join();
        }).Then([&] { ExpectScan(c.name, c.data, c.type); });
    }
    steps.Then([&] { Current().EndPage(5, ActionCall()); });
    EXPECT_EQ(RunMain(1), 5);
}

TEST_F(ScanDeliveryTest, ALabelEmittedByTheLibraryArrivesAsItsMessageAndIsFetchedOnce) {
    StepDriver steps;
    steps.Then([&] {
        app.MessageWindow = CurrentFormWindow();
        ASSERT_EQ(scanner.LoadLibrary(), kScannerOk);
        ASSERT_EQ(scanner.Open(app.MessageWindow, kMsgBhtScan), kScannerOk);
        fake.Reset();
        fake.EmitLabel(u"EMITTED", 13);
        fake.Join();
    }).Then([&] {
        EXPECT_EQ(Var(1), "EMITTED");
        EXPECT_EQ(Var(2), "13");
        EXPECT_EQ(trace, std::vector<std::string>{"scanned"});
        EXPECT_EQ(fake.Calls(), std::vector<std::string>{"TSC_GetScanData 128"});
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
}

}  // namespace
}  // namespace wc
