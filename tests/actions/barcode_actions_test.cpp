// The draw-barcode action (309): symbols drawn into a draw control and into
// image files are read back by outside decoders, the width lands in the
// reference, the file format follows the number or the name, and each
// refusal has its error id.
#include <gtest/gtest.h>

#include <fstream>

#include "actions/action_families.h"
#include "controls/controls_fixture.h"
#include "controls/draw_control.h"
#include "foundation/variable_store.h"
#include "interpreter/expression.h"
#include "platform/device_fs.h"
#include "printing/barcode_oracle.h"

namespace wc {
namespace {

using test::Params;
using test::StepDriver;

// The scans below count a pixel as part of a symbol when it differs from this colour.
constexpr ui::ColorRef kWhite = ui::Rgb(255, 255, 255);

// The pieces of a call: text, type, module width, ratio, x, y, bar height,
// target, file, format, minimum width and height, width reference.
struct Call {
    // The defaults are type 1 (Code 128), module width 2, ratio 0, offsets 20 and 20, bar height
    // 60, no target, no file and format 0. The width goes to VAR(1) unless reference is changed.
    Call(std::string text_, int type_ = 1, std::string module_ = "2", std::string ratio_ = "0", int x_ = 20,
         int y_ = 20, int barHeight_ = 60, std::string target_ = "", std::string file_ = "", int format_ = 0)
        : text(std::move(text_)), type(type_), module(std::move(module_)), ratio(std::move(ratio_)), x(x_), y(y_),
          barHeight(barHeight_), target(std::move(target_)), file(std::move(file_)), format(format_) {}

    std::string text;
    int type;
    std::string module;
    std::string ratio;
    int x;
    int y;
    int barHeight;
    std::string target;
    std::string file;
    int format;
    std::string reference = "VAR(1)";
};

// The expression of a file name in the device root.
std::string File(const std::string& name) { return "\"\\" + name + "\""; }

// Orders the pieces as the action reads them. The minimum width and height are always passed as
// "0", so the tests see the symbol's own width.
std::string PiecesOf(const Call& c) {
    return Params({c.text, std::to_string(c.type), c.module, c.ratio, std::to_string(c.x), std::to_string(c.y),
                   std::to_string(c.barHeight), c.target, c.file, std::to_string(c.format), "0", "0", c.reference});
}

class BarcodeActionTest : public test::ControlsTest {
protected:
    // A 480x800 page with draw control 1 at the origin, 400x400. Action 309 is registered here and
    // unregistered in the destructor.
    BarcodeActionTest() : test::ControlsTest({480, 800}) {
        RegisterBarcodeActions();
        Page(1, "P", 480, 800);
        Control(1, 1, kControlDraw, 0, 0, 400, 400);
    }
    ~BarcodeActionTest() override { UnregisterActionRoutine(309); }

