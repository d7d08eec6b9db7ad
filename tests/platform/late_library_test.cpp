// Libraries bound on first use, seen through TIFF pictures: libtiff is
// loaded when a picture needs it; a library that cannot be loaded, or that
// lacks an entry point, fails the picture with the loader's reason instead
// of ending the program; once the library is back, pictures work again.
#include <gtest/gtest.h>

#include <string>

#include "image_fixtures.h"
#include "platform/image/image.h"
#include "platform/late_library.h"
#include "platform/log.h"

namespace wc {
namespace {

using test::PatternImage;

struct Failure {
    const char* label;
    std::string replacement;
    const char* reason;  // the loader's reason, after the format's name
};

TEST(LateLibrary, AMissingOrIncompleteLibraryFailsTheOperationWithItsReason) {
    Image picture = PatternImage(5, 3, 24);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(picture.Encode(ImageFormat::Tiff, bytes)) << picture.LastError();

    std::vector<std::string> logged;
    LogSink previous = SetLogSink([&](std::string_view, const Text& line) { logged.push_back(line.ToUtf8()); });
    const Failure failures[] = {
        {"no such library", "libwc-no-such-library.so.1", "cannot load libtiff.so.6: "},
        {"a library without libtiff's entry points", FAKE_DEVICE_LIBRARY, "libtiff.so.6 has no TIFFClientOpenExt"},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.label);
        logged.clear();
        RedirectLateLibrary redirect("libtiff.so.6", f.replacement);
        Image decoded;
        EXPECT_FALSE(decoded.Decode(bytes, ImageFormat::Tiff));
        EXPECT_EQ(decoded.LastError().find(std::string("TIFF: ") + f.reason), 0u) << decoded.LastError();
        std::vector<std::uint8_t> written;
        EXPECT_FALSE(picture.Encode(ImageFormat::Tiff, written)) << "writing fails the same way";
        EXPECT_EQ(picture.LastError().find(std::string("TIFF: ") + f.reason), 0u) << picture.LastError();
        ASSERT_EQ(logged.size(), 1u) << "the reason is logged once, not at every picture";
        EXPECT_EQ(logged[0].find(f.reason), 0u) << logged[0];
    }
    SetLogSink(previous);

    Image decoded;
    EXPECT_TRUE(decoded.Decode(bytes, ImageFormat::Tiff)) << "the library is found again: " << decoded.LastError();
    EXPECT_TRUE(test::SamePixels(decoded, picture, 0));
}

}  // namespace
}  // namespace wc
