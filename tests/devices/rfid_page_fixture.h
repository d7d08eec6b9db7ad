// The fixture of the RFID reader tests: a page whose tag event (S_(12))
// traces the tag variables, whose port event (S_(11)) traces "port" and
// whose trigger-key events (S_(9), S_(10)) trace "pressed" and "released",
// the message redirector the port messages go through, the RFID action
// families, a run of one routine with an error record, the control API of
// the fake reader libraries, and a bounded wait that lets the page's loop
// work until what a reader thread hands over has arrived.
#pragma once

#include <dlfcn.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "actions/action_families.h"
#include "devices/rfid/rfid_state.h"
#include "actions/routine_page_fixture.h"
#include "foundation/message_redirector.h"
#include "foundation/text_cipher.h"
#include "platform/ui/message_loop.h"
#include "support/extreme_numbers.h"
#include "support/fake_vendor_control.h"

namespace wc::test {

// The control entry points a fake RFID library adds to the kit's.
class RfidFakeControl {
public:
    explicit RfidFakeControl(const FakeVendorLibrary& fake) : handle_(dlopen(fake.Path().c_str(), RTLD_NOW)) {}
    ~RfidFakeControl() {
        if (handle_) dlclose(handle_);
    }
    RfidFakeControl(const RfidFakeControl&) = delete;
    RfidFakeControl& operator=(const RfidFakeControl&) = delete;

    template <class Function>
    Function Get(const char* name) const {
        return reinterpret_cast<Function>(dlsym(handle_, name));
    }

private:
    void* handle_;
};

struct ActionOutcome {
    int code = 0;
    std::string message;
    std::string id;
};

class RfidPageTest : public RoutinePageTest {
protected:
    RfidPageTest() {
        RegisterRfidApi3Actions();
        RegisterNurActions();
        RegisterCaenActions();
        Page(1, "P", 240, 320, {{"PAGEVN", Events({"S_(12)", "S_(11)", "S_(9)", "S_(10)"})}});
        Action(1, -2, "S_(12)", 1, kTraceAction, "\"tag \"" + kPlus + "VAR(1)" + kPlus + "\" \"" + kPlus + "VAR(2)");
        Trace(1, -2, "S_(11)", 1, "port");
        Trace(1, -2, "S_(9)", 1, "pressed");
        Trace(1, -2, "S_(10)", 1, "released");
        redirector_ = std::make_unique<CTopWindowMessageRedirector>();
        redirector_->SetCurrentFormSlot(&app.CurrentForm);
        app.MessageRedirector = redirector_.get();
    }
    ~RfidPageTest() override {
        app.UpperParts.Get<RfidState>().Api3Reader.Disconnect();
        app.UpperParts.Get<RfidState>().NurReader.Close();
        app.UpperParts.Get<RfidState>().CaenReader.Disconnect();
        app.MessageRedirector = nullptr;
    }

    RfidState& Rfid() { return RfidStateOf(app); }

    // One routine on the current page (its error record starts as a failure).
    ActionOutcome Run(int number, const std::string& params) {
        ActionError error = RoutinePageTest::Run(Current(), number, params);
        return {error.code, error.message.ToUtf8(), error.errorId.ToUtf8()};
    }
    // Steps of a test, run inside page 1.
    void OnPage(const std::function<void()>& steps) {
        RoutinePageTest::OnPage([&](CMyFormDlg&) { steps(); });
    }

    // Lets the page's loop handle what other threads hand it until `ready`
    // holds; false after ten seconds of real time without it.
    static bool PumpUntil(const std::function<bool()>& ready) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!ready()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            ui::PumpUntilIdle();
            std::this_thread::yield();
        }
        return true;
    }

    // Runs rows of extreme numbers (support/extreme_numbers.h) on the page.
    void RunExtremes(const std::vector<ExtremeRow>& rows, const std::function<void()>& after = {}) {
        RunExtremeRows(
            rows, [&](int number, const std::vector<std::string>& pieces) { return Run(number, JoinedPieces(pieces)).code; },
            after);
    }

    // A password piece as a project keeps it.
    static std::string Enciphered(const char16_t* password) {
        return EncipherText(Text(password), StoredPasswordKey()).ToUtf8();
    }

private:
    std::unique_ptr<CTopWindowMessageRedirector> redirector_;
};


}  // namespace wc::test
