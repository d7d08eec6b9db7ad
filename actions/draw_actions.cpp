// The draw actions: the project's side of the draw control. Each names a
// draw control by "CTRL(id)", evaluates its other pieces, scales coordinates
// from design units of the current layout to pixels and calls one drawing
// operation of the control. Every piece is evaluated before the control is
// looked up, so side effects happen even when there is no such control;
// without one nothing is drawn.
#include "actions/draw_actions.h"

#include <algorithm>

#include "actions/action_families.h"
#include "controls/draw_control.h"
#include "forms/control_collection.h"
#include "forms/form_dialog.h"
#include "foundation/colour_texts.h"
#include "foundation/numbers.h"
#include "foundation/variable_store.h"
#include "interpreter/action_call_reader.h"

namespace wc {

namespace {

constexpr int kHorizontal = 1;
constexpr int kVertical = 2;

// A project's line or alignment code as the control takes it: 2 gives 1, 3
// gives 2, any other 0.
int ConvertedCode(int code) { return code == 2 ? 1 : code == 3 ? 2 : 0; }

ui::ColorRef Colour(const Text& text) { return ParseColorTextWhite(text); }

// A figure of a box (and a pen width or a count of lines) beyond this stands
// for it, before and after scaling: it lies past the largest picture, and
// two of them add up inside an int.
constexpr int kMostBoxFigure = 1 << 16;

int BoxFigure(int value) { return std::clamp(value, -kMostBoxFigure, kMostBoxFigure); }

// A rectangle's four numbers, evaluated now and scaled once the control is found.
struct DesignBox {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    static DesignBox Read(ActionCallReader& action) {
        DesignBox box;
        box.x = BoxFigure(TextToInt(action.NextArithmetic()));
        box.y = BoxFigure(TextToInt(action.NextArithmetic()));
        box.w = BoxFigure(TextToInt(action.NextArithmetic()));
        box.h = BoxFigure(TextToInt(action.NextArithmetic()));
        return box;
    }
    // In pixels of the control's form: x and widths across, y and heights down.
    DesignBox Scaled(const CMySignature& draw) const {
        if (!draw.form) return *this;
        const CMyFormDlg& form = *draw.form;
        return {BoxFigure(form.Scale(x, kHorizontal)), BoxFigure(form.Scale(y, kVertical)),
                BoxFigure(form.Scale(w, kHorizontal)), BoxFigure(form.Scale(h, kVertical))};
    }
};

// 14: erases a rectangle of the picture, or all of it when the four are 0.
int ClearDrawAction(ActionCallReader& action) {
    Text reference = action.NextPiece();
    DesignBox box = DesignBox::Read(action);
    CMySignature* draw = FindDrawByReference(action, reference);
    if (!draw) return 0;
    DesignBox r = box.Scaled(*draw);
    draw->RefreshArea(r.x, r.y, r.w, r.h);
    if (draw->form) draw->form->MarkModified(draw->id);
    return 0;
}

// 177: kind 2 the text style of later texts, 3 the pen width of strokes by
// hand, any other kind their pen colour.
int DrawStyleAction(ActionCallReader& action) {
    Text reference = action.NextPiece();
    int kind = TextToInt(action.NextArithmetic());
    if (kind == 2) {
        Text fontName = action.NextText();
        int size = TextToInt(action.NextArithmetic());
        int style = TextToInt(action.NextArithmetic());
        int alignment = ConvertedCode(TextToInt(action.NextArithmetic()));
        Text colour = action.NextText();
        if (CMySignature* draw = FindDrawByReference(action, reference)) {
            draw->SetTextStyle(fontName, size, style, alignment, Colour(colour));
        }
        return 0;
    }
    if (kind == 3) {
        int width = BoxFigure(TextToInt(action.NextArithmetic()));
        if (CMySignature* draw = FindDrawByReference(action, reference)) draw->SetPenWidth(width);
        return 0;
    }
    Text colour = action.NextText();
    if (CMySignature* draw = FindDrawByReference(action, reference)) draw->SetPenColor(Colour(colour));
    return 0;
}

// 179: a picture file, or one of the project's library, into a box.
int DrawPictureAction(ActionCallReader& action) {
    Text reference = action.NextPiece();
    DesignBox box = DesignBox::Read(action);
    int fitMode = TextToInt(action.NextArithmetic());
    int pictureType = TextToInt(action.NextArithmetic());
    Text pictureName = action.NextText();
    int transparencyMode = TextToInt(action.NextArithmetic());
    Text transparentColour = action.NextText();
    CMySignature* draw = FindDrawByReference(action, reference);
    if (!draw) {
        action.Succeed();
        return 0;
    }
    DesignBox r = box.Scaled(*draw);
    Text error = draw->LoadPicture(r.x, r.y, r.w, r.h, fitMode, pictureName, pictureType, transparencyMode,
                                   Colour(transparentColour));
    if (!error.IsEmpty()) {
        action.Fail(-14, error, u"1.601");
        return -14;
    }
    action.Succeed();
    return 0;
}

// 180: "1" into the target when the user has drawn on the control since its
// whole picture was last cleared, else "0".
int DrawnFlagAction(ActionCallReader& action) {
    Text reference = action.NextPiece();
    Text target = action.NextPiece();
    CMySignature* draw = FindDrawByReference(action, reference);
    if (!draw) return 0;
    action.Assign(target, Text(draw->IsDrawn() ? u"1" : u"0"), VariableStore::kNumeric);
    return 0;
}

// 181: a text in the control's current text style, word-wrapped in a box.
int DrawTextAction(ActionCallReader& action) {
    Text reference = action.NextPiece();
    DesignBox box = DesignBox::Read(action);
    Text text = action.NextText();
    CMySignature* draw = FindDrawByReference(action, reference);
    if (!draw) return 0;
    DesignBox r = box.Scaled(*draw);
    draw->DrawTextAt(text, r.x, r.y, r.w, r.h);
    return 0;
}

// The pieces 251 and 252 share: a box, the line colour, a count or width,
// the fill flag and colour.
struct FigureCall {
    DesignBox box;
    Text lineColour;
    int lines = 0;
    bool fill = false;
    Text fillColour;

