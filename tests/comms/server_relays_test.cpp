// The server's questions and relays (PING, GET SERVER INFO, the relayed HTTP
// and raw requests) and the online requests "60", each against the test
// peer.
#include <gtest/gtest.h>

#include <functional>

#include "comms/server_link_key.h"
#include "foundation/text_cipher.h"
#include "sync_link_fixture.h"

namespace wc::link {
namespace {

using test::LinkTestPeer;
using test::PeerFrame;
using Script = std::function<bool(LinkTestPeer&)>;

// Splits on the separator and keeps empty fields: "a\x08\x08" gives {"a", "", ""}, and a payload
// with no separator, even an empty one, gives one field.
std::vector<std::string> Fields(const std::string& payload, char separator = '\x08') {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t next = payload.find(separator, start);
        fields.push_back(payload.substr(start, next == std::string::npos ? std::string::npos : next - start));
        if (next == std::string::npos) return fields;
        start = next + 1;
    }
}

// An enciphered field is checked by deciphering it with the server-link key, with the field read
// as UTF-8 text.
std::string Deciphered(const std::string& field) {
    return DecipherText(Text::FromUtf8(field), ServerLinkKey()).ToUtf8();
}

// Play wraps a script in one session: the peer answers the identification, runs the script and
// closes; the future is true only if both steps succeeded.
class ServerRelaysTest : public SyncLinkTest {
protected:
    std::future<bool> Play(Script script) {
        return Serve([script](LinkTestPeer& p) {
            bool played = p.AnswerIdentification(kPassword, true, u"") && script(p);
            p.CloseConnection();
            return played;
        });
    }
};

// Ping sends "30" with payload "PING" and returns 0 whatever comes back; only a "31" answer of
// exactly "PING REPLY" sets replied, so a trailing blank or another code leaves it false.
TEST_F(ServerRelaysTest, Ping) {
    struct Case {
        const char* name;
        std::string code;
        std::string answer;
        bool replied;
    } cases[] = {
        {"reply", "31", "PING REPLY", true},
        {"reply and a blank", "31", "PING REPLY ", false},
        {"other code", "32", "PING REPLY", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto peer = Play([&](LinkTestPeer& p) {
            PeerFrame ping = p.ReadRequest();
            return ping.code == "30" && ping.payload == "PING" && p.Send(c.code, c.answer) && p.AnswerEnd();
        });
        // replied starts opposite the expected value, so each case proves that Ping writes it.
        bool replied = !c.replied;
        EXPECT_EQ(MakeLink()->Ping(&replied), 0);
        EXPECT_EQ(replied, c.replied);
        EXPECT_TRUE(peer.get());
    }
    // Link type 0 returns 1 and still clears replied.
    settings_.linkType = 0;
    bool replied = true;
    EXPECT_EQ(MakeLink()->Ping(&replied), 1);
    EXPECT_FALSE(replied);
}

// The "31" answer is split on 0x08: field 2 is read as a number, or 0 when it is not one, and a
// fifth field is dropped. Only two separators fail with 24 and leave the info empty.
TEST_F(ServerRelaysTest, GetServerInfo) {
    struct Case {
        const char* name;
        std::string answer;
        int result;
        ServerInfo info;
    } cases[] = {
        {"four fields", "srv\x08" "42\x08" "a\rb\x08" "c\rd\x08" "dropped", 0, {u"srv", 42, u"a\rb", u"c\rd"}},
        {"three separators", "srv\x08" "7\x08" "x\x08" "rest", 0, {u"srv", 7, u"x", u"rest"}},
        {"field 2 not a number", "srv\x08" "n/a\x08\x08", 0, {u"srv", 0, u"", u""}},
        {"two separators", "srv\x08" "7\x08" "x", 24, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto peer = Play([&](LinkTestPeer& p) {
            return p.ReadRequest().payload == "GET SERVER INFO" && p.Send("31", c.answer) && p.AnswerEnd();
        });
        ServerInfo info;
        EXPECT_EQ(MakeLink()->GetServerInfo(info), c.result);
        EXPECT_TRUE(peer.get());
        EXPECT_EQ(info.field1, c.info.field1);
        EXPECT_EQ(info.field2, c.info.field2);
        EXPECT_EQ(info.field3, c.info.field3);
        EXPECT_EQ(info.field4, c.info.field4);
    }
}

TEST_F(ServerRelaysTest, RelayedHttpRequest) {
    // Of the eleven request fields, only the password is sent enciphered; the flag true goes as
    // "1".
    RelayedHttpRequest request{u"example.org", u"/api", 443, u"me", u"pässword", u"POST", u"X-A: 1", u"{}", 1,
                               true, 30000};
    // Answer "52" gives OK and the body length in bytes, the body arrives in "14" pieces, and "17"
    // ends it with status, status text and headers. "héllo" is 6 bytes in UTF-8 and its é is split
    // across two pieces, so the body is decoded only after the pieces are joined. An empty "17"
    // means status 200.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> answers;
        bool ends;
        int result;
        RelayedHttpResponse response;
        // A refusal returns the status after NOTOK, 404 here, and leaves its reason in LastError.
        Text lastError;
    } cases[] = {
        {"pieces and status",
         {{"52", "OK6"}, {"14", "h\xC3"}, {"14", "\xA9llo"}, {"17", "201\x08" "Created\x08" "H: v"}},
         true, 0, {u"héllo", u"H: v", 201, u"Created"}, u""},
        {"empty body", {{"52", "OK0"}, {"17", ""}}, true, 0, {u"", u"", 200, u""}, u""},
        {"refused", {{"52", "NOTOK404\x08" "not found"}}, true, 404, {}, u"not found"},
        {"short body", {{"52", "OK5"}, {"14", "abc"}, {"17", ""}}, false, 22, {u"abc", u"", 200, u""},
         u"Error receiving answer!"},
        {"wrong first answer", {{"53", "OK5"}}, false, 23, {}, u"Error! Invalid answer!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> sent;
        auto peer = Play([&](LinkTestPeer& p) {
            PeerFrame frame = p.ReadRequest();
            if (frame.code != "51") return false;
            sent = Fields(frame.payload);
            for (const auto& [code, payload] : c.answers) p.Send(code, payload);
            // When the link is expected to stop early, the script does not wait for the end of the
            // exchange.
            return !c.ends || p.AnswerEnd();
        });
        RelayedHttpResponse response;
        auto link = MakeLink();
        // A short body returns 22 and keeps the three bytes that did arrive; a first answer under
        // "53" returns 23.
        EXPECT_EQ(link->RelayHttpRequest(request, response), c.result);
        EXPECT_TRUE(peer.get());
        EXPECT_EQ(response.body, c.response.body);
        EXPECT_EQ(response.status, c.response.status);
        EXPECT_EQ(response.statusText, c.response.statusText);
        EXPECT_EQ(response.headers, c.response.headers);
        EXPECT_EQ(link->LastError(), c.lastError);
        // The request has eleven fields in every case, failures included.
        ASSERT_EQ(sent.size(), 11u);
        EXPECT_EQ(sent[0] + "|" + sent[1] + "|" + sent[2] + "|" + sent[3], "example.org|/api|443|me");
        EXPECT_EQ(Deciphered(sent[4]), "pässword");
        EXPECT_EQ(sent[5] + "|" + sent[6] + "|" + sent[7] + "|" + sent[8] + "|" + sent[9] + "|" + sent[10],
                  "POST|X-A: 1|{}|1|1|30000");
    }
}

// Two requests go out: "53" with the URL, the certificate file and the enciphered certificate
// password, then "54" with the body bytes as they are, NUL included. One byte more than announced
// gives 28, a closing code other than "17" gives 27, and a refusal returns the number after NOTOK.
TEST_F(ServerRelaysTest, RelayedRawRequest) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> answers;
        bool ends;
        int result;
        std::string response;
    } cases[] = {
        {"whole", {{"52", "OK6"}, {"14", "ab\0c"}, {"14", "de"}, {"17", ""}}, true, 0, std::string("ab\0cde", 6)},
        {"one byte too many", {{"52", "OK3"}, {"14", "abcd"}, {"17", ""}}, false, 28, ""},
        {"refused", {{"52", "NOTOK17\x08" "bad certificate"}}, true, 17, ""},
        {"not 17 at the end", {{"52", "OK1"}, {"14", "a"}, {"15", ""}}, false, 27, ""},
    };
    for (Case& c : cases) {
        // The braced initialiser builds "ab\0c" from a C string, which stops at the NUL and keeps
        // only "ab"; this line puts back all four bytes, so the six announced bytes arrive.
        if (c.name == std::string("whole")) c.answers[1].second = std::string("ab\0c", 4);
        SCOPED_TRACE(c.name);
        std::vector<std::string> header;
        std::string body;
        auto peer = Play([&](LinkTestPeer& p) {
            PeerFrame first = p.ReadRequest();
            PeerFrame second = p.ReadRequest();
            if (first.code != "53" || second.code != "54") return false;
            header = Fields(first.payload);
            body = second.payload;
            for (const auto& [code, payload] : c.answers) p.Send(code, payload);
            return !c.ends || p.AnswerEnd();
        });
        // response starts as "stale", so the failing cases show that the link leaves it empty.
        std::string response = "stale";
        auto link = MakeLink();
        // The string_view length of 5 keeps the trailing NUL in the body that is sent.
        EXPECT_EQ(link->RelayRawRequest(u"https://tax.example/ws", std::string_view("<x/>\0", 5), u"cert.pfx",
                                        u"cert-pw", response, true),
                  c.result);
        EXPECT_TRUE(peer.get());
        EXPECT_EQ(response, c.response);
        ASSERT_EQ(header.size(), 3u);
        EXPECT_EQ(header[0], "https://tax.example/ws");
        EXPECT_EQ(header[1], "cert.pfx");
        EXPECT_EQ(Deciphered(header[2]), "cert-pw");
        EXPECT_EQ(body, std::string("<x/>\0", 5));
        if (c.result == 17) {
            EXPECT_EQ(link->LastError(), u"bad certificate");
        }
    }
}

// The request is "60" with "2" and the enciphered list name. Answer "61" is OK followed by items
// separated by 0x02, which are counted, so a, b, c gives 3. With no second field, or an empty one,
// the list is empty with count 0; a refusal returns -1 with its reason.
TEST_F(ServerRelaysTest, OnlineListAndRefusal) {
    struct Case {
        const char* name;
        std::string answer;
        int result;
        Text list;
        int count;
        Text lastError;
    } cases[] = {
        {"items", "OK\x08" "a\x02" "b\x02" "c", 0, u"a\x02" u"b\x02" u"c", 3, u""},
        {"one item", "OK\x08" "a", 0, u"a", 1, u""},
        {"empty second field", "OK\x08", 0, u"", 0, u""},
        {"no second field", "OK", 0, u"", 0, u""},
        {"refused", "NOTOK\x08" "no such list", -1, u"", 0, u"no such list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> sent;
        auto peer = Play([&](LinkTestPeer& p) {
            PeerFrame frame = p.ReadRequest();
            sent = Fields(frame.payload);
            return frame.code == "60" && p.Send("61", c.answer) && p.AnswerEnd();
        });
        Text list;
        int count = -1;
        auto link = MakeLink();
        EXPECT_EQ(link->OnlineListRequest(u"CUSTOMERS", list, count), c.result);
        EXPECT_TRUE(peer.get());
        EXPECT_EQ(list, c.list);
        if (c.result == 0) {
            EXPECT_EQ(count, c.count);
        }
        EXPECT_EQ(link->LastError(), c.lastError);
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0], "2");
        EXPECT_EQ(Deciphered(sent[1]), "CUSTOMERS");
    }
}

