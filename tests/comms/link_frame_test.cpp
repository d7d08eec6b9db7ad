// The frame codec of the server link: length forms, the weighted checksum
// and whole frames, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "comms/link_frame.h"

namespace wc::link {
namespace {

TEST(LinkFrameTest, LengthFieldForms) {
    struct Case {
        std::size_t length;
        std::string field;
    } cases[] = {
        {0, "0000"},
        {12, "0012"},
        {9999, "9999"},
        {10000, std::string("\x05") + "000010000"},
        {123456789, std::string("\x05") + "123456789"},
        // Only the rightmost nine digits fit.
        {1000000001, std::string("\x05") + "000000001"},
    };
    for (const Case& c : cases) EXPECT_EQ(LengthField(c.length), c.field) << c.length;
}

TEST(LinkFrameTest, ChecksumWeighsEachByteByItsPosition) {
    // Code 13, sequence 0, length 0002, payload "ab".
    std::string header = "130" "0002";
    std::int32_t expected = '1' * 11 + '3' * 12 + '0' * 13 + '0' * 14 + '0' * 15 + '0' * 16 + '2' * 17 +
                            'a' * 18 + 'b' * 19;
    EXPECT_EQ(FrameChecksum(header, "ab"), expected);
    EXPECT_EQ(ChecksumField(expected), "00000000" + std::to_string(expected));
}

TEST(LinkFrameTest, ChecksumWrapsAt32BitsAndWritesTheSign) {
    // A few kilobytes of high bytes drive the sum past 2^31.
    std::string payload(5000, '\xFF');
    std::string header = SerialHeader("04", '1', payload.size());
    std::uint32_t sum = 0;
    std::uint32_t weight = 11;
    for (unsigned char b : header) sum += b * weight++;
    for (unsigned char b : payload) sum += b * weight++;
    std::int32_t wrapped = static_cast<std::int32_t>(sum);
    ASSERT_LT(wrapped, 0);
    EXPECT_EQ(FrameChecksum(header, payload), wrapped);
    std::string field = ChecksumField(wrapped);
    EXPECT_EQ(field.size(), 12u);
    EXPECT_EQ(field[0], '-');
    EXPECT_EQ(std::stoll(field), wrapped);
    EXPECT_EQ(ChecksumField(INT32_MIN), "-02147483648");
}

TEST(LinkFrameTest, WholeFrames) {
    EXPECT_EQ(SocketFrame("96", ""), "\x16" "960000\x17");
    EXPECT_EQ(SocketFrame("01", "ab"), "\x16" "010002ab\x17");
    // An empty serial frame sums the seven header characters only.
    std::string empty = SerialFrame("98", '1', "");
    std::string header = "9810000";
    EXPECT_EQ(empty, "\x16" + header + ChecksumField(FrameChecksum(header, "")) + "\x17");
    EXPECT_EQ(empty.size(), 1u + 7 + 12 + 1);
    std::string big(10000, 'x');
    std::string frame = SocketFrame("04", big);
    EXPECT_EQ(frame.size(), big.size() + 14);
    EXPECT_EQ(frame.substr(3, 10), std::string("\x05") + "000010000");
    EXPECT_EQ(AckFrame('1'), std::string("\x16\x06\x31\x17"));
}

}  // namespace
}  // namespace wc::link
