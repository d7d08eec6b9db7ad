// Code 39 (ISO/IEC 16388) in its full-ASCII form, "*" as start and stop and
// no check character (barcode type 2). Each character is nine elements and a
// narrow gap; characters beyond the 43 of the symbology take a shift
// character and a capital. Codes above 127 are refused.
#pragma once

#include <string_view>

#include "printing/barcodes/barcode_symbol.h"

namespace wc {

// The full-ASCII form of a character 0..127: one or two Code 39 characters
// ("A", "+A" for "a", "%U" for NUL); empty above 127.
std::string_view Code39FullAscii(char16_t character);

class Code39Symbol final : public BarcodeSymbol {
public:
    // Start, stop and the full-ASCII characters of the text.
    static int CountCharacters(std::u16string_view text);
    // Nine elements and the gap ("nwnnwnwnnn" for "*"); empty for characters
    // outside the 44.
    static std::string_view ElementPattern(char character);

private:
    bool Prepare(std::u16string& text) override;
    std::int64_t MeasureWidth() const override;
    void Draw() override;
};

}  // namespace wc
