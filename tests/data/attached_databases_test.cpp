// Attaching and detaching databases on the data connection: the list of
// attached names, keyed files, the QVX administrator check, and actions 300
// and 301 in their direct and profile forms.
#include "data/attached_databases.h"

#include "data/qvx_database.h"
#include "project_fixture.h"

namespace wc {
namespace {

constexpr char16_t kStart = u'\x0002';
constexpr char16_t kEnd = u'\x0003';

Text Item(const Text& name) { return Text(kStart) + name + Text(kEnd); }

class AttachedDatabasesTest : public test::ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        MakeDatabase(u"\\Sales.db", u"", u"ORDERS", u"order 1");
        MakeDatabase(u"\\Stock.db", u"", u"ITEMS", u"item 1");
        MakeDatabase(u"\\Price.db", u"", u"PRICES", u"price 1");
    }

    // A QVX database enciphered with the QVX key, administrator password "Adm1n".
    void MakeQvxDatabase(const Text& file) {
        DatabaseConnection qvx;
        ASSERT_TRUE(qvx.Open(file, QvxDatabaseKey(), 1000, false));
        Run(qvx, u"Create Table MSTER(TERPAR Text, TERVAL Text, TERST3 Text)");
        Run(qvx, u"Insert Into MSTER Values('PWA', 'Adm1n', 'S')");
    }

    std::string Read(const Text& sql) { return Value(*state_.DataConnection, sql); }
};

TEST(AttachedDatabaseList, NamesAreFoundAsWholeItems) {
    test::TestDataState state;
    EXPECT_FALSE(state.IsInList(u"DB"));
    state.AttachedDatabaseList = Item(u"DB2") + Item(u"DB");
    EXPECT_TRUE(state.IsInList(u"DB"));
    EXPECT_TRUE(state.IsInList(u"DB2"));
    EXPECT_FALSE(state.IsInList(u"B"));
    EXPECT_FALSE(state.IsInList(u"db"));
}

TEST_F(AttachedDatabasesTest, AttachAddsTheNameAndDetachRemovesIt) {
    EXPECT_EQ(AttachDatabase(state_, u"Sales", u"\\Sales.db", u""), u"");
    EXPECT_EQ(state_.AttachedDatabaseList, Item(u"Sales"));
    EXPECT_TRUE(state_.IsInList(u"Sales"));
    EXPECT_EQ(Read(u"Select VAL From Sales.ORDERS"), "order 1");

    EXPECT_EQ(AttachDatabase(state_, u"Sales", u"\\Stock.db", u""), u"A DataBase named \"Sales\" is already connected!");
    // Another letter case passes the list, and SQLite refuses the name.
    Text error = AttachDatabase(state_, u"sales", u"\\Stock.db", u"");
    EXPECT_TRUE(error.StartsWith(u"Error attaching database \"sales\" with file \"\\Stock.db\"!\r\n")) << error.ToUtf8();
    EXPECT_EQ(state_.AttachedDatabaseList, Item(u"Sales"));

    EXPECT_EQ(DetachDatabase(state_, u"Sales"), u"");
    EXPECT_EQ(state_.AttachedDatabaseList, u"");
    EXPECT_EQ(DetachDatabase(state_, u"Sales"), u"A DataBase named \"Sales\" is not connected!");
}

TEST_F(AttachedDatabasesTest, RefusedInputRunsNoStatement) {
    struct Case {
        const char16_t* name;
        const char16_t* file;
        const char* error;
    };
    const Case cases[] = {
        {u"", u"\\Sales.db", "No database name specified!"},
        {u"Sales", u"", "No file name specified for database \"Sales\"!"},
        {u"Sales; Drop", u"\\Sales.db", "Error attaching database \"Sales; Drop\" with file \"\\Sales.db\"!\r\n"
                                        "Invalid database name \"Sales; Drop\"!"},
        {u"A\x0003\x0002" u"B", u"\\Sales.db", nullptr},
    };
    for (const Case& c : cases) {
        Text error = AttachDatabase(state_, c.name, c.file, u"");
        if (c.error) {
            EXPECT_EQ(error.ToUtf8(), c.error);
        }
        EXPECT_FALSE(error.IsEmpty());
    }
    EXPECT_EQ(state_.AttachedDatabaseList, u"");
    EXPECT_EQ(DetachDatabase(state_, u""), u"No database name specified!");
}

TEST_F(AttachedDatabasesTest, FileNamesWithQuotesAttach) {
    MakeDatabase(u"\\My \"best\" 'data'.db", u"", u"T", u"quoted");
    EXPECT_EQ(AttachDatabase(state_, u"Q", u"\\My \"best\" 'data'.db", u""), u"");
    EXPECT_EQ(Read(u"Select VAL From Q.T"), "quoted");
}