    static FigureCall Read(ActionCallReader& action) {
        FigureCall call;
        call.box = DesignBox::Read(action);
        call.lineColour = action.NextText();
        call.lines = BoxFigure(TextToInt(action.NextArithmetic()));
        call.fill = TextToInt(action.NextArithmetic()) == 1;
        call.fillColour = action.NextText();
        return call;
    }
};

// 251: a frame of one-pixel lines inside a rectangle, filled first on request.
int DrawFrameAction(ActionCallReader& action) {
    Text reference = action.NextPiece();
    FigureCall call = FigureCall::Read(action);
    CMySignature* draw = FindDrawByReference(action, reference);
    if (!draw) return 0;
    DesignBox r = call.box.Scaled(*draw);
    draw->DrawFrame(r.x, r.y, r.w, r.h, Colour(call.lineColour), call.lines, call.fill, Colour(call.fillColour));
    return 0;
}

// 252: the ellipse inscribed in a rectangle, filled on request.
int DrawEllipseAction(ActionCallReader& action) {
    Text reference = action.NextPiece();
    FigureCall call = FigureCall::Read(action);
    CMySignature* draw = FindDrawByReference(action, reference);
    if (!draw) return 0;
    DesignBox r = call.box.Scaled(*draw);
    draw->DrawFilledFigure(r.x, r.y, r.w, r.h, Colour(call.lineColour), call.lines, call.fill,
                           Colour(call.fillColour));
    return 0;
}

// 334: a line; a pen wider than 1 is always solid.
int DrawLineAction(ActionCallReader& action) {
    Text reference = action.NextPiece();
    DesignBox ends = DesignBox::Read(action);  // x1, y1, x2, y2
    Text colour = action.NextText();
    int width = BoxFigure(TextToInt(action.NextArithmetic()));
    int code = TextToInt(action.NextArithmetic());
    int style = width > 1 ? 0 : ConvertedCode(code);
    CMySignature* draw = FindDrawByReference(action, reference);
    if (!draw) return 0;
    DesignBox r = ends.Scaled(*draw);
    draw->DrawLine(r.x, r.y, r.w, r.h, Colour(colour), width, style);
    return 0;
}

constexpr ActionRoutineEntry kDrawActions[] = {
    {14, ClearDrawAction,
     {u"Clear a draw control",
      u"CTRL(id) of a draw control (as written) · x · y · width · height (numbers, design units) (all 0: "
      u"the whole picture)",
      u"clears the area to the back colour (the whole picture also clears the drawn flag)",
      u"none"}},
    {177, DrawStyleAction,
     {u"Set a draw control's pen style",
      u"CTRL(id) of a draw control (as written) · kind (number: 2 text style, 3 pen width, else pen colour) "
      u"· kind 2: font (text) · size (number) · style (number, 0 to 7) · alignment (number: 2 centre, 3 "
      u"right, else left) · colour (text, nine digits); kind 3: width (number); other kinds: colour (text)",
      u"the style of later texts, the width or the colour of strokes drawn by hand",
      u"none"}},
    {179, DrawPictureAction,
     {u"Draw a picture on a draw control",
      u"CTRL(id) of a draw control (as written) · x · y · width · height (numbers, design units) · fit mode "
      u"(number) · picture type (number) · picture (text: a file, or RESOURCEID<n> for picture n of the "
      u"project's library) · transparency mode (number) · transparent colour (text)",
      u"draws the picture into the rectangle",
      u"-14 \"<why the picture cannot be loaded>\" 1.601"}},
    {180, DrawnFlagAction,
     {u"Test whether a draw control has been drawn on",
      u"CTRL(id) of a draw control (as written) · reference",
      u"1 into the reference when the user has drawn on the control since its picture was cleared, else 0",
      u"none"}},
    {181, DrawTextAction,
     {u"Draw a text on a draw control",
      u"CTRL(id) of a draw control (as written) · x · y · width · height (numbers, design units) · text "
      u"(text)",
      u"draws the text in the rectangle with the control's text style",
      u"none"}},
    {251, DrawFrameAction,
     {u"Draw a frame on a draw control",
      u"CTRL(id) of a draw control (as written) · x · y · width · height (numbers, design units) · line "
      u"colour (text) · number of lines (number) · fill (flag) · fill colour (text)",
      u"draws a frame of one-pixel lines inside the rectangle, filled on request",
      u"none"}},
    {252, DrawEllipseAction,
     {u"Draw a filled ellipse on a draw control",
      u"CTRL(id) of a draw control (as written) · x · y · width · height (numbers, design units) · line "
      u"colour (text) · pen width (number) · fill (flag) · fill colour (text)",
      u"draws the ellipse inscribed in the rectangle, filled on request",
      u"none"}},
    {334, DrawLineAction,
     {u"Draw a line on a draw control",
      u"CTRL(id) of a draw control (as written) · x1 · y1 · x2 · y2 (numbers, design units) · colour (text) "
      u"· pen width (number) · line style (number: 2 dashed, 3 dotted, else solid; only for width 1)",
      u"draws the line",
      u"none"}},
};

}  // namespace

CMySignature* FindDrawByReference(ActionCallReader& action, const Text& reference) {
    if (!reference.StartsWith(u"CTRL(") || !reference.EndsWith(u")")) return nullptr;
    int id = TextToInt(reference.Mid(5, reference.GetLength() - 6));
    CMyFormDlg* form = AsForm(action.Form());
    if (!form || !form->Controls()) return nullptr;
    return dynamic_cast<CMySignature*>(form->Controls()->FindDraw(id));
}

void RegisterDrawActions() { RegisterActionFamily(kDrawActions); }

}  // namespace wc
