// The fixture of the callback and wrapper scanner family tests: a page whose scan event
// traces "scanned", the client's scanner adapters registered, the message
// redirector as the message window (so a library's delivery reaches the
// page as on the device), the real action families, and the family's fake
// libraries put in the program folder by the test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "actions/action_families.h"
#include "actions/scanner_action_fixture.h"
#include "devices/scanners/scanners.h"
#include "foundation/message_redirector.h"
#include "support/fake_vendor_control.h"

namespace wc::test {

class CallbackScannerTest : public ScannerActionTest {
protected:
    CallbackScannerTest() : ScannerActionTest({{"PAGEVN", Events({"S_(6)"})}}) {
        Trace(1, -2, "S_(6)", 1, "scanned");
        // The adapters outlive a test: no scan targets of an earlier test stay.
        for (std::unique_ptr<DriverAdapter>& adapter : Scanners()) {
            if (auto* scanner = dynamic_cast<ScanDriver*>(adapter.get())) scanner->references = {};
        }
        RegisterActionFamilies();
        RegisterTestActions();
        RegisterScanDrivers(DeviceDrivers());
        redirector_ = std::make_unique<CTopWindowMessageRedirector>();
        redirector_->SetCurrentFormSlot(&app.CurrentForm);
        app.MessageRedirector = redirector_.get();
        app.MessageWindow = redirector_->Handle();
        for (int n = 1; n <= 9; ++n) SetVar(n, "old");
    }
    ~CallbackScannerTest() override {
        DeviceDrivers().Clear();
        app.MessageRedirector = nullptr;
        app.MessageWindow = ui::WindowHandle::None;
    }

    // Runs the steps on the open page, then ends it.
    void OnPage(StepDriver& steps) {
        steps.Then([&] { Current().EndPage(5, ActionCall()); });
        EXPECT_EQ(RunMain(1), 5);
    }
    ActionError Run(const std::vector<Entry>& entries) { return RunOn(Current(), entries); }

    // Both scan variables back to "old" and the trace empty.
    void ResetScan() {
        SetVar(1, "old");
        SetVar(2, "old");
        trace.clear();
    }
    // What a delivered scan left: both variables and the scan event once.
    void ExpectDelivered(const char* data, const char* type) {
        EXPECT_EQ(Var(1), data);
        EXPECT_EQ(Var(2), type);
        EXPECT_EQ(trace, std::vector<std::string>{"scanned"});
    }

    // Waits on the system clock while it lives: a blocking read then waits
    // for a label from the fake's thread in real time (bounded by its
    // time-out) instead of letting the fake clock's span pass at once.
    class RealClock {
    public:
        explicit RealClock(Clock& fake) : fake_(fake) { SetClock(nullptr); }
        ~RealClock() { SetClock(&fake_); }

    private:
        Clock& fake_;
    };

    std::unique_ptr<CTopWindowMessageRedirector> redirector_;
};

}  // namespace wc::test
