// The task and contact actions on the item store of a temporary device
// root: create, query, read, write and delete, the filters the queries
// build, the cut of long contact texts, and dates and flags both ways.
#include "actions/action_families.h"
#include "database_action_fixture.h"
#include "interpreter/actions.h"
#include "foundation/numbers.h"
#include "platform/device_fs.h"
#include "platform/locale.h"

namespace wc {
namespace {

// A property or condition list: items joined by U+0004, parts by U+0005.
Text List(std::initializer_list<std::initializer_list<Text>> items) {
    Text list;
    for (const auto& item : items) {
        if (!list.IsEmpty()) list += u'\x0004';
        list += test::JoinWith(u'\x0005', item);
    }
    return list;
}

class OutlookActionsTest : public test::DatabaseActionTest {
protected:
    void SetUp() override {
        test::DatabaseActionTest::SetUp();
        RegisterOutlookActions();
        SetShortDateFormat(u"dd/MM/yyyy");
    }
    void TearDown() override { SetShortDateFormat(Text()); }
    Text Create(int number, const Text& properties) {
        RunAction(number, {u"OID", properties});
        ExpectSuccess();
        return stored_[u"OID"].value;
    }
    // Action 436 or 311: the OID list and the count.
    std::pair<Text, Text> Query(int number, int mode, const Text& filter, const Text& conditions,
                                const Text& separator = u";") {
        stored_.erase(u"LIST");
        stored_.erase(u"COUNT");
        RunAction(number, {IntToText(mode), filter, conditions, u"", u"0", u"LIST", u"COUNT", separator});
        return {stored_[u"LIST"].value, stored_[u"COUNT"].value};
    }
};

TEST_F(OutlookActionsTest, TasksAreCreatedFoundReadChangedAndDeleted) {
    Text call2 = Create(440, List({{u"Subject", u"Call"}, {u"Importance", u"2"}, {u"ReminderSet", u"true"},
                                   {u"DueDate", u"20240105"}}));
    Text call1 = Create(440, List({{u"Subject", u"Call"}, {u"Importance", u"1"}}));
    Text empty = Create(440, Text());
    EXPECT_EQ(stored_[u"OID"].text, false);

    // The conditions as the action joins them, and the same filter written
    // out by the project.
    auto joined = Query(436, 2, u"", List({{u"Subject", u" = ", u"Call"}, {u"Importance", u" = ", u"2"}}));
    EXPECT_EQ(joined, (std::pair<Text, Text>{call2, u"1"}));
    ExpectSuccess();
    EXPECT_EQ(Query(436, 1, u"[Subject] = \"Call\" And [Importance] = 2", u""), joined);
    EXPECT_EQ(Query(436, 3, u"", List({{u"Subject", u" = ", u"Call"}, {u"Importance", u" = ", u"2"}})).second,
              u"2");
    // An empty name or operator leaves the condition out; none left is no filter.
    EXPECT_EQ(Query(436, 2, u"", List({{u"", u" = ", u"x"}, {u"Subject", u"", u"x"}}), u"<13><10>").first,
              call2 + u"\r\n" + call1 + u"\r\n" + empty);
    EXPECT_EQ(Query(436, 1, u"", u"", u"").first, call2 + u"\r" + call1 + u"\r" + empty);
    EXPECT_EQ(Query(436, 2, u"", List({{u"DueDate", u" = ", u"20240105"}})).first, call2);
    // A value cannot end its quotes early and add a condition of its own.
    EXPECT_EQ(Query(436, 2, u"", List({{u"Subject", u" = ", u"x\" Or [Subject] <> \""}})),
              (std::pair<Text, Text>{u"", u"0"}));
    ExpectSuccess();
    Query(436, 1, u"[Subject] = ", u"");
    ExpectError(-1603, "1.990");
    EXPECT_EQ(error_.message, u"Error executing filter!");

    RunAction(437, {call2, List({{u"Subject", u"S"}, {u"ReminderSet", u"R"}, {u"DueDate", u"D"}, {u"Complete", u""}})});
    ExpectSuccess();
    EXPECT_EQ(stored_[u"S"], (test::Stored{u"Call", true}));
    EXPECT_EQ(stored_[u"R"], (test::Stored{u"1", true}));
    EXPECT_EQ(stored_[u"D"], (test::Stored{u"20240105", true}));

    RunAction(438, {call2, List({{u"Subject", u"Called"}, {u"ReminderTime", u"20240105093000"},
                                 {u"ReminderSet", u"0"}})});
    ExpectSuccess();
    RunAction(437, {call2, List({{u"subject", u"S"}, {u"REMINDERTIME", u"T"}, {u"ReminderSet", u"R"}})});
    EXPECT_EQ(stored_[u"S"].value, u"Called");
    EXPECT_EQ(stored_[u"T"].value, u"20240105093000");
    EXPECT_EQ(stored_[u"R"].value, u"0");
    // A reminder time condition takes the hour and minute the value has, the
    // minute "00" when it gives only the hour.
    EXPECT_EQ(Query(436, 2, u"", List({{u"ReminderTime", u" > ", u"2024010509"}})).first, call2);
    ExpectSuccess();
    EXPECT_EQ(Query(436, 2, u"", List({{u"ReminderTime", u" = ", u"202401050930"}})).first, call2);
    // A failed write saves nothing of the list.
    RunAction(438, {call2, List({{u"Subject", u"Lost"}, {u"IsRecurring", u"1"}})});
    ExpectError(-1612, "1.1004");
    EXPECT_EQ(error_.message, u"Failed to set property \"IsRecurring\"!");
    RunAction(437, {call2, List({{u"Subject", u"S"}})});
    EXPECT_EQ(stored_[u"S"].value, u"Called");

    RunAction(439, {call2});
    ExpectSuccess();
    struct Case {
        int number;
        const char* id;
    };
    for (const Case& c : {Case{437, "1.997"}, Case{438, "1.1003"}, Case{439, "1.1010"}}) {
        RunAction(c.number, {call2, List({{u"Subject", u"S"}})});
        ExpectError(-1603, c.id);
        EXPECT_EQ(error_.message, u"Failed to retrieve task or task not found!");
    }
}

TEST_F(OutlookActionsTest, ACreateThatFailsSavesNothing) {
    RunAction(440, {u"OID", List({{u"Subject", u"x"}, {u"DateCompleted", u"20240101"}})});
    ExpectError(-1613, "1.1017");
    EXPECT_EQ(error_.message, u"Failed to set property \"DateCompleted\"!");
    RunAction(315, {u"OID", List({{u"FirstName", u"Ann"}, {u"Importance", u"2"}})});
    ExpectError(-1609, "1.1017");
    EXPECT_EQ(Query(436, 1, u"", u"").second, u"0");
    EXPECT_EQ(Query(311, 1, u"", u"").second, u"0");
    EXPECT_TRUE(stored_.count(u"OID") == 0);
}

TEST_F(OutlookActionsTest, ContactsKeepTheirFirst1023Characters) {
    Text longName(static_cast<std::size_t>(2000), u'n');
    Text longBody(static_cast<std::size_t>(2000), u'b');
    Text ann = Create(315, List({{u"FirstName", longName}, {u"LastName", u"Smith"}, {u"CompanyName", u"Acme"},
                                 {u"Body", longBody}, {u"MobileTelephoneNumber", u"555"}}));
    Text bob = Create(315, List({{u"LastName", u"Smith"}, {u"CompanyName", u"Other"}}));

    RunAction(312, {ann, List({{u"FirstName", u"F"}, {u"Body", u"B"}})});
    ExpectSuccess();
    EXPECT_EQ(stored_[u"F"].value, longName.Left(1023));
    EXPECT_EQ(stored_[u"B"].value, longBody);

    RunAction(313, {bob, List({{u"JobTitle", Text(static_cast<std::size_t>(1500), u'j')}})});
    ExpectSuccess();
    RunAction(312, {bob, List({{u"JobTitle", u"J"}})});
    EXPECT_EQ(stored_[u"J"].value.GetLength(), 1023);
    RunAction(312, {bob, List({{u"Birthday", u"J"}})});
    ExpectError(-1603, "1.998");
    EXPECT_EQ(error_.message, u"Failed to retrieve property \"Birthday\"!");

    EXPECT_EQ(Query(311, 2, u"", List({{u"LastName", u" = ", u"Smith"}, {u"CompanyName", u" = ", u"Acme"}})),
              (std::pair<Text, Text>{ann, u"1"}));
    // Digits are a text on a contact: quoted, and still found.
    EXPECT_EQ(Query(311, 2, u"", List({{u"MobileTelephoneNumber", u" = ", u"555"}})).first, ann);
    EXPECT_EQ(Query(311, 3, u"", List({{u"CompanyName", u" = ", u"Acme"}, {u"CompanyName", u" = ", u"Other"}})).first,
              ann + u";" + bob);

    RunAction(314, {ann});
    ExpectSuccess();
    RunAction(314, {ann});
    ExpectError(-1603, "1.1010");
    EXPECT_EQ(error_.message, u"Failed to retrieve contact or contact not found!");
    // A contact's OID names no task.
    RunAction(437, {bob, List({{u"Subject", u"S"}})});
    ExpectError(-1603, "1.997");
}

TEST_F(OutlookActionsTest, AStoreThatCannotOpenFailsTheSession) {
    // A folder where the store's file belongs.
    std::filesystem::create_directories(ToHostPath(u"\\wclient-pim.db"));
    RunAction(440, {u"OID", u""});
    ExpectError(-1601, "1.1014");
    EXPECT_EQ(error_.message, u"Failed to get the Pocket Outlook application object!");
    Query(311, 1, u"", u"");
    ExpectError(-1601, "1.988");
}

}  // namespace
}  // namespace wc
