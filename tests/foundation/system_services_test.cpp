/*
 * Drives the system-service functions through their public calls and checks what they return:
 * power requests routed through a replaceable power service, a seeded random generator and its
 * ranges, error texts built from errno and the last internet response, GUID text, library loading
 * with missing names, connecting a socket with a time-out, file-time formatting and multi-string
 * packing. Several of these keep process-wide state: the installed power service, the generator's
 * sequence and the last internet response. Each test that changes that state puts it back before
 * it ends.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <vector>

#include "foundation/system_services.h"
#include "platform/power.h"
#include "platform/random.h"

namespace wc {
namespace {

// Fake power service that answers every request with success and appends one word per call to
// calls, so the test can check which service method each public function reaches and in what
// order.
class RecordingPower final : public PowerService {
public:
    bool Reboot() override {
        calls.push_back("reboot");
        return true;
    }
    int SetPowerState(PowerState state) override {
        // Any state other than Off and On is recorded as "idle"; the expected list shows that
        // SystemPowerIdle lands here.
        calls.push_back(state == PowerState::Off ? "off" : state == PowerState::On ? "on" : "idle");
        return 0;
    }
    void ResetIdleTimer() override { calls.push_back("idle-timer"); }
    std::vector<std::string> calls;
};

TEST(Power, RequestsGoThroughThePowerService) {
    RecordingPower fake;
    SetPowerService(&fake);
    EXPECT_TRUE(RebootDevice());
    EXPECT_EQ(SystemPowerOff(), 0);
    EXPECT_EQ(SystemPowerIdle(), 0);
    EXPECT_EQ(SystemPowerOn(), 0);
    ResetIdleTimer();
    // Uninstalls the fake before the checks below, so from here the functions reach the host
    // service and never the fake, which is a local that ends with this test.
    SetPowerService(nullptr);
    // One entry per call, in call order. The three power-state functions all go through
    // SetPowerState and return its 0, while RebootDevice and ResetIdleTimer reach their own
    // methods.
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"reboot", "off", "idle", "on", "idle-timer"}));

    // The host cannot do it and says so.
    EXPECT_FALSE(GetPowerService().Reboot());
    // With no service installed, the host answers a power-state change with ENOTSUP rather than 0.
    EXPECT_EQ(SystemPowerOff(), ENOTSUP);
}

TEST(Random, RangesFollowTheDeviceSequence) {
    // The device's generator, unseeded, starts 41, 18467, 6334.
    SeedRandom(1);
    // Equal bounds give the bound itself.
    EXPECT_EQ(RandomInRange(5, 5), 5);
    // A lower bound above the upper one gives the lower bound. As the next line shows, neither of
    // these cases uses up a draw.
    EXPECT_EQ(RandomInRange(9, 3), 9);
    EXPECT_EQ(RandomInRange(0, 1), 41 % 2);  // no draw was taken before
    // A small range takes one draw: 18467 % 10 is 7, so the result is 17.
    EXPECT_EQ(RandomInRange(10, 19), 10 + 18467 % 10);
    SeedRandom(1);
    // A range of 40001 values takes two draws multiplied: 41 * 18467 = 757147, and 757147 % 40001
    // = 37129.
    EXPECT_EQ(RandomInRange(0, 40000), (41 * 18467) % 40001);
    // The widest range neither traps nor leaves the range.
    for (int i = 0; i < 100; ++i) {
        // The width of the full int range does not fit in an int. The call only has to return, so
        // its value is not checked.
        int r = RandomInRange(-2147483647 - 1, 2147483647);
        (void)r;
        int s = RandomInRange(-5, 40000);
        EXPECT_GE(s, -5);
        EXPECT_LE(s, 40000);
    }
    // Reseeds so the shared generator starts its sequence afresh for whatever runs next.
    SeedRandom(1);
}

TEST(ErrorTexts, MessageAndCode) {
    errno = ENOENT;
    // A known code gives the system message, a CR LF, then the code in brackets. An unknown one,
    // such as 9999 below, gives only the bracketed code.
    EXPECT_EQ(LastErrorText(false), Text(u"No such file or directory\r\n(2)"));
    errno = 9999;
    EXPECT_EQ(LastErrorText(false), Text(u"(9999)"));
    errno = -1;
    // LastErrorText prints errno as an unsigned 32-bit value, so -1 shows as 4294967295, whereas
    // ErrorCodeText below prints the signed value.
    EXPECT_EQ(LastErrorText(false), Text(u"(4294967295)"));
    EXPECT_EQ(ErrorCodeText(-1), Text(u"(-1)"));
    EXPECT_EQ(ErrorCodeText(2), Text(u"No such file or directory\r\n(2)"));

    // The internet layer's last response follows the message when asked for.
    SetLastInternetResponse(u"");
    errno = ENOENT;
    EXPECT_EQ(LastErrorText(true), Text(u"No such file or directory\r\n(2)"));
    // With a non-empty response and the flag set, a line feed and the response go between the
    // message's CR LF and the bracketed code. An empty response adds nothing.
    SetLastInternetResponse(u"550 No such file");
    errno = ENOENT;
    EXPECT_EQ(LastErrorText(true), Text(u"No such file or directory\r\n\n550 No such file(2)"));
    errno = ENOENT;
    EXPECT_EQ(LastErrorText(false), Text(u"No such file or directory\r\n(2)"));
    // Clears the process-wide response so later tests see none.
    SetLastInternetResponse(u"");
}

TEST(Guids, FormAndUniqueness) {
    std::set<std::u16string> seen;
    for (int i = 0; i < 50; ++i) {
        Text guid = NewGuidText();
        // 36 units: 32 uppercase hex digits in groups of 8, 4, 4, 4 and 12, with dashes at
        // positions 8, 13, 18 and 23.
        ASSERT_EQ(guid.GetLength(), 36);
        for (int p = 0; p < 36; ++p) {
            if (p == 8 || p == 13 || p == 18 || p == 23) {
                EXPECT_EQ(guid[p], u'-');
            } else {
                char16_t c = guid[p];
                EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')) << guid.ToUtf8();
            }
        }
        EXPECT_EQ(guid[14], u'4');  // a random (version 4) GUID
        seen.insert(guid.str());
    }
    // Fifty distinct texts; any repeat would shrink the set's size.
    EXPECT_EQ(seen.size(), 50u);
}

// Missing names and null handles fail quietly: no library is loaded, no procedure is found, and
// unloading nothing reports 0.
TEST(Libraries, MissingLibrariesAndModules) {
    EXPECT_EQ(LoadLibraryByName(u"NoSuchVendorLibrary.dll"), nullptr);
    EXPECT_EQ(GetProcByName(nullptr, u"Open"), nullptr);
    EXPECT_EQ(UnloadLibrary(nullptr), 0);
}

// Fixture for real TCP connections on the loopback address.
class Loopback : public ::testing::Test {
protected:
    // A listening socket on 127.0.0.1 and its address.
    int Listen(sockaddr_in& address) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        // Zeroing leaves sin_port at 0, so bind takes any free port. getsockname then reads back
        // the port chosen, which the tests connect to.
        address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        listen(fd, 4);
        return fd;
    }
    static bool IsNonBlocking(int fd) { return (fcntl(fd, F_GETFL) & O_NONBLOCK) != 0; }
};

TEST_F(Loopback, ConnectsToAListener) {
    sockaddr_in address;
    int listener = Listen(address);
    // keep decides whether the socket stays non-blocking after a successful connect; both settings
    // must connect to the listener.
    for (bool keep : {false, true}) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        EXPECT_EQ(ConnectWithTimeout(fd, reinterpret_cast<sockaddr*>(&address), sizeof address,
                                     keep, 2),
                  0);
        EXPECT_EQ(IsNonBlocking(fd), keep);
        close(fd);
    }
    close(listener);
}

TEST_F(Loopback, AClosedPortFailsWithinTheTimeOut) {
    sockaddr_in address;
    int listener = Listen(address);
    close(listener);  // nothing listens on that port any more
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Nothing accepts on the freed port, so the connect is refused and ConnectWithTimeout gives
    // -1. Passing true for keep does not leave a failed socket non-blocking.
    EXPECT_EQ(ConnectWithTimeout(fd, reinterpret_cast<sockaddr*>(&address), sizeof address, true,
                                 1),
              -1);
    EXPECT_FALSE(IsNonBlocking(fd));  // given back as it came
    close(fd);
}

TEST(FileTimes, WrittenWithoutZoneShift) {
    // 15 March 2023, 08:05:09 in 100-ns steps since 1601.
    EXPECT_EQ(FileTimeToDateTimeText(133233411090000000ULL), Text(u"2023-03-15 08:05:09"));
    // 116444736000000000 is the count of 100-ns ticks from the file-time origin to the Unix epoch,
    // so it must print as the epoch's first second. The time is written as stored, with no local
    // zone applied.
    EXPECT_EQ(FileTimeToDateTimeText(116444736000000000ULL), Text(u"1970-01-01 00:00:00"));
}

TEST(MultiStrings, FieldsEachEndInZeroAndOneMoreZeroCloses) {
    struct Case {
        const char16_t* text;
        const char16_t* separator;
        std::u16string units;
    } cases[] = {
        {u"a;b", u";", std::u16string(u"a\0b\0\0", 5)},
        {u"", u";", std::u16string(u"\0\0", 2)},
        {u"a;", u";", std::u16string(u"a\0\0\0", 4)},
        {u"one||two", u"||", std::u16string(u"one\0two\0\0", 9)},
        {u"a;b", u"", std::u16string(u"\0a;b\0\0", 6)},
    };
    for (const Case& c : cases) {
        // Starts at -1 so that a call leaving count unset would fail the check below.
        int count = -1;
        std::u16string units = TextToMultiString(c.text, c.separator, count);
        EXPECT_EQ(units, c.units) << Text(c.text).ToUtf8();
        // The count covers every unit, terminators included: "a;b" gives a, 0, b, 0, 0, which is
        // 5. An empty separator does not split the text, and the result starts with an extra empty
        // field.
        EXPECT_EQ(count, static_cast<int>(c.units.size()));
    }
}

}  // namespace
}  // namespace wc
