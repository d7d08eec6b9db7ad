// Codabar (AIM USS-Codabar) without check character (barcode type 5). The
// text gets the start "A" when it does not begin with one of the capitals A
// to D, and the stop "B" when it does not end with one. Between them only
// "0"-"9", "-", "$", ":", "/", "." and "+" are accepted.
#pragma once

#include "printing/barcodes/barcode_symbol.h"

namespace wc {

class CodabarSymbol final : public BarcodeSymbol {
public:
    // Seven elements and the gap ("nnnnnwwn" for "0"); empty for others.
    static std::string_view ElementPattern(char16_t character);

private:
    bool Prepare(std::u16string& text) override;
    std::int64_t MeasureWidth() const override;
    void Draw() override;
};

}  // namespace wc