// Request "3" carries the argument in its third field. Each answer record is a code, 0x03 and a
// value, with 0x02 between records. Code 1 fills slot 0, 11 fills slot 2, 12 fills slot 3 and 35
// fills slot 16; codes 16 and 99 are skipped, an empty record ends the reading, and a record
// without 0x03 sets its slot to empty text.
TEST_F(ServerRelaysTest, OnlineReadValues) {
    struct Case {
        const char* name;
        std::string records;
        std::map<int, Text> set;  // slot index -> value
    } cases[] = {
        {"two slots", "1\x03" "one\x02" "35\x03" "last", {{0, u"one"}, {16, u"last"}}},
        {"stops at an empty record", "1\x03" "one\x02\x02" "2\x03" "two", {{0, u"one"}}},
        {"unknown codes skipped", "16\x03" "x\x02" "99\x03" "y\x02" "11\x03" "z", {{2, u"z"}}},
        {"record without a value", "12", {{3, u""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto peer = Play([&](LinkTestPeer& p) {
            PeerFrame frame = p.ReadRequest();
            std::vector<std::string> sent = Fields(frame.payload);
            return sent.size() == 3 && sent[0] == "3" && sent[2] == "arg" && p.Send("61", "OK\x08" + c.records) &&
                   p.AnswerEnd();
        });
        Text values[kOnlineSlotCount];
        // Every slot starts as "kept", so the check shows which slots the answer wrote.
        for (Text& value : values) value = u"kept";
        EXPECT_EQ(MakeLink()->OnlineReadValues(u"PRICE", u"arg", values), 0);
        EXPECT_TRUE(peer.get());
        for (int i = 0; i < kOnlineSlotCount; ++i) {
            auto found = c.set.find(i);
            EXPECT_EQ(values[i], found == c.set.end() ? Text(u"kept") : found->second) << "slot " << i;
        }
    }
}

// A refusal gives its reason; a long answer is read in one pass (read a
// record at a time from its start, two megabytes took minutes).
TEST(DataRequestAnswers, RefusalsAndLongAnswers) {
    Text values[kOnlineSlotCount];
    Text reason, list;
    int count = -1;
    // Both readers return true for a refusal, taking the text after "NOTOK " as the reason, and
    // false for an OK answer.
    EXPECT_TRUE(ReadValuesAnswer(u"NOTOK no such key", values, reason));
    EXPECT_EQ(reason, u"no such key");
    EXPECT_TRUE(ReadListAnswer(u"NOTOK busy", list, count, reason));
    EXPECT_EQ(reason, u"busy");
    // A trailing 0x02 counts as one more item: a, b and an empty third give 3.
    EXPECT_FALSE(ReadListAnswer(u"OK\x08" u"a\x02" u"b\x02", list, count, reason));
    EXPECT_EQ(count, 3);

    std::u16string records;
    // 2^19 records of four characters each make 2,097,152 characters in all; code 1 repeats, so
    // slot 0 holds the last "a", and the final record fills slot 16.
    for (int i = 0; i < (1 << 19); ++i) records += u"1\x03" u"a\x02";
    records += u"35\x03" u"end";
    EXPECT_FALSE(ReadValuesAnswer(u"OK\x08" + Text(records), values, reason));
    EXPECT_EQ(values[0], u"a");
    EXPECT_EQ(values[16], u"end");
}

// Request "4" writes only the slots whose send flag is set, each as its own code, 0x03 and value,
// with 0x02 between them: slot 1 goes as code 2 and slot 12 as code 31. With nothing flagged the
// fourth field is empty but still present.
TEST_F(ServerRelaysTest, OnlineWriteValuesAndCheck) {
    struct Case {
        const char* name;
        std::vector<int> flagged;
        std::string records;
    } cases[] = {
        {"nothing flagged", {}, ""},
        {"slots 2 and 31", {1, 12}, "2\x03" "v1\x02" "31\x03" "v12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string payload;
        auto peer = Play([&](LinkTestPeer& p) {
            payload = p.ReadRequest().payload;
            return p.Send("61", "OK") && p.AnswerEnd();
        });
        OnlineValue values[kOnlineSlotCount];
        // Each value names its slot, so the records show which slots went out.
        for (int i = 0; i < kOnlineSlotCount; ++i) values[i].value = u"v" + IntText(i);
        for (int i : c.flagged) values[i].send = true;
        EXPECT_EQ(MakeLink()->OnlineWriteValues(u"STOCK", u"arg", values), 0);
        EXPECT_TRUE(peer.get());
        std::vector<std::string> sent = Fields(payload);
        ASSERT_EQ(sent.size(), 4u);
        EXPECT_EQ(sent[0], "4");
        EXPECT_EQ(sent[2], "arg");
        EXPECT_EQ(sent[3], c.records);
    }

    // OnlineCheck returns 0 for both answers; only "OK" sets accepted, and a NOTOK leaves
    // LastError empty. The request is "5", then the enciphered name, and fields 3 to 5 are a
    // fourteen-digit field, "S" and "A-1".
    for (const char* answer : {"OK", "NOTOK\x08" "no"}) {
        SCOPED_TRACE(answer);
        std::vector<std::string> sent;
        auto peer = Play([&](LinkTestPeer& p) {
            sent = Fields(p.ReadRequest().payload);
            return p.Send("61", answer) && p.AnswerEnd();
        });
        bool accepted = false;
        auto link = MakeLink();
        EXPECT_EQ(link->OnlineCheck(u"LOT", u"arg", u"S", u"A-1", accepted), 0);
        EXPECT_TRUE(peer.get());
        EXPECT_EQ(accepted, std::string(answer) == "OK");
        EXPECT_EQ(link->LastError(), u"");
        ASSERT_EQ(sent.size(), 6u);
        EXPECT_EQ(sent[0], "5");
        EXPECT_EQ(Deciphered(sent[1]), "LOT");
        EXPECT_EQ(sent[3] + sent[4] + sent[5], "00000000000001SA-1");
    }
}

// Each case stops OnlineListRequest at a different step: no answer gives 22, an answer under "62"
// gives 23, and an answer without the end of the exchange gives 20, after which the peer expects a
// "98" frame from the link.
TEST_F(ServerRelaysTest, OnlineRequestFailures) {
    struct Case {
        const char* name;
        Script script;
        int result;
    } cases[] = {
        {"no answer", [](LinkTestPeer& p) { return p.ReadRequest().ok; }, 22},
        {"wrong answer", [](LinkTestPeer& p) { return p.ReadRequest().ok && p.Send("62", "OK"); }, 23},
        {"no end of communication",
         [](LinkTestPeer& p) { return p.ReadRequest().ok && p.Send("61", "OK") && p.ReadRequest().code == "98"; },
         20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto peer = Play(c.script);
        Text list;
        int count = 0;
        EXPECT_EQ(MakeLink()->OnlineListRequest(u"X", list, count), c.result);
        EXPECT_TRUE(peer.get());
    }
}

}  // namespace
}  // namespace wc::link
