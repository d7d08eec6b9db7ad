// The first page of a project: its MFPAG row turned into the layout the form
// of the page starts with (two layouts, one per screen orientation, scroll
// bars, bars kept, caption, colours, background picture), and the door
// through which project opening hands the page to the form runtime.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/text.h"
#include "shell/project_settings.h"

namespace wc {

class ApplicationState;

// The first-page statement, exactly as the project opener runs it (columns 0
// to 29 in the order of PageRowColumn).
inline constexpr char16_t kFirstPageStatement[] =
    u"Select PAGIDJ,     '', PAGFSC, PAGWDT, PAGHGT, PAGDSC, PAGFPG, PAGTIT, PAGPOS, PAGXPS, PAGYPS, "
    u"PAGBCR, PAGSQL, PAGIMG, PAGPTH, PAGBIX, PAGBIY, PAGBIW, PAGBIH, PAGHDD, PAGBIM, PAGEVN, PAGXP2, "
    u"PAGYP2, PAGWD2, PAGHG2, PAGVSC, PAGHSC, PAGTBR, PAGSBR From MFPAG Where PAGFPG = 1";

enum PageRowColumn {
    kPagIdj = 0, kPagFsc = 2, kPagWdt = 3, kPagHgt = 4, kPagTit = 7, kPagPos = 8, kPagXps = 9,
    kPagYps = 10, kPagBcr = 11, kPagImg = 13, kPagPth = 14, kPagBix = 15, kPagBiy = 16, kPagHdd = 19,
    kPagBim = 20, kPagEvn = 21, kPagXp2 = 22, kPagYp2 = 23, kPagWd2 = 24, kPagHg2 = 25, kPagVsc = 26,
    kPagHsc = 27, kPagTbr = 28, kPagSbr = 29, kPageRowColumns = 30,
};
using PageRow = std::array<Text, kPageRowColumns>;

// What the form of a page starts with. Index [0] is the design orientation,
// [1] the other one.
struct PageLayout {
    Text pageId;
    Text tablePrefix;              // "" for the main project's pages
    Text caption;
    bool vScroll = false;
    bool hScroll = false;
    std::array<int, 2> left{};
    std::array<int, 2> top{};
    std::array<int, 2> width{};
    std::array<int, 2> height{};
    bool layout1Set = false;       // false: the page has no second layout
    int layout = 0;                // the layout in force at open
    int pictureX = 0;
    int pictureY = 0;
    bool fullScreen = false;
    bool showTaskBar = false;
    bool showMenuBar = false;
    bool designLowerBar = false;
    Text eventList;                // PAGEVN: event codes separated by U+0002
    bool centred = false;
    std::uint32_t backColour = 0;
    bool visible = false;
    int pictureMode = 0;
    Text pictureName;              // full device path, "" without a picture
};

// The second layout derived from the first (second-layout mode 2): positions
// and sizes turned into the rotated design space, DH wide and DW high.
void DeriveSecondLayout(const ApplicationState& app, PageLayout& page);
// The second layout of a page for rotation modes 2 and 3: derived from the
// first (mode 2) or read from the row's PAGXP2, PAGYP2, PAGWD2 and PAGHG2
// columns (mode 3). Nothing for the other modes.
void ReadSecondLayout(const ApplicationState& app, const PageRow& row, PageLayout& page);
// The per-layout scale factors of resize mode 3 from the design size and the
// screen; when all four come out 1.0 the resize mode becomes 0.
void ComputeScaleFactors(ApplicationState& app);

// Fills the layout of the project's first page from its row. Also settles the
// application state's resize mode, rotation mode and scale factors, which
// depend on the design size, the screen and this page.
PageLayout FillFirstPage(ApplicationState& app, const PageRow& row);

// The form runtime's side of project opening.
class PageRunner {
public:
    virtual ~PageRunner() = default;
    // Builds the form of the first page, shows the splash (when the project
    // has one) with the form as the context of the splash text, makes the form
    // the application state's current and timer form, runs it modally, clears
    // them again and gives back the form's result code.
    virtual int RunFirstPage(ApplicationState& app, const PageLayout& page,
                             const std::optional<SplashSettings>& splash) = 0;
};

}  // namespace wc
