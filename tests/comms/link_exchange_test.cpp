// The request exchange over real transports: acknowledgements, resends and
// repeated frames over a pseudo-terminal, wait and keep-alive answers and
// bounded lengths over loopback TCP.
#include <gtest/gtest.h>

#include <future>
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
using test::PeerFrame;

// Exercises `LinkChannel`'s request and answer exchange against `LinkTestPeer` on two transports.
// `SerialExchangeTest` opens a Sync channel on a pseudo-terminal as COM port 1. Its frames carry a
// '0'/'1' sequence character and a checksum and must be acknowledged, so the peer's script runs on
// `std::async` alongside the channel's calls. `SocketExchangeTest` connects an Online channel to
// the peer over loopback TCP and installs a `FakeClock`. There the peer writes its frames first
// and the channel reads them afterwards from the socket's buffer, while the clock measures the
// channel's waits exactly.
class SerialExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pair_.Ready());
        LinkParameters& p = channel_.Parameters();
        p.linkType = kLinkCom;
        p.port = 1;
        p.timeout = 1;
        p.tries = 2;
        // Resetting before use makes the first frame carry '0', which the sequence checks below
        // rely on.
        channel_.ResetSequences();
        ASSERT_TRUE(channel_.OpenLinkComPort());
    }

    test::TempRoot root_;
    test::SerialPair pair_;
    LinkChannel channel_{LinkFlavour::Sync};
    // `peer_` is declared after `pair_`, and members are built in declaration order, so
    // `pair_.Master()` already exists when `peer_` takes it.
    LinkTestPeer peer_{pair_.Master()};
};

TEST_F(SerialExchangeTest, AcknowledgedFramesAlternateTheSequence) {
    auto peer = std::async(std::launch::async, [&] {
        PeerFrame first = peer_.Read();
        PeerFrame second = peer_.Read();
        // The sequences come first and then the payloads, so "01abcd" means '0' then '1'.
        return std::string{first.sequence, second.sequence} + first.payload + second.payload;
    });
    EXPECT_TRUE(channel_.SendServerRequest("13", u"ab", 0));
    EXPECT_TRUE(channel_.SendServerRequest("13", u"cd", 0));
    EXPECT_EQ(peer.get(), "01abcd");
    // After two acknowledged frames the send sequence is back at '0'.
    EXPECT_EQ(channel_.SendSequence(), '0');
}

TEST_F(SerialExchangeTest, NakOrWrongAcknowledgementResendsTheSameFrame) {
    auto peer = std::async(std::launch::async, [&] {
        std::string seen;
        // Reading without acknowledging lets the script answer with a NAK or a wrong ACK.
        PeerFrame first = peer_.Read(false);
        peer_.WriteBytes(kNakFrame);
        PeerFrame second = peer_.Read(false);
        peer_.WriteBytes(AckFrame('1'));  // the other character: no acknowledgement
        PeerFrame third = peer_.Read();
        for (const PeerFrame* f : {&first, &second, &third}) seen += std::string(1, f->sequence) + f->payload + ";";
        return seen;
    });
    EXPECT_TRUE(channel_.SendServerRequest("04", u"data", 0));
    // All three sends repeat sequence '0' with the same payload; only the third is acknowledged,
    // so the sequence advances once.
    EXPECT_EQ(peer.get(), "0data;0data;0data;");
    EXPECT_EQ(channel_.SendSequence(), '1');
}

TEST_F(SerialExchangeTest, SilentReceiverGetsTriesPlusOneFrames) {
    // With `tries` 1 the channel sends the frame once and resends it once, then gives up, which
    // makes two frames.
    channel_.Parameters().tries = 1;
    auto peer = std::async(std::launch::async, [&] {
        peer_.Read(false);
        peer_.Read(false);
        return peer_.FramesRead();
    });
    EXPECT_FALSE(channel_.SendServerRequest("04", u"x", 0));
    EXPECT_EQ(peer.get(), 2);
}

TEST_F(SerialExchangeTest, RepeatedAnswerIsAcknowledgedTwiceAndDeliveredOnce) {
    auto peer = std::async(std::launch::async, [&] {
        bool sent = peer_.Send("02", "first");
        // Rewinding the peer's sequence resends a frame with the same sequence. The channel
        // acknowledges it again but does not deliver it, so the next answer is "second".
        peer_.SetSequences('0');  // the ACK "was lost": the same frame again
        sent = peer_.Send("02", "first") && sent;
        return peer_.Send("09", "second") && sent;
    });
    ASSERT_TRUE(channel_.ReadAnswer());
    EXPECT_EQ(channel_.AnswerCode(), u"02");
    EXPECT_EQ(channel_.AnswerPayload(), "first");
    ASSERT_TRUE(channel_.ReadAnswer());
    EXPECT_EQ(channel_.AnswerCode(), u"09");
    EXPECT_EQ(channel_.AnswerPayload(), "second");
    EXPECT_TRUE(peer.get());
}

