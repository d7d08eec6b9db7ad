// The prompts of a print's SQL texts answered in the real input dialogs on
// the headless screen: taps on the soft keyboard and the date and time
// dialog's buttons, scripted from the modal loop's idle time.
#include <deque>
#include <functional>

#include "controls/date_time_dialog.h"
#include "controls/soft_keyboard.h"
#include "platform/ui/input.h"
#include "printing/engine/print_job.h"
#include "printing/engine/template_prompt_dialogs.h"
#include "support/scoped_tz.h"
#include "support/ui_fixture.h"

namespace wc {
namespace {

// Runs one step each time a modal loop has nothing else to do.
class IdleSteps final : public ui::IdleSource {
public:
    // Registers this object through SetIdleSource, so steps queued with Then run inside whatever
    // modal loop the dialogs start.
    IdleSteps() { ui::SetIdleSource(this); }
    // Unregisters on destruction, so later modal loops never call into a destroyed object.
    ~IdleSteps() override { ui::SetIdleSource(nullptr); }
    void Then(std::function<void()> step) { steps_.push_back(std::move(step)); }
    bool OnIdle(std::optional<std::uint32_t>&) override {
        // With no step left, it reports that there is no idle work and leaves the timeout
        // untouched.
        if (steps_.empty()) return false;
        // Popped before it runs, so if the step's tap leads to another idle call, the next step is
        // taken rather than this one again.
        std::function<void()> step = std::move(steps_.front());
        steps_.pop_front();
        step();
        return true;
    }

private:
    std::deque<std::function<void()>> steps_;
};

// Taps the centre of the item's window rectangle: left 10, right 50, top 20, bottom 40 gives a tap
// at (30, 30). A failed ASSERT returns only from this helper.
void TapItem(ui::Window* dialog, int id) {
    ASSERT_NE(dialog, nullptr) << "no dialog open for item " << id;
    ui::Window* item = dialog->GetDlgItem(id);
    ASSERT_NE(item, nullptr) << id;
    const ui::Rect r = item->GetWindowRect();
    ui::InjectTap({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// The key that types this character in the keyboard's lower-case layer.
int KeyOf(char16_t character) {
    // Returns the first character key whose lower-case layer types the character, or 0 if no key
    // does.
    for (int id : SoftCharacterKeys()) {
        if (SoftKeyCharacter(id, SoftKeyLayer::Lower) == character) return id;
    }
    return 0;
}

class TemplatePromptDialogsTest : public test::UiTest {
protected:
    // The job asks through prompts_, and every message box answers 1 while its text is recorded in
    // boxes_.
    TemplatePromptDialogsTest() : prompts_(nullptr, nullptr) {
        job_.prompts = &prompts_;
        SetMessageBoxHandler([this](const Text& text, const Text&, unsigned) {
            boxes_.push_back(text.ToUtf8());
            return 1;
        });
    }
    // Each step looks the keyboard up only when it runs, since the dialog exists only inside
    // ExpandSql's modal loop.
    void TypeOnKeyboard(const char16_t* keys) {
        for (const char16_t* key = keys; *key; ++key) {
            const int id = KeyOf(*key);
            steps_.Then([id] { TapItem(SoftKeyboardDlg::Running(), id); });
        }
    }

    // Formats the clock's answers the same on every machine.
    test::ScopedTz tz_{"UTC"};
    PrintJob job_;
    DialogTemplatePrompts prompts_;
    IdleSteps steps_;
    std::vector<std::string> boxes_;
};

TEST_F(TemplatePromptDialogsTest, TypedTextReachesTheQueryAsAQuotedValue) {
    TypeOnKeyboard(u"ab1");
    steps_.Then([] { TapItem(SoftKeyboardDlg::Running(), SoftKeyboardDlg::kOkKey); });
    Text sql = u"Select * From T Where A = '[Customer code]'";
    // The prompt's text is shown in a message box first; then the taps type a, b, 1 and OK, and
    // the answer is also kept in job_.answers.
    ASSERT_EQ(job_.ExpandSql(sql), 1);
    EXPECT_EQ(sql.ToUtf8(), "Select * From T Where A = 'ab1'");
    EXPECT_EQ(boxes_, std::vector<std::string>{"Customer code"});
    ASSERT_EQ(job_.answers.size(), 1u);
    EXPECT_EQ(job_.answers[0].ToUtf8(), "ab1");
}

TEST_F(TemplatePromptDialogsTest, DateAndTimeComeFromTheirDialogs) {
    // The fake clock stands at 2023-11-14 22:13:20 UTC.
    steps_.Then([] { TapItem(DateTimeDlg::Running(), DateTimeDlg::kOkKey); });
    // The second dialog belongs to the time prompt and must show no calendar.
    steps_.Then([] {
        DateTimeDlg* dialog = DateTimeDlg::Running();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetDlgItem(DateTimeDlg::kCalendar), nullptr) << "a time prompt shows no calendar";
        TapItem(dialog, DateTimeDlg::kOkKey);
    });
    Text sql = u"Select * From T Where D = '[<DP>Delivery date]' And H > '[<TP>]'";
    ASSERT_EQ(job_.ExpandSql(sql), 1);
    // Untouched dialogs answer with the clock: 2023-11-14 22:13:20 becomes 20231114 and 221320.
    EXPECT_EQ(sql.ToUtf8(), "Select * From T Where D = '20231114' And H > '221320'");
    EXPECT_EQ(boxes_, std::vector<std::string>{"Delivery date"}) << "a bare time prompt shows no message";
}

TEST_F(TemplatePromptDialogsTest, CancelledDialogsCancelThePrompt) {
    struct Case {
        const char* name;
        const char16_t* sql;
        std::function<void()> cancel;
    };
    const Case cases[] = {
        {"keyboard", u"Select '[Name]'", [] { TapItem(SoftKeyboardDlg::Running(), SoftKeyboardDlg::kCancelKey); }},
        {"date", u"Select '[<DP>]'", [] { TapItem(DateTimeDlg::Running(), DateTimeDlg::kCancelKey); }},
    };
    for (const Case& c : cases) {
        steps_.Then(c.cancel);
        Text sql = c.sql;
        // Cancelling either dialog makes ExpandSql return 0 and record no answer.
        EXPECT_EQ(job_.ExpandSql(sql), 0) << c.name;
        EXPECT_TRUE(job_.answers.empty()) << c.name;
    }
}

}  // namespace
}  // namespace wc
