// The page builder: how a control's MFPGD row becomes the control's
// properties. The steps every control shares (name, id, rectangles of both
// layouts, font, plane, events, colours, border, frame shape, alignment) run
// here; then the builder its class registered with reads the rest in the
// class's own order, through the shared steps of ControlBuild and the class's
// own columns, and creates the window when the build asks for it.
#pragma once

#include "forms/page_row.h"
#include "platform/text.h"

namespace wc {

class ApplicationState;
class CMyFormDlg;
class ControlCollection;
class ControlInterface;

namespace ui {
class Window;
}

// One control being built from its row: what a class's builder works with,
// and the steps that several types share, each named for the columns it reads.
class ControlBuild {
public:
    ControlBuild(ControlInterface& control, const PageControlRow& row, CMyFormDlg& form, bool createNow,
                 ui::Window* parent, int windowId);

    ApplicationState& App() const;

    void Visible();         // PGDHDD
    void Enabled();         // PGDEDT through SetEnabled
    void EnabledField();    // PGDEDT into the field only
    void ForeColor();       // PGDFNC into the field
    void ValueType();       // PGDIPT
    void Mandatory();       // PGDMND
    void SourceValues();    // PGDSVR, PGDSLV
    // The binding columns; a list control keeps PGDSFD among its list values
    // instead of as its source field.
    void Binding(bool sourceFieldIsListValue = false);
    // The type and mask of the display column in the source table.
    void LookUpColumn();
    // Events do not run while the page is built; a list filled now must not
    // report its selection change either, so the flags are off meanwhile.
    void SuspendEvents();
    void RestoreEvents();
    // The class's own columns (ApplyPageRow).
    void ClassColumns();
    void Caption();         // PGDTXT
    // Creates the window when the build asks for it; onTop raises it above
    // its siblings, firstControl lets PGDFOR 1 give it the first focus.
    void Create(bool onTop, bool firstControl);
    // The steps of the controls that show a caption (label, button, chart):
    // the class's own columns come before the caption, the window last.
    void Captioned(bool onTop);
    // Fills a list-like control now when the project asks for it (ALFCLR
    // with PGDTOS 1).
    void FillIfAsked();

    ControlInterface& control;
    const PageControlRow& row;
    CMyFormDlg& form;

private:
    bool createNow_;
    ui::Window* parent_;
    int windowId_;
};

// Configures one freshly made control from its row and, with createNow,
// creates its window with the window id. frameCandidate is the shape built
// last before the row (null before the first shape).
void BuildControlFromPageRow(ControlInterface& control, const PageControlRow& row, CMyFormDlg& form,
                             ControlCollection& collection, bool createNow, ui::Window* parent, int windowId,
                             ControlInterface* frameCandidate);

}  // namespace wc
