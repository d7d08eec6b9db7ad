// The image actions: a drawing saved as a two-colour BMP, GIF and grey JPEG
// and as colour once it holds a coloured stroke; a chart saved; failures by
// site; image files converted, measured (EXIF orientation in projects that
// honour it), turned and resized.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "actions/action_families.h"
#include "forms/page_builder.h"
#include "forms/window_control.h"
#include "foundation/action_records.h"
#include "interpreter/action_call_reader.h"
#include "actions/routine_page_fixture.h"
#include "platform/device_fs.h"
#include "platform/image/image.h"
#include "platform/ui/canvas.h"

namespace wc {
namespace {

using test::Params;
using test::Quoted;

// A drawing for the tests: white with a black stroke, and a red square when
// its fore colour is red.
class SketchPad : public WindowControl {
public:
    // Tags the control with kControlDraw, the kind the fixture maps to this class; the failure
    // test shows that the save-drawing action refuses a control of another kind under the same id.
    SketchPad() { controlType = kControlDraw; }
    // Builds the control from its page row: it becomes visible and reads its fore colour, which
    // for control 8 is the PGDFNC value "255000000" that OnPaint tests for.
    static void BuildFromRow(ControlBuild& build) {
        build.Visible();
        build.ForeColor();
        build.Create(false, true);
    }

protected:
    // Paints the whole client area white, then a 3-pixel-high black bar from x 4 to 4 short of the
    // right edge, starting at half the height. For a 98 x 58 client area that is rows 29 to 31, so
    // pixel (50, 30) is black and (50, 10) stays white.
    void OnPaint(ui::Canvas& canvas) override {
        ui::Rect r = GetWindow()->GetClientRect();
        canvas.FillSolidRect(r, 0xFFFFFF);
        canvas.FillSolidRect({4, r.Height() / 2, r.Width() - 4, r.Height() / 2 + 3}, 0x000000);
        // The fore colour is compared as text, so only exactly "255000000" adds the small square
        // at x 4 to 20, y 4 to 8. It is the one non-grey area, and it is what makes the coloured
        // saves 24-bit BMP and JPEG and 8-bit GIF.
        if (foreColor == u"255000000") canvas.FillSolidRect({4, 4, 20, 8}, 0x0000FF);
    }
};

// Reads a device file whole and in binary, so DetectImageFormat judges the bytes and not the name;
// a file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> FileBytes(const Text& devicePath) {
    std::ifstream in(ToHostPath(devicePath), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ImageActionsTest : public test::RoutinePageTest {
protected:
    ImageActionsTest() {
        // Both registrations happen in each test before any page is built, so each test's draw
        // controls are SketchPads and the image action numbers are known.
        RegisterImageActions();
        RegisterControlClass<SketchPad>(kControlDraw);
    }
    // Passing nullptr takes SketchPad off kControlDraw again, so the class does not outlive this
    // fixture.
    ~ImageActionsTest() override { RegisterControlClass(kControlDraw, nullptr); }

    // A 24-bit picture with a colour gradient, saved as a device file.
    static void WritePicture(const Text& path, int width, int height, ImageFormat format) {
        // Each pixel gets red x * 255 / width, green y * 255 / height and blue 90. For a 64-wide
        // picture the last column has red 63 * 255 / 64 = 251.
        Image image;
        ASSERT_TRUE(image.Create(width, height, 24));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                image.SetPixel(x, y, Rgba{std::uint8_t(x * 255 / width), std::uint8_t(y * 255 / height), 90, 255});
            }
        }
        // A fatal assertion inside this static helper returns only from the helper; the calling
        // test is marked failed but goes on.
        ASSERT_TRUE(image.Save(ToHostPath(path), format)) << image.LastError();
    }

