// The refresh actions: they mark the controls of the whole form (21), of one
// plane (43) or one control (24) for refreshing and then walk the form's
// controls to refill what is marked (controls/refresh_controls.h). Called on
// another thread than the form's, they hand the call to the form's thread
// and return when it has run there.
#include "actions/action_families.h"
#include "controls/refresh_controls.h"
#include "forms/control_collection.h"
#include "forms/form_commands.h"
#include "forms/form_dialog.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "interpreter/action_call_reader.h"

namespace wc {

namespace {

// Controls, variable stores and the interpreter belong to the form's thread:
// a call from elsewhere is sent there (the form runs this same routine) and
// waits until it has run.
bool HandedToFormThread(CMyFormDlg& form, int actionNumber, const ActionCall& call) {
    if (form.OnFormThread()) return false;
    SendActionCommand(form, RefreshCommandOf(actionNumber), call);
    return true;
}

void Walk(CMyFormDlg& form, const ActionCall& call, int fillMode) {
    if (ControlCollection* controls = form.Controls()) {
        RefreshControls(form, call.Error(), fillMode, call.actionId, *controls);
    }
}

int RefreshFormAction(ActionCallReader& action) {
    CMyFormDlg* form = AsForm(action.Form());
    if (!form || HandedToFormThread(*form, kRefreshFormAction, action.Call())) return 0;
    int listMode = action.NextInt();
    int refreshValue = action.NextInt() == 1;
    int fillMode = action.NextInt();
    form->SetRefreshModeAll(refreshValue, listMode, 0, 0, form->Controls());
    Walk(*form, action.Call(), fillMode);
    return 0;
}

int RefreshPlaneAction(ActionCallReader& action) {
    CMyFormDlg* form = AsForm(action.Form());
    if (!form || HandedToFormThread(*form, kRefreshPlaneAction, action.Call())) return 0;
    // "PLANE(" without its ")" leaves nothing to evaluate: plane 0.
    Text piece = action.NextPiece();
    Text expression = piece.Left(6).EqualsNoCase(u"PLANE(") ? ExtractBetween(u"PLANE(", piece, u")", true) : piece;
    int plane = action.EvaluateInt(expression);
    int listMode = action.NextInt();
    int refreshValue = action.NextInt() == 1;
    int fillMode = action.NextInt();
    form->SetRefreshModeOfPlane(plane, refreshValue, listMode, 0, 0, form->Controls());
    Walk(*form, action.Call(), fillMode);
    return 0;
}

int RefreshControlAction(ActionCallReader& action) {
    CMyFormDlg* form = AsForm(action.Form());
    if (!form || HandedToFormThread(*form, kRefreshControlAction, action.Call())) return 0;
    Text id = ExtractBetween(u"CTRL(", action.NextPiece(), u")", true);
    int listMode = action.NextInt();
    int refreshValue = action.NextInt() == 1;
    int fillMode = action.NextInt();
    int option1 = action.NextInt();
    int option2 = action.NextInt();
    if (ControlInterface* c = id.IsEmpty() ? nullptr : form->FindControl(TextToInt(id))) {
        c->SetRefreshMode(refreshValue, listMode, option1, option2);
    }
    // An unknown control marks nothing, but whatever else is marked is refilled.
    Walk(*form, action.Call(), fillMode);
    return 0;
}

constexpr ActionRoutineEntry kRefreshActions[] = {
    {kRefreshFormAction, RefreshFormAction,
     {u"Refresh every control of the page",
      u"list mode (number: 1 fill lists again, 3 only empty ones, else keep them) · refresh value (flag) · "
      u"fill mode (number: 1 fills tables and loopers on a thread of their own)",
      u"every control of the page read again from its data (lists, tables, loopers, charts, slot values, "
      u"looked-up values, expressions)",
      u"-2 \"Error refreshing controls!<one line per control that failed>\" 1.1"}},
    {kRefreshPlaneAction, RefreshPlaneAction,
     {u"Refresh the controls of a plane",
      u"plane (PLANE(expression) or an expression; number) · list mode (number, as 21) · refresh value "
      u"(flag) · fill mode (number, as 21)",
      u"the controls of that plane and of plane 0 read again from their data",
      u"-2 \"Error refreshing controls!<one line per control that failed>\" 1.1"}},
    {kRefreshControlAction, RefreshControlAction,
     {u"Refresh one control",
      u"CTRL(id) (as written) · list mode (number, as 21) · refresh value (flag) · fill mode (number, as "
      u"21) · not used (number) · list reuse (flag)",
      u"the control read again from its data",
      u"-2 \"Error refreshing controls!<the control that failed>\" 1.1"}},
};

}  // namespace

void RegisterRefreshActions() {
    RegisterActionFamily(kRefreshActions);
    RegisterRefreshCommands();
}

}  // namespace wc
