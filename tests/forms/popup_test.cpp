// The popup message window on its own thread, the flash of a form, and the
// notification service's readings of the kernel and the clocks.
#include <gtest/gtest.h>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "forms/control_font.h"
#include "forms/popup_message_window.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/canvas.h"
#include "forms/system_notifications.h"
#include "forms_fixture.h"

namespace wc {
namespace {

using test::StepDriver;

class PopupTest : public test::UiTest {
protected:
    // Every block uses Tahoma 12; align defaults to 1.
    PopupMessageWindow::Block Block(const char16_t* text, int align = 1) {
        PopupMessageWindow::Block b;
        b.text = text;
        b.fontFace = u"Tahoma";
        b.fontSize = 12;
        b.alignCode = align;
        return b;
    }
    // The screen area the window is placed in: 240 wide, 320 high.
    const ui::Rect area{0, 0, 240, 320};
    PopupMessageWindow popup;
};

TEST_F(PopupTest, AnAutomaticWindowFitsItsTextsAndIsCentredAboveTheMenuBar) {
    // The four -1 values ask for an automatic position and size; Setup returns true when a window
    // is shown.
    ASSERT_TRUE(popup.Setup(area, -1, -1, -1, -1, u"", Block(u"Saving"), Block(u""), true, true, nullptr));
    // Layout happens on the popup's own thread, so the test waits up to 5000 ms for it.
    ASSERT_TRUE(popup.WaitLaidOut(5000));
    PopupMessageWindow::Layout layout = popup.CurrentLayout();
    EXPECT_EQ(layout.rect1.left, 5);
    EXPECT_EQ(layout.rect1.top, 5);
    // 15 pixels of width and 20 of height go around the text; for a 100-wide window, left is (240
    // - 100) / 2 = 70.
    EXPECT_EQ(layout.window.Width(), layout.rect1.Width() + 15);
    EXPECT_EQ(layout.window.Height(), layout.rect1.Height() + 10 + 10);
    EXPECT_EQ(layout.window.left, (240 - layout.window.Width()) / 2);
    EXPECT_EQ(layout.window.top, (320 - ui::Shell::MenuBarHeight() - layout.window.Height()) / 2);
    popup.Close();
    EXPECT_FALSE(popup.IsRunning());
}

TEST_F(PopupTest, OnlyASecondTextStartsFivePixelsFromTheTop) {
    ASSERT_TRUE(popup.Setup(area, 10, 20, 200, -1, u"255255000", Block(u""), Block(u"Second"), true, true, nullptr));
    ASSERT_TRUE(popup.WaitLaidOut(5000));
    PopupMessageWindow::Layout layout = popup.CurrentLayout();
    EXPECT_EQ(layout.rect2.top, 5);
    // A fixed width of 200 leaves 200 - 15 = 185 for the text.
    EXPECT_EQ(layout.rect2.Width(), 200 - 15);
    EXPECT_EQ(layout.window.TopLeft(), (ui::Point{10, 20}));
    EXPECT_EQ(layout.window.Width(), 200);
    popup.Close();
}

TEST_F(PopupTest, ANewSetupChangesTheOpenWindowAndTwoEmptyTextsCloseIt) {
    ASSERT_TRUE(popup.Setup(area, -1, -1, -1, -1, u"", Block(u"One"), Block(u""), true, true, nullptr));
    ASSERT_TRUE(popup.WaitLaidOut(5000));
    // A second Setup on an open window changes it instead of opening another.
    ASSERT_TRUE(popup.Setup(area, -1, -1, -1, -1, u"", Block(u"A much longer text"), Block(u"and a second"), true,
                            true, nullptr));
    ASSERT_TRUE(popup.WaitLaidOut(5000));
    EXPECT_TRUE(popup.IsRunning());
    PopupMessageWindow::Layout layout = popup.CurrentLayout();
    EXPECT_EQ(layout.rect1.right, layout.rect2.right) << "the narrower block takes the wider one's right edge";
    // Two empty blocks close the window and make Setup return false.
    EXPECT_FALSE(popup.Setup(area, -1, -1, -1, -1, u"", Block(u""), Block(u""), true, true, nullptr));
    EXPECT_FALSE(popup.IsRunning());
    EXPECT_FALSE(popup.Setup(area, -1, -1, -1, -1, u"", Block(u""), Block(u""), true, true, nullptr))
        << "closing a closed window does nothing";
}

// A text of a hundred thousand characters without a space is laid out only
// as far as a screen can show it, and a window without room for a character
// lays nothing out: either would otherwise hold the screen for minutes.
TEST_F(PopupTest, ALongUnbrokenTextIsLaidOutOnlyAsFarAsAScreenShows) {
    const std::u16string longText(100000, u'x');
    // 100,000 characters with no space to break at, in a window 200 wide.
    ASSERT_TRUE(popup.Setup(area, 10, 10, 200, -1, u"", Block(longText.c_str()), Block(u""), true, true, nullptr));
    ASSERT_TRUE(popup.WaitLaidOut(60000));
    PopupMessageWindow::Layout layout = popup.CurrentLayout();
    // A 1 by 1 bitmap is enough for measuring: DT_CALCRECT only computes the rectangle.
    ui::Bitmap scratch(1, 1);
    ui::Canvas canvas(scratch);
    canvas.SelectFont(CreateControlFont(nullptr, Text(u"Tahoma"), 12, 0));
    // Starts at 5,5 with width 185 and no height, so the measurement grows the bottom to fit the
    // text.
    ui::Rect shown{5, 5, 200 - 15, 5};
    canvas.DrawText(Text(longText.substr(0, 1024)), shown, ui::DT_WORDBREAK | ui::DT_CALCRECT);
    EXPECT_EQ(layout.rect1.Height(), shown.Height()) << "the first 1,024 characters";

    // A width of 0 leaves no room for a single character, so both rectangles keep a height of 0.
    ASSERT_TRUE(popup.Setup(area, 10, 10, 0, -1, u"", Block(longText.c_str()), Block(u"second"), true, true, nullptr));
    ASSERT_TRUE(popup.WaitLaidOut(60000));
    layout = popup.CurrentLayout();
    EXPECT_EQ(layout.rect1.Height(), 0);
    EXPECT_EQ(layout.rect2.Height(), 0);
    popup.Close();
}

class FlashTest : public test::FormsTest {};

TEST_F(FlashTest, AFlashShowsItsColoursItsCountOfTimesThenTheColourItHad) {
    Page(1, "P", 240, 320, {{"PAGBCR", "000000255"}});
    std::vector<ui::ColorRef> seen;
    StepDriver steps;
    steps.Then([&] {
        CMyFormDlg& form = Current();
        // Red and green with a count of 3 and 100 ms per step: red, green, red, then the page's
        // own colour again.
        form.StartFlash(ui::Rgb(255, 0, 0), ui::Rgb(0, 255, 0), 3, 100);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Done once the flash has stopped, at least two colours were seen, and the last one is the
        // page colour Rgb(0, 0, 255).
        auto done = [&] { return !form.IsFlashRunning() && seen.size() >= 2 && seen.back() == ui::Rgb(0, 0, 255); };
        // One message at a time, so that every step's colour is seen.
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            ui::Message m;
            // PeekMessage does not block, so an empty queue yields the thread instead of waiting.
            if (ui::PeekMessage(m)) {
                ui::ProcessMessage(m, &form);
            } else {
                std::this_thread::yield();
            }
            // Records only changes, so a colour that lasts across several messages is recorded
            // once.
            if (seen.empty() || seen.back() != form.BackColour()) seen.push_back(form.BackColour());
        }
        EXPECT_TRUE(form.FlashUsed());
        form.EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
    // The colour of the page may show before the first step.
    if (!seen.empty() && seen.front() == ui::Rgb(0, 0, 255)) seen.erase(seen.begin());
    EXPECT_EQ(seen, (std::vector<ui::ColorRef>{ui::Rgb(255, 0, 0), ui::Rgb(0, 255, 0), ui::Rgb(255, 0, 0),
                                               ui::Rgb(0, 0, 255)}));
}

TEST_F(FlashTest, ClosingAFlashingPageStopsTheFlash) {
    Page(1, "P", 240, 320);
    StepDriver steps;
    steps.Then([&] { Current().StartFlash(ui::Rgb(255, 0, 0), ui::Rgb(0, 255, 0), 0, 100); })
        .Wait(1000)
        .Then([&] {
            CMyFormDlg& form = Current();
            // CloseForm alone does not return from RunMain; EndDialog(5) supplies the 5 it
            // expects.
            form.CloseForm(false, ActionCall());
            EXPECT_FALSE(form.IsFlashRunning());
            form.EndDialog(5);
        });
    EXPECT_EQ(RunMain(1), 5);
}

// --- The notification service's readings

std::vector<std::uint8_t> AddressMessage(std::uint16_t type, std::uint8_t scope) {
    // One netlink message: a header whose length covers an ifaddrmsg, with the address placed at
    // NLMSG_HDRLEN; the buffer is NLMSG_SPACE long so messages can be joined back to back.
    std::vector<std::uint8_t> buffer(NLMSG_SPACE(sizeof(ifaddrmsg)), 0);
    nlmsghdr header{};
    header.nlmsg_len = NLMSG_LENGTH(sizeof(ifaddrmsg));
    header.nlmsg_type = type;
    ifaddrmsg address{};
    address.ifa_scope = scope;
    std::memcpy(buffer.data(), &header, sizeof(header));
    std::memcpy(buffer.data() + NLMSG_HDRLEN, &address, sizeof(address));
    return buffer;
}

TEST(SystemNotificationsTest, AddressChangesOfTheKernelBecomeConnectsAndDisconnects) {
    std::vector<std::uint8_t> buffer;
    // The four messages give only two changes, a Connected and then a Disconnected, so two of them
    // give none.
    for (auto part : {AddressMessage(RTM_NEWADDR, RT_SCOPE_UNIVERSE), AddressMessage(RTM_NEWADDR, RT_SCOPE_HOST),
                      AddressMessage(RTM_DELADDR, RT_SCOPE_LINK), AddressMessage(RTM_NEWLINK, RT_SCOPE_UNIVERSE)}) {
        buffer.insert(buffer.end(), part.begin(), part.end());
    }
    EXPECT_EQ(ParseNetlinkMessages(buffer),
              (std::vector<NetworkChange>{NetworkChange::Connected, NetworkChange::Disconnected}));
    // A length that runs past the buffer ends the walk.
    std::vector<std::uint8_t> broken = AddressMessage(RTM_NEWADDR, RT_SCOPE_UNIVERSE);
    // 4096 is far beyond the buffer's NLMSG_SPACE bytes.
    reinterpret_cast<nlmsghdr*>(broken.data())->nlmsg_len = 4096;
    EXPECT_TRUE(ParseNetlinkMessages(broken).empty());
    EXPECT_TRUE(ParseNetlinkMessages({}).empty());
}

TEST(SystemNotificationsTest, AWakeUpIsTheBootClockRunningAheadOfTheMonotonicClock) {
    // A wake-up is a growth of boot minus monotonic of at least 1000 since the previous sample.
    // Gaps: 1000 (base), 1000 (+0), 8000 (+7000, woke), 8000 (+0), 8900 (+900, under 1000). The
    // fourth sample gives false, so each sample is compared with the one before, not with the
    // first.
    ClockGapDetector detector(1000);
    struct Sample {
        std::int64_t boot;
        std::int64_t monotonic;
        bool woke;
    };
    const Sample samples[] = {
        {10000, 9000, false},  // the first sample only sets the base
        {12000, 11000, false}, // both clocks ran
        {20000, 12000, true},  // seven seconds asleep
        {22000, 14000, false},
        {22900, 14000, false}, // under the threshold
    };
    for (const Sample& s : samples) EXPECT_EQ(detector.Sample(s.boot, s.monotonic), s.woke) << s.boot;
}

}  // namespace
}  // namespace wc
