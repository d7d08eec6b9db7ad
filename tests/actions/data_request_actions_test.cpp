// Actions 404 to 407, the server data requests, against the test peer: what
// their pieces put on the wire, what the answers store, and the error
// record of each failure.
#include "server_request_fixture.h"
#include "sync/data_requests.h"

namespace wc {
namespace {

using test::LinkTestPeer;
using test::PeerFields;
using test::PeerScript;
using test::ServerDeciphered;
using test::Stored;

// The request piece is the expression REQUEST enciphered with the stored-password key. SetUp makes
// that expression evaluate to CUSTOMERS, which Exchange expects to decipher from the request's
// second field.
Text Enciphered(const Text& request) { return EncipherText(request, StoredPasswordKey()); }

class DataRequestActionsTest : public test::ServerRequestTest {
protected:
    void SetUp() override {
        ServerRequestTest::SetUp();
        evaluate_.values[u"REQUEST"] = u"CUSTOMERS";
    }
    // Runs the action while the peer answers its one request "60" with
    // `answer`; the request's fields arrive in `sent`.
    void Exchange(int number, const std::vector<Text>& pieces, const std::string& answer) {
        // Cleared first, so a peer that reads nothing leaves sent_ empty and the size check fails
        // instead of reading the previous case's fields.
        sent_.clear();
        // The peer's result is true only if it received request code 60 and both the answer and
        // its end went out; peer.get() below yields that result.
        auto peer = Serve([&](LinkTestPeer& p) {
            test::PeerFrame frame = p.ReadRequest();
            sent_ = PeerFields(frame.payload);
            return frame.code == "60" && p.Send("61", answer) && p.AnswerEnd();
        });
        Do(number, pieces);
        EXPECT_TRUE(peer.get());
        // Field 0 is the request kind, which each test checks (2 for 404, 3 for 405, 4 for 406, 5
        // for 407), and field 1 is the request name.
        ASSERT_GE(sent_.size(), 2u);
        EXPECT_EQ(ServerDeciphered(sent_[1]), "CUSTOMERS");
    }

