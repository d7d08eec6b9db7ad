// The draw control of a page (control type 7): a picture the user draws on
// with the stylus (signatures, sketches) and the project's draw actions paint
// into (lines, frames, ellipses, texts, pictures). The picture is an
// off-screen bitmap of the client area's size; every drawing goes into it and
// painting only copies it to the window, so a stroke repaints just the
// segment it adds. Stylus down, move and up run X10, X11 and X12. Two flags
// are read by others: the drawn flag (something was drawn by hand since the
// last full erase) and the black-and-white flag (only black and white were
// ever used; the picture can then be saved as a 1-bit image).
#pragma once

#include <cstdint>

#include "forms/window_control.h"
#include "platform/ui/bitmap.h"

namespace wc {

class CMySignature final : public WindowControl {
public:
    // Fit modes of LoadPicture.
    static constexpr int kFitStretch = 2;
    static constexpr int kFitProportional = 3;

    CMySignature();
    ~CMySignature() override;

    static void BuildFromRow(ControlBuild& build);

    void ApplyFont() override {}
    void SetAlignment(int code) override;
    void SetForeColor(const Text& color) override;
    void SetBackColor(const Text& color) override { backColor = color; }
    void SetBorder(int mode) override;
    // A disabled control keeps its window enabled and only ignores strokes.
    void SetEnabled(bool on) override { enabled = on; }
    void Relayout() override;
    void SetText(const Text& newText) override { text = newText; }
    void SetWidth(int width) override;
    void SetHeight(int height) override;
    bool Create(ui::Window* parent, int windowId) override;
    // The window goes; the picture stays for the next one.
    void Destroy() override;

    // --- Drawing into the picture (picture pixels, colours as 0x00BBGGRR).
    // Each draws and repaints the whole window unless said otherwise.

    // The end point itself is not drawn. penStyle: 0 solid, 1 dash, 2 dot, 5 none.
    void DrawLine(int x1, int y1, int x2, int y2, ui::ColorRef colour, int width, int penStyle);
    // An optional fill, then `thickness` one-pixel outlines going inward.
    void DrawFrame(int x, int y, int w, int h, ui::ColorRef frameColour, int thickness, bool fill,
                   ui::ColorRef fillColour);
    // An ellipse inscribed in the rectangle, filled on request.
    void DrawFilledFigure(int x, int y, int w, int h, ui::ColorRef penColour, int penWidth, bool fill,
                          ui::ColorRef fillColour);
    // The font, alignment (0 left, 1 centred, 2 right) and colour of later
    // texts; draws nothing.
    void SetTextStyle(const Text& fontName, int fontSize, int fontStyle, int alignmentFlags, ui::ColorRef colour);
    // Word-wrapped text with a transparent background in the rectangle.
    void DrawTextAt(const Text& textToDraw, int x, int y, int w, int h);
    // Pen of later hand-drawn strokes; nothing is drawn.
    void SetPenWidth(int width) { penWidth_ = width; }
    void SetPenColor(ui::ColorRef colour) { penColour_ = colour; }
    // Draws a picture file (or one of the project's library) into the box;
    // "" on success, else "Unable to load file!" and the picture is unchanged.
    Text LoadPicture(int x, int y, int width, int height, int fitMode, const Text& pictureName, int pictureType,
                     int transparencyMode, ui::ColorRef transparentColour);
    // Erases with the back colour the rectangle, or with all four 0 the whole
    // picture, which also clears the drawn flag.
    void RefreshArea(int x, int y, int w, int h);
    // A rectangle of light or dark modules (a barcode's); no repaint.
    void FillModules(const ui::Rect& area, bool dark);

    // --- State others read
    bool HasPicture() const { return picture_.IsValid(); }
    const ui::Bitmap& Picture() const { return picture_; }
    bool IsDrawn() const { return drawn_; }
    bool IsBlackAndWhite() const { return blackAndWhite_; }
    bool IsStrokeActive() const { return strokeActive_; }
    ui::ColorRef PenColour() const { return penColour_; }
    int PenWidth() const { return penWidth_; }

protected:
    bool OnEraseBackground(ui::Canvas& canvas) override;
    void OnPaint(ui::Canvas& canvas) override;
    void OnLButtonDown(ui::WParam keys, ui::Point p) override;
    void OnMouseMove(ui::WParam keys, ui::Point p) override;
    void OnLButtonUp(ui::WParam keys, ui::Point p) override;
    void OnTimer(std::uintptr_t timerId) override;

private:
    static constexpr std::uintptr_t kStrokeTimer = 1;
    static constexpr std::uint32_t kStrokeCheckMs = 250;

    void CreatePicture();
    void ResizePicture();
    void NoteColour(ui::ColorRef colour);
    void StopStrokeTimer();
    void RepaintAll();

    bool strokeActive_ = false;
    ui::Point last_;
    ui::Point down_;
    bool strokeTimer_ = false;
    bool drawn_ = false;
    bool blackAndWhite_ = true;
    ui::ColorRef penColour_ = 0;
    int penWidth_ = 1;
    ui::Bitmap picture_;
    ui::FontRef textFont_;
    bool fontChosen_ = false;
    unsigned textAlignment_ = 0;
    ui::ColorRef textColour_ = 0;
};

}  // namespace wc
