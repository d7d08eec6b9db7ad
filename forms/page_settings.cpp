// The layout of a page opened on the stack, from its MFPAG row.
#include "forms/page_settings.h"

#include "foundation/colour_texts.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// Only a column that reads as the number 1 turns a setting on; any other number leaves it off.
bool IsOne(const Text& value) { return TextToInt(value) == 1; }

}  // namespace

// Compares orientations, not sizes, and a square screen or design counts as not landscape.
// Example: a design 320 wide and 240 high is landscape; on a screen 240 wide and 320 high, which
// is not, the result is 1.
int LayoutForScreen(const ApplicationState& app) {
    bool screenLandscape = app.ScreenHeight < app.ScreenWidth;
    bool designLandscape = app.DesignHeight < app.DesignWidth;
    return screenLandscape == designLandscape ? 0 : 1;
}

PageLayout PageLayoutOfRow(const ApplicationState& app, const PageRow& row, const Text& tablePrefix) {
    PageLayout page;
    page.pageId = row[kPagIdj];
    page.tablePrefix = tablePrefix;
    page.caption = row[kPagTit];
    page.vScroll = IsOne(row[kPagVsc]);
    page.hScroll = IsOne(row[kPagHsc]);
    page.fullScreen = IsOne(row[kPagFsc]);
    page.showTaskBar = IsOne(row[kPagTbr]);
    // PAGSBR sets both the menu bar and designLowerBar.
    page.showMenuBar = page.designLowerBar = IsOne(row[kPagSbr]);
    page.left[0] = TextToInt(row[kPagXps]);
    page.top[0] = TextToInt(row[kPagYps]);
    page.width[0] = TextToInt(row[kPagWdt]);
    page.height[0] = TextToInt(row[kPagHgt]);
    // A page that hides the task bar gains ExtraPageHeight in each layout it reads. Example:
    // height 268 with extra 26 becomes 294.
    int extra = page.showTaskBar ? 0 : app.ExtraPageHeight;
    page.height[0] += extra;
    // Only rotation modes 2 and 3 read the second layout, mark it set and pick the layout index by
    // orientation; other modes keep the PageLayout defaults.
    if (app.RotationMode == 2 || app.RotationMode == 3) {
        ReadSecondLayout(app, row, page);
        page.height[1] += extra;
        page.layout1Set = true;
        page.layout = LayoutForScreen(app);
    }
    page.centred = IsOne(row[kPagPos]);
    page.backColour = ParseColorTextWhite(row[kPagBcr]);
    page.visible = IsOne(row[kPagHdd]);
    page.pictureMode = TextToInt(row[kPagBim]);
    page.pictureX = TextToInt(row[kPagBix]);
    page.pictureY = TextToInt(row[kPagBiy]);
    page.eventList = row[kPagEvn];
    // A picture is named only when PAGIMG holds a name: in the project folder without PAGPTH, else
    // under PAGPTH with a backslash ensured.
    if (!row[kPagImg].IsEmpty()) {
        page.pictureName = row[kPagPth].IsEmpty() ? app.ProjectFolder + u"\\" + row[kPagImg]
                                                  : AddTrailingBackslash(row[kPagPth]) + row[kPagImg];
    }
    return page;
}

}  // namespace wc
