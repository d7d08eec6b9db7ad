// The control collection: the controls of one page, or of one row of a
// looper. It reads the page's MFPGD rows, makes one object per row through
// the control-class registry, has each configured by the page builder, and
// keeps them in build order (PGDFOR) and by type, with the focus order of the
// controls that take the focus. Everything else reaches controls through it:
// lookups by id and name (searching the current rows of loopers too), values,
// the property setter, repaints, animations and the painting of shapes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "forms/control_interface.h"
#include "platform/text.h"
#include "platform/ui/canvas.h"

namespace wc {

class ApplicationState;
class CMyFormDlg;
class Query;

class ControlCollection {
public:
    ControlCollection();
    virtual ~ControlCollection();
    ControlCollection(const ControlCollection&) = delete;
    ControlCollection& operator=(const ControlCollection&) = delete;

    // Builds the collection from the rows of a page (parent id 0) or of a
    // looper (its id). With both queries given their results are read again
    // from the first row instead of running the statements. "" on success,
    // else the error text, and then no control is built.
    Text CreateFromPage(CMyFormDlg* owner, int parentId, ui::Window* parent, bool createNow, Query* countQuery,
                        Query* rowsQuery);
    // Runs the count and rows statements; "" or the error text.
    static Text ReadPageControls(CMyFormDlg* owner, int parentId, Query& countQuery, Query& rowsQuery);
    // Creates every control's window with window ids counting from nextWindowId
    // (wrapping from 60000 to 10000, skipping ids a window under the parent
    // still holds) and the offset; a control whose window exists moves to the
    // offset instead.
    bool CreateWindows(int x, int y, int& nextWindowId);
    bool DestroyWindows();
    void Relayout();

    // --- Lookups (the current rows of loopers are searched after this collection).
    ControlInterface* FindControl(int id);
    ControlInterface* FindControlOfType(int id, int type);
    ControlInterface* FindDraw(int id);
    ControlInterface* FindControlInRow(int id, int row);
    int FindControlIdByName(const Text& name);
    ui::Window* GetControlWindow(int id);
    ui::Window* GetControlWindowByText(const Text& id);
    ui::WindowHandle GetControlHandle(const Text& id);
    // 1 text, 2 numeric; 0 when there is no such control.
    int GetValueType(const Text& id);
    Text GetControlValue(const Text& id);
    Text GetControlSqlValue(const Text& id);
    // The control of this collection (not of looper rows) whose window is the
    // given one, among the controls of one type (0: any).
    ControlInterface* FindByWindow(ui::Window* window, int type = 0);

    // --- Changes
    void SetControlValue(int id, const Text& value);
    void SetControlProperty(int id, int code, const Text& value);
    void RedrawModified(int id, bool all);
    // Stops every blink (loopers' rows included) and waits, with a bound,
    // until the blink threads have ended.
    void StopAnimations();
    // Paints the shapes and radio-group frames of a plane.
    void PaintShapes(ui::Canvas& canvas, int plane, int scrollX, int scrollY);

    // --- Contents
    const std::vector<ControlInterface*>& All() const { return all_; }
    // The controls of one type code (14: the data-bound labels) in build order.
    const std::vector<ControlInterface*>& OfType(int type) const;
    const std::vector<int>& FocusOrder() const { return focusOrder_; }
    // The controls whose row names a column to write (PGDTFD), in build
    // order: the ones a row write looks at, found without a pass over every
    // control of the page.
    const std::vector<ControlInterface*>& Writing() const { return writing_; }
    // A number no other list of writing controls had: it changes whenever
    // the list is emptied or built again, so a row write that found its
    // columns' controls under it can take them again without a search.
    std::uint64_t WritingSerial() const { return writingSerial_; }
    int Count() const { return static_cast<int>(all_.size()); }
    bool HasShapes() const { return !OfType(kControlShape).empty(); }

    ApplicationState* appState = nullptr;
    CMyFormDlg* form = nullptr;
    ControlInterface* looper = nullptr;   // the looper that owns this row, null for a page
    ui::Window* parentWindow = nullptr;
    bool createNow = true;

private:
    void Clear();
    // Sorts the controls by id once they are built, so a look-up by id does
    // not walk the page.
    void IndexIds();
    ControlInterface* IndexedControl(int id) const;
    int TakeFreeWindowId(int& nextWindowId) const;
    template <class Visit>
    ControlInterface* SearchLoopers(Visit visit);

    std::vector<std::unique_ptr<ControlInterface>> owned_;
    std::vector<ControlInterface*> all_;
    std::array<std::vector<ControlInterface*>, kLastControlType + 1> typed_;
    std::vector<int> focusOrder_;
    std::vector<ControlInterface*> writing_;
    std::uint64_t writingSerial_ = 0;
    // (id, control) in id order; among controls of one id, build order.
    std::vector<std::pair<int, ControlInterface*>> byId_;
    // The same indexed by id, when the ids are few enough to index (empty
    // otherwise).
    std::vector<ControlInterface*> byDenseId_;
};

// Sets one property of a control by its code (0 value, 1 visible, 2 enabled,
// 3 mandatory, 4 text, 5 and 6 colours, 7 to 10 position and size, 11
// border, 13 plane, 14 to 20 the class texts, font and alignment, 49 to 52
// an input's limits) and repaints its area on the parent. A control framed by
// a shape carries the frame along.
void SetPropertyOfControl(ControlInterface& control, int code, const Text& value);

}  // namespace wc
