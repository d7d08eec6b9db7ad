// Actions 97 and 98 over a fake pair of capture drivers that records every
// control code with its input bytes and, once configured, posts its capture
// to the page as message 1029, one character at a time and a 0 at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/action_families.h"
#include "actions/routine_page_fixture.h"
#include "forms/capture_drivers.h"
#include "forms/capture_line.h"
#include "platform/ui/message_loop.h"

namespace wc {
namespace {

// Installs itself as the stream drivers for its lifetime and logs each control call as "device
// code hex".
class FakeCaptureDrivers final : public StreamDrivers {
public:
    FakeCaptureDrivers() { SetStreamDrivers(this); }
    ~FakeCaptureDrivers() override { SetStreamDrivers(nullptr); }

    bool RegisterDevice(const Text&, int, const Text&) override { return true; }
    bool OpenDevice(const Text& device) override {
        device_ = device.ToUtf8();
        return true;
    }
    bool DeviceControl(int code, std::span<const std::uint8_t> input, std::uint32_t& lastError) override {
        std::string hex;
        // Each input byte becomes two upper-case hex digits, so the bytes 0x02 0x00 log as "0200".
        for (std::uint8_t byte : input) hex += "0123456789ABCDEF"[byte >> 4], hex += "0123456789ABCDEF"[byte & 15];
        calls.push_back(device_ + " " + std::to_string(code) + (hex.empty() ? "" : " " + hex));
        // The call whose code equals failCode fails with last error 5.
        if (code == failCode) {
            lastError = 5;
            return false;
        }
        // Code 101 passes the window handle as four little-endian bytes; the capture messages are
        // posted to that window.
        if (code == 101 && input.size() == 4) {
            window_ = static_cast<ui::WindowHandle>(input[0] | input[1] << 8 | input[2] << 16 |
                                                    static_cast<std::uint32_t>(input[3]) << 24);
        }
        // Code 106 posts the capture as message 1029, one UTF-16 unit per message, then a 0
        // marking the end.
        if (code == 106 && !capture.empty()) {
            for (char16_t unit : capture) ui::PostMessage(window_, 1029, 0, static_cast<ui::LParam>(unit));
            ui::PostMessage(window_, 1029, 0, 0);
        }
        return true;
    }
    void CloseDevice() override {}
    void DeregisterDevice() override {}
    Text LastErrorText() override { return u"Access is denied."; }

    std::vector<std::string> calls;
    int failCode = -1;
    std::u16string capture;

private:
    std::string device_;
    // No window until a call with code 101 arrives.
    ui::WindowHandle window_ = ui::WindowHandle::None;
};

class CaptureActionsTest : public test::RoutinePageTest {
protected:
    CaptureActionsTest() { RegisterCaptureActions(); }
    ~CaptureActionsTest() override { UnregisterActionRoutine(97), UnregisterActionRoutine(98); }

