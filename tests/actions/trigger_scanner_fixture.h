// The fixture of the trigger-key and hot-key scanner families' tests: the
// scanner action fixture with the client's scanner adapters registered, so
// a delivery message reaches the page, whose scan event traces "scanned";
// steps that run action lists on the one open page; and a bounded wait for
// a message a driver's thread posts.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "actions/action_families.h"
#include "actions/scanner_action_fixture.h"
#include "devices/scanners/scanners.h"
#include "platform/ui/message_loop.h"

namespace wc::test {

class TriggerScannerTest : public ScannerActionTest {
protected:
    TriggerScannerTest() {
        Exec("Update MFPAG Set PAGEVN = '" + std::string("S_(6)") + "' Where PAGIDJ = 1");
        Trace(1, -2, "S_(6)", 1, "scanned");
        RegisterScanDrivers(DeviceDrivers());
        for (auto& adapter : Scanners()) {
            if (auto* scanner = dynamic_cast<ScanDriver*>(adapter.get())) scanner->references = {};
        }
    }

    // Runs the entries as one action list on the open page and gives the
    // error record they left.
    ActionError Run(const std::vector<Entry>& entries) { return RunOn(Current(), entries); }

    // Runs the steps on one open page, each when the page is idle, then
    // ends the page.
    void OnPage(std::vector<std::function<void()>> steps) {
        StepDriver driver;
        for (auto& step : steps) driver.Then(step);
        driver.Then([&] { Current().EndPage(5, ActionCall()); });
        EXPECT_EQ(RunMain(1), 5);
    }

    // Waits (at most ten seconds of real time) until a message of the
    // number is queued for this thread; looking at the queue also routes
    // waiting key input through the keyboard hooks.
    static bool AwaitQueued(ui::MessageId number) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        ui::Message message;
        while (std::chrono::steady_clock::now() < end) {
            if (ui::PeekMessage(message, ui::WindowHandle::None, number, number, ui::PM_NOREMOVE)) return true;
            std::this_thread::yield();
        }
        return false;
    }
};

}  // namespace wc::test
