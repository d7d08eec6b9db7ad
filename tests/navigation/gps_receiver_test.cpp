// The GPS receiver over a pseudo-terminal pair: a feeder thread writes an
// NMEA stream over and over on the master side while the receiver reads on
// the slave side, so the receiver's purge of waiting input never loses the
// stream for good.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "navigation/gps_receiver.h"
#include "foundation/numbers.h"
#include "platform/clock.h"
#include "support/nmea_feeder.h"
#include "support/serial_pair.h"
#include "support/server_process.h"
#include "support/temp_root.h"

namespace wc {
namespace {

using test::NmeaFeeder;
using test::NmeaSentence;


const std::string kRmc = "GPRMC,123519,A,4807.038,S,01131.000,E,022.4,084.4,230394,003.1,W";
const std::string kGga = "GPGGA,123519,4807.038,S,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
// A cycle that must be skipped ends with a sentence of its own, so that the
// text the receiver drops after it does not reach into the next cycle.
const std::string kSpacer = NmeaSentence("GPRMC,000000,V,,,,,,,,,");

class GpsReceiverTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pair_.Ready()); }
    void OpenPort() { ASSERT_EQ(receiver_.Open(3, 4800, 2, 1, 1, Text()), Text()); }

    test::TempRoot root_;
    test::SerialPair pair_{3};
    GpsReceiver receiver_;
};

TEST_F(GpsReceiverTest, ReadsThePositionOfOneCycle) {
    OpenPort();
    std::string cycle = NmeaSentence(kRmc) + NmeaSentence(kGga);
    NmeaFeeder feeder(pair_.Master(), cycle);
    FakeClock clock(1766000000000LL);  // December 2025
    SetClock(&clock);
    GpsFix fix;
    bool found = receiver_.GetPosition(fix, 30);
    SetClock(nullptr);
    ASSERT_TRUE(found) << receiver_.ErrorMessage().ToUtf8();
    EXPECT_EQ(fix.latitude, u"-48.1173");
    EXPECT_EQ(fix.longitude, u"11.5166666667");
    EXPECT_EQ(fix.speed, u"41");
    EXPECT_EQ(fix.course, u"084.4");
    EXPECT_EQ(fix.date, u"19940323");
    EXPECT_EQ(fix.time, u"123519");
    EXPECT_EQ(fix.satellites, u"08");
    EXPECT_EQ(fix.altitude, u"545.4");
    EXPECT_EQ(fix.rmcSentence.ToUtf8() + "\r\n", NmeaSentence(kRmc));
    EXPECT_EQ(fix.ggaSentence.ToUtf8() + "\r\n", NmeaSentence(kGga));
    EXPECT_EQ(fix.cycleText.ToUtf8(), cycle);
}

TEST_F(GpsReceiverTest, ScaledCoordinatesAndOtherTalkers) {
    OpenPort();
    receiver_.SetCoordinateScale(100000);
    std::string rmc = kRmc;
    rmc.replace(0, 2, "GN");
    NmeaFeeder feeder(pair_.Master(), NmeaSentence(rmc));
    GpsFix fix;
    ASSERT_TRUE(receiver_.GetPosition(fix, 30));
    EXPECT_EQ(fix.latitude, u"-4811730");
    EXPECT_EQ(fix.satellites, u"");  // no GGA sentence: still a position
}

