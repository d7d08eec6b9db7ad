// The command words that run as sessions of their own: ONLINEREQUEST,
// LISTFILES, GETFILE, SENDFILE and PRINTPDF, each against the test peer.
#include <gtest/gtest.h>

#include <functional>

#include "sync_link_fixture.h"

namespace wc::link {
namespace {

using test::LinkTestPeer;
using test::PeerFrame;
using Script = std::function<bool(LinkTestPeer&)>;

// Adds Play, which wraps each peer script in the identification exchange every command session
// starts with.
class SyncCommandsTest : public SyncLinkTest {
protected:
    // Identifies, then plays the script.
    std::future<bool> Play(Script script) {
        // && stops at a failed identification, so the script then never runs and the future yields
        // false.
        return Serve([script](LinkTestPeer& p) { return p.AnswerIdentification(kPassword, true, u"") && script(p); });
    }
};

TEST_F(SyncCommandsTest, OnlineRequestResults) {
    // Each case pairs the server's part with the client's result and the expected answer file: 0
    // for data then OK, 25 for NOTOK, 24 without end of data, 23 without an answer, 20 without end
    // of communication.
    struct Case {
        const char* name;
        Script script;
        int result;
        std::string answerFile;
    } cases[] = {
        {"blocks then OK",
         [](LinkTestPeer& p) {
             // The four arguments arrive joined by "|"; each "09" block is appended to the answer
             // file and "10" with OK ends the exchange.
             return p.ReadRequest().payload == "a|b|c|d" && p.Send("09", "row1;") && p.Send("09", "\xE9;") &&
                    p.Send("10", "OK done") && p.AnswerEnd();
         },
         0, "row1;\xE9;"},
        {"at once NOTOK",
         [](LinkTestPeer& p) { return p.ReadRequest().ok && p.Send("10", "NOTOK") && p.AnswerEnd(); }, 25, ""},
        {"no end of data",
         [](LinkTestPeer& p) {
             // After "11" in place of the end of data the client sends "97", and the block already
             // received stays in the file.
             return p.ReadRequest().ok && p.Send("09", "x") && p.Send("11", "") && p.ReadRequest().code == "97";
         },
         24, "x"},
        {"no answer", [](LinkTestPeer& p) { return p.ReadRequest().ok; }, 23, ""},
        {"no end of communication",
         [](LinkTestPeer& p) { return p.ReadRequest().ok && p.Send("10", "OK") && p.ReadRequest().code == "98" &&
                                      p.Send("97", "") && p.ReadRequest().code == "97"; },
         20, ""},
    };
    // Every case rewrites answer.txt first, and cases expecting "" show the old contents are
    // dropped even when no data comes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("answer.txt", "previous contents");
        // The peer closes after the script so the client sees the end even when a script stops
        // early; c is captured by reference, which holds because peer.get() waits within the same
        // iteration.
        auto peer = Play([&](LinkTestPeer& p) {
            bool played = c.script(p);
            p.CloseConnection();
            return played;
        });
        EXPECT_EQ(MakeLink()->RunOnlineRequest(u"a", u"b", u"c", u"d", u"\\answer.txt"), c.result);
        // get() waits for the peer thread, which must finish before the next case reuses the
        // fixture's single peer.
        EXPECT_TRUE(peer.get());
        EXPECT_EQ(ReadFile("answer.txt"), c.answerFile);
    }
}

TEST_F(SyncCommandsTest, ListFilesResults) {
    // flag picks the request prefix, "S" when true and "N" when false; names come back separated
    // by "*", and count counts them, so "a*" gives 2; error cases leave both outputs as they were
    // (37 gives 20, any other code 21, no answer 19).
    struct Case {
        const char* name;
        bool flag;
        Script script;
        int result;
        const char16_t* list;
        int count;
    } cases[] = {
        {"three names", true,
         [](LinkTestPeer& p) { return p.ReadRequest().payload == "S\\Server\\Dir" && p.Send("39", "a*b*\xC3\xA7") && p.AnswerEnd(); },
         0, u"a*b*\u00e7", 3},
        {"empty list", false,
         [](LinkTestPeer& p) { return p.ReadRequest().payload == "N\\Server\\Dir" && p.Send("39", "") && p.AnswerEnd(); },
         0, u"", 0},
        {"trailing star", false, [](LinkTestPeer& p) { return p.ReadRequest().ok && p.Send("39", "a*") && p.AnswerEnd(); },
         0, u"a*", 2},
        {"server error", false, [](LinkTestPeer& p) { return p.ReadRequest().ok && p.Send("37", "no folder"); }, 20,
         u"-", -1},
        {"other answer", false, [](LinkTestPeer& p) { return p.ReadRequest().ok && p.Send("40", ""); }, 21, u"-", -1},
        {"no answer", false, [](LinkTestPeer& p) { return p.ReadRequest().ok; }, 19, u"-", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto peer = Play([&](LinkTestPeer& p) {
            bool played = c.script(p);
            p.CloseConnection();
            return played;
        });
        // Sentinel values show whether ListFiles wrote the outputs at all.
        Text list = u"-";
        int count = -1;
        auto link = MakeLink();
        EXPECT_EQ(link->ListFiles(u"\\Server\\Dir", c.flag, list, count), c.result);
        EXPECT_TRUE(peer.get());
        EXPECT_EQ(list, c.list);
        EXPECT_EQ(count, c.count);
        // Only the "37" case carries a server text, and LastError appends it to the client's own
        // error line.
        if (c.result == 20) {
            EXPECT_EQ(link->LastError(), u"Error receiving files!\r\nno folder");
        }
    }
}

TEST_F(SyncCommandsTest, GetFileResultsAndPlaces) {
    // The file is compressed once with the client's compressor and reused by every successful
    // case.
    const std::string bytes = Compressed("fetched");
    // Checks the request, sends REPORT.PDF.LZM, expects the client to confirm with "OK" and then
    // ends the session.
    auto sendFile = [bytes](LinkTestPeer& p, const std::string& expectRequest) {
        if (p.ReadRequest().payload != expectRequest) return false;
        return p.SendFile('X', "REPORT.PDF.LZM", bytes).payload == "OK" && p.AnswerEnd();
    };
    // localTarget empty keeps the server's name in \ToPDA, a bare name goes to \ToPDA, a backslash
    // path is taken from the root; kind 2 appends, kind 3 keeps both with a "_1" suffix; flag true
    // gives the "D" prefix.
    struct Case {
        const char* name;
        Text localTarget;
        int kind;
        bool flag;
        Script script;
        int result;
        std::string placedAt;
        std::string expected;
    } cases[] = {
        {"server's name", Text(), 1, true, [&](LinkTestPeer& p) { return sendFile(p, "D\\srv\\REPORT.PDF"); }, 0,
         "ToPDA/REPORT.PDF", "fetched"},
        {"bare name", u"Mine.pdf", 1, false, [&](LinkTestPeer& p) { return sendFile(p, "N\\srv\\REPORT.PDF"); }, 0,
         "ToPDA/Mine.pdf", "fetched"},
        {"path", u"\\Docs\\Out.pdf", 1, false, [&](LinkTestPeer& p) { return sendFile(p, "N\\srv\\REPORT.PDF"); },
         0, "Docs/Out.pdf", "fetched"},
        {"append", u"Log.txt", 2, false, [&](LinkTestPeer& p) { return sendFile(p, "N\\srv\\REPORT.PDF"); }, 0,
         "ToPDA/Log.txt", "before;fetched"},
        {"keep both", u"Log.txt", 3, false, [&](LinkTestPeer& p) { return sendFile(p, "N\\srv\\REPORT.PDF"); }, 0,
         "ToPDA/Log_1.txt", "fetched"},
        {"refused", u"x", 1, false, [](LinkTestPeer& p) { return p.ReadRequest().ok && p.Send("37", "missing"); },
         18, "", ""},
        {"not a file", u"x", 1, false, [](LinkTestPeer& p) { return p.ReadRequest().ok && p.Send("38", ""); }, 18,
         "", ""},
        {"broken off", u"x", 1, false,
         [](LinkTestPeer& p) { return p.ReadRequest().ok && p.Send("03", "R0000000010A.TXT.LZM") && p.Send("97", ""); },
         21, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with Docs present and Log.txt holding "before;", so the append and
        // keep-both cases see known contents.
        MakeFolder("Docs");
        WriteFile("ToPDA/Log.txt", "before;");
        auto peer = Play([&](LinkTestPeer& p) {
            bool played = c.script(p);
            p.CloseConnection();
            return played;
        });
        auto link = MakeLink();
        EXPECT_EQ(link->GetFile(u"\\srv\\REPORT.PDF", c.localTarget, c.kind, c.flag), c.result);
        EXPECT_TRUE(peer.get());
        // Failing cases have no place to check.
        if (!c.placedAt.empty()) {
            EXPECT_EQ(ReadFile(c.placedAt), c.expected);
        }
        // Only the "37" refusal carries a server text into LastError.
        if (c.result == 18 && std::string(c.name) == "refused") {
            EXPECT_EQ(link->LastError(), u"Error receiving files!\r\nmissing");
        }
        // Only the keep-both case makes Log_1.txt; removing it every time keeps later cases clean,
        // and remove returns false without throwing when it is absent.
        std::filesystem::remove(root_.path() / "ToPDA/Log_1.txt");
    }
}

// A bare name is taken from \ToPC; kind 2 gives the letter "A", matching FunctionLetterOfKind(2),
// and flag true gives the ".ZIP" stored name.
TEST_F(SyncCommandsTest, SendFileCompressesUnderTheStoredName) {
    WriteFile("ToPC/order.txt", "order lines");
    std::string header, data;
    auto peer = Play([&](LinkTestPeer& p) {
        PeerFrame frame = p.ReadRequest();
        // Code and payload are joined so the header reads "35", the letter, ten size digits from
        // index 3 and the name from index 13.
        header = frame.code + frame.payload;
        int blocks = 0;
        return p.ReceiveBlocks(data, blocks) && p.AnswerEnd();
    });
    auto link = MakeLink();
    EXPECT_EQ(link->SendFile(u"order.txt", Text(), 2, true), 0);
    EXPECT_TRUE(peer.get());
    EXPECT_EQ(header.substr(0, 3), "35A");
    EXPECT_EQ(header.substr(13), "order.txt.ZIP");
    // The announced size is that of the compressed data actually sent.
    EXPECT_EQ(std::stoul(header.substr(3, 10)), data.size());
    EXPECT_EQ(Decompressed(data), "order lines");
    // The source file is removed once it has been sent.
    EXPECT_FALSE(Exists("ToPC/order.txt"));
}

TEST_F(SyncCommandsTest, SendFileThatCannotBeCompressedGives16) {
    // The client finds it cannot compress before sending any file frame, so the peer only sees its
    // "97".
    auto peer = Play([](LinkTestPeer& p) { return p.ReadRequest().code == "97"; });
    auto link = MakeLink();
    EXPECT_EQ(link->SendFile(u"\\ToPC\\missing.txt", u"x", 1, false), 16);
    EXPECT_TRUE(peer.get());
    // The error names the file without its folder.
    EXPECT_TRUE(link->LastError().StartsWith(u"Error compressing file missing.txt\r\n"));
}

// The print answer comes after "99" as "23": "1" gives 0, "0" followed by text gives 20 with that
// text as LastError, and an empty answer gives 20 with no text.
TEST_F(SyncCommandsTest, PrintPdfResults) {
    struct Case {
        const char* name;
        std::string answer;
        int result;
        const char16_t* lastError;
    } cases[] = {
        {"printed", "1", 0, u""},
        {"print error", "0paper jam", 20, u"paper jam"},
        {"empty", "", 20, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("doc.pdf", "%PDF-1.4");
        std::string header;
        auto peer = Play([&](LinkTestPeer& p) {
            PeerFrame frame = p.ReadRequest();
            header = frame.payload;
            std::string data;
            int blocks = 0;
            if (!p.ReceiveBlocks(data, blocks) || !p.Send("99", "") || !p.Send("23", c.answer)) return false;
            // Only the printed case goes on to the end of communication; failing cases stop after
            // the answer.
            bool played = c.result != 0 || p.AnswerEnd();
            p.CloseConnection();
            return played;
        });
        auto link = MakeLink();
        EXPECT_EQ(link->PrintPdf(u"A4;2", u"\\doc.pdf", 42), c.result);
        EXPECT_TRUE(peer.get());
        // The first ten payload characters are the number 42 zero-padded, and from index 20 comes
        // the print setting text; the ten characters in between are not checked.
        EXPECT_EQ(header.substr(0, 10), "0000000042");
        EXPECT_EQ(header.substr(20), "A4;2");
        EXPECT_EQ(link->LastError(), c.lastError);
        // Unlike SendFile, printing leaves the PDF in place.
        EXPECT_TRUE(Exists("doc.pdf"));
    }
}

TEST_F(SyncCommandsTest, EndCommunicationAnsweredWrongly) {
    auto peer = Play([](LinkTestPeer& p) {
        // The client's "98" is answered with "97", and the client then sends its error text to the
        // server.
        return p.ReadRequest().code == "98" && p.Send("97", "") &&
               p.ReadRequest().payload == "Did not receive valid end of communication reply from server!";
    });
    auto link = MakeLink();
    // The link must be identified before it can end communication.
    ASSERT_EQ(link->Identify(), 0);
    EXPECT_EQ(link->EndCommunication(), 20);
    EXPECT_TRUE(peer.get());
    EXPECT_EQ(link->LastError(), u"Didn't receive end of communication!");
}

}  // namespace
}  // namespace wc::link
