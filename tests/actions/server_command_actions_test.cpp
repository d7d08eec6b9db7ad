// Actions 220, 221, 240, 189, 304 and 305, the server commands, run hidden
// against the test peer: what their pieces put on the wire, what the
// answers store, and the error record of each failure.
#include "foundation/file_compression.h"
#include "server_request_fixture.h"

namespace wc {
namespace {

using test::LinkTestPeer;
using test::PeerFields;
using test::PeerFrame;
using test::Stored;

// The hidden piece passed to every action here, so each runs hidden against the test peer.
constexpr const char16_t* kHidden = u"1";

class ServerCommandActionsTest : public test::ServerRequestTest {
protected:
    // Creates the parent folders first, so a path in a new folder such as "\ToPC\" can be written.
    void WriteFile(const Text& path, const std::string& bytes) {
        std::filesystem::create_directories(Host(path).parent_path());
        std::ofstream(Host(path), std::ios::binary) << bytes;
    }
    std::string ReadFile(const Text& path) { return FileBytes(Host(path)); }
    // The LZMA form of some bytes, made with the client's own compressor.
    std::string Compressed(const std::string& bytes) {
        WriteFile(u"\\plain.tmp", bytes);
        // CompressFile returns an empty Text on success, which this checks before the packed bytes
        // are read.
        EXPECT_EQ(CompressFile(u"\\plain.tmp", u"\\packed.tmp"), Text());
        std::string packed = ReadFile(u"\\packed.tmp");
        // Both temporary files are removed, so they are not left in the root between cases.
        std::filesystem::remove(Host(u"\\plain.tmp"));
        std::filesystem::remove(Host(u"\\packed.tmp"));
        return packed;
    }
    // Runs the action while the peer plays `script` after identification.
    void Exchange(int number, const std::vector<Text>& pieces, test::PeerScript script) {
        // The peer's script runs while Do drives the client; the check after Do requires the peer
        // side to report success too.
        auto peer = Serve(std::move(script));
        Do(number, pieces);
        EXPECT_TRUE(peer.get());
    }
};

TEST_F(ServerCommandActionsTest, SendFileNamesTheDestinationAndDeletesOnRequest) {
    struct Case {
        const char* name;
        Text source;
        Text destination;
        Text mode;
        Text deleteFlag;
        std::string header;  // letter and stored name
        bool sourceKept;
    } cases[] = {
        {"folder destination takes the file name", u"\\ToPC\\a.txt", u"in\\", u"2", u"1", "A|in\\a.txt.ZIP", false},
        {"bare source in a folder destination", u"a.txt", u"in\\", u"1", u"0", "R|in\\a.txt.ZIP", true},
        {"destination without a backslash", u"a.txt", u"in", u"7", u"0", "C|in.ZIP", true},
        {"no destination keeps the source's name", u"a.txt", u"", u"1", u"2", "R|a.txt.ZIP", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(u"\\ToPC\\a.txt", "order lines");
        std::string header, data;
        // The pieces are profile, source, destination, mode, delete flag, hidden flag and project.
        Exchange(220, {u"SYN(1)", c.source, c.destination, c.mode, c.deleteFlag, kHidden, u""}, [&](LinkTestPeer& p) {
            PeerFrame frame = p.ReadRequest();
            // The header keeps the frame code, the first payload character and the payload from
            // offset 11 on; characters 1 to 10 are left out of the check.
            header = frame.code + "|" + frame.payload.substr(0, 1) + "|" + frame.payload.substr(11);
            int blocks = 0;
            return p.ReceiveBlocks(data, blocks) && p.AnswerEnd();
        });
        ExpectSuccess();
        EXPECT_EQ(header, "35|" + c.header);
        // Only the delete flag "1" removes the source; the cases with "0" and "2" keep it.
        EXPECT_EQ(std::filesystem::exists(Host(u"\\ToPC\\a.txt")), c.sourceKept);
    }
}

TEST_F(ServerCommandActionsTest, GetFilePlacesTheServersFile) {
    const std::string packed = Compressed("fetched");
    struct Case {
        const char* name;
        Text source;
        Text destination;
        Text flag;
        std::string request;
        Text placedAt;
    } cases[] = {
        {"folder destination takes the server's name", u"\\srv\\REPORT.PDF", u"\\Docs\\", u"1",
         "D\\srv\\REPORT.PDF", u"\\Docs\\REPORT.PDF"},
        {"a full path", u"\\srv\\REPORT.PDF", u"\\Docs\\mine.pdf", u"0", "N\\srv\\REPORT.PDF", u"\\Docs\\mine.pdf"},
        {"a name with climbing parts stays in the folder", u"srv/../../x.pdf", u"\\Docs\\", u"0",
         "Nsrv/../../x.pdf", u"\\Docs\\x.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(Host(u"\\Docs"));
        std::string request;
        // The flag piece becomes the request's first letter: "1" gives "D" and "0" gives "N",
        // followed by the source as given.
        Exchange(221, {u"SYN(1)", c.source, c.destination, u"1", c.flag, kHidden, u""}, [&](LinkTestPeer& p) {
            request = p.ReadRequest().payload;
            // The peer sends the file as "REPORT.PDF.LZM", and the client must answer "OK" before
            // the end is sent.
            return p.SendFile('X', "REPORT.PDF.LZM", packed).payload == "OK" && p.AnswerEnd();
        });
        ExpectSuccess();
        EXPECT_EQ(request, c.request);
        EXPECT_EQ(ReadFile(c.placedAt), "fetched");
    }
    // The climbing name is placed as "\Docs\x.pdf" and never at the root.
    EXPECT_FALSE(std::filesystem::exists(Host(u"\\x.pdf")));
}

TEST_F(ServerCommandActionsTest, ListFilesCompletesTheMaskAndJoinsTheList) {
    struct Case {
        const char* name;
        Text mask;
        Text flag;
        Text separator;
        std::string request;
        std::string answer;
        Text list;
        Text count;
    } cases[] = {
        {"empty mask, CR between items", u"", u"0", u"", "N*.*", "a*b*c", u"a\rb\rc", u"3"},
        {"folder mask, CR LF from codes", u"\\Data\\", u"1", u"<13><10>", "S\\Data\\*.*", "a*b", u"a\r\nb", u"2"},
        {"one item", u"*.txt", u"2", u";", "N*.txt", "only.txt", u"only.txt", u"1"},
        {"empty list", u"*.txt", u"0", u";", "N*.txt", "", u"", u"0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stored_.clear();
        std::string request;
        Exchange(240, {u"SYN(1)", c.mask, c.flag, u"LIST", u"COUNT", c.separator, kHidden, u""},
                 [&](LinkTestPeer& p) {
                     request = p.ReadRequest().payload;
                     return p.Send("39", c.answer) && p.AnswerEnd();
                 });
        ExpectSuccess();
        EXPECT_EQ(request, c.request);
        EXPECT_EQ(stored_[u"LIST"], (Stored{c.list, true}));
        // The count is stored with the flag false, unlike the list.
        EXPECT_EQ(stored_[u"COUNT"], (Stored{c.count, false}));
    }

    // Without references the listing still runs and clears the record.
    error_ = ActionError{-5, u"before", u"x", 1};
    stored_.clear();
    // The LIST and COUNT pieces are empty, so the answer is read but nothing is stored.
    Exchange(240, {u"SYN(1)", u"", u"0", u"", u"", u"", kHidden, u""},
             [](LinkTestPeer& p) { return p.ReadRequest().ok && p.Send("39", "a") && p.AnswerEnd(); });
    ExpectSuccess();
    EXPECT_TRUE(stored_.empty());
}

TEST_F(ServerCommandActionsTest, PrintPdfSendsTheFileWithItsNumberAndText) {
    WriteFile(u"\\ToPC\\invoice.pdf", "%PDF-1.4 invoice");
    struct Case {
        const char* name;
        std::string answer;
        int code;
        std::string id;
        Text message;
    } cases[] = {
        {"printed", "1", 0, "", u""},
        {"refused by the server", "0paper jam", -19, "1.600;3.71", u"(20) paper jam"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string header;
        Exchange(189, {u"SYN(1)", u"copy 2", u"\\ToPC\\invoice.pdf", u"31", kHidden, u""}, [&](LinkTestPeer& p) {
            PeerFrame frame = p.ReadRequest();
            header = frame.code + "|" + frame.payload;
            std::string data;
            int blocks = 0;
            // The peer sends the end only in the case that succeeds, so the refused case stops
            // after the "23" answer.
            return p.ReceiveBlocks(data, blocks) && p.Send("23", c.answer) && (c.code != 0 || p.AnswerEnd());
        });
        ExpectError(c.code, c.id);
        EXPECT_EQ(error_.message, c.message);
        // The header starts with code 22 and the number zero-padded to ten digits (31 gives
        // "0000000031"), and it ends with the text "copy 2".
        EXPECT_EQ(header.substr(0, 13), "22|0000000031");
        EXPECT_EQ(header.substr(header.size() - 6), "copy 2");
    }
}

TEST_F(ServerCommandActionsTest, PingStoresWhetherTheServerReplied) {
    stored_.clear();
    Exchange(304, {u"SYN(1)", u"REPLIED", kHidden, u""}, [](LinkTestPeer& p) {
        PeerFrame ping = p.ReadRequest();
        return ping.payload == "PING" && p.Send("31", "PING REPLY") && p.AnswerEnd();
    });
    ExpectSuccess();
    EXPECT_EQ(stored_[u"REPLIED"], (Stored{u"1", false}));

    // Nobody listens on profile 2's port: still a success, and "0".
    AddSyncProfile(2, u"3", 1);
    stored_.clear();
    // No peer is served for this run, so the ping gets no reply.
    Do(304, {u"SYN(2)", u"REPLIED", kHidden, u""});
    ExpectSuccess();
    EXPECT_EQ(stored_[u"REPLIED"], (Stored{u"0", false}));
}

TEST_F(ServerCommandActionsTest, ServerInfoStoresItsFourFields) {
    struct Case {
        const char* name;
        Text separator;
        Text second;
        Text third;
    } cases[] = {
        {"separator replaces the carriage returns", u";", u"a;b", u"c;d"},
        {"no separator leaves them", u"", u"a\rb", u"c\rd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stored_.clear();
        // The four reference pieces are named F1, F3, F4, F2. The answer's \x08 fields go to them
        // so that F2, the fourth piece, receives the second field "42".
        Exchange(305, {u"SYN(1)", u"F1", u"F3", u"F4", u"F2", c.separator, kHidden, u""}, [](LinkTestPeer& p) {
            return p.ReadRequest().payload == "GET SERVER INFO" &&
                   p.Send("31", "server one\x08" "42\x08" "a\rb\x08" "c\rd") && p.AnswerEnd();
        });
        ExpectSuccess();
        EXPECT_EQ(stored_[u"F1"], (Stored{u"server one", true}));
        EXPECT_EQ(stored_[u"F3"], (Stored{c.second, true}));
        EXPECT_EQ(stored_[u"F4"], (Stored{c.third, true}));
        EXPECT_EQ(stored_[u"F2"], (Stored{u"42", false}));
    }
}

TEST_F(ServerCommandActionsTest, FailuresCarryTheActionsAndFrontEndsIds) {
    // Profile 3 points at the peer's port with the name "Office", so the name appears in the
    // connection failure message.
    AddSyncProfile(3, u"3", peer_.Port(), u"Office");
    Run(*state_.ProjectConnection, u"Update MFSYN Set SYNCMG = '1' Where SYNNUM = 3");
    struct Case {
        const char* name;
        int number;
        std::vector<Text> pieces;
        int code;
        std::string id;
        Text message;
    } cases[] = {
        {"empty source of a send", 220, {u"SYN(5)", u"", u"in\\", u"1", u"0", kHidden, u""}, -6, "1.792",
         u"Source file name is empty!"},
        {"empty source of a fetch", 221, {u"SYN(5)", u"", u"in\\", u"1", u"0", kHidden, u""}, -6, "1.794",
         u"Source file name is empty!"},
        {"no such profile", 220, {u"SYN(5)", u"a.txt", u"", u"1", u"0", kHidden, u""}, -404, "1.793;3.57;3.4",
         u"Error reading synchronization configuration!"},
        {"no SYN( form", 304, {u"1", u"R", kHidden, u""}, -403, "1.1097;3.61;3.3",
         u"Error reading synchronization configuration!"},
        {"connection not established", 240, {u"SYN(3)", u"", u"0", u"L", u"C", u"", kHidden, u""}, -18, "1.796;3.68",
         u"Error activating connection: Office"},
        {"unknown link type", 305, {u"SYN(9)", u"A", u"B", u"C", u"D", u"", kHidden, u""}, -19, "1.1098;3.75",
         u"(1) "},
        {"unknown link type fails a ping", 304, {u"SYN(9)", u"R", kHidden, u""}, -19, "1.1097;3.73", u"(1) "},
        {"sub-project without MFSYN", 189, {u"SYN(1)", u"t", u"x.pdf", u"1", kHidden, u"PRJ(Sub)"}, -403,
         "1.600;3.60;3.3", u"Error reading synchronization configuration!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stored_.clear();
        Do(c.number, c.pieces);
        ExpectError(c.code, c.id);
        EXPECT_TRUE(error_.message.StartsWith(c.message)) << error_.message.ToUtf8();
        // Every failure in the table leaves actionId 77 in the error record and stores nothing.
        EXPECT_EQ(error_.actionId, 77);
        EXPECT_TRUE(stored_.empty());
    }
}

TEST_F(ServerCommandActionsTest, NamingTheMainProjectReadsItsProfileFromASubProjectsRun) {
    // The run takes place in the context "Sub.", and the project piece "PRJ(Main)" names the main
    // project, from which profile 1 is read.
    contextPrefix_ = u"Sub.";
    stored_.clear();
    Exchange(304, {u"SYN(1)", u"REPLIED", kHidden, u"PRJ(Main)"}, [](LinkTestPeer& p) {
        return p.ReadRequest().ok && p.Send("31", "PING REPLY") && p.AnswerEnd();
    });
    ExpectSuccess();
    EXPECT_EQ(stored_[u"REPLIED"], (Stored{u"1", false}));
}

}  // namespace
}  // namespace wc
