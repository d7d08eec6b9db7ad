// The routines every control shares through its interface, the event flags,
// and the registry of control classes.
#include "forms/control_interface.h"

#include <mutex>

#include "data/sql_text.h"
#include "forms/control_blink.h"
#include "forms/control_families.h"
#include "forms/form_dialog.h"
#include "forms/placeholder_control.h"
#include "foundation/numbers.h"
#include "platform/ui/window.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// Display names indexed directly by type code: slot 0 is never returned because ControlTypeName
// rejects codes outside 1..14, and slot 14 reads "Label" because the data-bound label shows as a
// plain label.
constexpr std::u16string_view kTypeNames[] = {
    u"",      u"Label", u"Input", u"Check", u"Radio", u"Button", u"Combo", u"Draw",
    u"List",  u"Table", u"Shape", u"Image", u"Chart", u"Looper", u"Label",
};

// One registry slot per type code; a slot with an empty factory counts as unregistered.
struct ControlClass {
    ControlFactory factory;
    ControlBuilder builder = nullptr;
};

std::mutex registryMutex;
// The table is a function-local static, so it is built on first use whenever a registration runs;
// every read and write of it goes through registryMutex.
std::array<ControlClass, kLastControlType + 1>& Classes() {
    static std::array<ControlClass, kLastControlType + 1> classes;
    return classes;
}

}  // namespace

std::u16string_view ControlTypeName(int type) {
    if (type < kFirstControlType || type > kLastControlType) return {};
    return kTypeNames[type];
}

// A colour counts as transparent when it reads as a negative number: "-1" is transparent,
// "255255255" is not.
bool IsTransparentColor(const Text& color) { return TextToInt(color) < 0; }

// --- Event flags

EventFlags::EventFlags(std::vector<std::u16string_view> knownCodes)
    : codes_(std::move(knownCodes)), set_(codes_.size(), true) {}

