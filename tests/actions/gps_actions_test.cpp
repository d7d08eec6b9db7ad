// Actions 173 to 176: the GPS receiver's port opened on a pseudo-terminal
// pair whose master side a feeder thread writes NMEA sentences to, the
// position stored into references, and the distance and course between
// positions.
#include "actions/action_families.h"
#include "database_action_fixture.h"
#include "interpreter/actions.h"
#include "interpreter/evaluation.h"
#include "navigation/gps_receiver.h"
#include "support/nmea_feeder.h"
#include "support/serial_pair.h"

namespace wc {
namespace {

using test::NmeaFeeder;
using test::NmeaSentence;

// Each test starts with GpsUnit at 1.0, the divisor that action 176 applies to its coordinates,
// and ends by closing the receiver kept in state_.
class GpsActionsTest : public test::DatabaseActionTest {
protected:
    void SetUp() override {
        test::DatabaseActionTest::SetUp();
        RegisterGpsActions();
        state_.GpsUnit = 1.0;
    }
    void TearDown() override { GpsReceiverOf(state_).Close(); }
    // Builds a fresh ProjectForm on every call to reach the project's variable store.
    VariableStore& Variables() {
        test::ProjectForm form(state_, formPrefix_);
        return interp::ProjectStoreOf(form, &context_);
    }
    // Action 174 with every reference and a time-out of 30 s.
    void ReadPosition() {
        RunAction(174, {u"0", u"LON", u"LAT", u"ALT", u"SPEED", u"COURSE", u"VAR(1)", u"VAR(2)", u"RMC", u"30",
                        u"SATS", u"GGA", u"CYCLE", u"FOUND"});
    }
};

// The cases show the order of checks: port, then baud, then data bits, then parity, then the
// device itself. A bad port is reported even when later pieces are bad too. Ports 0 and 4 pass the
// range check but have no device, so they give -602.
TEST_F(GpsActionsTest, OpenChecksItsSettingsInOrder) {
    struct Case {
        const char* name;
        std::initializer_list<Text> pieces;
        int code;
        const char* id;
        const char16_t* message;
    };
    const Case cases[] = {
        {"port 100", {u"100", u"bad", u"bad", u"bad"}, -601, "1.553", u"Invalid COM port specified!"},
        {"port -1", {u"-1", u"6", u"2", u"1", u"1"}, -601, "1.553", u"Invalid COM port specified!"},
        {"baud 16", {u"3", u"16", u"bad", u"1", u"1"}, -601, "1.554", u"Invalid baud rate specified!"},
        {"baud 6.0", {u"3", u"6.0", u"2", u"1", u"1"}, -601, "1.554", u"Invalid baud rate specified!"},
        {"data bits 3", {u"3", u"6", u"3", u"bad", u"1"}, -601, "1.1721", u"Invalid data bits specified!"},
        {"parity 4", {u"3", u"6", u"2", u"4", u"1"}, -601, "1.555", u"Invalid parity specified!"},
        {"no device", {u"4", u"6", u"2", u"1", u"1"}, -602, "1.556", u"Error opening COM port!"},
        {"port 0", {u"0", u"6", u"2", u"1", u"1"}, -602, "1.556", u"Error opening COM port!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunAction(173, c.pieces);
        ExpectError(c.code, c.id);
        EXPECT_EQ(error_.message, Text(c.message));
        EXPECT_FALSE(GpsReceiverOf(state_).IsConnected());
    }
}

TEST_F(GpsActionsTest, ReadsAPositionOverTheOpenedPort) {
    // The pair is reached through the device name "COM3:" given at action 173 below, whatever the
    // port number says.
    test::SerialPair pair(3);
    ASSERT_TRUE(pair.Ready());
    // Read while closed: the error, and only the four texts are stored.
    ReadPosition();
    ExpectError(-605, "1.557;4.1");
    EXPECT_EQ(error_.message, Text(u"Not connected!"));
    EXPECT_EQ(stored_.count(u"CYCLE"), 1u);
    EXPECT_EQ(stored_.count(u"LAT"), 0u);
    EXPECT_EQ(stored_.count(u"FOUND"), 0u);

    // A device name replaces the name made from the port number.
    RunAction(173, {u"99", u"6", u"2", u"1", u"1", u"COM3:"});
    ExpectSuccess();
    // VAR(1) is marked numeric before the read, so the check below can show that the date keeps
    // that flag.
    Variables().Set(1, u"", true, VariableStore::kNumeric);
    std::string rmc = NmeaSentence("GPRMC,123519,A,4807.038,S,01131.000,E,022.4,084.4,230324,003.1,W");
    std::string gga = NmeaSentence("GPGGA,123519,4807.038,S,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    {
        // The feeder only lives for this read, so the later read at the time-out below finds the
        // port silent.
        NmeaFeeder feeder(pair.Master(), rmc + gga);
        ReadPosition();
    }
    ExpectSuccess();
    // 4807.038 S is 48 + 7.038/60 = 48.1173 degrees, made negative for south. 01131.000 E is 11 +
    // 31/60 = 11.5166666667. For speed, 22.4 knots × 1.852 = 41.48, stored as 41.
    EXPECT_EQ(stored_[u"LAT"], (test::Stored{u"-48.1173", false}));
    EXPECT_EQ(stored_[u"LON"], (test::Stored{u"11.5166666667", false}));
    EXPECT_EQ(stored_[u"ALT"], (test::Stored{u"545.4", true}));
    EXPECT_EQ(stored_[u"SPEED"], (test::Stored{u"41", true}));
    EXPECT_EQ(stored_[u"COURSE"], (test::Stored{u"084.4", false}));
    EXPECT_EQ(stored_[u"SATS"], (test::Stored{u"08", true}));
    EXPECT_EQ(stored_[u"FOUND"], (test::Stored{u"1", false}));
    EXPECT_EQ(stored_[u"CYCLE"].value.ToUtf8(), rmc + gga);
    // The date and the time keep their variables' type flags.
    EXPECT_EQ(Variables().Get(1), u"20240323");
    EXPECT_EQ(Variables().Flag(1), VariableStore::kNumeric);
    EXPECT_EQ(Variables().Get(2), u"123519");

    // A port that stays silent: the time-out, and the found flag kept.
    stored_.erase(u"FOUND");
    // A time-out of "-1" on a silent port gives -1 with 1.557;4.3. FOUND was erased beforehand, so
    // its absence shows the read did not write it.
    RunAction(174, {u"0", u"LON", u"LAT", u"", u"", u"", u"", u"", u"RMC", u"-1", u"", u"", u"", u"FOUND"});
    ExpectError(-1, "1.557;4.3");
    EXPECT_EQ(stored_.count(u"FOUND"), 0u);

    RunAction(175, {});
    ExpectSuccess();
    EXPECT_FALSE(GpsReceiverOf(state_).IsConnected());
}

// A difference of one degree gives 111122.1977. With GpsUnit 100000, the pieces 100000 scale back
// to one degree and give the same result. Equal points give 0 and 0, and the diagonal gives
// 315.00436 rather than exactly 315.
TEST_F(GpsActionsTest, DistanceAndCourse) {
    struct Case {
        double scale;
        std::initializer_list<Text> pieces;
        const char16_t* distance;
        const char16_t* course;
    };
    const Case cases[] = {
        {1, {u"0", u"0", u"1", u"0", u"D", u"C"}, u"111122.1977", u"270"},
        {1, {u"0", u"0", u"1", u"1", u"D", u"C"}, u"157146.52962", u"315.00436"},
        {1, {u"0", u"0", u"-1", u"1", u"D", u"C"}, nullptr, u"44.99564"},
        {100000, {u"0", u"0", u"100000", u"0", u"D", u"C"}, u"111122.1977", u"270"},
        {1, {u"5", u"0", u"5", u"0", u"D", u"C"}, u"0", u"0"},
    };
    for (const Case& c : cases) {
        state_.GpsUnit = c.scale;
        RunAction(176, c.pieces);
        // The third case checks only the course.
        if (c.distance) {
            EXPECT_EQ(stored_[u"D"], (test::Stored{c.distance, false}));
        }
        EXPECT_EQ(stored_[u"C"], (test::Stored{c.course, false}));
    }
}

}  // namespace
}  // namespace wc
