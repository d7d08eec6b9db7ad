// The small interfaces of control families: what only list-like controls,
// inputs, tables, loopers, radio groups or windowless shapes can do. A class
// derives from the ones it answers for; a caller asks a control for one with
// control.As<Family>() and gets null when the control is not of the family.
// The control interface itself keeps only what every control has.
#pragma once

#include "forms/control_interface.h"

namespace wc {

class ControlCollection;

// Controls with lines or rows filled from a source: combo boxes, lists, radio
// groups, tables, charts, loopers.
class ListLikeControl {
public:
    virtual ~ListLikeControl() = default;
    // Fills the control while the page is built (the project setting ALFCLR
    // with PGDTOS 1); called after Create.
    virtual void FillAtBuild() = 0;
    // Fetches the items again for a refresh, with the fill mode of tables and
    // loopers; false with the fill's message when it failed.
    virtual bool RefillList(int fillMode, Text& error) = 0;
    // The current selection from 0; negative when none.
    virtual int GetSelection() = 0;
};

// Inputs and tables: their own key actions (X15 and the key codes of their
// rows) run before the form's key event.
class KeyActionControl {
public:
    virtual ~KeyActionControl() = default;
    // True when the run was not cancelled.
    virtual bool KeyPressed(int key) = 0;
};

// Inputs whose default is made at run time: a date, time or date-time that
// takes the current moment, a generated code.
class DefaultValueControl {
public:
    virtual ~DefaultValueControl() = default;
    // Makes the default again for a refresh; true when the control did so
    // (its value counts as set).
    virtual bool RefreshDefaultValue() = 0;
};

// Tables and loopers that fill in the background.
class BackgroundFillControl {
public:
    virtual ~BackgroundFillControl() = default;
    virtual void StopFill() = 0;
    virtual bool IsFillRunning() const = 0;
    // Asks a running fill to end at its next row without waiting for it; the
    // control's next fill starts afresh.
    virtual void RequestFillStop() { StopFill(); }
};

// Tables: whether the advanced style (rows drawn by the table) is on, whether
// the background is transparent, and the platform's automatic gestures of the
// table's window.
class TableStyleControl {
public:
    virtual ~TableStyleControl() = default;
    virtual bool UsesAdvancedStyle() const = 0;
    virtual bool HasTransparentBackground() const = 0;
    virtual void SetAutoGesture(bool enabled) = 0;
};

// Loopers: one collection of controls per row.
class LooperControl {
public:
    virtual ~LooperControl() = default;
    // The collection of the current row (the row being filled or refreshed).
    virtual ControlCollection* CurrentRowControls() = 0;
    virtual ControlCollection* RowControls(int row) = 0;
    // The index of the current row, -1 when there is none.
    virtual int CurrentRowIndex() = 0;
    // Stops the animations of every row.
    virtual void StopRowAnimations() = 0;
};

// Lists, combo boxes and radio groups: one item selected by its number.
class ItemSelectionControl {
public:
    virtual ~ItemSelectionControl() = default;
    // Selects item n (from 1); 0 or a number out of range clears the
    // selection and the value.
    virtual void SelectItem(int n) = 0;
};

// Tables and loopers: their loaded rows can be dropped at once.
class RowStoreControl {
public:
    virtual ~RowStoreControl() = default;
    // Stops a running fill (waiting for it within its bound), removes every
    // row and clears the selection; the next refresh fills the control again.
    virtual void RemoveAllRows() = 0;
};

// Tables and loopers: the lines that actions insert, fill and delete. A
// line is a table row or a looper row; its fields are the table's columns or
// the looper's query fields, from 0. Inserting and deleting wait for a
// background fill to end first.
class LineEditingControl {
public:
    virtual ~LineEditingControl() = default;
    virtual int LineFieldCount() const = 0;
    // Inserts an empty line before `row` (outside the lines: at the end);
    // the new line's index, or -1 when the control takes no line (a table
    // without columns).
    virtual int InsertLine(int row) = 0;
    // Sets one field of a line without redrawing it; false (and no change)
    // outside the lines or the fields.
    virtual bool SetLineField(int row, int field, const Text& text) = 0;
    // Shows the lines inserted and filled: a table redraws and applies its
    // selection again, a looper is marked modified on its form.
    virtual void LinesFilled() = 0;
    // Removes one loaded line; -1 stops a running fill and removes every
    // line. The control shows the change as after LinesFilled.
    virtual void DeleteLine(int row) = 0;
    // The selected line (table) or current row (looper); -1 when none.
    virtual int SelectedLine() = 0;
    virtual int LoadedLineCount() const = 0;
    // The lines once a running fill has ended.
    virtual int FinalLineCount() = 0;
};

// Radio groups: the buttons are windows of their own.
class RadioButtonOwner {
public:
    virtual ~RadioButtonOwner() = default;
    virtual bool OwnsButton(const ui::Window* window) const = 0;
};

// Controls the form draws on its own surface (they have no window): the form
// paints those of the shown plane over its background.
class SurfaceControl {
public:
    virtual ~SurfaceControl() = default;
    // Paints the control; scrollX and scrollY shift it on the canvas.
    virtual void PaintOnSurface(ui::Canvas& canvas, int scrollX, int scrollY) = 0;
    // Marks the control's area on the form for repaint.
    virtual void InvalidateArea(bool erase) = 0;
};

// A shape that frames the controls following it with border mode 2.
class FrameShapeControl {
public:
    virtual ~FrameShapeControl() = default;
    // Marks the shape as the frame of a control.
    virtual void SetFramesControl() = 0;
    // The margins a framed control of width x height pixels keeps inside its
    // rectangle, in the given layout.
    virtual void FrameMargins(int width, int height, int layout, int& marginX, int& marginY) const = 0;
};

// The current row's collection of a looper; null for any other control.
inline ControlCollection* CurrentRowControlsOf(ControlInterface& control) {
    auto* looper = control.As<LooperControl>();
    return looper ? looper->CurrentRowControls() : nullptr;
}

}  // namespace wc
