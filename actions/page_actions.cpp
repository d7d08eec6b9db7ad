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
    // AsForm yields null for any form that is not a page dialog; only a page dialog has a stack to
    // open over, so then nothing opens and the routine returns 0.
    CMyFormDlg* form = AsForm(action.Form());
    if (!form) return 0;
    // The five pieces come in written order: FORM(page id), the values handed in, the references
    // for the values handed back, the first plane and PRJ(alias), and all five are read by index
    // below.
    std::vector<Text> pieces = action.Pieces(5);
    PageOpening opening{pieces[0], pieces[1], pieces[2], pieces[3], pieces[4]};
    // The stack shows the page modally and waits for it to close, and the routine's result is
    // whatever OpenPageOnStack returns; per the comment above that is the page's code when it lies
    // from 5 to 10, which lets a page that ends the project end this one too.
    return OpenPageOnStack(*form, opening, action.Context());
}

// The number's constant is the result code that ends the pages.
int EndPageAction(ActionCallReader& action) {
    // The call's numeric constant is passed to EndPage as the result code together with the call
    // itself; when the form is not a page dialog nothing ends and the routine still returns 0.
    if (CMyFormDlg* form = AsForm(action.Form())) form->EndPage(action.Args().constant, action.Call());
    return 0;
}

int CloseFormAction(ActionCallReader& action) {
    // CloseForm receives the call so that, per the table, the remaining entries of the action list
    // are passed over once the page closes.
    if (CMyFormDlg* form = AsForm(action.Form())) form->CloseForm(true, action.Call());
    return 0;
}

int ReturnToPageAction(ActionCallReader& action) {
    CMyFormDlg* form = AsForm(action.Form());
    if (!form) return 0;
    // Three pieces in written order: FORM(expression) naming the target page id, the values handed
    // back, and PRJ(alias).
    std::vector<Text> pieces = action.Pieces(3);
    // ReturnToPage closes this page and every page above the target; its outcome is not looked at,
    // and the routine always returns 0.
    ReturnToPage(*form, pieces[0], pieces[1], pieces[2], action.Context());
    return 0;
}

int ReturnFromActionSetAction(ActionCallReader& action) {
    // returnValues is the holder into which an action set's caller receives values; when it is
    // null the list is not running as an action set and nothing changes.
    ActionSetResult* result = action.Args().returnValues;
    if (!result || action.Parameters().IsEmpty()) return 0;
    // Only the first piece carries the items; the rest of the parameters are not read.
    Text items = action.Piece(0);
    if (items.IsEmpty()) return 0;
    // The items are evaluated in the call's form and context, and their values and flags are
    // written into the holder's two collections.
    EvaluateReturnItems(action.Form(), items, action.Context(), result->values, result->flags);
    return 0;
}

// Each row ties an action number to its routine and to its four texts: name, parameters, effect
// and errors.
constexpr ActionRoutineEntry kPageActions[] = {
    {1, OpenPage,
     {u"Open a page over this one",
      u"FORM(page id) (as written) · values handed in (items separated by U+0004, each reference, type and "
      u"expression separated by U+0005; type 1 a text, else a number; stored in the new page) · references "
      u"for the values handed back (separated by U+0004) · first plane (PLANE(expression) or an expression; "
      u"number) · PRJ(alias) (empty: the running project)",
      u"opens the page modally over this one and waits until it closes; then the references receive the "
      u"values the page handed back (the empty text past the last); a page that ends the project (16, 17 "
      u"...) ends this one too",
      u"none (a page that cannot be read shows \"Error reading the page of the Data Base!\" or \"Page not "
      u"found!\" in a message box)"}},
    {16, EndPageAction,
     {u"End the project's pages",
      u"(none)",
      u"ends every page of the project with result 5: the project closes",
      u"none"}},
    {23, CloseFormAction,
     {u"Close the page",
      u"values handed back (as written: items separated by U+0004, each type and expression separated by "
      u"U+0005; type 1 a text, else a number; empty keeps those the page has)",
      u"closes the page (its close event X5 runs); the page that opened it receives the values; the action "
      u"list stops: the entries after it are passed over",
      u"none"}},
    {253, ReturnToPageAction,
     {u"Return to a page further down",
      u"FORM(expression) (number: the page id to return to) · values handed back (as 23; empty keeps those "
      u"the page has) · PRJ(alias) (empty: the running project)",
      u"closes this page and every page above the target page, which receives the values; the list stops "
      u"after it",
      u"none"}},
    {491, ReturnFromActionSetAction,
     {u"Return values from an action set",
      u"values handed back (the first piece: items separated by U+0004, each type and expression separated "
      u"by U+0005; type 1 a text, else a number; empty changes nothing)",
      u"the values that the action set hands back to the 47 or 226 that called it; the set stops after it; "
      u"in any other list it changes nothing",
      u"none"}},
};

}  // namespace

void RegisterPageActions() { RegisterActionFamily(kPageActions); }

}  // namespace wc
