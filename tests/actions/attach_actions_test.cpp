// Actions 300 and 301 in their direct and profile forms, and the project
// selector of the database actions.
#include "data/qvx_database.h"
#include "database_action_fixture.h"

namespace wc {
namespace {

// Each name in the attached-database list sits between these two marks, as Item builds it, so the
// profile tests compare the whole list with Item("Sales").
constexpr char16_t kStart = u'\x0002';
constexpr char16_t kEnd = u'\x0003';

Text Item(const Text& name) { return Text(kStart) + name + Text(kEnd); }

// Every test starts with the file \Sales.db holding table ORDERS with the value order 1, which the
// attach tests read back through the alias.
class AttachActionsTest : public test::DatabaseActionTest {
protected:
    void SetUp() override {
        DatabaseActionTest::SetUp();
        MakeDatabase(u"\\Sales.db", u"", u"ORDERS", u"order 1");
    }
};

TEST_F(AttachActionsTest, DirectFormsAttachAndDetachOutsideTheList) {
    // The direct form leaves the first piece empty and gives the alias and the file as the second
    // and third pieces; AttachedDatabaseList stays empty, yet the table is readable as
    // Sales.ORDERS.
    Act(AttachDatabaseAction, Call({u"", u"Sales", u"\\Sales.db", u""}));
    ExpectSuccess();
    EXPECT_EQ(state_.AttachedDatabaseList, u"");
    EXPECT_EQ(Read(u"Select VAL From Sales.ORDERS"), "order 1");

    // Attaching the same alias a second time fails inside SQLite, so the message starts with the
    // attach error for "Sales" and the error carries action id 77.
    Act(AttachDatabaseAction, Call({u"", u"Sales", u"\\Sales.db", u""}));
    ExpectError(-101, "1.1077");
    EXPECT_TRUE(error_.message.StartsWith(u"Error connecting to SQLite Database\r\nError attaching database \"Sales\""));
    EXPECT_EQ(error_.actionId, 77);

    Act(DetachDatabaseAction, Call({u"", u"Sales"}));
    ExpectSuccess();
    // The first detach drops the alias, so the second finds nothing to detach and fails with -102.
    Act(DetachDatabaseAction, Call({u"", u"Sales"}));
    ExpectError(-102, "1.1085");
}

TEST_F(AttachActionsTest, DirectFormRefusals) {
    MakeQvxDatabase(u"\\Qvx.db");
    struct Case {
        std::initializer_list<Text> pieces;
        int code;
        const char* id;
    };
    // One case each for an empty alias, an empty file and a key that does not open the database
    // MakeQvxDatabase made, each with its own error id.
    const Case cases[] = {
        {{u"", u"", u"\\Sales.db", u""}, -6, "1.1074"},
        {{u"", u"Sales", u"", u""}, -6, "1.1075"},
        {{u"", u"Q", u"\\Qvx.db", EncipherText(u"QVX:wrong", StoredPasswordKey())}, -109, "1.1076"},
    };
    for (const Case& c : cases) {
        Act(AttachDatabaseAction, Call(c.pieces));
        ExpectError(c.code, c.id);
    }
    // The detach form needs an alias too; an empty one is refused with the same code -6 as the
    // attach refusals.
    Act(DetachDatabaseAction, Call({u"", u""}));
    ExpectError(-6, "1.1084");

    // The key piece is stored enciphered and evaluated after deciphering.
    evaluate_.values[u"KEYEXPR"] = u"QVX:Adm1n";
    Act(AttachDatabaseAction, Call({u"", u"Q", u"\\Qvx.db", EncipherText(u"KEYEXPR", StoredPasswordKey())}));
    ExpectSuccess();
    // A count of 1 from Q.MSTER shows the key that KEYEXPR evaluated to opened the database.
    EXPECT_EQ(Read(u"Select Count(*) From Q.MSTER"), "1");
}

TEST_F(AttachActionsTest, ProfileFormsGoThroughTheList) {
    // Profile 4 names the alias Sales and the file. The selector's argument is an expression:
    // VAR(1) evaluates to 4, so the call reaches profile 4 and the alias is added to the list.
    AddProfile(4, u"3", u"", u"Sales", u"\\Sales.db");
    evaluate_.values[u"VAR(1)"] = u"4";
    Act(AttachDatabaseAction, Call({u"DBPRF(VAR(1))", u"", u"", u"", u""}));
    ExpectSuccess();
    EXPECT_EQ(state_.AttachedDatabaseList, Item(u"Sales"));

    // A call that carries only the selector piece still works. Sales is already in the list, so
    // the attach is refused with id 1.1083 and the "already connected" text.
    Act(AttachDatabaseAction, Call({u"DBPRF(4)"}));
    ExpectError(-101, "1.1083");
    EXPECT_EQ(error_.message, u"Error connecting to SQLite Database\r\nA DataBase named \"Sales\" is already connected!");

    Act(DetachDatabaseAction, Call({u"DBPRF(4)", u""}));
    ExpectSuccess();
    EXPECT_EQ(state_.AttachedDatabaseList, u"");

    // A database the direct form attached is not in the list.
    Act(AttachDatabaseAction, Call({u"", u"Sales", u"\\Sales.db", u""}));
    // The profile detach goes by the list, not by the connection: Sales is attached, but the
    // direct form did not list it, so the detach reports "not connected" with 1.1090.
    Act(DetachDatabaseAction, Call({u"DBPRF(4)", u""}));
    ExpectError(-102, "1.1090");
    EXPECT_EQ(error_.message, u"Error disconnecting from SQLite Database\r\nA DataBase named \"Sales\" is not connected!");
}

TEST_F(AttachActionsTest, UnusableProfilesAreRefusedBeforeAnyAttach) {
    // Profile 1 carries a dsn, profile 2 has no alias, profile 3 has no file, and profile 9 does
    // not exist. For profile 3 the detach reaches the list check and fails as "not connected"
    // (1.1090), unlike its attach refusal.
    AddProfile(1, u"1", u"dsn", u"Remote", u"\\Sales.db");
    AddProfile(2, u"3", u"", u"", u"\\Sales.db");
    AddProfile(3, u"3", u"", u"NoFile", u"");
    struct Case {
        const char16_t* selector;
        int attachCode;
        const char* attachId;
        int detachCode;
        const char* detachId;
    };
    const Case cases[] = {
        {u"DBPRF(9)", -402, "1.1079", -402, "1.1087"},
        {u"DBPRF(1)", -110, "1.1080", -110, "1.1088"},
        {u"DBPRF(2)", -110, "1.1081", -110, "1.1089"},
        {u"DBPRF(3)", -110, "1.1082", -102, "1.1090"},
    };
    for (const Case& c : cases) {
        // Labels every failure in the loop with the selector being tried.
        SCOPED_TRACE(Text(c.selector).ToUtf8());
        Act(AttachDatabaseAction, Call({c.selector}));
        ExpectError(c.attachCode, c.attachId);
        Act(DetachDatabaseAction, Call({c.selector}));
        ExpectError(c.detachCode, c.detachId);
    }
    // A project selector that is no name fails as a read of the profile.
    Act(AttachDatabaseAction, Call({u"DBPRF(1)", u"", u"", u"", u"PRJ(x y)"}));
    ExpectError(-401, "1.1078");
    Act(DetachDatabaseAction, Call({u"DBPRF(1)", u"", u"PRJ(x y)"}));
    ExpectError(-401, "1.1086");
    // None of the refused calls touched the list.
    EXPECT_EQ(state_.AttachedDatabaseList, u"");
}

TEST_F(AttachActionsTest, ProjectSelectorChoosesTheTablePrefix) {
    // With the main project named Main, PRJ(Main) gives no prefix and PRJ(Sub) gives "Sub.". An
    // empty selector falls back to the context's prefix. A call without a context gets the form's
    // prefix even when selector text is given.
    state_.MainProjectName = u"Main";
    formPrefix_ = u"FORM.";
    contextPrefix_ = u"CTX.";
    ActionCall withContext = Call({});
    // The third member is null, so this call has no context.
    ActionCall withoutContext{1, Text(), nullptr};
    EXPECT_EQ(SelectorPrefix(withContext, u"PRJ(Main)"), u"");
    EXPECT_EQ(SelectorPrefix(withContext, u"PRJ(Sub)"), u"Sub.");
    EXPECT_EQ(SelectorPrefix(withContext, u""), u"CTX.");
    EXPECT_EQ(SelectorPrefix(withoutContext, u"Sub"), u"FORM.");
}

}  // namespace
}  // namespace wc
