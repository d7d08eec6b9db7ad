// The control interface: the one door through which the form, the
// interpreter and every action reach a control of a page, whatever its class.
// It carries the state all controls share (texts, value, geometry per layout,
// font, colours, visibility, data-binding columns, blink state) and the
// operations each control class implements, plus the routines that work on
// the interface alone (geometry, visibility by plane, repaint, frame margins,
// SQL value, refresh marks, blinking). What only one family of controls can
// do (lists, inputs, tables, loopers, radio groups, shapes) is in the small
// interfaces of forms/control_families.h, reached through As<Family>().
//
// Control classes register per control type a factory and a builder that
// reads the class's settings from its page row; the page builder asks the
// registry for a new object of a row's type. A type whose class is not
// registered is built as a placeholder window.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "platform/ui/canvas.h"
#include "platform/ui/types.h"

namespace wc {

class ApplicationState;
class CMyFormDlg;
class ControlCollection;
class ControlBuild;
struct PageControlRow;
struct BlinkState;

namespace ui {
class Window;
}

// Control type codes (MFPGD PGDTIP).
enum ControlType : int {
    kControlNone = 0,
    kControlLabel = 1,
    kControlInput = 2,
    kControlCheckBox = 3,
    kControlRadioGroup = 4,
    kControlButton = 5,
    kControlComboBox = 6,
    kControlDraw = 7,
    kControlList = 8,
    kControlTable = 9,
    kControlShape = 10,
    kControlImage = 11,
    kControlChart = 12,
    kControlLooper = 13,
    kControlDataLabel = 14,
};
constexpr int kFirstControlType = 1;
constexpr int kLastControlType = 14;

// The name of a control type as event traces and placeholders show it
// ("Button", "Input" ...); "" outside 1..14.
std::u16string_view ControlTypeName(int type);

// The per-event flags of a control or a form: the event codes of its event
// list (MFPGD PGDEVN, MFPAG PAGEVN), items separated by U+0002 and compared
// without regard to letter case. An item counts only when it is one of the
// codes the owner knows.
class EventFlags {
public:
    EventFlags() = default;
    // The codes the owner can fire; every flag starts set (a control whose
    // list was never given fires all its events).
    explicit EventFlags(std::vector<std::u16string_view> knownCodes);
    // Clears every flag, then sets those named in the list.
    void Load(const Text& list);
    bool Has(std::u16string_view code) const;
    void SetAll(bool on);

private:
    std::vector<std::u16string_view> codes_;
    std::vector<bool> set_;
};

class ControlInterface {
public:
    ControlInterface();
    virtual ~ControlInterface();
    ControlInterface(const ControlInterface&) = delete;
    ControlInterface& operator=(const ControlInterface&) = delete;

    // --- The operations every class implements. A setter called before
    // Create only stores the property; Create applies every stored property.

    // Shows or hides the window when it exists; the visible property stays.
    virtual void Show(bool show) = 0;
    // Builds the font of the current layout and gives it to the window.
    virtual void ApplyFont() = 0;
    // 1 left, 2 centre, 3 right.
    virtual void SetAlignment(int code) = 0;
    virtual void SetForeColor(const Text& color) = 0;
    // Stores the colour, rebuilds the own brush (none for a negative colour).
    virtual void SetBackColor(const Text& color) = 0;
    // 0 none, 1 a one-pixel window border, 2 framed by a shape.
    virtual void SetBorder(int mode) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // Sets the per-event flags from the control's event list.
    virtual void SetEvents(const Text& list) = 0;
    // The control's window; null before Create, after Destroy and always for
    // the windowless classes.
    virtual ui::Window* GetWindow() = 0;
    // Applies the font again and moves the window to the current layout.
    virtual void Relayout() = 0;
    virtual void SetValue(const Text& value) = 0;
    virtual Text GetValue() = 0;
    // The value written over a text the caller keeps, reusing its room: a
    // row write reads the same controls record after record.
    virtual void ReadValue(Text& into) { into = GetValue(); }
    virtual void SetText(const Text& text) = 0;
    virtual Text GetText() = 0;
    // Positions and sizes in design units of the current layout.
    virtual void SetLeft(int left) = 0;
    virtual void SetTop(int top) = 0;
    virtual void SetWidth(int width) = 0;
    virtual void SetHeight(int height) = 0;
    // Creates the window under the parent with the id and applies every
    // stored property; when it exists already, only Relayout.
    virtual bool Create(ui::Window* parent, int windowId) = 0;
    // Destroys the window and releases fonts, brushes and pictures.
    virtual void Destroy() = 0;

    // --- Hooks with defaults, for what only some classes have.

    // Takes the class's own columns of its MFPGD row (masks, list texts, chart
    // texts, table options ...). The class's builder calls it.
    virtual void ApplyPageRow(const PageControlRow& row) { (void)row; }
    // The properties of the property setter that only some classes have:
    // code 2 with "3" or not (an Input's read-only state), 14 (an Input's
    // extra text), 18 (an Image's pressed picture), 49 to 52 (an Input's
    // length, minimum, maximum and decimals).
    virtual void SetClassProperty(int code, const Text& value) { (void)code; (void)value; }
    // Whether the class has actions bound to an event code (its flag).
    virtual bool HasEvent(std::u16string_view code) const { (void)code; return false; }
    // The height in design units of the current layout (a combo box gives
    // its closed height).
    virtual int GetHeight() { return LayoutRect().Height(); }
    // Items or rows of list-like controls; 0 for the others.
    virtual int GetItemCount() { return 0; }
    // Repaints the control after a run changed it (window controls: the
    // window with erasing; a radio group its buttons; a looper resets its
    // marks and shows its rows again).
    virtual void Redraw();
    // The windowless classes: whether Create has run (and Destroy not since).
    virtual bool IsControlCreated() const;
    // Starts or stops a blink of the background colour; the radio group and
    // the shape blink their own way.
    virtual void Animate(bool start, const Text& color1, const Text& color2, int intervalMs, int count);

