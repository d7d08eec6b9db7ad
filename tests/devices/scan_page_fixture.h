// The fixture of the scan delivery tests: a page whose scan event traces
// "scanned", the client's scanner adapters registered with VAR(1) and VAR(2)
// as their references, and the check of what a scan left behind.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "devices/scanners/scanners.h"
#include "forms/forms_fixture.h"

namespace wc::test {

class ScanPageTest : public FormsTest {
protected:
    ScanPageTest() {
        for (std::unique_ptr<DriverAdapter>& adapter : drivers) {
            if (auto* scanner = dynamic_cast<ScanDriver*>(adapter.get())) {
                scanner->references = {Text(u"VAR(1)"), Text(u"VAR(2)")};
            }
        }
        RegisterScanDrivers(DeviceDrivers(), drivers);
        Page(1, "P", 240, 320, {{"PAGEVN", Events({"S_(6)"})}});
        Trace(1, -2, "S_(6)", 1, "scanned");
    }
    ~ScanPageTest() override { DeviceDrivers().Clear(); }

    // Both scan variables "old" again and the trace empty.
    void ResetVariables() {
        for (int n : {1, 2}) app.ProjectVariables.Set(n, Text(u"old"), true, 1);
        trace.clear();
    }
    std::string Var(int n) { return app.ProjectVariables.Get(n).ToUtf8(); }
    // The variables as the scan should have left them ("old" for untouched),
    // and the scan event run once when the data was written.
    void ExpectScan(const char* name, const char* data, const char* type) {
        EXPECT_EQ(Var(1), data) << name;
        EXPECT_EQ(Var(2), type) << name;
        bool stored = std::string(data) != "old";
        EXPECT_EQ(trace, stored ? std::vector<std::string>{"scanned"} : std::vector<std::string>{}) << name;
    }

    DriverSet drivers = MakeScanDrivers();
};

}  // namespace wc::test
