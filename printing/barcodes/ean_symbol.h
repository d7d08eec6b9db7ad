// EAN-13 (ISO/IEC 15420) from twelve digits; the symbol adds the check digit
// (barcode type 9). The first digit is carried by the parity of the left
// half only. Anything but exactly twelve digits is refused before drawing.
#pragma once

#include "printing/barcodes/barcode_symbol.h"

namespace wc {

class EanSymbol final : public BarcodeSymbol {
public:
    // Extra height of the guard bars in pixels (the callers pass 0).
    explicit EanSymbol(int guardExtension = 0) : guardExtension_(guardExtension) {}

    // The draw-barcode action's text: its first twelve characters, padded on
    // the left with "0" to twelve.
    static std::u16string TwelveDigits(std::u16string_view text);
    // Check digit over the digits of a text: odd places once, even places
    // three times, counted from the left.
    static int ComputeCheckDigit(std::u16string_view digits);

private:
    bool Prepare(std::u16string& text) override;
    std::int64_t MeasureWidth() const override;
    void Draw() override;

    int guardExtension_;
};

}  // namespace wc