    // --- Routines on the interface alone.

    // The control as one of the family interfaces, or null.
    template <class Family>
    Family* As() { return dynamic_cast<Family*>(this); }
    // Position and width in design units of the current layout.
    int GetLeft() { return LayoutRect().left; }
    int GetTop() { return LayoutRect().top; }
    int GetWidth() { return LayoutRect().Width(); }

    // Stores visible; shows the window only when its plane is 0 or the form's
    // current plane.
    void SetVisibleProperty(bool visible);
    // The interface's Invalidate: marks the window, and the control's
    // rectangle on the parent, for repaint.
    void InvalidateControl();
    // Margins a shape-framed control keeps inside its rectangle; the outputs
    // are untouched unless borderMode is 2 with a frame shape.
    void GetInnerRect(int& marginX, int& marginY);
    void SetFont(const Text& name, int sizeLayout0, int sizeLayout1, int style);
    // The value as an SQL literal: apostrophes doubled; a numeric control's
    // empty value "0" and no quotes; otherwise quoted on request.
    Text GetSqlValue(bool quote);
    // Marks the control for the next refresh.
    void SetRefreshMode(int refreshValue, int kind, int optionA, int optionB);
    // Whether a blink thread runs; classes with a blink of their own answer for it.
    virtual bool IsBlinkRunning() const;
    // Waits until a stopped blink thread of the interface has ended.
    void JoinBlink();
    // The shared repaint rule of colour and text setters.
    void RepaintAfterChange();
    // The screen rectangle of the current layout (scaled, shifted by the
    // offsets), in the parent's client coordinates.
    ui::Rect ScreenRect() const;
    int CurrentLayout() const;
    ui::Rect& LayoutRect() { return rect[CurrentLayout()]; }
    // The window handle, or none.
    ui::WindowHandle WindowHandleOf();
    // Whether the control's plane is shown now (0 or the form's current plane).
    bool OnShownPlane() const;
    // The control whose window is this one (null when none).
    static ControlInterface* FromWindow(ui::Window* window);

    // --- Shared state (in the order of the control record).
    Text text;
    Text value;
    ApplicationState* appState = nullptr;
    int plane = 0;
    CMyFormDlg* form = nullptr;
    ControlCollection* collection = nullptr;
    std::array<ui::Rect, 2> rect{};  // design units, layout 0 and layout 1
    int offsetX = 0;
    int offsetY = 0;
    Text name;
    int id = 0;
    bool visible = true;
    bool enabled = true;
    int borderMode = 0;
    ControlInterface* frameShape = nullptr;  // the shape that frames it (border mode 2)
    Text backColor = Text(u"255255255");
    Text foreColor = Text(u"000000000");
    int alignment = 0;
    int valueType = 1;
    bool mandatory = false;
    int controlType = kControlNone;
    bool listCurrent = true;
    bool valueSet = true;
    bool refreshOptionA = false;
    bool refreshOptionB = false;
    Text fontName;
    std::array<int, 2> fontSize{};
    int fontStyle = 0;
    Text valueExpression;
    int sourceValue1 = -1;
    int sourceValue2 = -1;
    Text targetField;
    Text targetTable;
    Text columnMask;
    int columnType = -1;
    Text displayField;
    Text sourceField;
    Text sourceTable;
    Text auxiliaryText;
    // The solid brush of backColor (none while the colour is negative), and
    // the brush of the form's background behind a transparent control.
    bool hasOwnBrush = true;
    ui::Brush ownBrush = ui::Brush::Solid(ui::Rgb(255, 255, 255));
    ui::Brush behindBrush = ui::Brush::Null();
    bool hasBehindBrush = false;

    // One step of a blink, on the user-interface thread: the colour, and
    // whether it is the colour kept from the start.
    void ApplyBlinkStep(const Text& color, bool last);

protected:
    // The blink of this control (shared with its thread).
    std::shared_ptr<BlinkState> blink_;

private:
    void StopBlinkThread();
};

// The registry of control classes: each class registers for its type code a
// factory and a builder; the page builder makes its objects through it.
using ControlFactory = std::function<std::unique_ptr<ControlInterface>()>;
// Reads the class's settings from its page row after the steps every control
// shares, and creates the window when the build asks for it (page_builder.h).
using ControlBuilder = void (*)(ControlBuild& build);

// Registers (or with an empty factory removes) the class of a type; false for
// a type outside 1..14. A class registered without a builder is built as the
// placeholder is.
bool RegisterControlClass(int type, ControlFactory factory, ControlBuilder builder = nullptr);
// A new control of that type: the registered class or a placeholder window
// that names the type; null outside 1..14.
std::unique_ptr<ControlInterface> CreateControlOfType(int type);
// The builder of a type: the registered one, else the placeholder's.
ControlBuilder ControlBuilderOfType(int type);
bool IsControlClassRegistered(int type);

// Registers a class by its type: RegisterControlClass<CMyButton>(kControlButton)
// makes CMyButton objects built by CMyButton::BuildFromRow.
template <class Control>
bool RegisterControlClass(int type, ControlBuilder builder = &Control::BuildFromRow) {
    return RegisterControlClass(
        type, [] { return std::unique_ptr<ControlInterface>(std::make_unique<Control>()); }, builder);
}

// Tells whether a colour text means "no colour of its own" (negative).
bool IsTransparentColor(const Text& color);

}  // namespace wc