    // Joins the pieces of an action call with "\x02".
    static std::string Params(std::initializer_list<std::string> pieces) {
        std::string joined;
        for (const std::string& piece : pieces) joined += (joined.empty() ? "" : "\x02") + piece;
        return joined;
    }
};

TEST_F(CaptureActionsTest, TagsAreCheckedBeforeAnyDriverCall) {
    FakeCaptureDrivers drivers;
    Page(1, "P", 240, 320);
    OnPage([&](CMyFormDlg& form) {
        // An empty start tag is refused with -1201 and 1.355. Equal tags are refused with 1.356,
        // and neither reaches the drivers. Tags differing only in case pass, so the compare is
        // case-sensitive.
        ActionError error = Run(form, 97, Params({"0", "", "\"E\"", "0", "0", "1", "VAR(1)"}));
        EXPECT_EQ(error.code, -1201);
        EXPECT_EQ(error.message, u"Start and End Tags must be different from \"\"!");
        EXPECT_EQ(error.errorId, u"1.355");
        error = Run(form, 97, Params({"0", "\"T\"", "\"T\"", "0", "0", "1", "VAR(1)"}));
        EXPECT_EQ(error.errorId, u"1.356");
        EXPECT_TRUE(drivers.calls.empty());
        error = Run(form, 97, Params({"0", "\"t\"", "\"T\"", "0", "0", "1", "VAR(1)"}));
        EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
    });
}

TEST_F(CaptureActionsTest, TheDriversGetTheirCodesAndTheTagsInTheCaptureEncoding) {
    FakeCaptureDrivers drivers;
    Page(1, "P", 240, 320);
    struct Case {
        const char* name;
        std::string params;
        std::vector<std::string> configuration;
    };
    // "<2>" is sent as the byte 2, ending in 0. Code 104 gets the encoding piece as four
    // little-endian bytes. Code 106 gets the eighth piece, or 1 when it is absent. With encoding 2
    // the tag goes as UTF-16 units; with 4 it goes as UTF-8 bytes.
    const Case cases[] = {
        {"codes as tags, seven pieces", Params({"0", "\"<2>\"", "\"<3>\"", "0", "0", "1", "VAR(1)"}),
         {"NLG0: 102 0200", "NLG0: 103 0300", "NLG0: 104 01000000", "NLG0: 106 01"}},
        {"an eighth piece of 0", Params({"0", "\"<2>\"", "\"<3>\"", "0", "0", "1", "VAR(1)", "0"}),
         {"NLG0: 102 0200", "NLG0: 103 0300", "NLG0: 104 01000000", "NLG0: 106 00"}},
        {"UTF-16 tags", Params({"0", "\"abc\"", "\"d\"", "0", "0", "2", "VAR(1)"}),
         {"NLG0: 102 61006200630000", "NLG0: 103 640000", "NLG0: 104 02000000", "NLG0: 106 01"}},
        {"UTF-8 tags", Params({"0", "\"\xC3\xA9\"", "\"x\"", "0", "0", "4", "VAR(1)"}),
         {"NLG0: 102 C3A900", "NLG0: 103 7800", "NLG0: 104 04000000", "NLG0: 106 01"}},
    };
    OnPage([&](CMyFormDlg& form) {
        for (const Case& c : cases) {
            drivers.calls.clear();
            ActionError error = Run(form, 97, c.params);
            EXPECT_EQ(error.code, 0) << c.name << ": " << error.message.ToUtf8();
            ASSERT_EQ(drivers.calls.size(), 7u) << c.name;
            // The first three calls are the same in every case: CTE0: 1000, NLG0: 1, then 101 with
            // the window handle, whose bytes vary.
            EXPECT_EQ(drivers.calls[0], "CTE0: 1000") << c.name;
            EXPECT_EQ(drivers.calls[1], "NLG0: 1") << c.name;
            EXPECT_EQ(drivers.calls[2].rfind("NLG0: 101 ", 0), 0u) << c.name;
            EXPECT_EQ(std::vector<std::string>(drivers.calls.begin() + 3, drivers.calls.end()), c.configuration)
                << c.name;
        }
    });
}

TEST_F(CaptureActionsTest, AFailingDriverCallNamesItsStep) {
    Page(1, "P", 240, 320);
    struct Case {
        int failCode;
        const char* encoding;
        int code;
        const char* id;
        const char16_t* message;
    };
    // Each failing code gives its step's error; the loading message adds the last error number
    // "5:" before its text. Codes 102 to 106 share -1204 but have separate ids.
    const Case cases[] = {
        {1000, "1", -1202, "1.363", u"Error loading netlog!\n5:Access is denied."},
        {1, "1", -1203, "1.364", u"Error starting netlog!\nAccess is denied."},
        {101, "1", -1204, "1.365", u"Error configuring netlog!\nAccess is denied."},
        {102, "2", -1204, "1.366", nullptr},
        {103, "1", -1204, "1.371", nullptr},
        {104, "1", -1204, "1.372", nullptr},
        {106, "2", -1204, "1.369", nullptr},
    };
    OnPage([&](CMyFormDlg& form) {
        for (const Case& c : cases) {
            // A new fake per pass; its destructor removes the registration, so after the loop no
            // drivers are installed for the call below.
            FakeCaptureDrivers drivers;
            drivers.failCode = c.failCode;
            ActionError error = Run(form, 97, Params({"0", "\"S\"", "\"E\"", "0", "0", c.encoding, "VAR(1)"}));
            EXPECT_EQ(error.code, c.code) << c.failCode;
            EXPECT_EQ(error.errorId.ToUtf8(), c.id);
            if (c.message) {
                EXPECT_EQ(error.message, Text(c.message));
            }
        }
        // Without capture drivers on the system the start fails with the reason.
        ActionError error = Run(form, 97, Params({"0", "\"S\"", "\"E\"", "0", "0", "1", "VAR(1)"}));
        EXPECT_EQ(error.code, -1202);
        EXPECT_EQ(error.message, u"Error loading netlog!\nStream drivers are not available on this system.");
    });
}

TEST_F(CaptureActionsTest, ACaptureReachesTheVariableAndTheMonitorEvent) {
    FakeCaptureDrivers drivers;
    drivers.capture = u"caf\u00C3\u00A9";   // the UTF-8 bytes of "café", one a character
    Page(1, "P", 240, 320, {{"PAGEVN", test::Events({"S_(1)"})}});
    Trace(1, -2, "S_(1)", 1, "monitor");
    OnPage([&](CMyFormDlg& form) {
        ActionError error = Run(form, 97, Params({"0", "\"<2>\"", "\"<3>\"", "0", "0", "4", "VAR(5)"}));
        EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
        // The capture arrives as posted messages, so VAR(5) and the monitor event change only
        // after they are drained.
        Drain();
        // The units 0xC3 and 0xA9 are kept as those two bytes under encoding 4, making the UTF-8
        // text "café".
        EXPECT_EQ(Var(5), "caf\xC3\xA9");
        EXPECT_EQ(trace, std::vector<std::string>{"monitor"});
    });
}

TEST_F(CaptureActionsTest, AWaitingStartTakesTheCaptureItselfOrGivesUpAfterItsTime) {
    FakeCaptureDrivers drivers;
    drivers.capture = u"OK";
    Page(1, "P", 240, 320, {{"PAGEVN", test::Events({"S_(1)"})}});
    Trace(1, -2, "S_(1)", 1, "monitor");
    OnPage([&](CMyFormDlg& form) {
        // The fourth piece 1 makes the start wait, and the fifth sets the wait to about five
        // seconds. The capture goes straight to VAR(6), no monitor event runs, and the start ends
        // with the same two calls a stop makes.
        ActionError error = Run(form, 97, Params({"0", "\"S\"", "\"E\"", "1", "5", "1", "VAR(6)"}));
        EXPECT_EQ(error.code, 0) << error.message.ToUtf8();
        EXPECT_EQ(Var(6), "OK");
        EXPECT_TRUE(trace.empty());
        EXPECT_EQ(std::vector<std::string>(drivers.calls.end() - 2, drivers.calls.end()),
                  (std::vector<std::string>{"NLG0: 2", "CTE0: 1001"}));

        drivers.capture.clear();
        SetVar(6, u"before");
        // Measured on the fixture's clock: with no capture the start gives up after more than 5000
        // ms and at most 7000 ms, leaving VAR(6) as it was.
        std::int64_t start = clock.NowUnixMillis();
        error = Run(form, 97, Params({"0", "\"S\"", "\"E\"", "1", "5", "1", "VAR(6)"}));
        EXPECT_EQ(error.code, 0);
        EXPECT_EQ(Var(6), "before");
        EXPECT_GT(clock.NowUnixMillis() - start, 5000);
        EXPECT_LE(clock.NowUnixMillis() - start, 7000);

        drivers.calls.clear();
        // The waiting start already stopped the capture, so 98 returns -9, yet it still sends both
        // stop calls to the drivers.
        error = Run(form, 98, "");
        EXPECT_EQ(error.code, -9);   // left as it was
        EXPECT_EQ(drivers.calls, (std::vector<std::string>{"NLG0: 2", "CTE0: 1001"}));
    });
}

}  // namespace
}  // namespace wc
