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
    {kRefreshFormAction, RefreshFormAction},
    {kRefreshPlaneAction, RefreshPlaneAction},
    {kRefreshControlAction, RefreshControlAction},
};

}  // namespace

void RegisterRefreshActions() {
    RegisterActionFamily(kRefreshActions);
    RegisterRefreshCommands();
}

}  // namespace wc
