// Attaching and detaching databases on the data connection: the list of
// attached names, keyed files and the QVX administrator check.
#include "data/attached_databases.h"

#include "data/qvx_database.h"
#include "project_fixture.h"

namespace wc {
namespace {

// Tests AttachDatabase and DetachDatabase, which keep state_.AttachedDatabaseList as a run of
// names, each wrapped between kStart and kEnd. Before each fixture test, SetUp builds three plain
// database files, so a test can attach them and read their rows through Read. Errors come back as
// text, empty on success, and the tests check that refused calls leave the list as it was. Covered
// are duplicate and invalid names, quoted file names, keyed files, the QVX key form and
// DetachAllDatabases stopping at its first failure.
constexpr char16_t kStart = u'\x0002';
constexpr char16_t kEnd = u'\x0003';

// Wraps a name the way the list stores it, so Item(u"DB2") + Item(u"DB") is a list of two entries.
Text Item(const Text& name) { return Text(kStart) + name + Text(kEnd); }

class AttachedDatabasesTest : public test::ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        MakeDatabase(u"\\Sales.db", u"", u"ORDERS", u"order 1");
        MakeDatabase(u"\\Stock.db", u"", u"ITEMS", u"item 1");
        MakeDatabase(u"\\Price.db", u"", u"PRICES", u"price 1");
    }
};

// IsInList matches whole items of the same letter case only: "B" lies inside "DB" but no item is
// exactly "B", and "db" differs from "DB" in case.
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
    // Neither refused attach changed the list, which still holds the first Sales alone.
    EXPECT_EQ(state_.AttachedDatabaseList, Item(u"Sales"));

    // Detaching empties the list, so a second detach of the same name is refused as not connected.
    EXPECT_EQ(DetachDatabase(state_, u"Sales"), u"");
    EXPECT_EQ(state_.AttachedDatabaseList, u"");
    EXPECT_EQ(DetachDatabase(state_, u"Sales"), u"A DataBase named \"Sales\" is not connected!");
}

// Every case is refused, and the list stays empty after all of them. For the name holding the
// list's end and start marks, only that some error comes back is checked.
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
    // A file name holding both double and single quotes attaches, and its rows read back.
    EXPECT_EQ(AttachDatabase(state_, u"Q", u"\\My \"best\" 'data'.db", u""), u"");
    EXPECT_EQ(Read(u"Select VAL From Q.T"), "quoted");
}

TEST_F(AttachedDatabasesTest, KeyedFilesAttachWithTheirKeyWhichNoErrorShows) {
    MakeDatabase(u"\\Secret.db", u"it's mine", u"T", u"hidden");
    Text wrong = AttachDatabase(state_, u"S", u"\\Secret.db", u"not the key");
    EXPECT_TRUE(wrong.StartsWith(u"Error attaching database \"S\"")) << wrong.ToUtf8();
    // The error for a wrong key must not contain the key that was given.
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
    // Only QVX:Adm1n attaches: an empty administrator part and one differing in letter case both
    // get the administrator password message.
    for (const Case& c : {Case{u"QVX:", false}, Case{u"QVX:adm1n", false}, Case{u"QVX:Adm1n", true}}) {
        Text error = AttachDatabase(state_, u"QVX", u"\\Qvx.db", c.key);
        if (c.attaches) {
            EXPECT_EQ(error, u"") << error.ToUtf8();
        } else {
            EXPECT_EQ(error, u"Error connecting to QVX database! Invalid administrator password!");
        }
    }
    // Through the attachment, the value stored in MSTER under PWA reads back as the administrator
    // part of the accepted key.
    EXPECT_EQ(Read(u"Select TERVAL From QVX.MSTER Where TERPAR = 'PWA'"), "Adm1n");
    // "QVX:" further on is an ordinary key.
    EXPECT_FALSE(AttachDatabase(state_, u"Q2", u"\\Qvx.db", u"x QVX:Adm1n").IsEmpty());
}

// An empty list detaches with no error. Then Stock is detached behind the list's back, so that
// DetachAllDatabases fails on it.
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
    // Sales, listed before Stock, was detached and dropped from the list. Stock and everything
    // after it stay listed, and Price is still attached.
    EXPECT_EQ(state_.AttachedDatabaseList, Item(u"Stock") + Item(u"Price"));
    EXPECT_TRUE(Read(u"Select VAL From Sales.ORDERS").starts_with("<error>"));
    EXPECT_EQ(Read(u"Select VAL From Price.PRICES"), "price 1");

    // With the list set to the still attached Price alone, detaching all succeeds and empties it.
    state_.AttachedDatabaseList = Item(u"Price");
    EXPECT_EQ(DetachAllDatabases(state_), u"");
    EXPECT_EQ(state_.AttachedDatabaseList, u"");
}

}  // namespace
}  // namespace wc
