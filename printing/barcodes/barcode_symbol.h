// The base of the one-dimensional barcode symbols: the text, the geometry in
// pixels and the drawing of patterns from left to right. Each symbology class
// checks and prepares its text, says how wide it is and which patterns it
// draws; the base does the rest.
//
// A symbol draws bars and spaces only: no human-readable text and no quiet
// zone of its own. The only margins are the caller's left and top offsets,
// which an image made for the symbol repeats on the right and at the bottom.
//
// A text that the symbology cannot carry is refused by Setup with a failure
// text, never drawn short or with other symbol values; a refused symbol
// measures 0 and draws nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/image/image.h"

namespace wc {

// Where a symbol draws: a picture of its own, or a control's canvas.
class BarcodeSurface {
public:
    virtual ~BarcodeSurface() = default;
    // A solid rectangle, dark (black) or light (white); the part outside the
    // surface is left out.
    virtual void FillRect(int x, int y, int width, int height, bool dark) = 0;
    // The symbol is complete: whatever the surface held back is drawn now.
    virtual void Finish() {}
};

// Draws into a picture of any depth (24 bits as the symbols make them).
// Bars side by side share their rows, so in a 24-bit picture the surface
// paints the top row of a run of adjacent rectangles of equal height and
// copies it down once the run ends.
class ImageBarcodeSurface final : public BarcodeSurface {
public:
    explicit ImageBarcodeSurface(Image& image) : image_(image) {}
    ~ImageBarcodeSurface() override { Finish(); }
    void FillRect(int x, int y, int width, int height, bool dark) override;
    void Finish() override;

private:
    Image& image_;
    // The run being painted: rows [top, bottom), columns [left, right).
    int top_ = 0;
    int bottom_ = 0;
    int left_ = 0;
    int right_ = 0;
};

// Size and place of a symbol, in pixels.
struct BarcodeGeometry {
    double moduleWidth = 1.0;  // module (Code 128, Code 93, EAN-13) or narrow element width
    double ratio = 3.0;        // wide element = narrow element x ratio (Code 39, 2 of 5, Codabar)
    double barHeight = 0.0;
    int left = 0;              // where the first bar starts; also the right margin of an image
    int top = 0;               // top of the bars; also the bottom margin of an image
    int minWidth = 0;          // lower bounds of an image made for the symbol
    int minHeight = 0;
};

class BarcodeSymbol {
public:
    virtual ~BarcodeSymbol() = default;

    // Checks and prepares the text and computes the symbol width. False when
    // the symbology cannot carry the text; FailureText() then says why.
    bool Setup(std::u16string_view text, const BarcodeGeometry& geometry);
    // Width of the bars from the first bar to the end of the last pattern.
    int GetResult() const { return symbolWidth_; }
    const std::string& FailureText() const { return failure_; }
    // The text as set-up made it ready (Codabar and Interleaved 2 of 5 amend it).
    const std::u16string& PreparedText() const { return text_; }
    int NarrowWidth() const { return narrow_; }
    int WideWidth() const { return wide_; }

    // A new white 24-bit picture for the symbol: the symbol width plus both
    // left margins wide, the bar height plus both top margins high, at least
    // the minimum size. False when set-up failed or the size is too large.
    bool CreateImage(Image& image) const;
    // Draws the symbol at the pen; the pen moves on, so a second call draws
    // a second symbol to the right of the first.
    void Encode(BarcodeSurface& surface);

protected:
    // Checks the text and keeps what drawing needs; false after Fail().
    virtual bool Prepare(std::u16string& text) = 0;
    virtual std::int64_t MeasureWidth() const = 0;
    virtual void Draw() = 0;

    bool Fail(std::string text);
    // Widths in modules of alternating elements, "2112" for example, the
    // first dark or light as asked; each module is one narrow width.
    void DrawRuns(std::string_view widths, bool firstDark, int extraHeight = 0);
    // Elements "n" (narrow) and "w" (wide) alternating bar and space, the
    // first a bar.
    void DrawElements(std::string_view pattern);

    std::u16string text_;
    int narrow_ = 0;
    int wide_ = 0;

private:
    void DrawElement(int width, bool dark, int extraHeight);

    BarcodeSurface* surface_ = nullptr;
    std::string failure_;
    int symbolWidth_ = 0;
    int barHeight_ = 0;
    int penX_ = 0;
    int topY_ = 0;
    std::int64_t imageWidth_ = 0;
    std::int64_t imageHeight_ = 0;
    bool ready_ = false;
};

// A new white 24-bit picture; false when the size is not one a picture may have.
bool CreateWhiteImage(Image& image, std::int64_t width, std::int64_t height);

// "U+00E9 at position 3": how a refused character is named in failure texts.
std::string DescribeCharacter(char16_t character, std::size_t position);

}  // namespace wc
