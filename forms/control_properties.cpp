// The property setter of the control collection: one property of a control
// by its code, as the looper's data columns and the property actions set
// them, with the control's area repainted on its parent around the change.
#include <algorithm>

#include "forms/control_collection.h"
#include "forms/form_dialog.h"
#include "foundation/numbers.h"

namespace wc {

namespace {

// Codes 21 to 48, any code above 52, and kNothing (12), which no case below handles, change
// nothing and only cause the final repaint of the control's area.
enum PropertyCode : int {
    kValue = 0, kVisible = 1, kEnabled = 2, kMandatory = 3, kText = 4, kForeColor = 5, kBackColor = 6,
    kLeft = 7, kTop = 8, kWidth = 9, kHeight = 10, kBorder = 11, kNothing = 12, kPlane = 13, kExtraText = 14,
    kFontName = 15, kFontSize = 16, kFontStyle = 17, kPressedPicture = 18, kAuxiliaryText = 19,
    kAlignment = 20, kMaxLength = 49, kMinValue = 50, kMaxValue = 51, kDecimals = 52,
};

// The control's window rectangle on its parent, marked for repaint.
void InvalidateOnParent(ControlInterface& c) {
    ui::Window* window = c.GetWindow();
    if (!window) return;
    ui::Window* parent = window->Parent();
    if (!parent) return;
    // The window rectangle is in screen coordinates, so it is mapped into the parent's client
    // space before being invalidated; without a window or a parent nothing is marked.
    ui::Rect r = parent->ScreenToClient(window->GetWindowRect());
    parent->InvalidateRect(&r, true);
}

// Repaints the control's own window with its background erased, so it redraws over a frame whose
// colour or visibility just changed.
void InvalidateWindow(ControlInterface& c) {
    if (ui::Window* window = c.GetWindow()) window->Invalidate(true);
}

// Only the four geometry codes move the control; any other code is ignored, so callers may pass a
// code unchecked.
void SetPosition(ControlInterface& c, int code, int value) {
    switch (code) {
        case kLeft: c.SetLeft(value); break;
        case kTop: c.SetTop(value); break;
        case kWidth: c.SetWidth(value); break;
        case kHeight: c.SetHeight(value); break;
        default: break;
    }
}

}  // namespace

void ControlCollection::SetControlProperty(int id, int code, const Text& value) {
    // Every code of 0 or below, not only kValue, goes through SetControlValue by id; for other
    // codes an id that matches no control does nothing.
    if (code <= kValue) {
        SetControlValue(id, value);
        return;
    }
    if (ControlInterface* found = FindControl(id)) SetPropertyOfControl(*found, code, value);
}

void SetPropertyOfControl(ControlInterface& c, int code, const Text& value) {
    if (code == kValue) {
        c.SetValue(value);
        return;
    }
    ControlInterface* frame = c.frameShape;
    // Boolean properties read only the exact text "1" as true; "0", "" or "yes" all count as
    // false.
    bool isTrue = value == u"1";
    // For geometry codes the old area is invalidated before the move and the final call below
    // invalidates the new one, so the parent repaints both positions.
    if (code >= kLeft && code <= kHeight) InvalidateOnParent(c);
    switch (code) {
        case kVisible:
            c.SetVisibleProperty(isTrue);
            // In border mode 2 the frame is drawn around the control, so it follows the control's
            // visibility; in other modes its visibility is left as the border code set it.
            if (frame && c.borderMode == 2) frame->SetVisibleProperty(isTrue);
            break;
        case kEnabled:
            // "3" also enables the control, and the raw text is passed on to the class-specific
            // setter as well.
            c.SetEnabled(isTrue || value == u"3");
            c.SetClassProperty(code, value);
            break;
        case kMandatory: c.mandatory = isTrue; break;
        case kText: c.SetText(value); break;
        case kForeColor: c.SetForeColor(value); break;
        case kBackColor:
            if (frame) {
                // Only in border mode 0 does the control take the colour; in other modes the frame
                // carries it, and a framed control keeps the "-1" set by the border case.
                if (c.borderMode == 0) c.SetBackColor(value);
                frame->SetBackColor(value);
                InvalidateWindow(c);
            } else {
                c.SetBackColor(value);
            }
            break;
        case kLeft:
        case kTop:
        case kWidth:
        case kHeight:
            // The text is parsed once per setter; e.g. code 9 with "120" gives both the control
            // and its frame a width of 120, so they stay the same size.
            SetPosition(c, code, TextToInt(value));
            if (frame) SetPosition(*frame, code, TextToInt(value));
            break;
        case kBorder:
            // With a frame, border on means mode 2, where the frame is drawn and the control is
            // transparent; without a frame it means mode 1.
            if (isTrue) {
                if (frame) {
                    // The frame appears only if the control itself is visible.
                    if (c.visible) frame->SetVisibleProperty(true);
                    c.SetBorder(2);
                    // The frame's inside shows through the framed control.
                    c.SetBackColor(Text(u"-1"));
                    InvalidateWindow(c);
                } else {
                    c.SetBorder(1);
                }
            } else {
                c.SetBorder(0);
                if (frame) {
                    frame->SetVisibleProperty(false);
                    // Border off hides the frame and gives its background colour back to the
                    // control, which was transparent while it was framed.
                    c.SetBackColor(frame->backColor);
                    InvalidateWindow(c);
                }
            }
            break;
        case kPlane: {
            // Out-of-range planes are clamped; e.g. "150" becomes 99 and "-3" becomes 0.
            int plane = std::clamp(TextToInt(value), 0, 99);
            c.plane = plane;
            if (frame) frame->plane = plane;
            // Shown only when visible and on a plane that is shown; the frame follows only in
            // border mode 2.
            bool shown = c.visible && c.OnShownPlane();
            c.Show(shown);
            if (frame && c.borderMode == 2) frame->Show(shown);
            break;
        }
        case kFontName: c.SetFont(value, c.fontSize[0], c.fontSize[1], c.fontStyle); break;
        case kFontSize: {
            std::array<int, 2> sizes = c.fontSize;
            // Only the size of the current layout changes, so CurrentLayout must give 0 or 1; e.g.
            // with layout 1 and "12", sizes[0] is kept and sizes[1] becomes 12.
            sizes[static_cast<std::size_t>(c.CurrentLayout())] = TextToInt(value);
            c.SetFont(c.fontName, sizes[0], sizes[1], c.fontStyle);
            break;
        }
        case kFontStyle: c.SetFont(c.fontName, c.fontSize[0], c.fontSize[1], TextToInt(value)); break;
        case kAuxiliaryText: c.auxiliaryText = value; break;
        case kAlignment: c.SetAlignment(TextToInt(value)); break;
        case kExtraText:
        case kPressedPicture:
        case kMaxLength:
        case kMinValue:
        case kMaxValue:
        // These go to the control's class-specific setter as raw text.
        case kDecimals: c.SetClassProperty(code, value); break;
        default: break;
    }
    // Every code except kValue ends here, so even unhandled codes repaint the control's current
    // area on its parent.
    InvalidateOnParent(c);
}

}  // namespace wc
