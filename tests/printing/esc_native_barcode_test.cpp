// The ESC/POS barcode command: the position goes out at once, the height,
// width and barcode commands come back for the symbologies the printer
// draws, with every one-byte value held to what a byte can carry.
#include <gtest/gtest.h>

#include <string>

#include "byte_dump.h"
#include "printing/engine/print_job.h"
#include "printing/escpos/esc_native_barcode.h"
#include "printing/escpos/escpos_output.h"

namespace wc {
namespace {

using test::Bytes;
using test::Hex;

// Sent splits the result into the position bytes written straight into the job's output and the
// command text returned for later sending.
struct Sent {
    std::string position;
    std::string command;
};

// With 8 dots per unit, x, the height and the left margin given in units become dots in the bytes.
Sent Make(const Text& data, int type, int x, int height, int moduleWidth, float leftMargin = 0) {
    PrintJob job;
    job.dotsPerUnit = 8;
    EscPosRun run(job);
    run.leftMargin = leftMargin;
    const Text command = MakeEscBarcodeCommand(run, data, type, x, height, moduleWidth);
    return {job.outData, command.ToTruncatedBytes()};
}

TEST(EscNativeBarcode, CommandsAndTheirLimits) {
    struct Case {
        const char* name;
        Text data;
        int type;
        int x;
        int height;
        int moduleWidth;
        float leftMargin;
        std::string position;
        std::string command;
    };
    // Height 10 units at 8 dots per unit is 80 dots, 0x50. This is followed by module width 2 and
    // the barcode command that the cases append the symbology and length to.
    const std::string head = Bytes({0x1D, 0x68, 0x50, 0x1D, 0x77, 0x02, 0x1D, 0x6B});
    // A position of 38 plus margin 2 gives 40 units, which is 320 dots, sent low byte first as 40
    // 01. A height of 40 units, 320 dots, is held at FF. Negative heights become 1 dot. A module
    // width is held to the range 1 to 255, and data longer than 255 bytes is cut to 255 with a
    // length byte of FF.
    const Case cases[] = {
        {"Code 39", u"123", 2, 10, 10, 2, 0, Bytes({0x1B, 0x24, 0x50, 0}), head + Bytes({0x45, 3}) + "123"},
        {"margin and a position past one byte", u"1", 2, 38, 10, 2, 2, Bytes({0x1B, 0x24, 0x40, 1}), head + Bytes({0x45, 1}) + "1"},
        {"height held at 255", u"1", 2, 0, 40, 2, 0, Bytes({0x1B, 0x24, 0, 0}),
         Bytes({0x1D, 0x68, 0xFF, 0x1D, 0x77, 2, 0x1D, 0x6B, 0x45, 1}) + "1"},
        {"negative height is one dot", u"1", 2, 0, -3, 2, 0, Bytes({0x1B, 0x24, 0, 0}),
         Bytes({0x1D, 0x68, 1, 0x1D, 0x77, 2, 0x1D, 0x6B, 0x45, 1}) + "1"},
        {"height 0 stays", u"1", 2, 0, 0, 2, 0, Bytes({0x1B, 0x24, 0, 0}),
         Bytes({0x1D, 0x68, 0, 0x1D, 0x77, 2, 0x1D, 0x6B, 0x45, 1}) + "1"},
        {"module width at least 1", u"1", 2, 0, 10, 0, 0, Bytes({0x1B, 0x24, 0, 0}),
         Bytes({0x1D, 0x68, 0x50, 0x1D, 0x77, 1, 0x1D, 0x6B, 0x45, 1}) + "1"},
        {"module width at most 255", u"1", 2, 0, 10, 300, 0, Bytes({0x1B, 0x24, 0, 0}),
         Bytes({0x1D, 0x68, 0x50, 0x1D, 0x77, 0xFF, 0x1D, 0x6B, 0x45, 1}) + "1"},
        {"data cut to 255", Text::FromUtf8(std::string(300, 'A')), 2, 10, 10, 2, 0, Bytes({0x1B, 0x24, 0x50, 0}),
         head + Bytes({0x45, 0xFF}) + std::string(255, 'A')},
        {"PDF417 has no command", u"1", 6, 10, 10, 2, 0, Bytes({0x1B, 0x24, 0x50, 0}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Sent sent = Make(c.data, c.type, c.x, c.height, c.moduleWidth, c.leftMargin);
        EXPECT_EQ(Hex(sent.position), Hex(c.position));
        EXPECT_EQ(Hex(sent.command), Hex(c.command));
    }
}

// Only types 1 to 5 and 9 have a printer symbology byte. All others return an empty command but
// still write the position.
TEST(EscNativeBarcode, SymbologyBytesByBarcodeType) {
    struct Case {
        int type;
        int symbology;  // 0: none
    };
    const Case cases[] = {{1, 0x49}, {2, 0x45}, {3, 0x48}, {4, 0x46}, {5, 0x47}, {9, 0x43},
                          {0, 0},    {6, 0},    {7, 0},    {8, 0},    {10, 0},   {11, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        const Sent sent = Make(u"12", c.type, 0, 10, 2);
        EXPECT_EQ(Hex(sent.position), Hex(Bytes({0x1B, 0x24, 0, 0}))) << "the position goes out either way";
        const std::string expected =
            c.symbology ? Bytes({0x1D, 0x68, 0x50, 0x1D, 0x77, 2, 0x1D, 0x6B, c.symbology, 2}) + "12" : "";
        EXPECT_EQ(Hex(sent.command), Hex(expected));
    }
}

}  // namespace
}  // namespace wc
