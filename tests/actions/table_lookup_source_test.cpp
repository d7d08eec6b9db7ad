// The table value test (LOOKUP() goes to the database that the table's
// profile names, and writes its statement in that database's form.
#include "actions/table_lookup_source.h"

#include <gtest/gtest.h>

#include "data/project_fixture.h"
#include "interpreter/functions/builtin_functions.h"
#include "shell/application_state.h"

namespace wc {
namespace {

using builtins::SetTableLookupSourceFactory;
using builtins::TableCondition;
using builtins::ValueExistsInTable;

// SetUp installs the data-source lookup after the project base is ready. TearDown sets the factory
// back to null, so later tests do not reach this fixture's state.
class TableLookupSourceTest : public test::ProjectTestOn<ApplicationState> {
protected:
    void SetUp() override {
        ProjectTestOn::SetUp();
        InstallDataSourceLookup();
    }
    void TearDown() override { SetTableLookupSourceFactory(nullptr); }

    bool Exists(const Text& table, const Text& value) {
        // The lookup asks whether column VAL of the table equals the value exactly.
        return ValueExistsInTable(state_, table, {TableCondition{u"VAL", u"=", false, value}}, Text());
    }
};

TEST_F(TableLookupSourceTest, ATableWithoutProfileIsLookedForInTheDataDatabase) {
    Run(*state_.DataConnection, u"Create Table CLIENTS(VAL Text)");
    // The doubled quote stores O'Neil. The lookup with the plain apostrophe must find it and must
    // not be cut short by it.
    Run(*state_.DataConnection, u"Insert Into CLIENTS Values('O''Neil')");
    EXPECT_TRUE(Exists(u"CLIENTS", u"O'Neil"));
    EXPECT_FALSE(Exists(u"CLIENTS", u"Smith"));
}

TEST_F(TableLookupSourceTest, ATableOfAFileProfileIsLookedForInThatFile) {
    MakeDatabase(u"\\Data\\Stock.db", u"", u"ITEMS", u"A-100");
    AddProfile(4, u"3", u"", u"STOCK", u"\\Data\\Stock.db");
    // The MFTAB row ties ITEMS to profile 4, whose file is Stock.db. The lookup has to open that
    // file, after which STOCK is in the state's list.
    Run(*state_.ProjectConnection, u"Insert Into MFTAB Values('ITEMS', 4)");
    EXPECT_TRUE(Exists(u"ITEMS", u"A-100"));
    EXPECT_FALSE(Exists(u"ITEMS", u"B-200"));
    EXPECT_TRUE(state_.IsInList(u"STOCK"));
}

}  // namespace
}  // namespace wc