// Each bad cycle is followed by a good one with another position: the read
// must skip the bad cycle and give the good position, never the bad one.
// The text from the "$GPRMC" that ends a cycle on is dropped with it, so a
// read takes every other cycle of the stream: the stream repeats an odd
// number of cycles (bad, a spacer with status V, good), so that whichever
// cycle the read begins on, it comes to the good one.
TEST_F(GpsReceiverTest, BadSentencesAreSkippedWithoutTouchingTheFix) {
    const std::string good = NmeaSentence("GPRMC,010203,A,1030.000,N,02000.000,W,1.0,90,010125,,");
    struct Case {
        const char* name;
        std::string bad;
    };
    const Case cases[] = {
        {"wrong checksum", "$GPRMC,111111,A,5000.000,N,00500.000,E,1.0,1,010125,,*00\r\n"},
        {"status V", NmeaSentence("GPRMC,111111,V,5000.000,N,00500.000,E,1.0,1,010125,,")},
        {"latitude without point", NmeaSentence("GPRMC,111111,A,5000,N,00500.000,E,1.0,1,010125,,")},
        {"empty longitude", NmeaSentence("GPRMC,111111,A,5000.000,N,,E,1.0,1,010125,,")},
        {"no fields", NmeaSentence("GPRMC")},
        {"no carriage return", "$GPRMC,111111,A,5000.000,N,00500.000,E,1.0,1,010125,,*7E\n"},
        {"binary noise", "$GPRMC,\x01\xff\x80,A,.,.,.,.\r\n"},
        {"short point", NmeaSentence("GPRMC,111111,A,.5,N,.5,E,x,y,z,,")},
        {"letters in the angle", NmeaSentence("GPRMC,111111,A,48x7.038,N,01131.000,E,1,1,010125,,")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPort();
        NmeaFeeder feeder(pair_.Master(), c.bad + kSpacer + good + "garbage$GP\r\n");
        GpsFix fix;
        ASSERT_TRUE(receiver_.GetPosition(fix, 30))
            << receiver_.ErrorMessage().ToUtf8() << "; last cycle: " << fix.cycleText.ToUtf8();
        EXPECT_EQ(fix.latitude, u"10.5");
        EXPECT_EQ(fix.longitude, u"-20");
        EXPECT_EQ(fix.time, u"010203");
        receiver_.Close();
    }
}

TEST_F(GpsReceiverTest, LowerCaseStatusAndChecksumDigitsAreAccepted) {
    OpenPort();
    std::string rmc = NmeaSentence("GPRMC,010203,a,1030.000,N,02000.000,W,1.0,90,010125,,");
    std::size_t star = rmc.find('*');
    for (std::size_t i = star; i < rmc.size(); ++i) rmc[i] = static_cast<char>(std::tolower(rmc[i]));
    NmeaFeeder feeder(pair_.Master(), rmc);
    GpsFix fix;
    ASSERT_TRUE(receiver_.GetPosition(fix, 30));
    EXPECT_EQ(fix.latitude, u"10.5");
}

TEST_F(GpsReceiverTest, FailuresKeepThePreviousResultsWhereTheyShould) {
    GpsFix fix;
    EXPECT_FALSE(receiver_.GetPosition(fix, 5));
    EXPECT_EQ(receiver_.ErrorCode(), -605);
    EXPECT_EQ(receiver_.ErrorId(), u"4.1");

    EXPECT_EQ(receiver_.Open(4, 4800, 2, 1, 1, Text()), u"Error opening COM port!");
    EXPECT_FALSE(receiver_.IsConnected());

    OpenPort();
    // A negative time-out fails at once, without reading.
    EXPECT_FALSE(receiver_.GetPosition(fix, -1));
    EXPECT_EQ(receiver_.ErrorCode(), -1);
    EXPECT_EQ(receiver_.ErrorId(), u"4.3");
    receiver_.Close();
    EXPECT_FALSE(receiver_.IsConnected());
}

TEST_F(GpsReceiverTest, ASilentPortTimesOut) {
    OpenPort();
    GpsFix fix;
    EXPECT_FALSE(receiver_.GetPosition(fix, 0));
    EXPECT_EQ(receiver_.ErrorMessage(), u"Error reading GPS position! Unable to determine position!");
}

// A recorded track written to a pseudo-terminal by gpsd's own feeder, the
// one gpsfake drives gpsd with: any of its cycles is a position.
TEST(GpsRecordedTrack, ReadsAPositionFromGpsdsFeeder) {
    test::TempRoot root;
    std::filesystem::path nameFile = root.path() / "pty-name";
    test::ServerProcess feeder;
    ASSERT_TRUE(feeder.Start({"/usr/bin/python3", WC_GPSFAKE_FEED, WC_SHORT_TRACK, nameFile.string()}, {},
                             (root.path() / "feeder.log").string()));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(nameFile) && feeder.Running() && std::chrono::steady_clock::now() < deadline) {
        pollfd none{-1, 0, 0};
        ::poll(&none, 0, 20);
    }
    ASSERT_TRUE(std::filesystem::exists(nameFile)) << feeder.Log();
    std::string slave;
    std::getline(std::ifstream(nameFile), slave);
    std::filesystem::create_symlink(slave, root.path() / "COM7:");

    GpsReceiver receiver;
    ASSERT_EQ(receiver.Open(7, 4800, 2, 1, 1, Text()), Text());
    GpsFix fix;
    ASSERT_TRUE(receiver.GetPosition(fix, 30)) << receiver.ErrorMessage().ToUtf8();
    receiver.Close();
    double latitude = TextToDouble(fix.latitude);
    double longitude = TextToDouble(fix.longitude);
    EXPECT_GE(latitude, 38.71);
    EXPECT_LE(latitude, 38.7102);
    EXPECT_LE(longitude, -9.1398);
    EXPECT_GE(longitude, -9.14);
    EXPECT_EQ(fix.speed, u"19");   // 10 knots
    EXPECT_EQ(fix.course, u"045.0");
    EXPECT_EQ(fix.date, u"20260315");
    EXPECT_EQ(fix.time.Left(4), u"1030");
    EXPECT_EQ(fix.satellites, u"08");
    EXPECT_EQ(fix.altitude, u"42.0");
}

TEST(GpsChecksum, ComparesTheLastTwoCharactersWithoutCase) {
    struct Case {
        const char16_t* sentence;
        bool valid;
    };
    constexpr Case kCases[] = {
        {u"$GPGGA,1*7F", false},      {u"$A*41", true},  {u"$A*41a", false}, {u"$A*x41", true},
        {u"$B*42", true},             {u"$B*4", false},  {u"", true},        {u"$AA", true},
        {u"$j*6a", true},             {u"$j*6A", true},  {u"A$", true},      {u"$A", false},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(IsNmeaChecksumValid(c.sentence), c.valid) << Text(c.sentence).ToUtf8();
    }
}

TEST(GpsAngles, ScaledDegreesFromNmeaAngles) {
    GpsReceiver receiver;
    EXPECT_EQ(receiver.ToScaledDegrees(u"4807.038"), u"48.1173");
    EXPECT_EQ(receiver.ToScaledDegrees(u"01131.000"), u"11.5166666667");
    EXPECT_EQ(receiver.ToScaledDegrees(u"4807"), u"");
    EXPECT_EQ(receiver.ToScaledDegrees(u""), u"");
    EXPECT_EQ(receiver.ToScaledDegrees(u"07.5"), u"0.125");
    EXPECT_EQ(receiver.ToScaledDegrees(u"7.5"), u"");
    EXPECT_EQ(receiver.ToScaledDegrees(u"-4807.038"), u"");
    receiver.SetCoordinateScale(100000);
    EXPECT_EQ(receiver.ToScaledDegrees(u"4807.038"), u"4811730");
}

}  // namespace
}  // namespace wc