TEST_F(SerialExchangeTest, DamagedAnswerIsRefusedAndNoiseSkipped) {
    auto peer = std::async(std::launch::async, [&] {
        std::string damaged = peer_.Encode("02", "OK");
        // Byte 0 is 0x16, the code is at 1–2, the sequence at 3 and the length at 4–7, so index 8
        // is the first payload byte. Flipping it breaks the checksum.
        damaged[8] ^= 0x01;  // a payload byte
        // The bytes before the frame's 0x16 are skipped.
        peer_.WriteBytes("ATZ\r\nnoise" + damaged);
        char nak[3];
        // The channel answers the damaged frame with a NAK; the good copy sent after it is
        // delivered.
        bool refused = peer_.ReadBytes(nak, 3) && std::string_view(nak, 3) == kNakFrame;
        return peer_.Send("02", "OK") && refused;
    });
    ASSERT_TRUE(channel_.ReadAnswer());
    EXPECT_EQ(channel_.AnswerPayload(), "OK");
    EXPECT_TRUE(peer.get());
}

TEST_F(SerialExchangeTest, EmptyAnswerClearsTheLength) {
    auto peer = std::async(std::launch::async, [&] { return peer_.Send("09", "abc") && peer_.Send("98", ""); });
    ASSERT_TRUE(channel_.ReadAnswer());
    // The empty answer must set the length back to 0 rather than keep the previous 3.
    EXPECT_EQ(channel_.AnswerPayload().size(), 3u);
    ASSERT_TRUE(channel_.ReadAnswer());
    EXPECT_EQ(channel_.AnswerCode(), u"98");
    EXPECT_EQ(channel_.AnswerPayload().size(), 0u);
    EXPECT_TRUE(peer.get());
}

class SocketExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock_);
        LinkParameters& p = channel_.Parameters();
        p.linkType = kLinkTcp;
        p.server = u"127.0.0.1";
        p.port = peer_.Port();
        p.timeout = 2;
        p.tries = 0;
        channel_.ResetSequences();
        ASSERT_TRUE(channel_.ConnectLinkSocket(false));
        ASSERT_TRUE(peer_.Accept());
    }
    void TearDown() override { SetClock(nullptr); }

    FakeClock clock_;
    LinkTestPeer peer_;
    // Online frames carry no sequence or checksum, as `SocketFrame` in `LinkFrameTest` shows.
    LinkChannel channel_{LinkFlavour::Online};
};

TEST_F(SocketExchangeTest, WaitAndKeepAliveAnswersAreSkipped) {
    std::int64_t before = clock_.NowUnixMillis();
    peer_.WriteBytes("\r\nnoise");
    peer_.Send("96", "");
    peer_.Send("99", "");
    peer_.Send("96", "");
    peer_.Send("99", "please wait");
    peer_.Send("06", "OK");
    ASSERT_TRUE(channel_.ReadAnswer());
    EXPECT_EQ(channel_.AnswerCode(), u"06");
    EXPECT_EQ(channel_.AnswerPayload(), "OK");
    // Each "99" waits the time-out x 100 ms.
    EXPECT_EQ(clock_.NowUnixMillis() - before, 2 * 200);
}

TEST_F(SocketExchangeTest, LongAnswerUsesTheLongLengthForm) {
    std::string big(10000, 'z');
    // 10000 bytes do not fit the four-digit length, so the frame uses the long form.
    peer_.Send("09", big);
    ASSERT_TRUE(channel_.ReadAnswer());
    EXPECT_EQ(channel_.AnswerPayload(), big);
}

TEST_F(SocketExchangeTest, OversizedLengthIsRefusedBeforeReading) {
    // 0x05 introduces the nine-digit length. The channel refuses 999999999 without waiting for
    // that many bytes and names the value in `lastError`.
    peer_.WriteBytes(std::string("\x16") + "09" + "\x05" + "999999999");
    EXPECT_FALSE(channel_.ReadAnswer());
    EXPECT_NE(channel_.lastError.Find(u"999999999"), -1);
}

TEST_F(SocketExchangeTest, MalformedFramesFail) {
    // A NUL stands where the code should be.
    peer_.WriteBytes(std::string("\x16\0\x30", 3));
    EXPECT_FALSE(channel_.ReadAnswer());
}

TEST_F(SocketExchangeTest, AnswerThatDoesNotDecipherIsAnError) {
    channel_.encrypted = true;
    // The keys are set directly, with no identification.
    channel_.sendKey = u"send key";
    channel_.receiveKey = u"receive key";
    // The payload starts with "OK" but is not a cipher container, so the read fails.
    peer_.Send("02", "OKplain text, not a cipher container");
    EXPECT_FALSE(channel_.ReadAnswer());
    // A properly enciphered answer under the receive key goes through, and
    // requests go out enciphered under the send key.
    std::string enciphered;
    ASSERT_TRUE(EncryptBufferWithPass("OK", 2, u"receive key", enciphered));
    peer_.WriteBytes(SocketFrame("02", enciphered));
    ASSERT_TRUE(channel_.ReadAnswer());
    EXPECT_EQ(channel_.AnswerPayload(), "OK");
    // This empty request goes out as it is, as checked below.
    ASSERT_TRUE(channel_.SendServerRequest("98", u"", 1));
    ASSERT_TRUE(channel_.SendServerRequest("08", u"query", 1));
    PeerFrame empty = peer_.Read();
    PeerFrame query = peer_.Read();
    EXPECT_EQ(empty.payload, "");  // never enciphered
    std::string plain;
    ASSERT_TRUE(DecryptBufferWithPass(query.payload.data(), query.payload.size(), u"send key", plain));
    EXPECT_EQ(plain, "query");
}

TEST_F(SocketExchangeTest, ClosedConnectionEndsTheRead) {
    // When the peer closes, the read ends with false.
    peer_.CloseConnection();
    EXPECT_FALSE(channel_.ReadAnswer());
}

}  // namespace
}  // namespace wc::link
