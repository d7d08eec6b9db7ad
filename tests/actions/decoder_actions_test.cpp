// The decoder.dll scanner through its actions (422 to 428) on a page, over
// the kit's fake library: the trigger keys start and cancel decodes through
// the keyboard hook, a decoded label arrives as OnScanned, a blocking read
// takes the label itself, and the symbology lists become enable and
// configuration calls.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "actions/trigger_scanner_fixture.h"
#include "devices/device_messages.h"
#include "devices/scanners/decoder.h"
#include "platform/ui/input.h"
#include "shell/application_of.h"
#include "support/fake_vendor_control.h"
#include "support/sound_recorder.h"

namespace wc {
namespace {

using test::Params;

class DecoderActionsTest : public test::TriggerScannerTest {
protected:
    DecoderActionsTest() {
        RegisterDecoderActions();
        auto clear = reinterpret_cast<void (*)()>(dlsym(dlopen(fake.Path().c_str(), RTLD_NOW | RTLD_NOLOAD),
                                                        "FakeDecoderClearRecords"));
        if (clear) clear();
        for (int n = 1; n <= 6; ++n) SetVar(n, "old");
    }
    ~DecoderActionsTest() override {
        app.UpperParts.Get<DecoderScanner>().UnloadLibraries();
        for (int n = 422; n <= 428; ++n) UnregisterActionRoutine(n);
    }
    DecoderScanner& Driver() { return app.UpperParts.Get<DecoderScanner>(); }
    // The calls, without the decode thread's own question at its start,
    // which may come before or after the test's.
    std::vector<std::string> Calls() {
        std::vector<std::string> calls = fake.Calls();
        std::erase(calls, "decGetMaxMessageChars");
        return calls;
    }

    // Opens and arms the scanner, then reads with the soft trigger the
    // label the fake decodes next into VAR(3) and VAR(4).
    void OpenArmAndRead() {
        Run({{422, ""}, {424, Params({"VAR(1)", "VAR(2)"})}});
        fake.Reset();
        fake.SetLabel(u"ABC123", 0x62);
        ActionError error = Run({{426, Params({"VAR(3)", "VAR(4)", "60000", "1"})}});
        EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
        EXPECT_EQ(Var(3), "ABC123");
    }

