// Identification of a synchronisation link against the test peer: the
// request fields, the password proof, session keys on encrypted links and
// the result codes of each way it can fail.
#include <gtest/gtest.h>

#include "comms/identification.h"
#include "platform/random.h"
#include "support/serial_pair.h"
#include "sync_link_fixture.h"

namespace wc::link {
namespace {

using test::LinkTestPeer;

// Identifies sync links against `LinkTestPeer` and checks each outcome. The pure helpers are
// called directly: the password proof, the session-key split and the judging of answer texts. Each
// fixture test first sets `settings_`, then starts a scripted peer with `Serve` and builds a link
// with `MakeLink`. It then compares `Identify`'s result code, `LastError` and the `status_` lines.
// `Serve` gives a future of the script's bool, so `peer.get()` both waits for the peer and checks
// that it played its part. `clock_` is read before and after a run, so the retry waits can be
// checked to the millisecond.
TEST(PasswordProofTest, SixNonZeroDigitsThenOneProductPerCharacter) {
    // A fixed seed makes the random digits the same on every run.
    SeedRandom(1);
    for (int round = 0; round < 50; ++round) {
        // An empty password gives only the six-digit prefix, and fifty draws check that no digit
        // is '0'.
        Text proof = PasswordProof(u"");
        ASSERT_EQ(proof.GetLength(), 6);
        EXPECT_EQ(proof.Find(u'0'), -1) << proof.ToUtf8();
    }
    Text proof = PasswordProof(u"pw");
    EXPECT_TRUE(LinkTestPeer::ProofMatches(proof.ToUtf8(), u"pw"));
    // Each password character is multiplied, as a character code, by the prefix digit at the same
    // index. For example, digit '3' (51) times 'p' (112) appends "5712".
    Text expected = proof.Left(6) + IntText(proof[0] * u'p') + IntText(proof[1] * u'w');
    EXPECT_EQ(proof, expected);
}

TEST(SessionKeysTest, FirstAndLastSixteenCharacters) {
    Text send, receive;
    // The send key is the last 16 characters of the password and of the session text; the receive
    // key is the first 16 of each. The ten-character password is taken whole both times.
    SessionKeys(u"0123456789", u"abcdefghijklmnopQRSTUVWXYZ012345", send, receive);
    EXPECT_EQ(send, u"0123456789QRSTUVWXYZ012345");
    EXPECT_EQ(receive, u"0123456789abcdefghijklmnop");
    // When both texts are shorter than 16, both keys are the plain concatenation.
    SessionKeys(u"p", u"short", send, receive);
    EXPECT_EQ(send, u"pshort");
    EXPECT_EQ(receive, u"pshort");
}

TEST(IdentificationAnswerTest, AcceptedAndRefusedTexts) {
    EXPECT_TRUE(JudgeIdentificationAnswer(u"OK").accepted);
    // After "OK" the rest of the text is the session text.
    EXPECT_EQ(JudgeIdentificationAnswer(u"OKsession").sessionText, u"session");
    EXPECT_FALSE(JudgeIdentificationAnswer(u"NOTOK").accepted);
    EXPECT_EQ(JudgeIdentificationAnswer(u"NOTOK").reason, u"");
    // After "NOTOK" the rest is the reason, and it is empty for the bare word.
    EXPECT_EQ(JudgeIdentificationAnswer(u"NOTOKbad terminal").reason, u"bad terminal");
    // A text that starts with neither is refused, and the whole text becomes the reason.
    EXPECT_EQ(JudgeIdentificationAnswer(u"NO").reason, u"NO");
}

TEST_F(SyncLinkTest, PlainIdentificationCarriesTheTenFields) {
    settings_.extraText = u"extra";
    LinkTestPeer::Identification seen;
    // The `true` answer accepts the request, and `seen` records the request fields and whether the
    // request came encrypted.
    auto peer = Serve([&](LinkTestPeer& p) { return p.AnswerIdentification(kPassword, true, u"", &seen); });
    auto link = MakeLink();
    EXPECT_EQ(link->Identify(), 0);
    ASSERT_TRUE(peer.get());
    EXPECT_FALSE(seen.encrypted);
    // Index 5 is copied from what the peer saw, so it is not checked; the tenth field is
    // `settings_.extraText`.
    std::vector<std::string> expected = {"2", "WC40", "7", "00000000000001", "\x06" "003abc_V4.0.0_2019-02-05",
                                         seen.fields[5], "2", "2", "0", "extra"};
    EXPECT_EQ(seen.fields, expected);
    EXPECT_EQ(status_.lines[kLine2], u"Authorized!");
}

TEST_F(SyncLinkTest, EncryptedIdentificationSetsTheSessionKeys) {
    settings_.encrypted = true;
    const Text session = u"abcdefghijklmnopQRSTUVWXYZ012345";
    auto peer = Serve([&](LinkTestPeer& p) {
        LinkTestPeer::Identification seen;
        // The script fails unless the request itself arrived encrypted.
        if (!p.AnswerIdentification(kPassword, true, session, &seen) || !seen.encrypted) return false;
        // Both sides now speak under the session keys.
        test::PeerFrame request = p.Read();
        return request.payload == "after identification" && p.Send("09", "answer");
    });
    auto link = MakeLink();
    ASSERT_EQ(link->Identify(), 0);
    // The expected keys follow the same split as `SessionKeysTest`, using `kPassword` and the
    // 32-character session.
    EXPECT_EQ(link->Channel().sendKey, Text(kPassword).Right(16) + session.Right(16));
    EXPECT_EQ(link->Channel().receiveKey, Text(kPassword).Left(16) + session.Left(16));
    // The peer only answers if it can read this payload, which shows that both ends switched to
    // the session keys together.
    ASSERT_TRUE(link->Channel().SendServerRequest("08", u"after identification", 1));
    ASSERT_TRUE(link->Channel().ReadAnswer());
    EXPECT_EQ(link->Channel().AnswerPayload(), "answer");
    EXPECT_TRUE(peer.get());
}

TEST_F(SyncLinkTest, FailuresGiveTheirResultCodes) {
    struct Case {
        const char* name;
        std::function<bool(LinkTestPeer&)> script;
        int result;
        const char16_t* lastError;
    } cases[] = {
        {"no answer", [](LinkTestPeer& p) { return p.Read().ok; }, 6,
         u"Didn't received confirmation! (the server closed the connection)"},
        {"wrong code", [](LinkTestPeer& p) { return p.Read().ok && p.Send("03", "OK"); }, 7,
         u"Invalid confirmation!"},
        {"refused", [](LinkTestPeer& p) { return !p.AnswerIdentification(kPassword, false, u""); }, 8,
         u"Not authorized!"},
        {"wrong password", [](LinkTestPeer& p) { return !p.AnswerIdentification(u"other", true, u""); }, 8,
         u"Not authorized!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto peer = Serve([&](LinkTestPeer& p) {
            // Closing after every script means the link sees the connection end instead of waiting
            // out its time-out.
            bool played = c.script(p);
            p.CloseConnection();
            return played;
        });
        auto link = MakeLink();
        EXPECT_EQ(link->Identify(), c.result);
        EXPECT_EQ(link->LastError(), c.lastError);
        // Every failure also leaves the channel closed.
        EXPECT_FALSE(link->Channel().IsOpen());
        EXPECT_TRUE(peer.get());
    }
}

TEST_F(SyncLinkTest, UnreachableServerGives14AfterTheRetries) {
    settings_.port = 1;  // nothing listens there
    settings_.tries = 2;
    // Two tries account for two 3000 ms waits on `clock_` before result 14.
    std::int64_t before = clock_.NowUnixMillis();
    auto link = MakeLink();
    EXPECT_EQ(link->Identify(), 14);
    EXPECT_EQ(clock_.NowUnixMillis() - before, 2 * 3000);
    EXPECT_EQ(status_.lines[kLine1], u"Failed to establish TCP/IP connection...");
    EXPECT_EQ(status_.lines[kLine2], u"Unable to connect to 127.0.0.1:1 (connection refused)");
}

// A server that takes the connection and never answers: the status says so
// once the link's time-out has passed, and Escape (the owner's cancel) ends
// the wait early and says that instead.
TEST_F(SyncLinkTest, ASilentServerIsReportedWithItsCauseOrCancelled) {
    struct Case {
        const char* name;
        int timeout;
        bool cancel;
        const char16_t* status;
    } cases[] = {
        {"times out", 1, false, u"Didn't received confirmation! (no answer within 1 s)"},
        // Without the cancel, this case would wait its whole minute and say
        // that no answer came.
        {"cancelled", 60, true, u"Didn't received confirmation! (cancelled)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings_.timeout = c.timeout;
        // Only the cancelled case arms the cancel on `status_`; -1 leaves it off.
        status_.cancelAfter = c.cancel ? 3 : -1;
        auto peer = Serve([](LinkTestPeer& p) {
            bool read = p.Read().ok;
            // The peer holds the connection open until the link closes it, so the wait can end
            // only by time-out or cancel.
            p.WaitForClose();
            return read;
        });
        auto link = MakeLink();
        // Both cases give 6, the same result as a closed connection; only the text shows the
        // cause.
        EXPECT_EQ(link->Identify(), 6);
        EXPECT_EQ(status_.lines[kLine2], c.status);
        EXPECT_EQ(link->LastError(), c.status);
        EXPECT_TRUE(peer.get());
    }
}

TEST_F(SyncLinkTest, UnknownLinkTypeGives1) {
    // An unknown link type fails with 1 before any connection is tried.
    settings_.linkType = 5;
    EXPECT_EQ(MakeLink()->Identify(), 1);
}

TEST_F(SyncLinkTest, MissingComPortGives9AfterTheRetriesAndTheWait) {
    settings_.linkType = kLinkCom;
    settings_.port = 5;
    settings_.tries = 2;
    settings_.waitTime = 700;
    std::int64_t before = clock_.NowUnixMillis();
    auto link = MakeLink();
    EXPECT_EQ(link->Identify(), 9);
    // The elapsed time is tries × 3000 plus `waitTime`: 2 × 3000 + 700 = 6700 ms.
    EXPECT_EQ(clock_.NowUnixMillis() - before, 2 * 3000 + 700);
    EXPECT_EQ(status_.lines[kLine1], u"Failed to establish local connection...");
    EXPECT_EQ(link->LastError(), u"Unable to open COM port 5");
}

TEST_F(SyncLinkTest, ComIdentificationOverAPseudoTerminal) {
    // Port 3 here matches `settings_.port`, so the link opens this pseudo-terminal as its COM
    // port.
    test::SerialPair pair(3);
    ASSERT_TRUE(pair.Ready());
    settings_.linkType = kLinkCom;
    settings_.port = 3;
    // Baud code 4 is 9600, as `LinkTransportTest` checks.
    settings_.baudCode = 4;
    settings_.dataBitsCode = 2;
    settings_.stopBitsCode = 1;
    settings_.timeout = 1;
    LinkTestPeer serial(pair.Master());
    auto peer = std::async(std::launch::async, [&] { return serial.AnswerIdentification(kPassword, true, u""); });
    auto link = MakeLink();
    EXPECT_EQ(link->Identify(), 0);
    EXPECT_TRUE(peer.get());
    // A receiver that never acknowledges: the request is not sent.
    auto silent = std::async(std::launch::async, [&] { return serial.Read(false).ok; });
    auto second = MakeLink();
    EXPECT_EQ(second->Identify(), 5);
    EXPECT_EQ(second->LastError(), u"Unable to send identification!");
    EXPECT_TRUE(silent.get());
}

}  // namespace
}  // namespace wc::link
