/*
 * Checks how the terminal identifier is built from a device-identity service. A fake service is
 * installed for each fixture test and removed after it; it hands back a chosen device-id record
 * and a chosen unique id, and keeps the application data it was asked with. GetDeviceIdentifier
 * picks its form from the version text, reading either the record's preset and platform ids or the
 * unique id. It ends every identifier with a dash and the CRC-32 text of its body. A last test
 * runs the host's own identity service directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/digests.h"
#include "foundation/terminal_identifier.h"
#include "platform/device_identity.h"

namespace wc {
namespace {

// Both queries return whatever the test stored in record and unique, with nullopt standing for a
// failed query. UniqueId also keeps the application data it was passed.
class FakeIdentity final : public DeviceIdentityService {
public:
    std::optional<std::vector<std::uint8_t>> QueryDeviceId() override {
        ++queries;
        return record;
    }
    std::optional<std::vector<std::uint8_t>> UniqueId(
        const std::vector<std::uint8_t>& applicationData) override {
        lastApplicationData = applicationData;
        return unique;
    }

    std::optional<std::vector<std::uint8_t>> record;
    std::optional<std::vector<std::uint8_t>> unique;
    std::vector<std::uint8_t> lastApplicationData;
    int queries = 0;
};

// A device-id record with preset id AB CD and platform id 01 02 0A.
std::vector<std::uint8_t> SampleRecord() {
    return {25, 0, 0, 0, 20, 0, 0, 0, 2, 0, 0, 0, 22, 0, 0, 0, 3, 0, 0, 0,
            0xAB, 0xCD, 0x01, 0x02, 0x0A};
}

class DeviceIdentity : public ::testing::Test {
protected:
    // Installs the fake for the length of the test; TearDown removes it before fake_ is destroyed.
    void SetUp() override { SetDeviceIdentityService(&fake_); }
    void TearDown() override { SetDeviceIdentityService(nullptr); }
    FakeIdentity fake_;
};

TEST_F(DeviceIdentity, TheVersionSelectsTheForm) {
    fake_.record = SampleRecord();
    std::vector<std::uint8_t> twenty;
    for (std::uint8_t i = 0; i < 20; ++i) twenty.push_back(i);
    fake_.unique = twenty;

    // The 20 bytes 0 to 19 as 40 uppercase hex digits, two per byte.
    const Text u = u"000102030405060708090A0B0C0D0E0F10111213";
    EXPECT_EQ(DeviceUniqueId(), u);
    struct Case {
        const char16_t* version;
        Text body;
    } cases[] = {
        {u"2.4.1", Text(u"ABCD-01020A")},
        {u"3.0", u"01-" + u},
        {u"3.0.0", u"01-" + u},
        {u"", u"01-" + u},
    };
    // Version "2.4.1" reads the record's preset and platform ids. "3.0", "3.0.0" and even an empty
    // version take the 01 form built from the unique id. In every case the body is followed by a
    // dash and Crc32OfText of that body.
    for (const Case& c : cases) {
        std::optional<Text> id = GetDeviceIdentifier(c.version);
        ASSERT_TRUE(id.has_value()) << Text(c.version).ToUtf8();
        EXPECT_EQ(*id, c.body + u"-" + Crc32OfText(c.body)) << Text(c.version).ToUtf8();
    }
    // The application data is the fixed 64-character text.
    EXPECT_EQ(fake_.lastApplicationData.size(), 64u);
}

TEST_F(DeviceIdentity, WithoutAUniqueIdThePlatformIdIsUsed) {
    fake_.record = SampleRecord();
    fake_.unique = std::nullopt;
    // With no unique id, DeviceUniqueId gives empty text and GetDeviceIdentifier falls back to the
    // 02 form built from the record's platform id.
    EXPECT_EQ(DeviceUniqueId(), Text(u""));
    EXPECT_EQ(GetDeviceIdentifier(u"3.0.0"), Text(u"02-01020A-") + Crc32OfText(u"02-01020A"));
}

TEST_F(DeviceIdentity, AFailedQueryGivesNoIdentifier) {
    fake_.record = std::nullopt;
    fake_.unique = std::nullopt;
    // Both forms need at least one query to succeed; with neither, the result holds no value.
    EXPECT_FALSE(GetDeviceIdentifier(u"3.0.0").has_value());
    EXPECT_FALSE(GetDeviceIdentifier(u"2.4").has_value());
    // A record too short to hold its header is a failed query as well.
    fake_.record = std::vector<std::uint8_t>{1, 2, 3};
    EXPECT_FALSE(GetDeviceIdentifier(u"2.4").has_value());
    // The unique id alone is enough for the other versions.
    fake_.unique = std::vector<std::uint8_t>{0xFE};
    EXPECT_EQ(GetDeviceIdentifier(u"3.0.0"), Text(u"01-FE-") + Crc32OfText(u"01-FE"));
}

TEST_F(DeviceIdentity, IdentificationTextFramesTheIdentifier) {
    EXPECT_EQ(IdentificationText(u"01-AB-1F"), Text(u"\u0006" u"00801-AB-1FV4.0.0 2019-02-05"));
}

TEST(HostDeviceIdentity, StableAcrossCalls) {
    HostDeviceIdentity host;
    auto first = host.UniqueId({1, 2, 3});
    // A machine without a machine id gives no unique id, and the test is skipped rather than
    // failed.
    if (!first) GTEST_SKIP() << "this machine has no machine id";
    EXPECT_EQ(first->size(), 20u);
    EXPECT_EQ(host.UniqueId({1, 2, 3}), first);
    EXPECT_NE(host.UniqueId({1, 2, 4}), first);  // another application sees another id
    auto record = host.QueryDeviceId();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->size(), 44u);
}

}  // namespace
}  // namespace wc
