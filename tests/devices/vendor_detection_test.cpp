// The generic scanner actions over the SCNAPI32, BbApp, DecodeAPI and
// PmDecode families: the connect without a kind finds each by its library
// (in the detection's order) and records its ScannerType; the generic read,
// symbology and close actions then reach that family's own routines; a
// family that fails gives up what its connect loaded.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "devices/scanners/bbapp.h"
#include "devices/scanners/decodeapi.h"
#include "devices/scanners/intermec.h"
#include "devices/scanners/psion.h"
#include "devices/scanners/scanner_state.h"
#include "devices/scanners/scnapi.h"
#include "devices/vendor_scanner_fixture.h"
#include "platform/device_fs.h"
#include "support/fake_vendor_control.h"

namespace wc {
namespace {

using test::Params;
using test::StepDriver;

class VendorDetectionTest : public test::VendorScannerTest {
protected:
    VendorDetectionTest() {
        RegisterScannerActions();
        RegisterIntermecActions();
        RegisterPsionActions();
    }
    ~VendorDetectionTest() override {
        for (int n : {399, 409, 410, 411, 412, 413, 414, 415}) UnregisterActionRoutine(n);
        for (int n = 382; n <= 398; ++n) UnregisterActionRoutine(n);
    }
};

TEST_F(VendorDetectionTest, TheConnectWithoutAKindFindsEachFamilyByItsLibrary) {
    struct Case {
        const char* name;
        std::vector<const char*> libraries;
        int scannerType;
        const char* symbologies;   // what 415 reads back after 414 set "1"
    };
    const Case cases[] = {
        {"SCNAPI32 comes first", {FAKE_SCNAPI, FAKE_BBAPP}, 1, "1\r60"},
        {"BbApp before DecodeAPI", {FAKE_BBAPP, FAKE_DEVICEAPI, FAKE_DECODEAPI}, 9, "1"},
        {"DecodeAPI", {FAKE_DEVICEAPI, FAKE_DECODEAPI, FAKE_PMDECODE}, 7, "1"},
        {"PmDecode", {FAKE_PMDECODE}, 15, "1"},
    };
    for (const Case& c : cases) {
        std::vector<std::optional<test::FakeVendorLibrary>> fakes(c.libraries.size());
        for (std::size_t i = 0; i < c.libraries.size(); ++i) {
            fakes[i].emplace(c.libraries[i]);
            fakes[i]->SetResult("devices", 1);
            fakes[i]->SetResult("decoder", 1);
            fakes[i]->SetResult("value.20001", 4);
        }
        std::ofstream(ToHostPath(Text(u"DCD1:")));
        StepDriver steps;
        steps.Then([&] {
            Begin();
            ResetVariables();
            EXPECT_EQ(Run({{409, ""}}).code, 0) << c.name;
            EXPECT_EQ(ScannerStateOf(app).ScannerType, c.scannerType) << c.name;
            ActionError error = Run({{414, Params({"", "1"})}, {415, Params({"VAR(7)", "VAR(8)"})}, {410, ""}});
            EXPECT_EQ(error.code, 0) << c.name << ": " << error.message.ToUtf8();
            EXPECT_EQ(Var(7), c.symbologies) << c.name;
            EXPECT_EQ(ScannerStateOf(app).ScannerType, 0) << c.name;
        });
        RunOnPage(steps);
        for (auto& fake : fakes) Remove(fake);
    }
}

// Each family's connect that keeps its library after a failed open (and
// the Intermec API and Psion imager initialised) is given up by the
// detection when that try fails.
TEST_F(VendorDetectionTest, AFailedTryReleasesWhatItsConnectLoaded) {
    std::vector<std::optional<test::FakeVendorLibrary>> fakes(6);
    fakes[0].emplace(FAKE_SCNAPI);          // no device to open
    fakes[1].emplace(FAKE_INTERMEC);
    fakes[1]->SetResult("IConnect", 5);
    fakes[2].emplace(FAKE_PSION_IMAGER);
    fakes[2]->SetResult("ImagerConnect", 5);
    fakes[3].emplace(FAKE_BBAPP);
    fakes[3]->SetResult("BBBarcodeOpen", 1);
    fakes[4].emplace(FAKE_DEVICEAPI);      // with DecodeAPI: no decoder
    fakes[5].emplace(FAKE_DECODEAPI);
    StepDriver steps;
    steps.Then([&] {
        Begin();
        ActionError error = Run({{409, ""}});
        EXPECT_EQ(error.code, -910);
        EXPECT_EQ(error.message, Text(u"No supported scanner found or error connecting to scanner!"));
        EXPECT_EQ(ScannerStateOf(app).ScannerType, 0);
        EXPECT_FALSE(app.UpperParts.Get<ScnApiScanner>().Loaded());
        EXPECT_FALSE(IntermecScannerOf(app).Loaded());
        EXPECT_FALSE(PsionScannerOf(app).ImagerMode());
        EXPECT_FALSE(app.UpperParts.Get<BbAppScanner>().Loaded());
        EXPECT_FALSE(app.UpperParts.Get<DecodeApiScanner>().Loaded());
        const std::vector<std::string> intermec = fakes[1]->Calls();
        const std::vector<std::string> imager = fakes[2]->Calls();
        EXPECT_EQ(intermec.empty() ? "" : intermec.back(), "IUninitialize 42") << "the Intermec API is uninitialised";
        EXPECT_EQ(imager.empty() ? "" : imager.back(), "ImagerUninitialize") << "and the Psion imager";
    });
    RunOnPage(steps);
    for (auto& fake : fakes) Remove(fake);
}

}  // namespace
}  // namespace wc
