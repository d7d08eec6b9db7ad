// Building one control from its MFPGD row.
#include "forms/page_builder.h"

#include "forms/control_collection.h"
#include "forms/form_dialog.h"
#include "forms/shape_control.h"
#include "foundation/colour_texts.h"
#include "interpreter/expression.h"
#include "platform/ui/system.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// The steps shared by several types.
class RowSteps {
public:
    RowSteps(ControlInterface& control, const PageControlRow& row, CMyFormDlg& form)
        : c_(control), row_(row), form_(form) {}

    void Visible() { c_.visible = row_.IsOne(PGDHDD); }
    void Enabled() { c_.SetEnabled(row_.Get(PGDEDT) != u"0"); }
    void EnabledField() { c_.enabled = row_.Get(PGDEDT) != u"0"; }
    void ForeColor() { c_.foreColor = row_.Get(PGDFNC); }
    void ValueType() { c_.valueType = row_.Int16(PGDIPT); }
    void Mandatory() { c_.mandatory = row_.Int(PGDMND) == 1; }
    void SourceValues() {
        c_.sourceValue1 = row_.Int(PGDSVR);
        c_.sourceValue2 = row_.Int(PGDSLV);
    }
    // The binding columns; a list control keeps PGDSFD among its list values
    // instead of as its source field.
    void Binding(bool sourceFieldIsListValue = false) {
        c_.sourceValue1 = c_.sourceValue2 = -1;
        c_.sourceTable = row_.Get(PGDSID);
        if (!sourceFieldIsListValue) c_.sourceField = row_.Get(PGDSFD);
        c_.displayField = row_.Get(PGDDFD);
        LookUpColumn();
        c_.targetTable = row_.Get(PGDTID);
        c_.targetField = row_.Get(PGDTFD);
        c_.valueExpression = row_.Get(PGDLEP);
    }
    void LookUpColumn() {
        int type = 1;
        Text mask;
        form_.GetColumnTypeAndMask(c_.sourceTable, c_.displayField, type, mask);
        c_.columnType = type;
        c_.columnMask = mask;
    }
    // Events do not run while the page is built; a list filled now must not
    // report its selection change either, so the flags are off meanwhile.
    void SuspendEvents() { c_.SetEvents(Text()); }
    void RestoreEvents() { c_.SetEvents(row_.Get(PGDEVN)); }

    void Create(bool createNow, ui::Window* parent, int windowId, bool onTop, bool firstControl) {
        if (!createNow) return;
        c_.Create(parent, windowId);
        ui::Window* window = c_.GetWindow();
        if (!window) return;
        if (onTop) window->SetWindowPos(ui::HWND_TOP, 0, 0, 0, 0, ui::SWP_NOMOVE | ui::SWP_NOSIZE);
        if (firstControl && row_.Get(PGDFOR) == u"1") form_.SetFirstFocus(window);
    }

    // The steps of the controls that show a caption (label, button, chart):
    // the class's own columns come before the caption, the window last.
    void Captioned(bool createNow, ui::Window* parent, int windowId, bool onTop) {
        Visible();
        ForeColor();
        c_.ApplyPageRow(row_);
        c_.SetText(row_.Get(PGDTXT));
        Enabled();
        Create(createNow, parent, windowId, onTop, true);
    }

private:
    ControlInterface& c_;
    const PageControlRow& row_;
    CMyFormDlg& form_;
};

void CommonSteps(ControlInterface& c, const PageControlRow& row, CMyFormDlg& form, ControlCollection& collection,
                 ShapeControl* frameCandidate) {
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
    c.rect[0] = {x, y, x + w, y + h};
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
    if (c.plane > form.m_lastPlane) form.m_lastPlane = c.plane;
    c.SetEvents(row.Get(PGDEVN));
    c.SetBackColor(row.Get(PGDBCR));
    c.SetBorder(row.Int(PGDBDR));
    if (c.borderMode == 2) {
        c.frameShape = frameCandidate;
        if (frameCandidate) frameCandidate->framesControl = true;
    } else {
        c.frameShape = nullptr;
    }
    c.SetAlignment(row.Int(PGDJTF));
}

// Fills a list at build time when the project asks for it.
void FillIfAsked(ControlInterface& c, const PageControlRow& row, const ApplicationState& app) {
    if (app.FillListsAtBuild && row.Int(PGDTOS) == 1) c.FillAtBuild();
}

}  // namespace

Text ListTablePrefix(const CMyFormDlg& form, const PageControlRow& row) {
    const Text& database = row.Get(PGDDBP);
    if (database.IsEmpty()) return form.TablePrefix();
    if (database == form.AppState().MainProjectName) return Text();
    return database + u".";
}

