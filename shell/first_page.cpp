// The first page's layout from its MFPAG row.
#include "shell/first_page.h"

#include <algorithm>

#include "foundation/colour_texts.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// Only a value that reads as exactly 1 sets a flag; 0, 2 or any other number leaves it false.
bool IsOne(const Text& value) { return TextToInt(value) == 1; }

// Cuts toward zero after computing in double precision.
int Truncate(double value) { return static_cast<int>(value); }

}  // namespace

// Mode 2 builds layout 1 from layout 0, so layout 0 and the full-screen and bar flags must already
// be filled. Mode 3 takes the row's second-layout columns as stored, unscaled.
void ReadSecondLayout(const ApplicationState& app, const PageRow& row, PageLayout& page) {
    if (app.RotationMode == 2) {
        DeriveSecondLayout(app, page);
    } else if (app.RotationMode == 3) {
        page.left[1] = TextToInt(row[kPagXp2]);
        page.top[1] = TextToInt(row[kPagYp2]);
        page.width[1] = TextToInt(row[kPagWd2]);
        page.height[1] = TextToInt(row[kPagHg2]);
    }
}

void DeriveSecondLayout(const ApplicationState& app, PageLayout& page) {
    // Without a design size there is no ratio to turn by: the second layout
    // keeps the first one's values.
    bool sized = app.DesignWidth > 0 && app.DesignHeight > 0;
    // With both at 1.0 every ratio below is 1, so positions and non-full-screen sizes copy over
    // unchanged, while full screen still swaps the sides.
    double dw = sized ? app.DesignWidth : 1.0;
    double dh = sized ? app.DesignHeight : 1.0;
    // Design 240 wide and 320 high: left 30 becomes 30*320/240 = 40, and top 60 becomes 60*240/320
    // = 45.
    page.left[1] = Truncate(page.left[0] * dh / dw);
    page.top[1] = Truncate(page.top[0] * dw / dh);
    if (page.fullScreen) {
        // Full screen swaps the first layout's sides. Each bar kept is then taken from the new
        // height and added to the new width.
        page.height[1] = page.width[0];
        page.width[1] = page.height[0];
        if (page.showTaskBar) {
            page.height[1] -= app.DesignUpperBar;
            page.width[1] += app.DesignUpperBar;
        }
        if (page.designLowerBar) {
            page.height[1] -= app.DesignLowerBar;
            page.width[1] += app.DesignLowerBar;
        }
    } else {
        // Same design: height 200 becomes 200*240/320 = 150, and width 120 becomes 120*320/240 =
        // 160.
        page.height[1] = Truncate(page.height[0] * dw / dh);
        page.width[1] = Truncate(page.width[0] * dh / dw);
    }
}

// Factors of the per-layout resize mode. A project without a design size has
// nothing to scale from, so it is not scaled.
void ComputeScaleFactors(ApplicationState& app) {
    double dw = app.DesignWidth;
    double dh = app.DesignHeight;
    if (dw <= 0 || dh <= 0) {
        app.LayoutScale = {1.0, 1.0, 1.0, 1.0};
        app.ResizeMode = 0;
        return;
    }
    // Using the longer and shorter screen sides makes the factors independent of how the screen is
    // held right now.
    double longer = std::max(app.ScreenWidth, app.ScreenHeight);
    double shorter = std::min(app.ScreenWidth, app.ScreenHeight);
    // Landscape design 320x240 on a 640x480 screen gives four factors of 2. On a 320x240 screen
    // all four are 1.0, and resize mode drops to 0 below.
    if (dh < dw) {
        app.LayoutScale = {longer / dw, shorter / dh, shorter / dh, longer / dw};
    } else {
        app.LayoutScale = {shorter / dw, longer / dh, longer / dh, shorter / dw};
    }
    if (std::all_of(app.LayoutScale.begin(), app.LayoutScale.end(), [](double f) { return f == 1.0; })) {
        app.ResizeMode = 0;
    }
}

PageLayout FillFirstPage(ApplicationState& app, const PageRow& row) {
    PageLayout page;
    page.vScroll = IsOne(row[kPagVsc]);
    page.hScroll = IsOne(row[kPagHsc]);
    page.left[0] = TextToInt(row[kPagXps]);
    page.top[0] = TextToInt(row[kPagYps]);
    page.height[0] = TextToInt(row[kPagHgt]);
    page.width[0] = TextToInt(row[kPagWdt]);
    page.pictureX = TextToInt(row[kPagBix]);
    page.pictureY = TextToInt(row[kPagBiy]);
    page.fullScreen = IsOne(row[kPagFsc]);
    page.showTaskBar = IsOne(row[kPagTbr]);
    page.showMenuBar = page.designLowerBar = IsOne(row[kPagSbr]);

    page.layout = 0;
    // Any resize mode other than 1 or 3 becomes 2. Mode 3 forces rotation mode 2 unless rotation
    // mode is already 3, which reads the stored second layout.
    if (app.ResizeMode != 1 && app.ResizeMode != 3) app.ResizeMode = 2;
    if (app.ResizeMode == 3 && app.RotationMode != 3) app.RotationMode = 2;

    if (app.RotationMode == 2 || app.RotationMode == 3) {
        ReadSecondLayout(app, row, page);
        page.layout1Set = true;
        bool screenLandscape = app.ScreenHeight < app.ScreenWidth;
        bool designLandscape = app.DesignHeight < app.DesignWidth;
        // Layout 1 is in force when screen and design differ in orientation, and a square counts
        // as portrait. Design 240x320 on a 320x240 screen opens in layout 1.
        page.layout = screenLandscape == designLandscape ? 0 : 1;
    }
    // Runs only after rotation mode is settled, and may reset ResizeMode to 0.
    if (app.ResizeMode == 3) ComputeScaleFactors(app);

    page.eventList = row[kPagEvn];
    page.centred = IsOne(row[kPagPos]);
    page.caption = row[kPagTit];
    page.pageId = row[kPagIdj];
    page.backColour = ParseColorTextWhite(row[kPagBcr]);
    page.visible = IsOne(row[kPagHdd]);
    page.pictureMode = TextToInt(row[kPagBim]);
    // Without PAGIMG the page has no picture. Without PAGPTH the picture is looked for in the
    // project folder.
    if (!row[kPagImg].IsEmpty()) {
        page.pictureName = row[kPagPth].IsEmpty() ? app.ProjectFolder + u"\\" + row[kPagImg]
                                                  : AddTrailingBackslash(row[kPagPth]) + row[kPagImg];
    }
    return page;
}

}  // namespace wc
