// The action routines of the page stack: opening a page on top of the form
// (1), ending the project's pages (16), closing the page (23), returning to
// a page of the stack (253) and handing values back from an action set
// (491). The stack itself is the form runtime's (forms/page_opening.h).
#include "actions/action_families.h"
#include "forms/form_dialog.h"
#include "forms/page_opening.h"
#include "interpreter/action_call_reader.h"

namespace wc {

namespace {

// The result code of the page it ran when that is 5 to 10, else 0.
int OpenPage(ActionCallReader& action) {
    CMyFormDlg* form = AsForm(action.Form());
    if (!form) return 0;
    std::vector<Text> pieces = action.Pieces(5);
    PageOpening opening{pieces[0], pieces[1], pieces[2], pieces[3], pieces[4]};
    return OpenPageOnStack(*form, opening, action.Context());
}

// The number's constant is the result code that ends the pages.
int EndPageAction(ActionCallReader& action) {
    if (CMyFormDlg* form = AsForm(action.Form())) form->EndPage(action.Args().constant, action.Call());
    return 0;
}

int CloseFormAction(ActionCallReader& action) {
    if (CMyFormDlg* form = AsForm(action.Form())) form->CloseForm(true, action.Call());
    return 0;
}

int ReturnToPageAction(ActionCallReader& action) {
    CMyFormDlg* form = AsForm(action.Form());
    if (!form) return 0;
    std::vector<Text> pieces = action.Pieces(3);
    ReturnToPage(*form, pieces[0], pieces[1], pieces[2], action.Context());
    return 0;
}

int ReturnFromActionSetAction(ActionCallReader& action) {
    ActionSetResult* result = action.Args().returnValues;
    if (!result || action.Parameters().IsEmpty()) return 0;
    Text items = action.Piece(0);
    if (items.IsEmpty()) return 0;
    EvaluateReturnItems(action.Form(), items, action.Context(), result->values, result->flags);
    return 0;
}

constexpr ActionRoutineEntry kPageActions[] = {
    {1, OpenPage},
    {16, EndPageAction},
    {23, CloseFormAction},
    {253, ReturnToPageAction},
    {491, ReturnFromActionSetAction},
};

}  // namespace

void RegisterPageActions() { RegisterActionFamily(kPageActions); }

}  // namespace wc