    static Image Read(const Text& path) {
        Image image;
        // Format Unknown lets the loader go by content. EXPECT rather than ASSERT means a failed
        // load still returns the empty image, and the size checks that follow report the mismatch.
        EXPECT_TRUE(image.Load(ToHostPath(path), ImageFormat::Unknown)) << path.ToUtf8() << ": " << image.LastError();
        return image;
    }

};

// Each case saves one of the two drawings with action 15 and then reads the file back, so the
// check covers both the saved format and the pixels.
TEST_F(ImageActionsTest, SignatureInBlackIsSavedInTwoColoursAndAColouredOneInColour) {
    Page(1, "P", 240, 320);
    // Control 7 is the plain black-and-white drawing; control 8 is the same drawing with the red
    // fore colour.
    Control(1, 7, kControlDraw, 10, 10, 100, 60);
    Control(1, 8, kControlDraw, 10, 100, 100, 60, {{"PGDFNC", "255000000"}});
    struct Case {
        const char* name;
        int control;
        std::string path;
        std::string type;
        ImageFormat format;
        int bits;
        bool grey;
    };
    // The third piece picks the type. "1" is BMP and "4" is PCX by code, "0" goes by the ending
    // whatever its case, and an ending it does not know, such as .PNG, falls back to BMP. Black
    // drawings come out 1-bit except JPEG, which is 8-bit grey.
    const Case cases[] = {
        {"black BMP by code", 7, "\\sig.bmp", "1", ImageFormat::Bmp, 1, true},
        {"black GIF by ending", 7, "\\sig.gif", "0", ImageFormat::Gif, 1, true},
        {"black JPEG by lower-case ending", 7, "\\sig.jpg", "0", ImageFormat::Jpeg, 8, true},
        {"black PCX by code", 7, "\\sig.x", "4", ImageFormat::Pcx, 1, true},
        {"unknown ending is a BMP", 7, "\\sig.PNG", "0", ImageFormat::Bmp, 1, true},
        {"coloured BMP", 8, "\\red.bmp", "1", ImageFormat::Bmp, 24, false},
        {"coloured GIF", 8, "\\red.GIF", "0", ImageFormat::Gif, 8, false},
        {"coloured JPEG", 8, "\\red.jpeg", "0", ImageFormat::Jpeg, 24, false},
    };
    OnPage([&](CMyFormDlg& form) {
        for (const Case& c : cases) {
            // Action 15 takes the drawing as CTRL(id), the quoted device path and the type piece;
            // every case must succeed before its file is checked.
            ActionError error = Run(form, 15, Params({"CTRL(" + std::to_string(c.control) + ")", Quoted(c.path), c.type}));
            ASSERT_EQ(error.code, 0) << c.name << ": " << error.message.ToUtf8();
            Text path = Text::FromUtf8(c.path);
            EXPECT_EQ(DetectImageFormat(FileBytes(path)), c.format) << c.name;
            Image image = Read(path);
            // The 100 x 60 control saves as 98 x 58, two pixels less in each direction.
            EXPECT_EQ(image.Width(), 98) << c.name;
            EXPECT_EQ(image.Height(), 58) << c.name;
            EXPECT_EQ(image.BitsPerPixel(), c.bits) << c.name;
            EXPECT_EQ(image.IsGrayScale(), c.grey) << c.name;
            // The stroke is there, in black.
            EXPECT_EQ(image.GetPixel(50, 30), (Rgba{0, 0, 0, 255})) << c.name;
            // (50, 10) lies above the bar and right of the red square, so its red channel is 255
            // for both drawings.
            EXPECT_EQ(image.GetPixel(50, 10).red, 255) << c.name;
        }
        // After all eight saves, no tempBMP.BMP may remain in the device root.
        EXPECT_FALSE(std::filesystem::exists(ToHostPath(u"\\tempBMP.BMP")));
    });
}

TEST_F(ImageActionsTest, SavingFailuresNameTheirSite) {
    Page(1, "P", 240, 320);
    Control(1, 7, kControlDraw, 10, 10, 100, 60);
    // Chart 9 gives the chart action a control to save, and gives the drawing action a control of
    // the wrong kind.
    Control(1, 9, kControlChart, 10, 100, 120, 80, {{"PGDSTP", 1}, {"PGDTOS", 1}});
    struct Case {
        const char* name;
        int number;
        std::string params;
        int code;
        const char* message;
        const char* errorId;
    };
    // The codes tell which step failed: -310 for a missing control, -1 when a BMP cannot be
    // written and -506 when a GIF or JPEG cannot. An error id may be two ids joined by ';'.
    const Case cases[] = {
        {"no such drawing", 15, Params({"CTRL(3)", Quoted("\\a.bmp"), "1"}), -310,
         "Error saving draw!\r\nControl not found", "1.137"},
        {"a chart is no drawing", 15, Params({"CTRL(9)", Quoted("\\a.bmp"), "1"}), -310,
         "Error saving draw!\r\nControl not found", "1.137"},
        {"no such chart", 532, Params({"CTRL(7)", Quoted("\\a.bmp"), "1"}), -310,
         "Error saving chart!\r\nControl not found", "1.2029"},
        {"BMP into a missing folder", 15, Params({"CTRL(7)", Quoted("\\none\\a.bmp"), "1"}), -1, "Error saving file!\r\n",
         "1.136;1.138"},
        {"GIF into a missing folder", 15, Params({"CTRL(7)", Quoted("\\none\\a.gif"), "0"}), -506,
         "Error saving image to file!\r\n", "1.136;1.141"},
        {"chart BMP into a missing folder", 532, Params({"CTRL(9)", Quoted("\\none\\a.bmp"), "1"}), -1,
         "Error saving file!\r\n", "1.2026"},
        {"chart JPEG into a missing folder", 532, Params({"CTRL(9)", Quoted("\\none\\a.jpg"), "0"}), -506,
         "Error saving image to file!\r\n", "1.2028"},
    };
    OnPage([&](CMyFormDlg& form) {
        for (const Case& c : cases) {
            ActionError error = Run(form, c.number, c.params);
            EXPECT_EQ(error.code, c.code) << c.name;
            EXPECT_EQ(error.errorId, Text::FromUtf8(c.errorId)) << c.name;
            // Only the start of the message is compared, since more text may follow the first
            // line.
            EXPECT_TRUE(error.message.StartsWith(Text::FromUtf8(c.message).view())) << c.name << ": "
                                                                                    << error.message.ToUtf8();
        }
        EXPECT_FALSE(std::filesystem::exists(ToHostPath(u"\\tempBMP.BMP")));
    });
}

TEST_F(ImageActionsTest, ChartIsSavedInColour) {
    Page(1, "P", 240, 320);
    Control(1, 9, kControlChart, 10, 100, 120, 80, {{"PGDSTP", 1}, {"PGDTOS", 1}, {"PGDTXT", "Sales"}});
    OnPage([&](CMyFormDlg& form) {
        // Action 532 with type "3" and a .gif ending must give a GIF.
        ASSERT_EQ(Run(form, 532, Params({"CTRL(9)", Quoted("\\chart.gif"), "3"})).code, 0);
        Image image = Read(u"\\chart.gif");
        EXPECT_EQ(image.Format(), ImageFormat::Gif);
        // The 120 x 80 chart saves as 118 x 78, the same two-pixel shrink as the drawing.
        EXPECT_EQ(image.Width(), 118);
        EXPECT_EQ(image.Height(), 78);
        ASSERT_EQ(Run(form, 532, Params({"CTRL(9)", Quoted("\\chart.bmp"), "1"})).code, 0);
        // The chart's BMP is 24-bit, where the black drawing's BMP is 1-bit.
        EXPECT_EQ(Read(u"\\chart.bmp").BitsPerPixel(), 24);
    });
}

TEST_F(ImageActionsTest, ConversionChoosesTheTypeByCodeOrEnding) {
    Page(1, "P", 240, 320);
    // The BMP and the PNG hold the same 64 x 48 gradient, so every target keeps width 64.
    WritePicture(u"\\photo.bmp", 64, 48, ImageFormat::Bmp);
    // A PNG under a name that says nothing: the content decides.
    WritePicture(u"\\photo.img", 64, 48, ImageFormat::Png);
    struct Case {
        const char* name;
        std::string source;
        std::string target;
        std::string targetType;
        std::string quality;
        ImageFormat format;
        int bits;
    };
    // The action takes the source, a "0" piece, the target, the target type and the quality. "2"
    // is JPEG by code, and qualities 0 and 101 are still accepted. GIF comes out 8-bit and the
    // others 24-bit.
    const Case cases[] = {
        {"GIF by upper-case ending", "\\photo.bmp", "\\a.GIF", "0", "90", ImageFormat::Gif, 8},
        {"GIF by lower-case ending", "\\photo.bmp", "\\b.gif", "0", "90", ImageFormat::Gif, 8},
        {"no known ending is BMP", "\\photo.bmp", "\\c.out", "0", "90", ImageFormat::Bmp, 24},
        {"JPEG by code, quality 0", "\\photo.bmp", "\\d.x", "2", "0", ImageFormat::Jpeg, 24},
        {"JPEG quality 101", "\\photo.bmp", "\\e.jpg", "0", "101", ImageFormat::Jpeg, 24},
        {"PCX from a detected PNG", "\\photo.img", "\\f.pcx", "0", "90", ImageFormat::Pcx, 24},
    };
    OnPage([&](CMyFormDlg& form) {
        for (const Case& c : cases) {
            ActionError error =
                Run(form, 182, Params({Quoted(c.source), "0", Quoted(c.target), c.targetType, c.quality}));
            ASSERT_EQ(error.code, 0) << c.name << ": " << error.message.ToUtf8();
            Text target = Text::FromUtf8(c.target);
            EXPECT_EQ(DetectImageFormat(FileBytes(target)), c.format) << c.name;
            Image image = Read(target);
            EXPECT_EQ(image.BitsPerPixel(), c.bits) << c.name;
            EXPECT_EQ(image.Width(), 64) << c.name;
        }
        ActionError error = Run(form, 182, Params({Quoted("\\missing.bmp"), "0", Quoted("\\g.bmp"), "0", "90"}));
        // A missing source gives -14 with id 1.603.
        EXPECT_EQ(error.code, -14);
        EXPECT_EQ(error.errorId, u"1.603");
        error = Run(form, 182, Params({Quoted("\\photo.bmp"), "0", Quoted("\\none\\g.bmp"), "0", "90"}));
        // A target in a missing folder gives -15 with id 1.602.
        EXPECT_EQ(error.code, -15);
        EXPECT_EQ(error.errorId, u"1.602");
    });
}

// A JPEG whose EXIF block says orientation 6 (turn a quarter clockwise).
void WriteJpegTurnedSix(const Text& path, int width, int height) {
    // The picture is a blank 24-bit image encoded by the image library; only the EXIF segment
    // added below matters to the test.
    Image image;
    ASSERT_TRUE(image.Create(width, height, 24));
    std::vector<std::uint8_t> jpeg;
    ASSERT_TRUE(image.Encode(ImageFormat::Jpeg, jpeg));
    // APP1: "Exif\0\0", a little-endian TIFF header, one IFD with the
    // orientation tag (0x0112, SHORT, 1 value: 6).
    const std::vector<std::uint8_t> exif = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0,
                                            0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0};
    // The APP1 length is big-endian and counts its own two bytes: 32 bytes of EXIF plus 2 gives
    // 34, written as 0x00 and 0x22.
    std::vector<std::uint8_t> app1 = {0xFF, 0xE1, std::uint8_t((exif.size() + 2) >> 8),
                                      std::uint8_t((exif.size() + 2) & 0xFF)};
    app1.insert(app1.end(), exif.begin(), exif.end());
    // Offset 2 is just after the JPEG start marker, so the EXIF segment becomes the first segment.
    jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
    std::ofstream out(ToHostPath(path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
}

TEST_F(ImageActionsTest, SizeIsOfTheUprightPictureWhereTheProjectTurnsPictures) {
    Page(1, "P", 240, 320);
    WriteJpegTurnedSix(u"\\turned.jpg", 64, 32);
    struct Case {
        const char* name;
        bool orient;
        std::string path;
        const char* width;
        const char* height;
    };
    const Case cases[] = {
        {"turned upright", true, "\\turned.jpg", "32", "64"},
        {"as stored", false, "\\turned.jpg", "64", "32"},
        {"imaging road reads the stored size", true, "NEWAPI://\\turned.jpg", "64", "32"},
    };
    OnPage([&](CMyFormDlg& form) {
        for (const Case& c : cases) {
            // The option is set before each run, so the cases do not depend on their order.
            app.OrientImagesByExif = c.orient;
            // Action 188 takes the quoted path, a "0" piece and the two variables that receive the
            // width and height as text.
            ActionError error = Run(form, 188, Params({Quoted(c.path), "0", "VAR(1)", "VAR(2)"}));
            EXPECT_EQ(error.code, 0) << c.name;
            EXPECT_EQ(Var(1), c.width) << c.name;
            EXPECT_EQ(Var(2), c.height) << c.name;
        }
        // Variable 1 is set first, so the failing run below shows that a missing file leaves the
        // receiving variables as they were.
        app.ProjectVariables.Set(1, Text(u"kept"), true, VariableStore::kText);
        ActionError error = Run(form, 188, Params({Quoted("\\missing.jpg"), "0", "VAR(1)", "VAR(2)"}));
        EXPECT_EQ(error.code, -14);
        EXPECT_EQ(error.errorId, u"1.604");
        EXPECT_EQ(Var(1), "kept");
    });
}

TEST_F(ImageActionsTest, RotationTurnsAndGrowsTheCanvas) {
    Page(1, "P", 240, 320);
    WritePicture(u"\\land.bmp", 64, 32, ImageFormat::Bmp);
    OnPage([&](CMyFormDlg& form) {
        // Action 247 takes the source, "0", the target, "0", the angle in degrees and a last "0".
        // A quarter turn of the 64 x 32 picture must come out taller than wide.
        ASSERT_EQ(Run(form, 247, Params({Quoted("\\land.bmp"), "0", Quoted("\\port.bmp"), "0", "90", "0"})).code, 0);
        Image portrait = Read(u"\\port.bmp");
        EXPECT_LT(portrait.Width(), portrait.Height());
        ASSERT_EQ(Run(form, 247, Params({Quoted("\\land.bmp"), "0", Quoted("\\tilt.bmp"), "0", "45", "0"})).code, 0);
        Image tilted = Read(u"\\tilt.bmp");
        // The bounding box of the turned 64 x 32 picture: (64 + 32) / sqrt(2).
        EXPECT_NEAR(tilted.Width(), 68, 2);
        EXPECT_NEAR(tilted.Height(), 68, 2);
        // The corners of the grown canvas lie outside the turned picture and take the background.
        EXPECT_EQ(tilted.GetPixel(0, 0), (Rgba{255, 255, 255, 255})) << "a corner takes the background";
        ActionError error = Run(form, 247, Params({Quoted("\\none.bmp"), "0", Quoted("\\x.bmp"), "0", "45", "0"}));
        // A missing source is checked here only by its error id.
        EXPECT_EQ(error.errorId, u"1.881");
    });
}

TEST_F(ImageActionsTest, ResizeByPercentOrToASize) {
    Page(1, "P", 240, 320);
    WritePicture(u"\\big.jpg", 640, 480, ImageFormat::Jpeg);
    struct Case {
        const char* name;
        std::string source;
        std::string scale;
        std::string width;
        std::string height;
        int expectedWidth;
        int expectedHeight;
    };
    // A scale wins over any size given: 50 % of 640 x 480 is 320 x 240 even though 10 x 10 is
    // given. 33 % truncates, so 211.2 becomes 211 and 158.4 becomes 158. With no scale, the width
    // and height are used as given.
    const Case cases[] = {
        {"half, size ignored", "\\big.jpg", "50", "10", "10", 320, 240},
        {"a third, truncated", "\\big.jpg", "33", "", "", 211, 158},
        {"to a size", "\\big.jpg", "", "100", "40", 100, 40},
        {"imaging road", "NEWAPI://\\big.jpg", "25", "", "", 160, 120},
    };
    OnPage([&](CMyFormDlg& form) {
        for (const Case& c : cases) {
            ActionError error =
                Run(form, 329, Params({Quoted(c.source), "0", Quoted("\\small.jpg"), "0", c.scale, c.width, c.height, "80"}));
            ASSERT_EQ(error.code, 0) << c.name << ": " << error.message.ToUtf8();
            Image image = Read(u"\\small.jpg");
            EXPECT_EQ(image.Width(), c.expectedWidth) << c.name;
            EXPECT_EQ(image.Height(), c.expectedHeight) << c.name;
        }
        ActionError error = Run(form, 329, Params({Quoted("\\big.jpg"), "0", Quoted("\\z.jpg"), "0", "", "0", "10", "80"}));
        // No scale and a zero width is refused with -16, id 1.605.
        EXPECT_EQ(error.code, -16);
        EXPECT_EQ(error.errorId, u"1.605");
        error = Run(form, 329, Params({Quoted("\\missing.jpg"), "0", Quoted("\\z.jpg"), "0", "50", "", "", "80"}));
        // The codes match the conversion action's (-14 for a missing source, -15 for an unwritable
        // target), but the ids are this action's own.
        EXPECT_EQ(error.code, -14);
        EXPECT_EQ(error.errorId, u"1.607");
        error = Run(form, 329, Params({Quoted("\\big.jpg"), "0", Quoted("\\none\\z.jpg"), "0", "50", "", "", "80"}));
        EXPECT_EQ(error.code, -15);
        EXPECT_EQ(error.errorId, u"1.606");
    });
}

}  // namespace
}  // namespace wc