// Flags are rebuilt from nothing, so an empty list clears every event. Items not among the known
// codes are ignored, and matching ignores letter case. With codes {CLICK, CHANGE},
// "click\x02Focus" sets only CLICK.
void EventFlags::Load(const Text& list) {
    SetAll(false);
    if (list.IsEmpty()) return;
    std::u16string_view rest = list.view();
    for (;;) {
        std::size_t cut = rest.find(u'\x02');
        std::u16string_view item = rest.substr(0, cut);
        for (std::size_t i = 0; i < codes_.size(); ++i) {
            if (Text(item).EqualsNoCase(codes_[i])) set_[i] = true;
        }
        // The last item has no separator after it, so the loop ends once that item has been
        // matched.
        if (cut == std::u16string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
}

// Unlike Load, this comparison is exact. A code the owner does not know gives false rather than
// the all-set default.
bool EventFlags::Has(std::u16string_view code) const {
    for (std::size_t i = 0; i < codes_.size(); ++i) {
        if (codes_[i] == code) return set_[i];
    }
    return false;
}

void EventFlags::SetAll(bool on) { set_.assign(codes_.size(), on); }

// --- The interface

ControlInterface::ControlInterface() = default;

// Only detaches the blink state; waiting for the thread is left to JoinBlink.
ControlInterface::~ControlInterface() { StopBlinkThread(); }

void ControlInterface::Redraw() {
    ui::Window* window = GetWindow();
    if (!window) return;
    window->Invalidate(true);
    window->UpdateWindow();
}

// GetWindow is not const, hence the cast; windowless classes override this routine.
bool ControlInterface::IsControlCreated() const { return const_cast<ControlInterface*>(this)->GetWindow() != nullptr; }

// Only the low bit of the form's layout is used, so the index is always 0 or 1, matching the two
// entries of rect. Without a form it is layout 0.
int ControlInterface::CurrentLayout() const { return form ? (form->Layout() & 1) : 0; }

// Plane 0 is shown on every plane.
bool ControlInterface::OnShownPlane() const { return plane == 0 || (form && plane == form->m_currentPlane); }

// The design rectangle of the current layout, scaled by the form when there is one, then shifted
// by the control's offsets.
ui::Rect ControlInterface::ScreenRect() const {
    const ui::Rect& r = rect[static_cast<std::size_t>(CurrentLayout())];
    ui::Rect s = form ? form->ScaleRect(r.left, r.top, r.right, r.bottom) : r;
    return s.Offset(offsetX, offsetY);
}

ui::WindowHandle ControlInterface::WindowHandleOf() {
    ui::Window* window = GetWindow();
    return window ? window->Handle() : ui::WindowHandle::None;
}

ControlInterface* ControlInterface::FromWindow(ui::Window* window) {
    return window ? dynamic_cast<ControlInterface*>(window) : nullptr;
}

void ControlInterface::SetVisibleProperty(bool shown) {
    visible = shown;
    Show(shown && OnShownPlane());
}

void ControlInterface::InvalidateControl() {
    ui::Window* window = GetWindow();
    if (!window) return;
    window->Invalidate(true);
    // The parent's rectangle is also invalidated so that whatever the parent paints around and
    // behind the control is redrawn.
    ui::Window* parent = collection ? collection->parentWindow : nullptr;
    if (parent && parent->IsCreated()) {
        ui::Rect r = ScreenRect();
        parent->InvalidateRect(&r, true);
    }
}

// A transparent background shows the form behind it, so the parent area is invalidated too. An
// opaque control is only marked modified on its form. Without a window nothing happens.
void ControlInterface::RepaintAfterChange() {
    if (!GetWindow()) return;
    if (IsTransparentColor(backColor)) {
        InvalidateControl();
    } else if (form) {
        form->MarkModified(id);
    }
}

void ControlInterface::GetInnerRect(int& marginX, int& marginY) {
    if (borderMode != 2 || !frameShape || !form) return;
    auto* frame = frameShape->As<FrameShapeControl>();
    if (!frame) return;
    ui::Rect r = ScreenRect();
    int w = r.Width();
    int h = r.Height();
    frame->FrameMargins(w, h, CurrentLayout(), marginX, marginY);
    // A margin larger than half the size is cut to half, so the inner area never turns negative.
    // For example, width 10 with marginX 8 gives 16 > 10, so marginX becomes 5.
    if (marginX > 0 && w < 2 * marginX) marginX = w / 2;
    if (marginY > 0 && h < 2 * marginY) marginY = h / 2;
}

void ControlInterface::SetFont(const Text& fontFace, int sizeLayout0, int sizeLayout1, int style) {
    fontName = fontFace;
    fontSize = {sizeLayout0, sizeLayout1};
    fontStyle = style;
    ApplyFont();
}

// Text values have their apostrophes doubled and are quoted on request: O'Brien becomes
// 'O''Brien'.
Text ControlInterface::GetSqlValue(bool quote) {
    // A numeric control may still hold any text: only a plain number goes in bare.
    if (valueType == 2) return SqlNumberOrText(GetValue());
    Text result = DoubleApostrophes(GetValue());
    if (quote) result = u"'" + result + u"'";
    return result;
}

void ControlInterface::SetRefreshMode(int refreshValue, int kind, int optionA, int optionB) {
    // A nonzero refreshValue makes the value count as unset. Kind 3 leaves the list marks alone
    // while the control still has items. Kinds 1 and 3 mark the list stale and take each option
    // only when it is exactly 1. Other kinds change nothing else.
    if (refreshValue) valueSet = false;
    if (kind == 3 && GetItemCount() > 0) return;
    if (kind == 1 || kind == 3) {
        listCurrent = false;
        refreshOptionA = optionA == 1;
        refreshOptionB = optionB == 1;
    }
}

// --- Blinking

void ControlInterface::Animate(bool start, const Text& color1, const Text& color2, int intervalMs, int count) {
    if (!start) {
        // Stopping only asks the blink to end; blink_ is kept so a later start reuses it.
        if (blink_) blink_->RequestStop();
        return;
    }
    if (!blink_) blink_ = std::make_shared<BlinkState>();
    // Steps are aimed at the form's window once it exists, otherwise at the control's own window.
    ui::WindowHandle target = form && form->IsCreated() ? form->Handle() : WindowHandleOf();
    blink_->Start(*this, target, color1, color2, intervalMs, count, backColor);
}

bool ControlInterface::IsBlinkRunning() const { return blink_ && blink_->IsRunning(); }

void ControlInterface::JoinBlink() {
    if (blink_) blink_->Join();
}

void ControlInterface::ApplyBlinkStep(const Text& color, bool last) {
    (void)last;
    SetBackColor(color);
    ui::Window* window = GetWindow();
    if (window && form && form->IsCreated()) {
        // The window rectangle is converted to the form's client coordinates so the form repaints
        // the area under the control without erasing it.
        ui::Rect r = form->ScreenToClient(window->GetWindowRect());
        form->InvalidateRect(&r, false);
    }
    if (window) window->Invalidate(false);
    // Controls without a window of their own are painted by the form.
    if (!window) {
        if (auto* surface = As<SurfaceControl>()) surface->InvalidateArea(false);
    }
}

void ControlInterface::StopBlinkThread() {
    if (blink_) blink_->Detach();
}

// --- Registry

bool RegisterControlClass(int type, ControlFactory factory, ControlBuilder builder) {
    // Codes outside 1..14 are rejected before the lock is taken.
    if (type < kFirstControlType || type > kLastControlType) return false;
    std::lock_guard<std::mutex> lock(registryMutex);
    ControlClass& entry = Classes()[static_cast<std::size_t>(type)];
    // The builder is decided before the factory is moved into the slot, because the moved-from
    // factory could no longer be tested. An empty factory clears both.
    entry.builder = factory ? builder : nullptr;
    entry.factory = std::move(factory);
    return true;
}

bool IsControlClassRegistered(int type) {
    if (type < kFirstControlType || type > kLastControlType) return false;
    std::lock_guard<std::mutex> lock(registryMutex);
    return static_cast<bool>(Classes()[static_cast<std::size_t>(type)].factory);
}

ControlBuilder ControlBuilderOfType(int type) {
    ControlBuilder builder = nullptr;
    if (type >= kFirstControlType && type <= kLastControlType) {
        std::lock_guard<std::mutex> lock(registryMutex);
        builder = Classes()[static_cast<std::size_t>(type)].builder;
    }
    // Any type without a registered builder, including a class registered without one, is built by
    // the placeholder's builder.
    return builder ? builder : &PlaceholderControl::BuildFromRow;
}

std::unique_ptr<ControlInterface> CreateControlOfType(int type) {
    if (type < kFirstControlType || type > kLastControlType) return nullptr;
    ControlFactory factory;
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        factory = Classes()[static_cast<std::size_t>(type)].factory;
        // The data-bound label is a label: without a class of its own it takes the label's.
        if (!factory && type == kControlDataLabel) factory = Classes()[kControlLabel].factory;
    }
    // With no factory, even after the label fallback, the type gets a placeholder window.
    std::unique_ptr<ControlInterface> control =
        factory ? factory() : std::make_unique<PlaceholderControl>(type);
    // A type-14 control is a label whose collection keeps it apart; its
    // type field reads 1 like a plain label.
    if (control && control->controlType == kControlNone) control->controlType = type == kControlDataLabel ? kControlLabel : type;
    return control;
}

}  // namespace wc
