// Building one control from its MFPGD row: the steps every control shares,
// and the steps the classes' builders share.
#include "forms/page_builder.h"

#include "forms/control_collection.h"
#include "forms/control_families.h"
#include "forms/form_dialog.h"
#include "platform/ui/system.h"
#include "shell/application_state.h"

namespace wc {

// The build holds references to the control, the row and the form, so it must not outlive them;
// parent and windowId serve only Create.
ControlBuild::ControlBuild(ControlInterface& built, const PageControlRow& pageRow, CMyFormDlg& owner, bool createNow,
                           ui::Window* parent, int windowId)
    : control(built), row(pageRow), form(owner), createNow_(createNow), parent_(parent), windowId_(windowId) {}

ApplicationState& ControlBuild::App() const { return form.App(); }

// Visible only when PGDHDD is exactly "1"; an empty or any other text hides the control.
void ControlBuild::Visible() { control.visible = row.IsOne(PGDHDD); }
// Enabled unless PGDEDT is exactly "0", so an empty cell from a NULL column leaves the control
// enabled; EnabledField reads it alike but skips SetEnabled.
void ControlBuild::Enabled() { control.SetEnabled(row.Get(PGDEDT) != u"0"); }
void ControlBuild::EnabledField() { control.enabled = row.Get(PGDEDT) != u"0"; }
void ControlBuild::ForeColor() { control.foreColor = row.Get(PGDFNC); }
void ControlBuild::ValueType() { control.valueType = row.Int16(PGDIPT); }
void ControlBuild::Mandatory() { control.mandatory = row.Int(PGDMND) == 1; }
void ControlBuild::ClassColumns() { control.ApplyPageRow(row); }
void ControlBuild::Caption() { control.SetText(row.Get(PGDTXT)); }

void ControlBuild::SourceValues() {
    control.sourceValue1 = row.Int(PGDSVR);
    control.sourceValue2 = row.Int(PGDSLV);
}

void ControlBuild::Binding(bool sourceFieldIsListValue) {
    // Both source values become -1 here, so a builder that also wants SourceValues must call it
    // after Binding.
    control.sourceValue1 = control.sourceValue2 = -1;
    control.sourceTable = row.Get(PGDSID);
    if (!sourceFieldIsListValue) control.sourceField = row.Get(PGDSFD);
    control.displayField = row.Get(PGDDFD);
    // LookUpColumn reads sourceTable and displayField, so it must come after both are assigned
    // above.
    LookUpColumn();
    control.targetTable = row.Get(PGDTID);
    control.targetField = row.Get(PGDTFD);
    control.valueExpression = row.Get(PGDLEP);
}

void ControlBuild::LookUpColumn() {
    // Type 1 and an empty mask are what the control gets whenever GetColumnTypeAndMask leaves its
    // out-parameters untouched.
    int type = 1;
    Text mask;
    form.GetColumnTypeAndMask(control.sourceTable, control.displayField, type, mask);
    control.columnType = type;
    control.columnMask = mask;
}

void ControlBuild::SuspendEvents() { control.SetEvents(Text()); }
void ControlBuild::RestoreEvents() { control.SetEvents(row.Get(PGDEVN)); }

void ControlBuild::Create(bool onTop, bool firstControl) {
    if (!createNow_) return;
    control.Create(parent_, windowId_);
    ui::Window* window = control.GetWindow();
    if (!window) return;
    if (onTop) window->SetWindowPos(ui::HWND_TOP, 0, 0, 0, 0, ui::SWP_NOMOVE | ui::SWP_NOSIZE);
    // First focus goes to this window only when the caller passes firstControl and PGDFOR is
    // exactly "1"; without a window nothing here happens.
    if (firstControl && row.Get(PGDFOR) == u"1") form.SetFirstFocus(window);
}

void ControlBuild::Captioned(bool onTop) {
    Visible();
    ForeColor();
    ClassColumns();
    Caption();
    Enabled();
    Create(onTop, true);
}

void ControlBuild::FillIfAsked() {
    // Filling needs both the application flag and PGDTOS equal to 1; a control that is not a
    // ListLikeControl is skipped.
    if (!App().FillListsAtBuild || row.Int(PGDTOS) != 1) return;
    if (auto* list = control.As<ListLikeControl>()) list->FillAtBuild();
}

namespace {

void CommonSteps(ControlInterface& c, const PageControlRow& row, CMyFormDlg& form, ControlCollection& collection,
                 ControlInterface* frameCandidate) {
    ApplicationState& app = form.App();
    c.appState = &app;
    c.form = &form;
    c.name = row.Get(PGDNOM);
    c.collection = &collection;
    c.id = row.Int(PGDIDC);
    int x = row.Int(PGDXPS);
    int y = row.Int(PGDYPS);
    int w = row.Int(PGDWDT);
    int h = row.Int(PGDHGT);
    // Rectangles are left, top, right, bottom: x 10, y 20, width 100, height 30 give {10, 20, 110,
    // 50}.
    c.rect[0] = {x, y, x + w, y + h};
    // Modes 1 and 2 scale the second rectangle and font size from the first layout through the
    // form; mode 3 reads PGDXP2, PGDYP2, PGDWD2, PGDHG2 and PGDFS2; any other mode leaves rect[1]
    // unchanged and uses PGDFNS for both sizes.
    switch (app.RotationMode) {
        case 1:
        case 2:
            c.rect[1] = {form.ScaleX(x), form.ScaleY(y), form.ScaleX(x + w), form.ScaleY(y + h)};
            c.fontName = row.Get(PGDFNT);
            c.fontSize = {row.Int(PGDFNS), form.ScaleY(row.Int(PGDFNS))};
            c.fontStyle = row.Int(PGDFNP);
            c.ApplyFont();
            break;
        case 3: {
            int x2 = row.Int(PGDXP2);
            int y2 = row.Int(PGDYP2);
            c.rect[1] = {x2, y2, x2 + row.Int(PGDWD2), y2 + row.Int(PGDHG2)};
            c.SetFont(row.Get(PGDFNT), row.Int(PGDFNS), row.Int(PGDFS2), row.Int(PGDFNP));
            break;
        }
        default: c.SetFont(row.Get(PGDFNT), row.Int(PGDFNS), row.Int(PGDFNS), row.Int(PGDFNP)); break;
    }
    c.plane = row.Int16(PGDPLN);
    // m_lastPlane only grows here, so it ends as the highest plane among the controls built
    // through this function.
    if (c.plane > form.m_lastPlane) form.m_lastPlane = c.plane;
    c.SetEvents(row.Get(PGDEVN));
    c.SetBackColor(row.Get(PGDBCR));
    c.SetBorder(row.Int(PGDBDR));
    // Border mode 2 ties the control to the last shape built, which may be null; only a
    // FrameShapeControl is told that it frames a control.
    if (c.borderMode == 2) {
        c.frameShape = frameCandidate;
        if (auto* frame = frameCandidate ? frameCandidate->As<FrameShapeControl>() : nullptr) frame->SetFramesControl();
    } else {
        c.frameShape = nullptr;
    }
    c.SetAlignment(row.Int(PGDJTF));
}

}  // namespace

void BuildControlFromPageRow(ControlInterface& c, const PageControlRow& row, CMyFormDlg& form,
                             ControlCollection& collection, bool createNow, ui::Window* parent, int windowId,
                             ControlInterface* frameCandidate) {
    // The shared steps run first so the builder chosen by PGDTIP already sees the name,
    // rectangles, font and events set.
    CommonSteps(c, row, form, collection, frameCandidate);
    ControlBuild build(c, row, form, createNow, parent, windowId);
    ControlBuilderOfType(row.Int(PGDTIP))(build);
}

}  // namespace wc
