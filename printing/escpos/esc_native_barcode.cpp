// The ESC/POS barcode command. Height and module width are one byte each
// and so are held within 1..255 (a height of 0 stays 0), as is the data
// length, which cuts the data.
#include "printing/escpos/esc_native_barcode.h"

#include <algorithm>

#include "printing/engine/print_job.h"
#include "printing/escpos/escpos_output.h"

namespace wc {

namespace {

constexpr int kByteLimit = 255;

struct Symbology {
    int type;
    char16_t code;
};
// The print engine's barcode type and the printer's symbology byte.
constexpr Symbology kSymbologies[] = {
    {1, 0x49},  // Code 128
    {2, 0x45},  // Code 39
    {3, 0x48},  // Code 93
    {4, 0x46},  // Interleaved 2 of 5
    {5, 0x47},  // Codabar
    {9, 0x43},  // EAN-13
};

}  // namespace

Text MakeEscBarcodeCommand(EscPosRun& run, const Text& data, int type, int x, int height, int moduleWidth) {
    PrintJob& job = run.job;
    const int position = static_cast<int>((static_cast<float>(x) + run.leftMargin) * job.dotsPerUnit);
    job.AppendText(Text(u"\x1B$") + LowHighBytes(position));

    const auto symbology = std::find_if(std::begin(kSymbologies), std::end(kSymbologies),
                                        [type](const Symbology& s) { return s.type == type; });
    if (symbology == std::end(kSymbologies)) return Text();

    int heightDots = static_cast<int>(static_cast<float>(height) * job.dotsPerUnit);
    if (heightDots < 0) heightDots = 1;
    heightDots = std::min(heightDots, kByteLimit);
    const int width = std::clamp(moduleWidth, 1, kByteLimit);
    const Text bytes = data.Left(kByteLimit);

    Text command(u"\x1Dh");
    command += static_cast<char16_t>(heightDots);
    command += u"\x1Dw";
    command += static_cast<char16_t>(width);
    command += u"\x1Dk";
    command += symbology->code;
    command += static_cast<char16_t>(bytes.GetLength());
    command += bytes;
    return command;
}

}  // namespace wc
