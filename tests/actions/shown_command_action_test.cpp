// A server command action on an open page: a hidden piece other than 1
// shows the command dialog and gives the form its full-screen state back
// afterwards, also when the command failed; 1 shows nothing and leaves the
// form's state alone.
#include "actions/action_families.h"
#include "foundation/text_cipher.h"
#include "platform/ui/shell.h"
#include "routine_page_fixture.h"
#include "support/link_test_peer.h"
#include "support/timer_captions.h"

namespace wc {
namespace {

class ShownCommandActionTest : public test::RoutinePageTest {
protected:
    ShownCommandActionTest() {
        RegisterServerCommandActions();
        app.LoadDefaultConnectionTexts();
        Page(1, "Orders", 240, 320);
        int unreachable = 0;
        {
            test::LinkTestPeer closed;
            unreachable = closed.Port();
        }  // nobody listens there any more
        Exec("Insert Into MFSYN (SYNNUM, SYNTIP, SYNPRT, SYNSRV, SYNTMO, SYNTNT, SYNTMW, SYNMPW, SYNENC) Values "
             "(1, 3, '" + std::to_string(unreachable) + "', '127.0.0.1', 2, 0, 0, '" +
             EncipherText(u"pw", StoredPasswordKey()).ToUtf8() + "', 0), (9, 9, '1', '', 2, 0, 0, '', 0)");
    }
};

TEST_F(ShownCommandActionTest, OnlyAShownCommandShowsItsDialogAndRestoresTheFullScreenState) {
    struct Case {
        const char* name;
        std::string profile;
        std::string hidden;
        int code;
        bool shown;
    } cases[] = {
        {"shown ping", "SYN(1)", "0", 0, true},
        {"shown ping that fails", "SYN(9)", "2", -19, true},
        {"hidden ping", "SYN(1)", "1", 0, false},
    };
    OnPage([&](CMyFormDlg& form) {
        form.SetFullScreen(true);
        const Text formTitle = ui::Shell::State().title;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ui::Shell::SetTitle(u"elsewhere");
            SetVar(1, u"unset");
            test::TimerCaptions timed;
            ActionError error = Run(form, 304, c.profile + "\x02" "VAR(1)\x02" + c.hidden + "\x02");
            EXPECT_EQ(error.code, c.code) << error.message.ToUtf8();
            EXPECT_EQ(Var(1), c.code == 0 ? "0" : "unset");
            EXPECT_EQ(std::count(timed.captions.begin(), timed.captions.end(), "Synchronization"), c.shown ? 1 : 0);
            EXPECT_EQ(ui::Shell::State().title, c.shown ? formTitle : Text(u"elsewhere"));
        }
    });
}

}  // namespace
}  // namespace wc
