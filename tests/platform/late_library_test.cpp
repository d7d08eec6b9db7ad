// Libraries bound on first use, seen through the picture formats that use
// them: a library is loaded when a picture needs it; one that cannot be
// loaded, or that lacks an entry point, fails the picture with the loader's
// reason instead of ending the program; once the library is back, pictures
// work again.
#include <gtest/gtest.h>

#include <string>

#include "image_fixtures.h"
#include "platform/image/image.h"
#include "platform/late_library.h"
#include "platform/log.h"

namespace wc {
namespace {

using test::PatternImage;

struct PictureLibrary {
    ImageFormat format;
    const char* codec;       // the codec's name before its errors
    const char* file;        // the library
    const char* firstEntry;  // the entry point looked up first
};

TEST(LateLibrary, AMissingOrIncompleteLibraryFailsThePictureWithItsReason) {
    const PictureLibrary libraries[] = {
        {ImageFormat::Tiff, "TIFF", "libtiff.so.6", "TIFFClientOpenExt"},
        {ImageFormat::Jpeg, "JPEG", "libjpeg.so.62", "jpeg_CreateCompress"},
        {ImageFormat::Gif, "GIF", "libgif.so.7", "DGifCloseFile"},
    };
    std::vector<std::string> logged;
    LogSink previous = SetLogSink([&](std::string_view, const Text& line) { logged.push_back(line.ToUtf8()); });
    for (const PictureLibrary& library : libraries) {
        SCOPED_TRACE(library.codec);
        Image picture = PatternImage(5, 3, 24);
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(picture.Encode(library.format, bytes)) << picture.LastError();
        const struct {
            const char* label;
            std::string replacement;
            std::string reason;
        } failures[] = {
            {"no such library", "libwc-no-such-library.so.1", std::string("cannot load ") + library.file + ": "},
            {"a library without the entry points", FAKE_DEVICE_LIBRARY,
             std::string(library.file) + " has no " + library.firstEntry},
        };
        for (const auto& f : failures) {
            SCOPED_TRACE(f.label);
            logged.clear();
            RedirectLateLibrary redirect(library.file, f.replacement);
            const std::string expected = std::string(library.codec) + ": " + f.reason;
            Image decoded;
            EXPECT_FALSE(decoded.Decode(bytes, library.format));
            EXPECT_EQ(decoded.LastError().rfind(expected, 0), 0u) << decoded.LastError();
            std::vector<std::uint8_t> written;
            EXPECT_FALSE(picture.Encode(library.format, written)) << "writing fails the same way";
            EXPECT_EQ(picture.LastError().rfind(expected, 0), 0u) << picture.LastError();
            ASSERT_EQ(logged.size(), 1u) << "the reason is logged once, not at every picture";
            EXPECT_EQ(logged[0].rfind(f.reason, 0), 0u) << logged[0];
        }
        Image decoded;
        EXPECT_TRUE(decoded.Decode(bytes, library.format)) << "the library is found again: " << decoded.LastError();
        EXPECT_EQ(decoded.Width(), picture.Width());
    }
    SetLogSink(previous);
}

}  // namespace
}  // namespace wc
