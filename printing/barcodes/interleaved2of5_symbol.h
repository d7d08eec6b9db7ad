// Interleaved 2 of 5 (ISO/IEC 16390) without check digit (barcode type 4):
// digit pairs, the first digit in the bars and the second in the spaces. An
// odd number of digits gets a "0" in front; anything but digits is refused.
#pragma once

#include "printing/barcodes/barcode_symbol.h"

namespace wc {

class Interleaved2of5Symbol final : public BarcodeSymbol {
public:
    // Ten elements of a digit pair 0..99 ("nnnnwwwwnn" for 00); empty otherwise.
    static std::string PairPattern(int pair);

private:
    bool Prepare(std::u16string& text) override;
    std::int64_t MeasureWidth() const override;
    void Draw() override;
};

}  // namespace wc
