// The generic scanner actions over the SCNAPI32, BbApp, DecodeAPI and
// PmDecode families: the connect without a kind finds each by its library
// (in the detection's order) and records its ScannerType; the generic read,
// symbology and close actions then reach that family's own routines.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "devices/scanners/scanner_state.h"
#include "devices/vendor_scanner_fixture.h"
#include "platform/device_fs.h"
#include "support/fake_vendor_control.h"

namespace wc {
namespace {

using test::Params;
using test::StepDriver;

class VendorDetectionTest : public test::VendorScannerTest {
protected:
    VendorDetectionTest() { RegisterScannerActions(); }
    ~VendorDetectionTest() override {
        for (int n : {399, 409, 410, 411, 412, 413, 414, 415}) UnregisterActionRoutine(n);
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

}  // namespace
}  // namespace wc
