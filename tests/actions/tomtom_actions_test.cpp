// The TomTom actions over a fake interface library in the program folder:
// loading and its failures, result codes, the coordinate conversions both
// ways, and the 8-bit texts handed to the library.
#include <optional>
#include <string>

#include "actions/action_families.h"
#include "database_action_fixture.h"
#include "interpreter/actions.h"
#include "support/fake_vendor_control.h"

namespace wc {
namespace {

using Calls = std::vector<std::string>;

// Coordinates pass unscaled with GpsUnit at 1.0 unless a test sets another scale.
class TomTomActionsTest : public test::DatabaseActionTest {
protected:
    void SetUp() override {
        test::DatabaseActionTest::SetUp();
        RegisterTomTomActions();
        state_.GpsUnit = 1.0;
    }
    // The fake library is loaded only on the first call here. A test that never calls Fake runs
    // with no library in the program folder.
    test::FakeVendorLibrary& Fake() {
        if (!fake_) {
            fake_.emplace(FAKE_TOMTOM);
            EXPECT_TRUE(fake_->Loaded());
        }
        return *fake_;
    }

    std::optional<test::FakeVendorLibrary> fake_;
};

// With no fake loaded, the first action fails with -1 and 1.550 and stores nothing. Once the fake
// exists, the very same action succeeds, so a failed load is not remembered.
TEST_F(TomTomActionsTest, AMissingLibraryIsTriedAgainByTheNextAction) {
    RunAction(172, {u"RUNNING"});
    ExpectError(-1, "1.550");
    EXPECT_EQ(error_.message, u"Error loading TomTomInterface.dll!");
    EXPECT_TRUE(stored_.empty());

    Fake().SetResult("TomTomIsRunning", 1);
    RunAction(172, {u"RUNNING"});
    ExpectSuccess();
    EXPECT_EQ(stored_[u"RUNNING"], (test::Stored{u"1", false}));
}

TEST_F(TomTomActionsTest, InitializeAndForegroundReportTheLibrarysCode) {
    Fake().SetResult("TomTomInitialize", 5);
    RunAction(171, {});
    ExpectError(-1, "1.549");
    // The library's return code follows the message after a CR LF.
    EXPECT_EQ(error_.message, u"Error initializing TomTom!\r\nReturned Code: 5");
    Fake().SetResult("TomTomInitialize", 0);
    RunAction(171, {});
    ExpectSuccess();
    Fake().SetResult("TomTomPutOnForeground", -3);
    RunAction(121, {});
    ExpectError(-1, "1.551");
    EXPECT_EQ(error_.message, u"Error putting TomTom on foreground!\r\nReturned Code: -3");
}

// The value passed is value × 100000 / GpsUnit, cut toward zero. At scale 1, 0.00123 gives 123. At
// scale 100, 0.123 gives 123. At scale 1, -0.0012399 gives -123.99, which becomes -123. At scale
// 100000, 4811730 passes unchanged.
TEST_F(TomTomActionsTest, CoordinatesIntoTomTomAreCutTowardZero) {
    struct Case {
        double scale;
        const char16_t* value;
        const char* passed;
    };
    const Case cases[] = {
        {1, u"0.00123", "123"}, {100, u"0.123", "123"}, {1, u"-0.0012399", "-123"}, {100000, u"4811730", "4811730"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passed);
        state_.GpsUnit = c.scale;
        // Reset clears the recorded calls, so each case checks only its own call.
        Fake().Reset();
        RunAction(120, {u"1", c.value, u"0", u"Home"});
        ExpectSuccess();
        EXPECT_EQ(Fake().Calls(),
                  (Calls{"TomTomNavigateToCoordinates 0 \"" + std::string(c.passed) + "\" \"0\" \"Home\""}));
    }
}

TEST_F(TomTomActionsTest, CoordinatesOutOfTomTomInTheProjectsUnit) {
    struct Case {
        double scale;
        const char16_t* choice;
        const char16_t* first;
        const char16_t* second;
        int flag;
    };
    const Case cases[] = {
        {1, u"1", u"0.00123", u"-0.0456", 1},
        {100, u"1.0", u"0.123", u"-4.56", 0},   // the choice is not exactly "1"
    };
    for (const Case& c : cases) {
        state_.GpsUnit = c.scale;
        Fake().Reset();
        Fake().SetLabel(u"123|-4560", 0);
        formBroughtForward_ = 0;
        RunAction(119, {u"C1", u"C2", c.choice});
        ExpectSuccess();
        EXPECT_EQ(stored_[u"C1"], (test::Stored{c.first, true}));
        EXPECT_EQ(stored_[u"C2"], (test::Stored{c.second, true}));
        // Reading coordinates brings the form forward exactly once.
        EXPECT_EQ(formBroughtForward_, 1);
        // The library is called with flag 1 only when the choice is exactly "1". Both strings it
        // handed out are then given back, in order.
        EXPECT_EQ(Fake().Calls(), (Calls{"TomTomGetCoordinates 0 " + std::to_string(c.flag),
                                         "TomTomFreeCharPBuffer 0 \"123\"", "TomTomFreeCharPBuffer 0 \"-4560\""}));
    }
}

// A code other than 0 is a failure: the targets keep their values, and the
// strings the library handed out still go back to it.
TEST_F(TomTomActionsTest, AnyCodeButZeroFailsAndStoresNothing) {
    struct Case {
        int code;
        const char16_t* message;
    };
    const Case cases[] = {
        {-1, u"Error initializing TomTom!"},
        {-3, u"Error executing comand on TomTom!"},
        {7, u"Error executing comand on TomTom!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        stored_.clear();
        Fake().Reset();
        Fake().SetLabel(u"1|2", 0);
        Fake().SetResult("TomTomGetCoordinates", c.code);
        RunAction(119, {u"C1", u"C2", u"0"});
        // Every nonzero code gives error id 1.440. Code -1 gets the initializing message and the
        // other codes get the general one.
        ExpectError(-1, "1.440");
        EXPECT_EQ(error_.message, Text(c.message));
        EXPECT_TRUE(stored_.empty());
        // Even on failure the two label strings are given back, making three calls.
        EXPECT_EQ(Fake().Calls().size(), 3u);   // the call and two strings given back

        // Location info fails the same way, with its own id 1.552, and also stores nothing.
        Fake().SetResult("TomTomGetLocationInfo", c.code);
        RunAction(122, {u"1", u"2", u"A", u"B", u"C", u"D"});
        ExpectError(-1, "1.552");
        EXPECT_TRUE(stored_.empty());
    }
}

// At scale 100000 the coordinates pass as typed. The label is split on '|' into the four targets A
// to D, in order.
TEST_F(TomTomActionsTest, LocationInfoFillsFourTargets) {
    state_.GpsUnit = 100000;
    Fake().SetLabel(u"Main Street|Lisbon|1000|PT", 0);
    RunAction(122, {u"3871000", u"-914000", u"A", u"B", u"C", u"D"});
    ExpectSuccess();
    EXPECT_EQ(Fake().Calls()[0], "TomTomGetLocationInfo 0 \"3871000\" \"-914000\"");
    EXPECT_EQ(stored_[u"A"], (test::Stored{u"Main Street", true}));
    EXPECT_EQ(stored_[u"D"], (test::Stored{u"PT", true}));
}

// The expected first call shows each text narrowed to one byte per character before it reaches the
// library.
TEST_F(TomTomActionsTest, AddressesAndPostalCodesGoAsEightBitTexts) {
    Fake();
    RunAction(123, {u"2", u"\u0141\u00e9", u"b", u"c", u"d"});
    ExpectSuccess();
    RunAction(120, {u"3", u"1000-001", u"Lisboa", u"PT"});
    ExpectSuccess();
    // A failing postal-code display still records its call and reports 1.442.
    Fake().SetResult("TomTomShowPostalCodeOnMap", -4);
    RunAction(123, {u"3", u"1", u"2", u"3"});
    ExpectError(-1, "1.442");
    EXPECT_EQ(Fake().Calls(), (Calls{"TomTomShowAddressOnMap 0 \"A\xe9\" \"b\" \"c\" \"d\"",
                                     "TomTomNavigateToPostalCode 0 \"1000-001\" \"Lisboa\" \"PT\"",
                                     "TomTomShowPostalCodeOnMap 0 \"1\" \"2\" \"3\""}));
}

// This library lacks one entry point. The choice that needs it fails with 1.442 and makes no call,
// while choice 1 still works: at GpsUnit 1.0, the values 1 and 2 pass as 100000 and 200000.
TEST_F(TomTomActionsTest, AMissingEntryPointIsNamedAndNothingIsCalled) {
    test::FakeVendorLibrary lacking(FAKE_TOMTOM_NO_MAP);
    ASSERT_TRUE(lacking.Loaded());
    RunAction(123, {u"2", u"a", u"b", u"c", u"d"});
    ExpectError(-1, "1.442");
    EXPECT_EQ(error_.message, u"Error loading TomTomInterface functions!");
    RunAction(123, {u"1", u"1", u"2"});
    ExpectSuccess();
    EXPECT_EQ(lacking.Calls(), (Calls{"TomTomShowCoordinatesOnMap 0 \"100000\" \"200000\""}));
}

}  // namespace
}  // namespace wc