TEST_F(AttachedDatabasesTest, KeyedFilesAttachWithTheirKeyWhichNoErrorShows) {
    MakeDatabase(u"\\Secret.db", u"it's mine", u"T", u"hidden");
    Text wrong = AttachDatabase(state_, u"S", u"\\Secret.db", u"not the key");
    EXPECT_TRUE(wrong.StartsWith(u"Error attaching database \"S\"")) << wrong.ToUtf8();
    EXPECT_EQ(wrong.Find(u"not the key"), -1);
    EXPECT_EQ(AttachDatabase(state_, u"S", u"\\Secret.db", u"it's mine"), u"");
    EXPECT_EQ(Read(u"Select VAL From S.T"), "hidden");
    // The key stays with that attachment only: a plain file still attaches plain.
    EXPECT_EQ(AttachDatabase(state_, u"P", u"\\Sales.db", u""), u"");
    EXPECT_EQ(Read(u"Select VAL From P.ORDERS"), "order 1");
}

TEST_F(AttachedDatabasesTest, QvxKeyFormChecksTheAdministratorAndAttachesWithTheQvxKey) {
    MakeQvxDatabase(u"\\Qvx.db");
    struct Case {
        const char16_t* key;
        bool attaches;
    };
    for (const Case& c : {Case{u"QVX:", false}, Case{u"QVX:adm1n", false}, Case{u"QVX:Adm1n", true}}) {
        Text error = AttachDatabase(state_, u"QVX", u"\\Qvx.db", c.key);
        if (c.attaches) {
            EXPECT_EQ(error, u"") << error.ToUtf8();
        } else {
            EXPECT_EQ(error, u"Error connecting to QVX database! Invalid administrator password!");
        }
    }
    EXPECT_EQ(Read(u"Select TERVAL From QVX.MSTER Where TERPAR = 'PWA'"), "Adm1n");
    // "QVX:" further on is an ordinary key.
    EXPECT_FALSE(AttachDatabase(state_, u"Q2", u"\\Qvx.db", u"x QVX:Adm1n").IsEmpty());
}

TEST_F(AttachedDatabasesTest, DetachAllStopsAtTheFirstFailureAndKeepsTheRest) {
    EXPECT_EQ(DetachAllDatabases(state_), u"");
    ASSERT_EQ(AttachDatabase(state_, u"Sales", u"\\Sales.db", u""), u"");
    ASSERT_EQ(AttachDatabase(state_, u"Stock", u"\\Stock.db", u""), u"");
    ASSERT_EQ(AttachDatabase(state_, u"Price", u"\\Price.db", u""), u"");
    // Detached by another route: the list still names it.
    Text reason;
    ASSERT_TRUE(RunDetachStatement(state_, u"Stock", &reason));

    Text error = DetachAllDatabases(state_);
    EXPECT_TRUE(error.StartsWith(u"Error detaching database \"Stock\"!\r\nno such database: Stock")) << error.ToUtf8();
    EXPECT_EQ(state_.AttachedDatabaseList, Item(u"Stock") + Item(u"Price"));
    EXPECT_TRUE(Read(u"Select VAL From Sales.ORDERS").starts_with("<error>"));
    EXPECT_EQ(Read(u"Select VAL From Price.PRICES"), "price 1");

    state_.AttachedDatabaseList = Item(u"Price");
    EXPECT_EQ(DetachAllDatabases(state_), u"");
    EXPECT_EQ(state_.AttachedDatabaseList, u"");
}

// --- Actions 300 and 301

TEST_F(AttachedDatabasesTest, DirectFormsAttachAndDetachOutsideTheList) {
    AttachDatabaseAction(ActionHost(), Call({u"", u"Sales", u"\\Sales.db", u""}));
    ExpectSuccess();
    EXPECT_EQ(state_.AttachedDatabaseList, u"");
    EXPECT_EQ(Read(u"Select VAL From Sales.ORDERS"), "order 1");

    AttachDatabaseAction(ActionHost(), Call({u"", u"Sales", u"\\Sales.db", u""}));
    ExpectError(-101, "1.1077");
    EXPECT_TRUE(error_.message.StartsWith(u"Error connecting to SQLite Database\r\nError attaching database \"Sales\""));
    EXPECT_EQ(error_.actionId, 77);

    DetachDatabaseAction(ActionHost(), Call({u"", u"Sales"}));
    ExpectSuccess();
    DetachDatabaseAction(ActionHost(), Call({u"", u"Sales"}));
    ExpectError(-102, "1.1085");
}

