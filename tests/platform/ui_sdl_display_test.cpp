// The SDL2 backend's cursor and window icon, on SDL's display-less video
// driver: icons of every bitmap kind are handed to the window, and where the
// driver has system cursors each is made once and set.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "platform/ui/display.h"

namespace wc::ui {
namespace {

TEST(SdlDisplayTest, CursorsAndIconsReachTheWindow) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    std::unique_ptr<Display> display = CreateSdlDisplay({240, 320}, &error);
    if (!display) GTEST_SKIP() << "no SDL video: " << error;

    display->ShowCursor(CursorShape::Wait);
    SDL_Cursor* wait = SDL_GetCursor();
    display->ShowCursor(CursorShape::Arrow);
    SDL_Cursor* arrow = SDL_GetCursor();
    display->ShowCursor(CursorShape::Wait);
    if (wait) {
        EXPECT_NE(wait, arrow);
        EXPECT_EQ(SDL_GetCursor(), wait) << "each system cursor is made once and reused";
    }

    struct Case {
        int width;
        int height;
        bool alpha;
    };
    for (const Case& c : {Case{32, 32, true}, Case{16, 16, false}, Case{5, 1, false}}) {
        display->ShowWindowIcon(Bitmap(c.width, c.height, c.alpha));
    }
    display->ShowWindowIcon(Bitmap());
}

}  // namespace
}  // namespace wc::ui