    std::vector<std::string> sent_;
};

// After the OK status come the items. The list text joins them with the separator piece, so
// <13><10> gives CR LF and an empty piece gives a lone CR. The count is stored as a number and the
// list as text.
TEST_F(DataRequestActionsTest, ListRequestStoresTheJoinedListAndCount) {
    struct Case {
        const char* name;
        Text separator;
        std::string answer;
        Text list;
        Text count;
    } cases[] = {
        {"CR LF from codes", u"<13><10>", "OK\x08" "a\x02" "b\x02" "c", u"a\r\nb\r\nc", u"3"},
        {"no separator joins with CR", u"", "OK\x08" "a\x02" "b", u"a\rb", u"2"},
        {"one item", u";", "OK\x08" "only", u"only", u"1"},
        {"empty list", u";", "OK\x08", u"", u"0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stored_.clear();
        // Pieces: profile, enciphered request, list reference, count reference, separator,
        // project.
        Exchange(404, {u"SYN(1)", Enciphered(u"REQUEST"), u"LIST", u"COUNT", c.separator, u""}, c.answer);
        ExpectSuccess();
        EXPECT_EQ(sent_[0], "2");
        EXPECT_EQ(stored_[u"LIST"], (Stored{c.list, true}));
        EXPECT_EQ(stored_[u"COUNT"], (Stored{c.count, false}));
    }

    // Without references the request still runs and clears the record.
    error_ = ActionError{-5, u"before", u"x", 1};
    stored_.clear();
    Exchange(404, {u"SYN(1)", Enciphered(u"REQUEST"), u"", u"", u"", u""}, "OK\x08" "a");
    ExpectSuccess();
    EXPECT_TRUE(stored_.empty());
}

TEST_F(DataRequestActionsTest, RecordReadStoresAllSeventeenPositions) {
    std::vector<Text> pieces = {u"SYN(1)", Enciphered(u"REQUEST"), u"ARG"};
    // The references R1 to R17 follow profile, request and argument, and the empty project piece
    // comes last.
    for (int i = 1; i <= kServerRecordFields; ++i) pieces.push_back(u"R" + IntText(i));
    pieces.push_back(u"");
    evaluate_.values[u"ARG"] = u"customer 4";

    // Codes 1, 14 (a number) and 35 come back; code 2 does not.
    sent_.clear();
    auto peer = Serve([&](LinkTestPeer& p) {
        sent_ = PeerFields(p.ReadRequest().payload);
        // The answer carries three code and value pairs. By the expectations below, code 1 lands
        // in R1 as text, and codes 14 and 35 land in R6 and R17 as numbers.
        return p.Send("61", "OK\x08" "1\x03" "Ann\x02" "14\x03" "12.5\x02" "35\x03" "9") && p.AnswerEnd();
    });
    // R2 holds a stale value so the check below can show that a position the answer lacks is
    // emptied, not kept.
    stored_[u"R2"] = Stored{u"stale", true};
    Do(405, pieces);
    EXPECT_TRUE(peer.get());
    ExpectSuccess();
    ASSERT_EQ(sent_.size(), 3u);
    EXPECT_EQ(sent_[0], "3");
    EXPECT_EQ(sent_[2], "customer 4");
    // All 17 references are written, and missing ones are left empty with their own type: R2 as
    // text, R7 as a number.
    EXPECT_EQ(stored_.size(), static_cast<std::size_t>(kServerRecordFields));
    EXPECT_EQ(stored_[u"R1"], (Stored{u"Ann", true}));
    EXPECT_EQ(stored_[u"R2"], (Stored{u"", true}));
    EXPECT_EQ(stored_[u"R6"], (Stored{u"12.5", false}));
    EXPECT_EQ(stored_[u"R7"], (Stored{u"", false}));
    EXPECT_EQ(stored_[u"R17"], (Stored{u"9", false}));
}

// Only positions with a non-empty piece are sent. NAME evaluates to an empty value yet is still
// sent, as position 1 with nothing after its code. Positions 1, 6 and 8 go out as codes 1, 14 and
// 21.
TEST_F(DataRequestActionsTest, RecordWriteSendsThePresentFields) {
    evaluate_.values[u"NAME"] = u"";
    evaluate_.values[u"QTY"] = u"12";
    evaluate_.values[u"NOTE"] = u"fragile";
    struct Case {
        const char* name;
        std::map<int, Text> values;  // position (1..17) -> piece
        std::string record;
    } cases[] = {
        {"no field", {}, ""},
        {"an empty value is sent, an empty piece is not", {{1, u"NAME"}, {6, u"QTY"}, {8, u"NOTE"}},
         "1\x03\x02" "14\x03" "12\x02" "21\x03" "fragile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Text> pieces = {u"SYN(1)", Enciphered(u"REQUEST"), u"ARG"};
        for (int i = 1; i <= kServerRecordFields; ++i) {
            auto found = c.values.find(i);
            pieces.push_back(found == c.values.end() ? Text() : found->second);
        }
        pieces.push_back(u"");
        sent_.clear();
        auto peer = Serve([&](LinkTestPeer& p) {
            sent_ = PeerFields(p.ReadRequest().payload);
            return p.Send("61", "OK") && p.AnswerEnd();
        });
        Do(406, pieces);
        EXPECT_TRUE(peer.get());
        ExpectSuccess();
        ASSERT_EQ(sent_.size(), 4u);
        EXPECT_EQ(sent_[0], "4");
        EXPECT_EQ(sent_[3], c.record);
    }
}

// A non-empty number piece is sent as T and its value; otherwise S and the text of the LOT
// expression, A-1, go out. The answer is stored as a number, 1 for OK and 0 for NOTOK, and a
// refusal still counts as success.
TEST_F(DataRequestActionsTest, CheckSendsNumberOrTextAndStoresTheAnswer) {
    evaluate_.values[u"LOT"] = u"A-1";
    struct Case {
        const char* name;
        Text numberPiece;
        std::string answer;
        std::string kindAndValue;
        Text stored;
    } cases[] = {
        {"number zero", u"0", "OK", "T0", u"1"},
        {"text when no number", u"", "OK", "SA-1", u"1"},
        {"refused is an answer", u"", "NOTOK\x08" "unknown lot", "SA-1", u"0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stored_.clear();
        Exchange(407, {u"SYN(1)", Enciphered(u"REQUEST"), u"ARG", c.numberPiece, u"LOT", u"OK?", u""}, c.answer);
        ExpectSuccess();
        ASSERT_EQ(sent_.size(), 6u);
        EXPECT_EQ(sent_[0], "5");
        EXPECT_EQ(sent_[3], "00000000000001");
        EXPECT_EQ(sent_[4] + sent_[5], c.kindAndValue);
        EXPECT_EQ(stored_[u"OK?"], (Stored{c.stored, false}));
    }
}

TEST_F(DataRequestActionsTest, FailuresCarryTheActionsAndFrontEndsIds) {
    struct Case {
        const char* name;
        int number;
        Text profile;
        Text project;
        int code;
        std::string id;
        const char16_t* messageStart;
    } cases[] = {
        {"no SYN( form", 404, u"1", u"", -403, "1.1447;3.81;3.3", u"Error reading synchronization configuration!"},
        {"no such profile", 405, u"SYN(5)", u"", -404, "1.1448;3.84;3.4", u"Error reading"},
        {"unknown link type", 406, u"SYN(9)", u"", -19, "1.1449;3.89", u"(1) "},
        {"unknown link type", 407, u"SYN(9)", u"", -19, "1.1450;3.92", u"(1) "},
        {"sub-project without MFSYN", 404, u"SYN(1)", u"PRJ(Sub)", -403, "1.1447;3.81;3.3", u"Error reading"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stored_.clear();
        // The index of the project piece: 5 for 404, 6 for 407, and 20 for 405 and 406, whose 17
        // record pieces follow profile, request and argument.
        int last = c.number == 404 ? 5 : c.number == 407 ? 6 : 20;
        std::vector<Text> pieces(last + 1);
        pieces[0] = c.profile;
        pieces[1] = Enciphered(u"REQUEST");
        // References are set so that any value stored by mistake would show in stored_.
        pieces[2] = u"R3";
        pieces[3] = u"R4";
        pieces[5] = u"R6";
        pieces[last] = c.project;
        Do(c.number, pieces);
        ExpectError(c.code, c.id);
        EXPECT_TRUE(error_.message.StartsWith(c.messageStart)) << error_.message.ToUtf8();
        EXPECT_EQ(error_.actionId, 77);
        EXPECT_TRUE(stored_.empty());
    }
}

TEST_F(DataRequestActionsTest, NamingTheMainProjectReadsItsProfileFromASubProjectsRun) {
    // Runs as the sub-project Sub; naming PRJ(Main) makes 404 read the main project's profile.
    contextPrefix_ = u"Sub.";
    Exchange(404, {u"SYN(1)", Enciphered(u"REQUEST"), u"LIST", u"", u"", u"PRJ(Main)"}, "OK\x08" "a");
    ExpectSuccess();
    EXPECT_EQ(stored_[u"LIST"], (Stored{u"a", true}));
}

TEST_F(DataRequestActionsTest, RefusedRequestFailsWithTheServersText) {
    // A NOTOK answer fails with -19 and a message of (-1) followed by the server's text, and
    // nothing is stored into LIST or COUNT.
    Exchange(404, {u"SYN(1)", Enciphered(u"REQUEST"), u"LIST", u"COUNT", u"", u""}, "NOTOK\x08" "no such list");
    ExpectError(-19, "1.1447;3.83");
    EXPECT_EQ(error_.message, u"(-1) no such list");
    EXPECT_TRUE(stored_.empty());
}

}  // namespace
}  // namespace wc