    // Runs the call from the page and gives "ERRORCODE IERRORCODE".
    std::string Run(const Call& call) {
        // Clears the action table so event X1 holds only the three actions below: the barcode
        // call, then traces of ERRORCODE and IERRORCODE. "0 " therefore means code 0 with an empty
        // id, and anything but exactly two traces yields "<no trace>".
        Exec("Delete From MFACT");
        Action(1, 9, "X1", 1, 309, PiecesOf(call));
        Action(1, 9, "X1", 2, test::kTraceAction, "ERRORCODE");
        Action(1, 9, "X1", 3, test::kTraceAction, "IERRORCODE");
        trace.clear();
        Current().RunEvent(9, u"X1");
        return trace.size() == 2 ? trace[0] + " " + trace[1] : std::string("<no trace>");
    }
    // Reads variable 1 of the project store, which is VAR(1), the default width reference.
    Text Width() { return GetProjectVariableStore(app, u"").Get(1); }
    CMySignature& Draw() { return dynamic_cast<CMySignature&>(Control(1)); }
    // The draw control's picture as a PNG file of the folder.
    std::filesystem::path SavePicture(const std::string& name) {
        std::filesystem::path file = root.path() / name;
        EXPECT_TRUE(Draw().Picture().SavePng(file.string()));
        return file;
    }
    // Reads the first count bytes of the file; if the file is shorter, the rest of the string
    // stays '\0' and the compare fails.
    static std::string FileStart(const std::filesystem::path& file, std::size_t count) {
        std::ifstream in(file, std::ios::binary);
        std::string bytes(count, '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(count));
        return bytes;
    }
};

TEST_F(BarcodeActionTest, SymbolsDrawnIntoTheDrawControlDecodeToTheirText) {
    struct Case {
        const char* name;
        Call call;
        std::string zxingFormat;  // "" reads with zbarimg
        std::string expected;
    };
    // The EAN-13 case traces the check digit. "12345" is padded on the left to 000000012345. The
    // weighted sum is 1*3+2*1+3*3+4*1+5*3 = 33, so the appended check digit is 7.
    const Case cases[] = {
        {"Code 128", {"\"WCLIENT-309\"", 1}, "", "WCLIENT-309"},
        {"Code 39", {"\"CODE39\"", 2}, "", "CODE39"},
        {"Code 93", {"\"CODE93\"", 3}, "", "CODE93"},
        {"EAN-13 from five digits", {"\"12345\"", 9}, "", "0000000123457"},
        {"QR code", {"\"draw 309\"", 8, "3"}, "", "draw 309"},
        // The Data Matrix reader looks from the middle of the picture outward.
        {"Data Matrix", {"\"DM 309\"", 7, "8", "0", 160, 160}, "DataMatrix", "DM 309"},
        {"PDF417", {"\"PDF 309\"", 6, "2"}, "PDF417", "PDF 309"},
    };
    StepDriver steps;
    steps.Then([&] {
        for (const Case& c : cases) {
            Draw().RefreshArea(0, 0, 0, 0);
            Call call = c.call;
            call.target = "CTRL(1)";
            EXPECT_EQ(Run(call), "0 ") << c.name;
            int width = TextToInt(Width());
            EXPECT_GT(width, 0) << c.name;
            // The symbol starts at the offsets; nothing lies left of them.
            const ui::Bitmap& picture = Draw().Picture();
            // Walks the columns from the left and stops at the first one holding a non-white
            // pixel. It stays -1 when nothing was drawn, and it must equal call.x (20, or 160 for
            // Data Matrix).
            int firstDark = -1;
            for (int x = 0; x < picture.Width() && firstDark < 0; ++x) {
                for (int y = 0; y < picture.Height(); ++y) {
                    if (picture.GetPixel(x, y) != kWhite) {
                        firstDark = x;
                        break;
                    }
                }
            }
            EXPECT_EQ(firstDark, call.x) << c.name;
            std::filesystem::path file = SavePicture("symbol.png");
            std::optional<std::string> read;
            // zbarimg reads the linear symbols and QR; ZXingReader reads the formats named in the
            // case. A missing tool skips only the decode, after the drawing checks above have run.
            if (c.zxingFormat.empty()) {
                if (!test::HaveTool("zbarimg")) continue;
                read = test::ZbarDecode(file);
            } else {
                if (!test::HaveTool("ZXingReader")) continue;
                read = test::ZxingDecode(file, c.zxingFormat);
            }
            EXPECT_EQ(read.value_or("<nothing read>"), c.expected) << c.name;
        }
    });
    RunPage(steps);
}

// The 2-D symbols carry long numbers, mixed texts and bytes past ASCII
// (one byte each: the reader gives the symbol's bytes) and decode to the
// same data.
TEST_F(BarcodeActionTest, TwoDimensionalSymbolsCarryNumbersMixedTextsAndBytes) {
    // Every case here needs ZXingReader, so the whole test is skipped without it.
    if (!test::HaveTool("ZXingReader")) GTEST_SKIP() << "ZXingReader is not installed";
    struct Kind {
        const char* name;
        int type;
        const char* module;
        int x, y;
        std::string format;
    };
    const Kind kinds[] = {{"PDF417", 6, "2", 20, 20, "PDF417"},
                          {"Data Matrix", 7, "6", 160, 160, "DataMatrix"},
                          {"QR code", 8, "3", 20, 20, "QRCode"}};
    struct Content {
        const char* name;
        const char* expression;
        std::string expected;
    };
    const Content contents[] = {
        {"a 20-digit number", "\"12345678901234567890\"", "12345678901234567890"},
        {"mixed", "\"Order 0042/2026-x: 99 units\"", "Order 0042/2026-x: 99 units"},
        {"bytes past ASCII", "\"Gr\xC3\xB6\xC3\x9F" "e \xC2\xA7 5\"", "Gr\xF6\xDF" "e \xA7 5"},
    };
    StepDriver steps;
    steps.Then([&] {
        for (const Kind& k : kinds) {
            for (const Content& c : contents) {
                Draw().RefreshArea(0, 0, 0, 0);
                // Builds the call positionally: expression, type, module width, ratio 0, and the
                // kind's offsets.
                Call call(c.expression, k.type, k.module, "0", k.x, k.y);
                call.target = "CTRL(1)";
                EXPECT_EQ(Run(call), "0 ") << k.name << ", " << c.name;
                std::filesystem::path file = SavePicture("symbol.png");
                EXPECT_EQ(test::ZxingDecode(file, k.format).value_or("<nothing read>"), c.expected)
                    << k.name << ", " << c.name;
            }
        }
    });
    RunPage(steps);
}

TEST_F(BarcodeActionTest, FilesAreWrittenInTheirFormatBesideTheControl) {
    struct Case {
        const char* name;
        Call call;
        std::string magic;
    };
    // Cases in order: a file and the control in one call; JPEG chosen by a mixed-case ending; an
    // unknown ending written as BMP; format 4 overriding the .bmp name, so the file starts with
    // byte 0x0A; and a QR symbol with bar height 0.
    const Case cases[] = {
        {"a linear symbol with a control writes its file too", {"\"FILE-1\"", 1, "2", "0", 20, 20, 60, "CTRL(1)", File("both.bmp")}, "BM"},
        {"JPEG by the name, any case", {"\"FILE-2\"", 1, "2", "0", 20, 20, 60, "", File("pic.JpEg")},
         "\xFF\xD8"},
        {"an unknown ending writes a BMP", {"\"FILE-3\"", 1, "2", "0", 20, 20, 60, "", File("pic.png")}, "BM"},
        {"the number wins over the name", {"\"FILE-4\"", 1, "2", "0", 20, 20, 60, "", File("num.bmp"), 4},
         "\x0A"},
        {"QR into a file", {"\"QR-FILE\"", 8, "3", "0", 20, 20, 0, "", File("qr.bmp")}, "BM"},
    };
    StepDriver steps;
    steps.Then([&] {
        for (const Case& c : cases) {
            EXPECT_EQ(Run(c.call), "0 ") << c.name;
            // Strips the quotes and the leading backslash: for File("both.bmp"), the 11-character
            // expression becomes substr(2, 8), which is "both.bmp".
            std::string name = c.call.file.substr(2, c.call.file.size() - 3);
            std::filesystem::path file = ToHostPath(Text::FromUtf8("\\" + name));
            ASSERT_TRUE(std::filesystem::exists(file)) << c.name;
            EXPECT_EQ(FileStart(file, c.magic.size()), c.magic) << c.name;
            // Only the BMP files are decoded again, and only when zbarimg is installed; the
            // expected text is the call's expression without its quotes.
            if (c.magic == "BM" && test::HaveTool("zbarimg")) {
                std::string text = c.call.text.substr(1, c.call.text.size() - 2);
                EXPECT_EQ(test::ZbarDecode(file).value_or("<nothing read>"), text) << c.name;
            }
        }
        // Only the first case had a target; (21,30) lies inside its symbol drawn from (20,20) with
        // bars 60 high.
        EXPECT_NE(Draw().Picture().GetPixel(21, 30), kWhite) << "the control got the symbol as well";
    });
    RunPage(steps);
}

TEST_F(BarcodeActionTest, WidthsWithoutTargetsAndTheTypeRules) {
    StepDriver steps;
    steps.Then([&] {
        // Runs a call without a target and returns the width the action stored in VAR(1); the
        // module width is 2 in every case.
        auto widthOf = [&](int type, const std::string& ratio, const std::string& text = "\"12345\"") {
            Call call{text, type, "2", ratio};
            EXPECT_EQ(Run(call), "0 ") << type;
            return TextToInt(Width());
        };
        int code128 = widthOf(1, "0");
        EXPECT_EQ(widthOf(0, "0"), code128) << "type 0 is Code 128";
        EXPECT_EQ(widthOf(42, "0"), code128) << "any unknown type is Code 128";
        EXPECT_EQ(widthOf(3, "2"), widthOf(3, "3")) << "Code 93 keeps its ratio of 3";
        EXPECT_LT(widthOf(2, "2"), widthOf(2, "3")) << "Code 39 takes the ratio";
        // EAN-13 is 95 modules wide, so the expected width at 2 pixels is 190. Thirteen digits
        // give the same width because the last digit is dropped.
        EXPECT_EQ(widthOf(9, "0", "\"1234567890128\""), 95 * 2) << "thirteen digits lose the last";
        // A version 1 QR code is 21 modules on a side, so the expected width is 42 at module width
        // 2.
        EXPECT_EQ(widthOf(8, "0", "\"A\""), 21 * 2) << "a QR code of version 1 at 2 pixels per module";
        // The earlier calls had no target, so the control stays white and unmarked.
        EXPECT_EQ(Draw().Picture().GetPixel(25, 25), kWhite) << "nothing drawn without a target";
        EXPECT_FALSE(Draw().IsDrawn());
    });
    RunPage(steps);
}

TEST_F(BarcodeActionTest, RefusalsReportTheirErrorIds) {
    struct Case {
        const char* name;
        Call call;
        std::string expected;
        bool widthStored;
    };
    // Doubled in the case to 6000 characters, more than one PDF417 symbol holds.
    std::string tooLong(3000, 'x');
    const Case cases[] = {
        {"no such draw control", {"\"A\"", 1, "2", "0", 0, 0, 10, "CTRL(99)"}, "-416 1.1099", false},
        {"a target that is no reference", {"\"A\"", 1, "2", "0", 0, 0, 10, "1"}, "-416 1.1099", false},
        {"EAN-13 with letters", {"\"12AB\"", 9}, "-1 1.1189", false},
        {"Code 39 with a character it lacks", {"\"A\xC3\xA9\"", 2}, "-1 1.1189", false},
        {"PDF417 too long", {"\"" + tooLong + tooLong + "\"", 6}, "-1 1.1181", false},
        {"Data Matrix beyond one byte", {"\"\xE2\x82\xAC\"", 10}, "-1 1.1182", false},
        {"a file that cannot be saved", {"\"SAVE\"", 1, "2", "0", 0, 0, 10, "", File("no\\such\\x.bmp")},
         "-15 1.1100", true},
    };
    StepDriver steps;
    steps.Then([&] {
        for (const Case& c : cases) {
            // Resets VAR(1) before each case, so the check below shows whether the action wrote
            // the width. Only the unsavable file expects it written: that refusal comes at the
            // save.
            GetProjectVariableStore(app, u"").Set(1, u"untouched", true, 0);
            EXPECT_EQ(Run(c.call), c.expected) << c.name;
            EXPECT_EQ(Width() != u"untouched", c.widthStored) << c.name;
        }
    });
    RunPage(steps);
}

}  // namespace
}  // namespace wc