ListStyle ListStyleOfRow(const CMyFormDlg& form, const PageControlRow& row) {
    ListStyle style;
    const Text& selectedBack = row.Get(PGDSRB);
    style.selectedBack = selectedBack.IsEmpty() || IsTransparentColor(selectedBack) ? ui::GetSysColor(ui::COLOR_HIGHLIGHT)
                                                                                    : ParseColorText(selectedBack);
    const Text& selectedText = row.Get(PGDSTC);
    if (selectedText.IsEmpty()) {
        style.selectedText = row.Colour(PGDFNC);
    } else if (IsTransparentColor(selectedText)) {
        style.selectedText = ui::GetSysColor(ui::COLOR_HIGHLIGHTTEXT);
    } else {
        style.selectedText = ParseColorText(selectedText);
    }
    style.rowHeight = form.Scale(row.Int(PGDRHT), 2);
    style.oddRows = row.Colour(PGDORC);
    style.evenRows = row.Colour(PGDERC);
    return style;
}

void BuildControlFromPageRow(ControlInterface& c, const PageControlRow& row, CMyFormDlg& form,
                             ControlCollection& collection, bool createNow, ui::Window* parent, int windowId,
                             ShapeControl* frameCandidate) {
    CommonSteps(c, row, form, collection, frameCandidate);
    ApplicationState& app = form.App();
    RowSteps step(c, row, form);
    int type = row.Int(PGDTIP);
    switch (type) {
        case kControlLabel: step.Captioned(createNow, parent, windowId, true); break;
        case kControlInput: {
            step.ValueType();
            step.SuspendEvents();
            step.Visible();
            step.Mandatory();
            step.Binding();
            step.ForeColor();
            c.ApplyPageRow(row);
            Text defaultValue = c.valueType == 6 ? app.TerminalNumber : row.Get(PGDDFV);
            step.Enabled();
            if (!defaultValue.IsEmpty() || row.Int(PGDATF) == 1 || c.valueType == 5 || c.valueType == 6) {
                step.SourceValues();
            }
            if (!defaultValue.IsEmpty()) c.SetValue(defaultValue);
            c.ApplyDefaultValue();
            step.Create(createNow, parent, windowId, false, true);
            step.SourceValues();
            step.RestoreEvents();
            break;
        }
        case kControlCheckBox:
            step.Visible();
            step.ForeColor();
            step.Binding();
            step.ValueType();
            c.ApplyPageRow(row);
            c.SetText(row.Get(PGDTXT));
            step.Enabled();
            step.Create(createNow, parent, windowId, false, true);
            step.SourceValues();
            break;
        case kControlRadioGroup:
            step.SuspendEvents();
            step.Visible();
            step.ForeColor();
            step.Binding(true);
            step.ValueType();
            step.Mandatory();
            step.EnabledField();
            c.ApplyPageRow(row);
            c.SetEnabled(c.enabled);
            step.Create(createNow, parent, windowId, false, false);
            step.SourceValues();
            FillIfAsked(c, row, app);
            c.listCurrent = true;
            step.RestoreEvents();
            break;
        case kControlButton: step.Captioned(createNow, parent, windowId, false); break;
        case kControlComboBox:
        case kControlList:
            c.ApplyPageRow(row);
            step.SuspendEvents();
            step.Visible();
            step.ValueType();
            step.Binding(true);
            step.ForeColor();
            step.Mandatory();
            step.Enabled();
            step.Create(createNow, parent, windowId, false, true);
            step.SourceValues();
            FillIfAsked(c, row, app);
            c.listCurrent = true;
            step.RestoreEvents();
            break;
        case kControlDraw:
            step.Visible();
            step.EnabledField();
            c.ApplyPageRow(row);
            step.Create(createNow, parent, windowId, false, true);
            break;
        case kControlTable:
            c.ApplyPageRow(row);
            step.SuspendEvents();
            step.Visible();
            c.listCurrent = true;
            step.ForeColor();
            c.SetForeColor(c.foreColor);
            step.Enabled();
            step.Create(createNow, parent, windowId, false, true);
            step.RestoreEvents();
            break;
        case kControlShape:
            step.Visible();
            c.ApplyPageRow(row);
            step.Create(createNow, parent, windowId, false, false);
            break;
        case kControlImage:
            c.sourceTable = row.Get(PGDSID);
            c.sourceField = row.Get(PGDSFD);
            c.displayField = row.Get(PGDDFD);
            step.LookUpColumn();
            c.valueExpression = row.Get(PGDLEP);
            step.Visible();
            step.Enabled();
            c.ApplyPageRow(row);
            c.SetValue(EvaluateText(form, c.valueExpression.view(), nullptr));
            c.SetText(row.Get(PGDTXT));
            step.ForeColor();
            step.Create(createNow, parent, windowId, true, false);
            break;
        case kControlChart:
            step.Captioned(createNow, parent, windowId, false);
            c.listCurrent = true;
            break;
        case kControlLooper:
            step.Visible();
            c.listCurrent = true;
            step.ForeColor();
            c.SetForeColor(c.foreColor);
            step.Enabled();
            c.ApplyPageRow(row);
            step.Create(createNow, parent, windowId, false, true);
            break;
        case kControlDataLabel:
            step.ValueType();
            step.Visible();
            step.EnabledField();
            step.Binding();
            step.ForeColor();
            c.ApplyPageRow(row);
            c.SetEnabled(c.enabled);
            c.SetValue(row.Get(PGDDFV));
            c.SetText(row.Get(PGDTXT));
            step.Create(createNow, parent, windowId, false, true);
            step.SourceValues();
            break;
        default: break;
    }
}

}  // namespace wc
