// The Info dialog shown on the headless screen: its title and texts from
// WClient.ini, the layout of its drawn texts (probed in the saved PNG, not
// glyph by glyph), the word-wrapped label cut at its rectangle, and OK.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "foundation/terminal_identifier.h"
#include "platform/ui/desktop.h"
#include "platform/ui/input.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/shell.h"
#include "shell/application_state.h"
#include "shell/info_dialog.h"
#include "support/temp_root.h"
#include "support/ui_fixture.h"

namespace wc {
namespace {

constexpr ui::ColorRef kWhite = ui::Rgb(255, 255, 255);

// Runs the dialog; when it first waits, takes a screenshot and notes the
// places of its texts, then taps OK.
class InfoDialogTest : public test::UiTest {
protected:
    struct Shot : ui::IdleSource {
        InfoDialog* dialog = nullptr;
        std::string png;
        std::map<int, ui::Rect> places;  // screen rectangles by control id
        ui::Rect logo;
        bool done = false;
        bool OnIdle(std::optional<std::uint32_t>&) override {
            if (done || !dialog->IsCreated() || !dialog->IsWindowVisible()) return false;
            done = true;
            EXPECT_TRUE(ui::SaveScreenshot(png));
            for (ui::Window* child : dialog->ChildrenInCreationOrder())
                places[child->GetDlgCtrlID()] = child->GetWindowRect();
            logo = dialog->ClientToScreen(dialog->LogoRect());
            ui::Window* ok = dialog->GetDlgItem(kInfoOkId);
            ui::Rect r = ok->GetWindowRect();
            ui::InjectTap({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
            return true;
        }
    };

    int Run(const char* ini) {
        if (ini) {
            std::ofstream out(root.path() / "WClient.ini");
            out << ini;
        }
        InfoDialog dialog(state);
        shot.dialog = &dialog;
        shot.png = (root.path() / "info.png").string();
        ui::SetIdleSource(&shot);
        int result = dialog.RunModal();
        ui::SetIdleSource(nullptr);
        image = ui::Bitmap::FromPngFile(shot.png);
        return result;
    }

    // Whether any pixel of a screen rectangle in the screenshot is not white.
    bool Inked(const ui::Rect& r) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (image.GetPixel(x, y) != kWhite) return true;
        return false;
    }

    test::TempRoot root;
    ApplicationState state;
    Shot shot;
    ui::Bitmap image;
};

TEST_F(InfoDialogTest, ShowsTheVersionAndTheIniLabelsAndEndsWithZeroOnOk) {
    state.ProgramFolder = u"";
    EXPECT_EQ(Run("[WConfig]\r\nLabel1=Support\r\nLabel3=555 0100\r\n"), 0);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(ui::Shell::State().title, Text(u"Wendrel - Info"));
    EXPECT_FALSE(ui::Shell::State().doneButton);

    ui::Rect version = shot.places[kInfoVersionId];
    ui::Rect label1 = shot.places[kInfoLabel1Id];
    ui::Rect label2 = shot.places[kInfoLabel2Id];
    EXPECT_TRUE(Inked({version.left + version.Width() / 2, version.top, version.right, version.bottom}));
    EXPECT_FALSE(Inked({version.left, version.top, version.left + version.Width() / 4, version.top + 3}))
        << "the version is right-aligned";
    // A short label sits in the middle of its line.
    EXPECT_TRUE(Inked({label1.left + label1.Width() / 3, label1.top, label1.right - label1.Width() / 3, label1.bottom}));
    EXPECT_FALSE(Inked({label1.left, label1.top, label1.left + label1.Width() / 5, label1.bottom}));
    EXPECT_FALSE(Inked({label2.left, label2.top + 2, label2.right, label2.bottom - 2})) << "Label2 is not set";
    // The logo in its colour, the background white.
    EXPECT_EQ(image.GetPixel(shot.logo.left + 3, (shot.logo.top + shot.logo.bottom) / 2), ui::Rgb(0, 84, 166));
    ui::Rect client = ui::Rect{label1.left - 2, label1.top, label1.left, label1.bottom};
    EXPECT_FALSE(Inked(client));
}

TEST_F(InfoDialogTest, ALongLabelWrapsInsideItsLineAndIsCutThere) {
    EXPECT_EQ(Run("[WConfig]\r\nLabel2=A label far longer than the line that is given to it in the dialog\r\n"), 0);
    ui::Rect label2 = shot.places[kInfoLabel2Id];
    ui::Rect label3 = shot.places[kInfoLabel3Id];
    ui::Rect ok = shot.places[kInfoOkId];
    EXPECT_TRUE(Inked(label2));
    EXPECT_FALSE(Inked({label2.left, label2.bottom, label2.right, ok.top})) << "nothing below the line";
    EXPECT_FALSE(Inked({label3.left - 4, label2.top, label2.left, label2.bottom})) << "nothing left of it";
    // Wrapped, the first line is centred with room at both ends.
    EXPECT_FALSE(Inked({label2.left, label2.top, label2.left + 2, label2.bottom}));
    EXPECT_FALSE(Inked({label2.right - 2, label2.top, label2.right, label2.bottom}));
}

TEST_F(InfoDialogTest, WithoutAnIniFileTheLabelsStayEmpty) {
    EXPECT_EQ(Run(nullptr), 0);
    for (int id : {kInfoLabel1Id, kInfoLabel2Id, kInfoLabel3Id}) {
        ui::Rect r = shot.places[id];
        EXPECT_FALSE(Inked({r.left, r.top + 3, r.right, r.bottom - 3})) << id;
    }
    ui::Rect version = shot.places[kInfoVersionId];
    EXPECT_TRUE(Inked(version));
}

}  // namespace
}  // namespace wc
