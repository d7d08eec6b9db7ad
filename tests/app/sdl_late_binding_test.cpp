// SDL2 is loaded only when its display is chosen: a process on the headless
// screen never has it, and choosing the SDL display loads and uses it.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/ui/desktop.h"
#include "platform/ui/display.h"

namespace wc::ui {
namespace {

bool SdlLoaded() {
    void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

TEST(SdlLateBinding, OnlyTheSdlDisplayLoadsSdl) {
    ASSERT_FALSE(SdlLoaded()) << "the client's libraries do not pull SDL2 in";
    InstallDisplay(std::make_unique<HeadlessDisplay>(), {240, 320});
    EXPECT_FALSE(SdlLoaded()) << "the headless screen leaves SDL2 alone";

    // SDL's display-less driver, for this call only: the sessions these tests
    // start inherit the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    std::unique_ptr<Display> display = CreateSdlDisplay({240, 320}, &error);
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_TRUE(SdlLoaded()) << "choosing the SDL display loads SDL2: " << error;
    if (!display) GTEST_SKIP() << "no SDL video: " << error;
    display.reset();
    EXPECT_TRUE(SdlLoaded()) << "it stays loaded for a later window";
}

}  // namespace
}  // namespace wc::ui
