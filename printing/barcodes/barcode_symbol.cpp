// Set-up, measuring and pattern drawing shared by the one-dimensional symbols.
#include "printing/barcodes/barcode_symbol.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace wc {

// Clips to the image first; a rectangle wholly outside draws nothing and leaves any held run
// untouched.
void ImageBarcodeSurface::FillRect(int x, int y, int width, int height, bool dark) {
    const int x1 = std::max(x, 0);
    const int x2 = std::min(x + width, image_.Width());
    const int y1 = std::max(y, 0);
    const int y2 = std::min(y + height, image_.Height());
    if (x1 >= x2 || y1 >= y2)
        return;
    const std::uint8_t level = dark ? 0 : 255;
    if (image_.BitsPerPixel() == 24) {
        // In 24 bits only row y1 is written now. A rectangle with the same rows that touches the
        // held run on either side joins it; anything else flushes the run and starts a new one.
        // Bars at columns 10..12 and 12..15, both on rows 5..45, make one run 10..15.
        const bool continuesRun = top_ == y1 && bottom_ == y2 && (x1 == right_ || x2 == left_);
        if (!continuesRun) {
            Finish();
            top_ = y1;
            bottom_ = y2;
            left_ = right_ = x1;
        }
        left_ = std::min(left_, x1);
        right_ = std::max(right_, x2);
        // Three bytes per pixel; the rows below y1 are filled later by Finish.
        std::memset(image_.Row(y1) + std::size_t(x1) * 3, level, std::size_t(x2 - x1) * 3);
        return;
    }
    // Other depths get every pixel set directly, with no run held back.
    const Rgba colour{level, level, level, 255};
    for (int row = y1; row < y2; ++row)
        for (int column = x1; column < x2; ++column)
            image_.SetPixel(column, row, colour);
}

namespace {

// A size in whole pixels, truncated, kept within what a picture may hold.
int WholePixels(double value) {
    // The negated test sends negatives, zero and NaN to 0; 2.7 becomes 2.
    if (!(value > 0.0))
        return 0;
    return value >= double(kMaxImageSide) ? kMaxImageSide : int(value);
}

}  // namespace

void ImageBarcodeSurface::Finish() {
    const std::size_t offset = std::size_t(left_) * 3;
    const std::size_t bytes = std::size_t(right_ - left_) * 3;
    // Copies the held top row into each remaining row of the run. After the reset, bytes is 0, so
    // a second Finish, such as the destructor's, copies nothing.
    for (int row = top_ + 1; row < bottom_ && bytes > 0; ++row)
        std::memcpy(image_.Row(row) + offset, image_.Row(top_) + offset, bytes);
    top_ = bottom_ = left_ = right_ = 0;
}

bool BarcodeSymbol::Setup(std::u16string_view text, const BarcodeGeometry& geometry) {
    text_.assign(text);
    failure_.clear();
    symbolWidth_ = 0;
    // Cleared before Prepare so that a refused text leaves the symbol measuring 0, with
    // CreateImage and Encode doing nothing.
    ready_ = false;
    penX_ = geometry.left;
    topY_ = geometry.top;
    barHeight_ = WholePixels(geometry.barHeight);
    narrow_ = WholePixels(geometry.moduleWidth);
    // The wide width comes from the already truncated narrow one: module 2.5 and ratio 2.5 give
    // narrow 2 and wide 5.
    wide_ = WholePixels(double(narrow_) * geometry.ratio);
    if (!Prepare(text_))
        return false;
    // MeasureWidth returns 64 bits, so an overlong text is refused here instead of wrapping an
    // int.
    const std::int64_t width = MeasureWidth();
    if (width > kMaxImageSide)
        return Fail("The symbol would be wider than " + std::to_string(kMaxImageSide) + " pixels");
    symbolWidth_ = int(width);
    imageWidth_ = std::max<std::int64_t>(width + 2 * std::int64_t(geometry.left), geometry.minWidth);
    // The height is truncated after the sum. Both image sizes may still exceed kMaxImageSide,
    // which CreateWhiteImage refuses later.
    imageHeight_ = std::max<std::int64_t>(
        std::int64_t(2.0 * geometry.top + double(barHeight_)), geometry.minHeight);
    ready_ = true;
    return true;
}

bool BarcodeSymbol::CreateImage(Image& image) const {
    if (!ready_) {
        image.Clear();
        return false;
    }
    return CreateWhiteImage(image, imageWidth_, imageHeight_);
}

bool CreateWhiteImage(Image& image, std::int64_t width, std::int64_t height) {
    image.Clear();
    // Checked before the cast to int so 64-bit sizes cannot wrap; refused sizes leave the image
    // cleared.
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
        return false;
    if (!image.Create(int(width), int(height), 24))
        return false;
    // Setting each row's width*3 bytes to 255 makes the 24-bit picture white.
    for (int row = 0; row < image.Height(); ++row)
        std::memset(image.Row(row), 255, std::size_t(image.Width()) * 3);
    return true;
}

void BarcodeSymbol::Encode(BarcodeSurface& surface) {
    if (!ready_)
        return;
    // surface_ is set only for the length of Draw, which DrawElement relies on; Finish then
    // flushes whatever the surface held back. penX_ is not reset here, which is how a second call
    // lands to the right.
    surface_ = &surface;
    Draw();
    surface.Finish();
    surface_ = nullptr;
}

bool BarcodeSymbol::Fail(std::string text) {
    failure_ = std::move(text);
    return false;
}

void BarcodeSymbol::DrawElement(int width, bool dark, int extraHeight) {
    surface_->FillRect(penX_, topY_, width, barHeight_ + extraHeight, dark);
    penX_ += width;
}

void BarcodeSymbol::DrawRuns(std::string_view widths, bool firstDark, int extraHeight) {
    bool dark = firstDark;
    for (char modules : widths) {
        // Each digit is a width in modules: "2112" at narrow 3 draws 6, 3, 3 and 6 pixels.
        DrawElement((modules - '0') * narrow_, dark, extraHeight);
        dark = !dark;
    }
}

void BarcodeSymbol::DrawElements(std::string_view pattern) {
    bool dark = true;
    for (char element : pattern) {
        // Any letter other than 'n' draws a wide element.
        DrawElement(element == 'n' ? narrow_ : wide_, dark, 0);
        dark = !dark;
    }
}

std::string DescribeCharacter(char16_t character, std::size_t position) {
    char text[48];
    // The position is shown one-based, so index 2 reads "position 3".
    std::snprintf(text, sizeof text, "U+%04X at position %zu", unsigned(character), position + 1);
    return text;
}

}  // namespace wc
