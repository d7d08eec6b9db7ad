// What an opener knows of a page before its form starts: the MFPAG row of the
// page turned into the form's fields (layouts in design units, bars, scroll
// bars, colours, picture, event list). The project opener fills it for the
// first page, action 1 for every other page; both read the same 30 columns.
#pragma once

#include <array>
#include <cstdint>

#include "platform/text.h"

namespace wc {

class ApplicationState;

// The MFPAG statement without its condition: columns 0 to 29 in the order of
// PageRowColumn.
inline constexpr char16_t kPageRowSelect[] =
    u"Select PAGIDJ,     '', PAGFSC, PAGWDT, PAGHGT, PAGDSC, PAGFPG, PAGTIT, PAGPOS, PAGXPS, PAGYPS, "
    u"PAGBCR, PAGSQL, PAGIMG, PAGPTH, PAGBIX, PAGBIY, PAGBIW, PAGBIH, PAGHDD, PAGBIM, PAGEVN, PAGXP2, "
    u"PAGYP2, PAGWD2, PAGHG2, PAGVSC, PAGHSC, PAGTBR, PAGSBR From ";

enum PageRowColumn {
    kPagIdj = 0, kPagFsc = 2, kPagWdt = 3, kPagHgt = 4, kPagTit = 7, kPagPos = 8, kPagXps = 9,
    kPagYps = 10, kPagBcr = 11, kPagImg = 13, kPagPth = 14, kPagBix = 15, kPagBiy = 16, kPagHdd = 19,
    kPagBim = 20, kPagEvn = 21, kPagXp2 = 22, kPagYp2 = 23, kPagWd2 = 24, kPagHg2 = 25, kPagVsc = 26,
    kPagHsc = 27, kPagTbr = 28, kPagSbr = 29, kPageRowColumns = 30,
};
using PageRow = std::array<Text, kPageRowColumns>;

// Index [0] is the design orientation, [1] the other one.
struct PageSettings {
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
    std::uint32_t backColour = 0xFFFFFF;
    bool visible = true;
    int pictureMode = 0;
    Text pictureName;              // device path, "" without a picture
};

// The settings of a page from its row, the second layout by the rotation
// mode and the layout index by the screen's orientation.
PageSettings PageSettingsFromRow(const ApplicationState& app, const PageRow& row, const Text& tablePrefix);

// The layout that fits the screen's present orientation: 0 when it matches
// the design's (both landscape or both not), else 1.
int LayoutForScreen(const ApplicationState& app);

}  // namespace wc