TEST_F(AttachedDatabasesTest, DirectFormRefusals) {
    MakeQvxDatabase(u"\\Qvx.db");
    struct Case {
        std::initializer_list<Text> pieces;
        int code;
        const char* id;
    };
    const Case cases[] = {
        {{u"", u"", u"\\Sales.db", u""}, -6, "1.1074"},
        {{u"", u"Sales", u"", u""}, -6, "1.1075"},
        {{u"", u"Q", u"\\Qvx.db", EncipherText(u"QVX:wrong", StoredPasswordKey())}, -109, "1.1076"},
    };
    for (const Case& c : cases) {
        AttachDatabaseAction(ActionHost(), Call(c.pieces));
        ExpectError(c.code, c.id);
    }
    DetachDatabaseAction(ActionHost(), Call({u"", u""}));
    ExpectError(-6, "1.1084");

    // The key piece is stored enciphered and evaluated after deciphering.
    evaluate_.values[u"KEYEXPR"] = u"QVX:Adm1n";
    AttachDatabaseAction(ActionHost(), Call({u"", u"Q", u"\\Qvx.db", EncipherText(u"KEYEXPR", StoredPasswordKey())}));
    ExpectSuccess();
    EXPECT_EQ(Read(u"Select Count(*) From Q.MSTER"), "1");
}

TEST_F(AttachedDatabasesTest, ProfileFormsGoThroughTheList) {
    AddProfile(4, u"3", u"", u"Sales", u"\\Sales.db");
    evaluate_.values[u"VAR(1)"] = u"4";
    AttachDatabaseAction(ActionHost(), Call({u"DBPRF(VAR(1))", u"", u"", u"", u""}));
    ExpectSuccess();
    EXPECT_EQ(state_.AttachedDatabaseList, Item(u"Sales"));

    AttachDatabaseAction(ActionHost(), Call({u"DBPRF(4)"}));
    ExpectError(-101, "1.1083");
    EXPECT_EQ(error_.message, u"Error connecting to SQLite Database\r\nA DataBase named \"Sales\" is already connected!");

    DetachDatabaseAction(ActionHost(), Call({u"DBPRF(4)", u""}));
    ExpectSuccess();
    EXPECT_EQ(state_.AttachedDatabaseList, u"");

    // A database the direct form attached is not in the list.
    AttachDatabaseAction(ActionHost(), Call({u"", u"Sales", u"\\Sales.db", u""}));
    DetachDatabaseAction(ActionHost(), Call({u"DBPRF(4)", u""}));
    ExpectError(-102, "1.1090");
    EXPECT_EQ(error_.message, u"Error disconnecting from SQLite Database\r\nA DataBase named \"Sales\" is not connected!");
}

TEST_F(AttachedDatabasesTest, UnusableProfilesAreRefusedBeforeAnyAttach) {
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
        SCOPED_TRACE(Text(c.selector).ToUtf8());
        AttachDatabaseAction(ActionHost(), Call({c.selector}));
        ExpectError(c.attachCode, c.attachId);
        DetachDatabaseAction(ActionHost(), Call({c.selector}));
        ExpectError(c.detachCode, c.detachId);
    }
    // A project selector that is no name fails as a read of the profile.
    AttachDatabaseAction(ActionHost(), Call({u"DBPRF(1)", u"", u"", u"", u"PRJ(x y)"}));
    ExpectError(-401, "1.1078");
    DetachDatabaseAction(ActionHost(), Call({u"DBPRF(1)", u"", u"PRJ(x y)"}));
    ExpectError(-401, "1.1086");
    EXPECT_EQ(state_.AttachedDatabaseList, u"");
}

TEST_F(AttachedDatabasesTest, ProjectSelectorChoosesTheTablePrefix) {
    state_.MainProjectName = u"Main";
    formPrefix_ = u"FORM.";
    contextPrefix_ = u"CTX.";
    ActionCall withContext = Call({});
    ActionCall withoutContext{1, Text(), nullptr};
    EXPECT_EQ(ProjectSelectorPrefix(ActionHost(), withContext, u"PRJ(Main)"), u"");
    EXPECT_EQ(ProjectSelectorPrefix(ActionHost(), withContext, u"PRJ(Sub)"), u"Sub.");
    EXPECT_EQ(ProjectSelectorPrefix(ActionHost(), withContext, u""), u"CTX.");
    EXPECT_EQ(ProjectSelectorPrefix(ActionHost(), withoutContext, u"Sub"), u"FORM.");
}

}  // namespace
}  // namespace wc
