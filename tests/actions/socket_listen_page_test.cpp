// Action 108 on an open page: while it waits for a client the page goes on
// answering, and the page's closing ends the wait.
#include "actions/action_families.h"
#include "actions/routine_page_fixture.h"
#include "platform/ui/ui_thread.h"
#include "support/server_process.h"

namespace wc {
namespace {

class ListenOnPageTest : public test::RoutinePageTest {
protected:
    ListenOnPageTest() { RegisterSocketActions(); }
    ~ListenOnPageTest() override { app.CloseSocketSlots(); }
};

TEST_F(ListenOnPageTest, AListenKeepsThePageAnsweringAndEndsWhenThePageCloses) {
    Page(1, "P", 240, 320);
    OnPage([&](CMyFormDlg& form) {
        bool answeredWhileWaiting = false;
        ui::PostToUiThread([&] {
            answeredWhileWaiting = true;
            form.CloseForm(false, ActionCall());
        });
        // No time-out: only the page's closing ends the wait before its bound.
        const std::string port = std::to_string(test::FreeLoopbackPort());
        ActionError error = Run(form, 108, "SOCK(7)\x02" + port + "\x02" "1\x02" "0\x02VAR(1)");
        EXPECT_TRUE(answeredWhileWaiting);
        EXPECT_EQ(error.code, -703);
        EXPECT_EQ(error.errorId, u"1.325");
        EXPECT_EQ(app.Sockets[6], -1);
    });
}

}  // namespace
}  // namespace wc
