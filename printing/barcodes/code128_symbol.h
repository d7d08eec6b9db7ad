// Code 128 (ISO/IEC 15417) with code sets A, B and C chosen from the text,
// in its plain form (barcode type 1) and its GS1 form (type 11), where an
// FNC1 follows the start character and every FNC1 key character of the text
// becomes FNC1.
//
// Sets change only through Code A, Code B and Code C (never SHIFT); any pair
// of digits switches to set C. Characters with a value in neither set A nor
// set B (DEL, codes 128 and above) are refused.
#pragma once

#include <vector>

#include "printing/barcodes/barcode_symbol.h"

namespace wc {

class Code128Symbol final : public BarcodeSymbol {
public:
    enum CodeSet { kSetA = 0, kSetB = 1, kSetC = 2 };

    // The character that stands for FNC1 in the GS1 form: group separator.
    static constexpr char16_t kGroupSeparator = 29;

    explicit Code128Symbol(bool gs1 = false, char16_t fnc1Key = kGroupSeparator)
        : gs1_(gs1), fnc1Key_(fnc1Key) {}

    // The start set and the symbol values between the start and the check
    // character (the GS1 form's leading FNC1 included), as set-up chose them.
    CodeSet StartSet() const { return startSet_; }
    const std::vector<int>& Values() const { return values_; }
    int ComputeCheckValue() const;

    // Widths of the bars and spaces of a symbol value 0..106 (empty otherwise).
    static std::string_view ModuleWidths(int value);

private:
    bool Prepare(std::u16string& text) override;
    std::int64_t MeasureWidth() const override;
    void Draw() override;

    bool gs1_;
    char16_t fnc1Key_;
    CodeSet startSet_ = kSetA;
    std::vector<int> values_;
};

}  // namespace wc