    test::FakeVendorLibrary fake{FAKE_DECODER};
};

TEST_F(DecoderActionsTest, TriggerKeysStartAndCancelDecodesAndALabelArrivesAsOnScanned) {
    test::SoundRecorder sounds;
    fake.SetLabel(u"4006381333931", 0x64);
    OnPage({
        [&] {
            ActionError error = Run({{422, ""}, {424, Params({"VAR(1)", "VAR(2)"})}});
            EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
            EXPECT_TRUE(Driver().HookInstalled());
            fake.Reset();
            fake.SetLabel(u"4006381333931", 0x64);
            ui::InjectInput({ui::InputKind::KeyDown, {}, 0xC1});
            EXPECT_TRUE(AwaitQueued(kMsgDecoderScan));
        },
        [&] {
            EXPECT_EQ(Var(1), "4006381333931");
            EXPECT_EQ(Var(2), "1");
            EXPECT_EQ(trace, std::vector<std::string>{"scanned"});
            EXPECT_EQ(sounds.Count(SoundPlay::Kind::Resource), 1) << "the label is announced with the scan sound";
            ui::InjectInput({ui::InputKind::KeyUp, {}, 0xC1});
            // Disarmed, a press starts nothing; the release still cancels.
            Run({{425, ""}});
            ui::InjectKeyPress(0x2A);
            ui::InjectKeyPress('A');
        },
        [&] {
            EXPECT_EQ(Calls(),
                      (std::vector<std::string>{"decAsyncDecode 2000000000 0", "decGetAsyncDecodeResult",
                                                "decCancelAsyncDecode", "decCancelAsyncDecode"}));
            ActionError error = Run({{423, ""}});
            EXPECT_EQ(error.code, 0);
            EXPECT_FALSE(Driver().HookInstalled());
            EXPECT_FALSE(Driver().ThreadRunning()) << "the close ends the decode thread";
            EXPECT_FALSE(Driver().Loaded());
        },
    });
}

TEST_F(DecoderActionsTest, ABlockingReadTakesTheLabelWithoutOnScannedAndTimesOutBelowOneRound) {
    fake.SetLabel(u"ABC123", 0x62);
    OnPage({[&] {
        OpenArmAndRead();
        EXPECT_EQ(Var(4), "13");
        EXPECT_EQ(Calls(), (std::vector<std::string>{"decCancelAsyncDecode", "decAsyncDecode 2000000000 0",
                                                          "decGetAsyncDecodeResult"}));

        fake.Reset();
        ActionError error = Run({{426, Params({"VAR(5)", "VAR(6)", "99"})}});
        EXPECT_EQ(error.code, kScanWaitFailed);
        EXPECT_EQ(error.message, Text(u"Timeout waiting for scan!"));
        EXPECT_EQ(error.errorId, Text(u"1.1481"));
        EXPECT_EQ(Calls(), (std::vector<std::string>{"decCancelAsyncDecode"}));
        EXPECT_EQ(Var(5), "old");
    }});
    EXPECT_TRUE(trace.empty()) << "the read's label does not reach the form";
}

// The read returns while the decode thread still announces the label with
// the scan sound: the label stays the read's and is not delivered again.
TEST_F(DecoderActionsTest, ABlockingReadsLabelIsNotDeliveredWhenTheReadEndsBeforeTheAnnouncement) {
    std::mutex mutex;
    std::condition_variable changed;
    bool readEnded = false;
    SetSoundSink([&](const SoundPlay&) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(5), [&] { return readEnded; });
        return true;
    });
    OnPage({[&] {
                OpenArmAndRead();
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    readEnded = true;
                }
                changed.notify_all();
                // The decode thread fetches the next label only after it is
                // done with this one: once a second read has its label,
                // whatever the first one posted is queued.
                fake.SetLabel(u"XYZ", 0x62);
                ActionError error = Run({{426, Params({"VAR(5)", "VAR(6)", "60000", "1"})}});
                EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
                EXPECT_EQ(Var(5), "XYZ");
            },
            [&] {}});
    SetSoundSink(nullptr);
    EXPECT_TRUE(trace.empty()) << "the read's label does not reach the form";
}

TEST_F(DecoderActionsTest, SymbologyListsBecomeEnableAndSupplementalCalls) {
    SetVar(1, "1\r5\r40\r999");
    OnPage({[&] {
        Run({{422, ""}});
        fake.Reset();
        ActionError error = Run({{427, Params({"", "VAR(1)"})}});
        EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
        // Code 5 shares code 1's id (10); code 40 is id 8; 999 has none.
        EXPECT_EQ(Calls(), (std::vector<std::string>{
                                    "decEnableDisableSymbology 100 0", "decEnableDisableSymbology 10 1",
                                    "decEnableDisableSymbology 8 1", "decReadSymbologyConfig 1 10 12",
                                    "decWriteSymbologyConfig 10 12 7", "decReadSymbologyConfig 1 10 12",
                                    "decWriteSymbologyConfig 10 12 135"}));
        error = Run({{428, Params({"VAR(2)", "VAR(3)", "\",\""})}});
        EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
        EXPECT_EQ(Var(2), "1,5,9,40,47,55") << "every code of an enabled id";

        fake.SetResult("decEnableDisableSymbology", 3);
        error = Run({{427, Params({"", "VAR(1)"})}});
        EXPECT_EQ(error.code, kConfigureRefused);
        EXPECT_EQ(error.message, Text(u"Error disabling all symbologies(3)!"));
        EXPECT_EQ(error.errorId, Text(u"1.1482"));
    }});
}

TEST_F(DecoderActionsTest, ConnectFailuresLeaveNothingLoaded) {
    fake.SetResult("decConnect", -5);
    OnPage({[&] {
        ActionError error = Run({{422, ""}});
        EXPECT_EQ(error.code, kOpenFailed);
        EXPECT_EQ(error.message, Text(u"Error opening scanner device (-5)!"));
        EXPECT_EQ(error.errorId, Text(u"1.1476"));
        EXPECT_FALSE(Driver().Loaded());
        error = Run({{424, Params({"VAR(1)", "VAR(2)"})}});
        EXPECT_EQ(error.code, kNotInitialized);
        EXPECT_EQ(error.errorId, Text(u"1.1479"));
    }});
}

}  // namespace
}  // namespace wc
