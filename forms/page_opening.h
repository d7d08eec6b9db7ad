// Opening a page on the stack of pages and ending it: the services behind
// the page actions (1, 16, 23, 253, 491). A page opened on top of a form runs
// its own modal loop; its result code unwinds the stack: 5 to 9 end every
// page down to the first, 10 ends pages down to the return target that a
// return to a page stored.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/action_records.h"
#include "interpreter/form_host.h"
#include "platform/text.h"

namespace wc {

class CMyFormDlg;

// The pieces of a page opening, as the project writes them.
struct PageOpening {
    Text page;     // "FORM(id)"
    Text values;   // items "reference" U+0005 "type" U+0005 "expression", separated by U+0004
    Text targets;  // references for the values handed back, separated by U+0004
    Text plane;    // the first plane: "PLANE(expression)" or an expression
    Text project;  // "PRJ(alias)" or ""
};

// Opens the page on top of the form and runs it; the values are evaluated in
// the calling form. The result code of the page when that is 5 to 10, else 0.
int OpenPageOnStack(CMyFormDlg& form, const PageOpening& opening, EventContext* context);

// Ends the form with result 10 after storing the return target: the page id
// is the arithmetic value inside the "FORM(" piece, the prefix that of the
// "PRJ(" piece; the return-value items are evaluated first.
void ReturnToPage(CMyFormDlg& form, const Text& page, const Text& items, const Text& project,
                  EventContext* context);

// The values of return-value items ("type" U+0005 "expression", separated by
// U+0004, up to the first empty item): type "1" evaluated as text, any other
// as a number, with type flags 1 and 0.
void EvaluateReturnItems(FormHost& form, const Text& items, EventContext* context, std::vector<Text>& values,
                         std::vector<std::uint8_t>& flags);

}  // namespace wc
