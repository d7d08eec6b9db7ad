// What an opener knows of a page before its form starts: the MFPAG row of a
// page turned into its layout (shell/first_page.h), here for the pages that
// action 1 opens: any page of the project or of a linked sub-project, read
// with the same 30 columns as the first page.
#pragma once

#include "platform/text.h"
#include "shell/first_page.h"

namespace wc {

class ApplicationState;

// The MFPAG statement without its table and condition: columns 0 to 29 in
// the order of PageRowColumn.
inline constexpr char16_t kPageRowSelect[] =
    u"Select PAGIDJ,     '', PAGFSC, PAGWDT, PAGHGT, PAGDSC, PAGFPG, PAGTIT, PAGPOS, PAGXPS, PAGYPS, "
    u"PAGBCR, PAGSQL, PAGIMG, PAGPTH, PAGBIX, PAGBIY, PAGBIW, PAGBIH, PAGHDD, PAGBIM, PAGEVN, PAGXP2, "
    u"PAGYP2, PAGWD2, PAGHG2, PAGVSC, PAGHSC, PAGTBR, PAGSBR From ";

// The layout of a page opened by action 1 from its row: the second layout by
// the rotation mode, the extra height of a page that hides the task bar, and
// the layout index by the screen's orientation.
PageLayout PageLayoutOfRow(const ApplicationState& app, const PageRow& row, const Text& tablePrefix);

// The layout that fits the screen's present orientation: 0 when it matches
// the design's (both landscape or both not), else 1.
int LayoutForScreen(const ApplicationState& app);

}  // namespace wc
