// The window calls the program exports to the libraries it loads: found by
// name as a library finds them, a post reaches the window's queue and a box
// asked for on a library's thread never blocks that thread.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

#include "platform/message_box.h"
#include "platform/ui/ui_thread.h"
#include "support/recording_window.h"
#include "support/ui_fixture.h"

namespace wc {
namespace {

using PostMessageFunction = int (*)(std::uintptr_t, std::uint32_t, std::uintptr_t, std::intptr_t);
using MessageBoxFunction = int (*)(std::uintptr_t, const char16_t*, const char16_t*, std::uint32_t);

class HostExportsTest : public test::UiTest {
protected:
    PostMessageFunction post = reinterpret_cast<PostMessageFunction>(dlsym(RTLD_DEFAULT, "PostMessageW"));
    MessageBoxFunction box = reinterpret_cast<MessageBoxFunction>(dlsym(RTLD_DEFAULT, "MessageBoxW"));
};

TEST_F(HostExportsTest, APostFoundByNameReachesTheWindowAndAGoneWindowFails) {
    ASSERT_NE(post, nullptr);
    test::RecordingWindow window;
    ASSERT_TRUE(window.CreateTopLevel({0, 0, 100, 100}, ui::WS_POPUP));
    const auto handle = static_cast<std::uintptr_t>(window.Handle());
    std::thread library([&] { EXPECT_EQ(post(handle, 1234, 7, -8), 1); });
    library.join();
    Drain();
    ASSERT_EQ(window.Count(1234), 1);
    EXPECT_EQ(window.Of(1234)[0].wParam, 7u);
    EXPECT_EQ(window.Of(1234)[0].lParam, -8);
    window.DestroyWindow();
    EXPECT_EQ(post(handle, 1234, 0, 0), 0);
}

TEST_F(HostExportsTest, ABoxFromALibraryThreadIsShownByTheUiThreadWithoutWaiting) {
    ASSERT_NE(box, nullptr);
    std::u16string shown;
    SetMessageBoxHandler([&](const Text& text, const Text&, unsigned) {
        EXPECT_TRUE(ui::IsUiThread());
        shown = text.str();
        return kIdOk;
    });
    int answer = 0;
    std::thread library([&] { answer = box(0, u"Recognizer stopped", u"", kMbYesNo); });
    library.join();
    EXPECT_EQ(answer, DefaultMessageBoxAnswer(kMbYesNo));
    EXPECT_TRUE(shown.empty());
    Drain();
    EXPECT_EQ(shown, u"Recognizer stopped");
    // On the UI thread the box is shown at once and its answer returned.
    EXPECT_EQ(box(0, u"Now", u"Caption", 0), kIdOk);
    EXPECT_EQ(shown, u"Now");
}

TEST(HostExports, TheClientExportsBothCallsAndNothingElseOfItsOwn) {
    std::FILE* nm = ::popen("nm -D --defined-only " WCLIENT_PATH, "r");
    ASSERT_NE(nm, nullptr);
    std::string all;
    char line[512];
    while (std::fgets(line, sizeof line, nm)) all += line;
    ::pclose(nm);
    EXPECT_NE(all.find(" T PostMessageW\n"), std::string::npos) << all;
    EXPECT_NE(all.find(" T MessageBoxW\n"), std::string::npos) << all;
    EXPECT_EQ(all.find("_ZN2wc"), std::string::npos) << "the client's own functions are not exported";
}

}  // namespace
}  // namespace wc
