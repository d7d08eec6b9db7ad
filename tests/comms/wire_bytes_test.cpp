// The server link's bytes on the wire, held to bytes written out by hand
// from the frame layout, the weighted checksum and the cipher container. The
// test peer builds and reads frames with the client's own codec and cipher,
// so the exchange tests alone would not see a fault both sides share; these
// cases pin the format itself.
#include <gtest/gtest.h>

#include <string>

#include "comms/link_channel.h"
#include "comms/link_frame.h"
#include "foundation/file_cipher.h"
#include "platform/clock.h"
#include "support/link_test_peer.h"
#include "support/serial_pair.h"
#include "support/temp_root.h"

namespace wc::link {
namespace {

using test::LinkTestPeer;

std::string Bytes(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

// The payload "ab" in the server link's container under the pass text
// "key": the 19 signature values, pad 14 as tens 1 and units 4, the four
// fixed values, then one AES-256-CBC block from a zero IV under the key
// "3C6e0b8A9c15224a8228b9a98CA1531D" (the MD5 of "key" in hex, each byte's
// digits in the case the key pattern gives it), as the openssl tool
// enciphers "ab" padded with fourteen bytes of 14.
const std::string kContainerOfAb =
    Bytes("11033409291c7b06233c0e5c2f01213a7e152c"  // signature
          "0104"                                    // pad 14
          "0b253b7d"                                // fixed values
          "98ac1a582518afedf2e497ed1d93e3f7");      // the enciphered block

TEST(WireBytesTest, FramesAndChecksums) {
    struct Case {
        const char* name;
        std::string built;
        std::string expected;
    } cases[] = {
        {"socket frame", SocketFrame("01", "ab"), "\x16" "010002ab\x17"},
        {"empty socket frame", SocketFrame("96", ""), "\x16" "960000\x17"},
        {"long socket frame", SocketFrame("04", std::string(10000, 'x')),
         "\x16" "04\x05" "000010000" + std::string(10000, 'x') + "\x17"},
        // 1x11 + 3x12 + 0x13 + 0x14 + 0x15 + 0x16 + 2x17 + ax18 + bx19 over
        // the characters' codes is 8393.
        {"serial frame", SerialFrame("13", '0', "ab"), "\x16" "1300002ab" "000000008393" "\x17"},
        // The weighted sum of five thousand FF bytes wraps past 2^31.
        {"serial frame with a negative sum", SerialFrame("04", '1', std::string(5000, '\xFF')),
         "\x16" "0415000" + std::string(5000, '\xFF') + "-01085149961" "\x17"},
        {"serial frame with the long length", SerialFrame("04", '1', std::string(10000, 'x')),
         "\x16" "041\x05" "000010000" + std::string(10000, 'x') + "001733242790" "\x17"},
        {"acknowledgement", AckFrame('0'), "\x16\x06" "0\x17"},
        {"refusal", std::string(kNakFrame), "\x16\x15\x17"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.built, c.expected) << c.name;
}

TEST(WireBytesTest, TheCipherContainer) {
    std::string enciphered;
    ASSERT_TRUE(EncryptBufferWithPass("ab", 2, u"key", enciphered));
    EXPECT_EQ(enciphered, kContainerOfAb);
    std::string plain;
    ASSERT_TRUE(DecryptBufferWithPass(kContainerOfAb.data(), kContainerOfAb.size(), u"key", plain));
    EXPECT_EQ(plain, "ab");
}

class SocketWireTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock_);
        LinkParameters& p = channel_.Parameters();
        p.linkType = kLinkTcp;
        p.server = u"127.0.0.1";
        p.port = peer_.Port();
        p.timeout = 2;
        channel_.ResetSequences();
        ASSERT_TRUE(channel_.ConnectLinkSocket(false));
        ASSERT_TRUE(peer_.Accept());
        channel_.encrypted = true;
        channel_.sendKey = u"key";
        channel_.receiveKey = u"key";
    }
    void TearDown() override { SetClock(nullptr); }

    FakeClock clock_;
    LinkTestPeer peer_;
    LinkChannel channel_{LinkFlavour::Sync};
};

// An enciphered request leaves as the frame of its container, and an answer
// written out by hand is read and deciphered.
TEST_F(SocketWireTest, EncipheredFramesOnTheWire) {
    ASSERT_TRUE(channel_.SendServerRequest("13", u"ab", 0));
    const std::string expected = "\x16" "130041" + kContainerOfAb + "\x17";
    std::string sent(expected.size(), '\0');
    ASSERT_TRUE(peer_.ReadBytes(sent.data(), sent.size()));
    EXPECT_EQ(sent, expected);

    ASSERT_TRUE(peer_.WriteBytes("\x16" "020041" + kContainerOfAb + "\x17"));
    ASSERT_TRUE(channel_.ReadAnswer());
    EXPECT_EQ(channel_.AnswerCode(), u"02");
    EXPECT_EQ(channel_.AnswerPayload(), "ab");
}

// A serial answer written out by hand, checksum and all, is taken and
// acknowledged with its sequence character; one wrong checksum digit is
// refused.
TEST(SerialWireTest, AHandWrittenAnswerIsAcknowledged) {
    test::TempRoot root;
    test::SerialPair pair;
    ASSERT_TRUE(pair.Ready());
    LinkChannel channel{LinkFlavour::Sync};
    LinkParameters& p = channel.Parameters();
    p.linkType = kLinkCom;
    p.port = 1;
    p.timeout = 1;
    p.tries = 1;
    channel.ResetSequences();
    ASSERT_TRUE(channel.OpenLinkComPort());
    LinkTestPeer peer{pair.Master()};

    ASSERT_TRUE(peer.WriteBytes("\x16" "1300002ab" "000000008394" "\x17"));
    ASSERT_TRUE(peer.WriteBytes("\x16" "1300002ab" "000000008393" "\x17"));
    ASSERT_TRUE(channel.ReadAnswer());
    EXPECT_EQ(channel.AnswerCode(), u"13");
    EXPECT_EQ(channel.AnswerPayload(), "ab");
    char replies[7];
    ASSERT_TRUE(peer.ReadBytes(replies, sizeof replies));
    EXPECT_EQ(std::string(replies, sizeof replies), "\x16\x15\x17" "\x16\x06" "0\x17");
}

}  // namespace
}  // namespace wc::link
