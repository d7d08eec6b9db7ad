// Code 93 (AIM USS-93) in its full-ASCII form with its two check characters
// (barcode type 3). Symbol values 0..42 are the 43 characters, 43..46 the
// shifts ($), (%), (/), (+); every other character 0..127 is a shift and a
// capital. Codes above 127 are refused.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "printing/barcodes/barcode_symbol.h"

namespace wc {

// One or two symbol values of a character 0..127; false above 127.
bool Code93FullAsciiValues(char16_t character, int& first, int& second);
// The same in the notation of printers' own Code 93 barcodes: the shifts
// written "&", "'", "(" and ")"; empty above 127.
std::string Code93FullAsciiChars(char16_t character);

class Code93Symbol final : public BarcodeSymbol {
public:
    // Start, stop, the two check characters and the values of the text.
    static int CountCharacters(std::u16string_view text);
    // Bar and space widths of a value 0..46, 47 start or stop, 48 the stop
    // with its termination bar; empty for others.
    static std::string_view ModuleWidths(int value);

    // The values of the text and the two check values, as set-up made them.
    const std::vector<int>& Values() const { return values_; }
    void CheckValues(int& first, int& second) const;

private:
    bool Prepare(std::u16string& text) override;
    std::int64_t MeasureWidth() const override;
    void Draw() override;

    std::vector<int> values_;
};

}  // namespace wc
