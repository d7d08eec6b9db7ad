// A whole synchronisation session against the test peer: the \ToPC files go
// out LZMA-compressed with their function letters, the server's files come
// back into \ToPDA\Temp with their function files and are placed; broken
// transfers, refused files and names that would leave their folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "sync_link_fixture.h"

namespace wc::link {
namespace {

using test::LinkTestPeer;
using test::PeerFrame;

// One file as the server received it: function letter, announced name and the bytes of its blocks.
struct Upload {
    char letter;
    std::string name;
    std::string data;
};

// The server's side of the sending half: every "03" file until "07".
bool ReceiveUploads(LinkTestPeer& p, std::vector<Upload>& uploads, std::string& endMode) {
    // Reads frames until "07", whose payload is the end mode; any frame other than "03" or "07",
    // or a failed read, fails the exchange.
    for (;;) {
        PeerFrame header = p.ReadRequest();
        if (!header.ok) return false;
        if (header.code == "07") {
            endMode = header.payload;
            return true;
        }
        if (header.code != "03") return false;
        // The header payload is the letter, ten size digits and the name, so
        // "R0000000010A.TXT.LZM" gives letter R, size 10 and name A.TXT.LZM.
        Upload upload{header.payload[0], header.payload.substr(11), {}};
        if (std::strtoul(header.payload.substr(1, 10).c_str(), nullptr, 10) == 0 && header.payload.size() < 11) {
            return false;
        }
        int blocks = 0;
        // Collects the file's blocks into upload.data.
        if (!p.ReceiveBlocks(upload.data, blocks)) return false;
        uploads.push_back(upload);
    }
}

// TRF files and .WDF files get "A" in any case and with a leading space, while ".WDF.BAK" and
// other names get "R"; by kind, 1 gives "R", 2 gives "A" and anything else "C".
TEST(FunctionLetterTest, OutgoingFilesAndFileKinds) {
    struct Case {
        const char16_t* name;
        const char16_t* letter;
    } cases[] = {
        {u"TRF_B_A.TXT", u"A"}, {u"trf_b_a.txt", u"A"}, {u" data.wdf", u"A"},
        {u"DATA.WDF.BAK", u"R"}, {u"photo.jpg", u"R"},
    };
    for (const Case& c : cases) EXPECT_EQ(FunctionLetterOfOutgoing(c.name), c.letter) << Text(c.name).ToUtf8();
    EXPECT_EQ(FunctionLetterOfKind(1), u"R");
    EXPECT_EQ(FunctionLetterOfKind(2), u"A");
    EXPECT_EQ(FunctionLetterOfKind(0), u"C");
    EXPECT_EQ(FunctionLetterOfKind(3), u"C");
}

// An empty result means refused: parent references, absolute paths, drive prefixes, subfolders,
// device names with or without extension and the empty name.
TEST(ReceivedFileNameTest, OnlyPlainNamesInsideTheFolder) {
    struct Case {
        const char16_t* name;
        bool accepted;
    } cases[] = {
        {u"LIST.TXT.LZM", true}, {u"data file.wdf", true},
        {u"..\\EVIL.TXT", false}, {u"../EVIL.TXT", false}, {u"..", false}, {u"\\Windows\\x.dll", false},
        {u"/etc/passwd", false}, {u"C:x.txt", false}, {u"sub\\x.txt", false}, {u"CON", false},
        {u"com1.txt", false}, {u"LPT2", false}, {u"", false},
    };
    for (const Case& c : cases) {
        // Acceptance is judged only by whether the result is non-empty.
        EXPECT_EQ(!ReceivedFileName(c.name).IsEmpty(), c.accepted) << Text(c.name).ToUtf8();
    }
}

TEST_F(SyncLinkTest, SynchroniseSendsThenReceivesAndPlaces) {
    WriteFile("ToPC/TRF_B_A.TXT", "changed rows");
    // 2500 bytes span three 1000-byte blocks once compressed data exceeds one block is not
    // assumed; the content is only checked to survive the round trip.
    WriteFile("ToPC/DATA.WDF", std::string(2500, 'w'));
    WriteFile("ToPC/photo.jpg", "picture");
    MakeFolder("ToPC/sub");
    WriteFile("ToPC/sub/never.txt", "stays");
    WriteFile("ToPDA/TRF_A_B.TXT", "old;");
    WriteFile("ToPDA/PIC.BMP", "kept");

    std::vector<Upload> uploads;
    std::string endMode;
    std::vector<std::string> replies;
    const std::string appended = Compressed("new;");
    const std::string picture = Compressed("second picture");
    const std::string list = Compressed("one\r\ntwo\r\n");
    auto peer = Serve([&](LinkTestPeer& p) {
        if (!p.AnswerIdentification(kPassword, true, u"") || !ReceiveUploads(p, uploads, endMode)) return false;
        p.Send("99", "");  // the server works on what it received
        // Three files with letters A, C and R: A appends to the existing TRF_A_B.TXT, C keeps both
        // as PIC_1.BMP, R writes LIST.TXT.
        for (auto [letter, name, bytes] : {std::tuple{'A', "TRF_A_B.TXT.LZM", appended},
                                           std::tuple{'C', "PIC.BMP.LZM", picture},
                                           std::tuple{'R', "LIST.TXT.LZM", list}}) {
            replies.push_back(p.SendFile(letter, name, bytes, 7).payload);
        }
        return p.Send("07", "") && p.AnswerEnd();
    });
    auto link = MakeLink();
    // The end mode "07" carries is the argument to Synchronise, "1" here.
    EXPECT_EQ(link->Synchronise(1), 0) << link->LastError().ToUtf8();
    ASSERT_TRUE(peer.get());

    ASSERT_EQ(uploads.size(), 3u);
    EXPECT_EQ(endMode, "1");
    std::map<std::string, Upload> byName;
    // Uploads are looked up by name because their order is not asserted.
    for (const Upload& u : uploads) byName[u.name] = u;
    EXPECT_EQ(byName["TRF_B_A.TXT.LZM"].letter, 'A');
    EXPECT_EQ(byName["DATA.WDF.LZM"].letter, 'A');
    // Each upload's name gains ".LZM", and photo.jpg keeps letter R.
    EXPECT_EQ(byName["photo.jpg.LZM"].letter, 'R');
    EXPECT_EQ(Decompressed(byName["TRF_B_A.TXT.LZM"].data), "changed rows");
    EXPECT_EQ(Decompressed(byName["DATA.WDF.LZM"].data), std::string(2500, 'w'));
    // Sent files leave \ToPC; the subfolder is never sent.
    EXPECT_FALSE(Exists("ToPC/TRF_B_A.TXT"));
    EXPECT_FALSE(Exists("ToPC/DATA.WDF"));
    EXPECT_TRUE(Exists("ToPC/sub/never.txt"));

    EXPECT_EQ(replies, (std::vector<std::string>{"OK", "OK", "OK"}));
    EXPECT_EQ(ReadFile("ToPDA/TRF_A_B.TXT"), "old;new;");
    EXPECT_EQ(ReadFile("ToPDA/PIC.BMP"), "kept");
    EXPECT_EQ(ReadFile("ToPDA/PIC_1.BMP"), "second picture");
    EXPECT_EQ(ReadFile("ToPDA/LIST.TXT"), "one\r\ntwo\r\n");
    // The working folder is left empty once every received file is placed.
    EXPECT_TRUE(std::filesystem::is_empty(root_.path() / "ToPDA/Temp"));
    EXPECT_EQ(status_.lines[kLine1], u"Processing files!");
}

TEST_F(SyncLinkTest, ModeMinusOneSendsNoFile) {
    WriteFile("ToPC/TRF_B_A.TXT", "rows");
    std::string first;
    auto peer = Serve([&](LinkTestPeer& p) {
        if (!p.AnswerIdentification(kPassword, true, u"")) return false;
        PeerFrame frame = p.ReadRequest();
        // With mode -1 the first frame after identification is already the end "07" with "-1".
        first = frame.code + frame.payload;
        return p.Send("07", "") && p.AnswerEnd();
    });
    EXPECT_EQ(MakeLink()->Synchronise(-1), 0);
    EXPECT_TRUE(peer.get());
    EXPECT_EQ(first, "07-1");
    // Nothing is sent, so the file stays in \ToPC.
    EXPECT_TRUE(Exists("ToPC/TRF_B_A.TXT"));
}

TEST_F(SyncLinkTest, RefusedAndUnsafeFilesDoNotEndTheSession) {
    const std::string bytes = Compressed("payload");
    std::vector<std::string> replies;
    auto peer = Serve([&](LinkTestPeer& p) {
        std::vector<Upload> uploads;
        std::string mode;
        if (!p.AnswerIdentification(kPassword, true, u"") || !ReceiveUploads(p, uploads, mode)) return false;
        // COUNT.TXT is refused for a wrong number of data packets, the next two for names that
        // would leave the folder, and only GOOD.TXT is placed.
        replies.push_back(p.SendFile('R', "COUNT.TXT.LZM", bytes, 1000, 1).payload);
        replies.push_back(p.SendFile('R', "..\\ESCAPE.TXT.LZM", bytes).payload);
        replies.push_back(p.SendFile('R', "/tmp/ABS.TXT.LZM", bytes).payload);
        replies.push_back(p.SendFile('R', "GOOD.TXT.LZM", bytes).payload);
        return p.Send("07", "") && p.AnswerEnd();
    });
    EXPECT_EQ(MakeLink()->Synchronise(0), 0);
    ASSERT_TRUE(peer.get());
    ASSERT_EQ(replies.size(), 4u);
    EXPECT_EQ(replies[0], "NOTOK\x08" "Did not receive correct number of data packets!");
    EXPECT_EQ(replies[1].substr(0, 25), "NOTOK\x08" "Invalid file name! ");
    EXPECT_EQ(replies[2].substr(0, 25), "NOTOK\x08" "Invalid file name! ");
    EXPECT_EQ(replies[3], "OK");
    EXPECT_EQ(ReadFile("ToPDA/GOOD.TXT"), "payload");
    EXPECT_FALSE(Exists("ToPDA/COUNT.TXT"));
    // The escaping name lands neither beside \ToPDA nor inside it.
    EXPECT_FALSE(Exists("ESCAPE.TXT"));
    EXPECT_FALSE(Exists("ToPDA/ESCAPE.TXT"));
}

// The receive folder's working folders and the function files are the
// placement's own names: a server file may take none of them, or it would
// fail its session and every session after it.
TEST_F(SyncLinkTest, WorkingFolderAndFunctionFileNamesAreRefused) {
    const std::string bytes = Compressed("payload");
    std::vector<std::string> replies;
    // The same server part runs in two sessions; the second shows the refused names left nothing
    // behind that would fail it.
    auto session = [&](LinkTestPeer& p) {
        std::vector<Upload> uploads;
        std::string mode;
        if (!p.AnswerIdentification(kPassword, true, u"") || !ReceiveUploads(p, uploads, mode)) return false;
        // Temp and tempr would unpack to working folder names and the .FUN names to function
        // files; the lower-case forms show matching ignores case.
        for (const char* name : {"Temp.LZM", "tempr.LZM", "X.FUN.LZM", "Y.fun.LZM", "GOOD.TXT.LZM"}) {
            replies.push_back(p.SendFile('R', name, bytes).payload);
        }
        return p.Send("07", "") && p.AnswerEnd();
    };
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        replies.clear();
        auto peer = Serve(session);
        auto link = MakeLink();
        EXPECT_EQ(link->Synchronise(0), 0) << link->LastError().ToUtf8();
        ASSERT_TRUE(peer.get());
        ASSERT_EQ(replies.size(), 5u);
        // The first 25 characters cover the refusal text; the rest of each reply is not compared.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(replies[i].substr(0, 25), "NOTOK\x08" "Invalid file name! ") << i;
        EXPECT_EQ(replies[4], "OK");
        EXPECT_EQ(ReadFile("ToPDA/GOOD.TXT"), "payload");
        EXPECT_TRUE(std::filesystem::is_empty(root_.path() / "ToPDA/Temp"));
    }
}

// Pairs that no placement can ever take, left in the working folder by an
// earlier session, go; the pairs beside them are placed and the session
// runs.
TEST_F(SyncLinkTest, LeftoverPairsWithPlacementNamesDoNotBlockTheNextSession) {
    // Each leftover file gets a ".FUN" partner holding "R"; only A.TXT is a name a placement can
    // take.
    MakeFolder("ToPDA/Temp");
    // The first pair fixes the element type as pair of C strings, and the later braced pairs
    // convert to it.
    for (auto [name, data] : {std::pair{"Temp", "a"}, {"TempR", "b"}, {"X.FUN", "R"}, {"A.TXT", "kept"}}) {
        WriteFile(std::string("ToPDA/Temp/") + name, data);
        WriteFile(std::string("ToPDA/Temp/") + name + ".FUN", "R");
    }
    auto peer = Serve([&](LinkTestPeer& p) {
        std::vector<Upload> uploads;
        std::string mode;
        return p.AnswerIdentification(kPassword, true, u"") && ReceiveUploads(p, uploads, mode) && p.Send("07", "") &&
               p.AnswerEnd();
    });
    auto link = MakeLink();
    EXPECT_EQ(link->Synchronise(0), 0) << link->LastError().ToUtf8();
    EXPECT_TRUE(peer.get());
    EXPECT_EQ(ReadFile("ToPDA/A.TXT"), "kept");
    // The leftovers are gone but the working folder itself remains.
    EXPECT_TRUE(std::filesystem::is_empty(root_.path() / "ToPDA/Temp"));
    EXPECT_TRUE(std::filesystem::is_directory(root_.path() / "ToPDA/Temp"));
    EXPECT_FALSE(Exists("ToPDA/X"));
}

// A file past the bound is read to its end and refused; nothing of it is
// kept and the next file comes in.
TEST_F(SyncLinkTest, AFileOverTheSizeBoundIsRefused) {
    const std::string big = Compressed(std::string(4000, 'b'));
    const std::string small = Compressed("s");
    ASSERT_GT(big.size(), small.size());
    // The bound is one byte below the big file's compressed size, so that file is just over it and
    // the small one under it; it is set before MakeLink so the link sees it.
    settings_.receivedFileLimit = big.size() - 1;
    std::vector<std::string> replies;
    auto peer = Serve([&](LinkTestPeer& p) {
        std::vector<Upload> uploads;
        std::string mode;
        if (!p.AnswerIdentification(kPassword, true, u"") || !ReceiveUploads(p, uploads, mode)) return false;
        replies.push_back(p.SendFile('R', "BIG.TXT.LZM", big, 7).payload);
        replies.push_back(p.SendFile('R', "SMALL.TXT.LZM", small).payload);
        return p.Send("07", "") && p.AnswerEnd();
    });
    EXPECT_EQ(MakeLink()->Synchronise(0), 0);
    ASSERT_TRUE(peer.get());
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0], "NOTOK\x08" "File too large! BIG.TXT.LZM");
    EXPECT_EQ(replies[1], "OK");
    EXPECT_FALSE(Exists("ToPDA/BIG.TXT"));
    EXPECT_FALSE(Exists("ToPDA/Temp/BIG.TXT.LZM"));
    EXPECT_EQ(ReadFile("ToPDA/SMALL.TXT"), "s");
}

// The peer announces the full size, sends one 10-byte block and drops the connection.
TEST_F(SyncLinkTest, DroppedConnectionMidFileLeavesNoHalfFile) {
    const std::string bytes = Compressed(std::string(5000, 'q'));
    auto peer = Serve([&](LinkTestPeer& p) {
        std::vector<Upload> uploads;
        std::string mode;
        if (!p.AnswerIdentification(kPassword, true, u"") || !ReceiveUploads(p, uploads, mode)) return false;
        char size[16];
        // The size goes into the header as ten zero-padded digits, as the header layout needs.
        std::snprintf(size, sizeof size, "%010zu", bytes.size());
        p.Send("03", std::string("R") + size + "BIG.TXT.LZM");
        p.Send("04", bytes.substr(0, 10));
        p.CloseConnection();
        return true;
    });
    auto link = MakeLink();
    // The session fails with 18, and no part of the file is left in \ToPDA or its working folder.
    EXPECT_EQ(link->Synchronise(1), 18);
    EXPECT_TRUE(peer.get());
    EXPECT_EQ(link->LastError(), u"Error receiving files!");
    EXPECT_FALSE(Exists("ToPDA/BIG.TXT"));
    EXPECT_FALSE(Exists("ToPDA/Temp/BIG.TXT.LZM"));
    EXPECT_FALSE(Exists("ToPDA/Temp/BIG.TXT.FUN"));
}

TEST_F(SyncLinkTest, UnconfirmedFileStaysForTheNextSession) {
    WriteFile("ToPC/TRF_B_A.TXT", "rows");
    auto peer = Serve([&](LinkTestPeer& p) {
        if (!p.AnswerIdentification(kPassword, true, u"")) return false;
        PeerFrame header = p.ReadRequest();
        std::string data;
        int blocks = 0;
        // The first "06" is not "OK": the file goes again (tries 1), then the
        // server gives up with "37".
        if (!p.ReceiveBlocks(data, blocks, "ok") || p.ReadRequest().code != "03") return false;
        for (;;) {
            PeerFrame block = p.ReadRequest();
            if (block.code == "05") break;
        }
        p.Send("37", "disk full");
        return p.ReadRequest().code == "97";
    });
    // One retry, set before MakeLink, lets the unconfirmed file go a second time before the
    // server's "37".
    settings_.tries = 1;
    auto link = MakeLink();
    EXPECT_EQ(link->Synchronise(1), 17);
    EXPECT_TRUE(peer.get());
    // The server's text is kept apart from the client's own error line.
    EXPECT_EQ(link->ServerMessage(), u"disk full");
    EXPECT_EQ(link->LastError(), u"Error sending file TRF_B_A.TXT");
    EXPECT_EQ(ReadFile("ToPC/TRF_B_A.TXT"), "rows");
    // The file stays in \ToPC for the next session, and no compressed copy is left in \ToPC\Temp.
    EXPECT_FALSE(Exists("ToPC/Temp/TRF_B_A.TXT.LZM"));
}

TEST_F(SyncLinkTest, ProgressReachesAHundredAndSizeZeroDoesNotDivide) {
    const std::string bytes = Compressed(std::string(3000, 'p'));
    auto peer = Serve([&](LinkTestPeer& p) {
        std::vector<Upload> uploads;
        std::string mode;
        if (!p.AnswerIdentification(kPassword, true, u"") || !ReceiveUploads(p, uploads, mode)) return false;
        // An announced size of 0 with real blocks behind it.
        p.Send("03", std::string("R") + "0000000000" + "ZERO.TXT.LZM");
        p.Send("04", bytes);
        p.Send("05", "1");
        if (p.ReadRequest().payload != "OK") return false;
        return p.SendFile('R', "FULL.TXT.LZM", bytes, 100).payload == "OK" && p.Send("07", "") && p.AnswerEnd();
    });
    EXPECT_EQ(MakeLink()->Synchronise(1), 0);
    EXPECT_TRUE(peer.get());
    // The full-size file drives progress to its end, and the range is 100 wide.
    EXPECT_EQ(status_.highest, 100);
    EXPECT_EQ(status_.range, 100);
    EXPECT_EQ(ReadFile("ToPDA/ZERO.TXT"), std::string(3000, 'p'));
}

TEST_F(SyncLinkTest, BlockTransferCountsThousandByteBlocks) {
    struct Case {
        std::size_t size;
        int blocks;
    } cases[] = {{0, 0}, {1000, 1}, {1001, 2}, {2500, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        MakeFolder("Out");
        WriteFile("Out/F.BIN", std::string(c.size, 'b'));
        std::string header, data, count;
        int blocks = -1;
        auto peer = Serve([&](LinkTestPeer& p) {
            header = p.ReadRequest().payload;
            return p.ReceiveBlocks(data, blocks);
        });
        auto link = MakeLink();
        // The socket is connected directly with no identification, so only the block transfer is
        // exercised.
        ASSERT_TRUE(link->Channel().ConnectLinkSocket(false));
        // SendFileBlocks returns 1 once the transfer is confirmed.
        EXPECT_EQ(link->SendFileBlocks("03", u"R", u"F.BIN", u"\\Out", 0, Text(), 0, Text()), 1);
        ASSERT_TRUE(peer.get());
        char size[11];
        std::snprintf(size, sizeof size, "%010zu", c.size);
        EXPECT_EQ(header, std::string("R") + size + "F.BIN");
        EXPECT_EQ(blocks, c.blocks);
        EXPECT_EQ(data.size(), c.size);
        EXPECT_FALSE(Exists("Out/F.BIN"));  // deleted once confirmed
        // Hanging up and closing the peer's side lets the next case's Accept take a new
        // connection.
        link->HangUp();
        peer_.CloseConnection();
    }
}

TEST_F(SyncLinkTest, ConfirmedFileThatCannotBeDeletedIsNotSentAgain) {
    WriteFile("ToPC/LOCKED.TXT", "read only");
    // The file is made read-only for owner, group and others.
    std::filesystem::permissions(root_.path() / "ToPC/LOCKED.TXT", std::filesystem::perms::owner_read |
                                                                     std::filesystem::perms::group_read |
                                                                     std::filesystem::perms::others_read);
    int uploads = 0;
    auto peer = Serve([&](LinkTestPeer& p) {
        if (!p.AnswerIdentification(kPassword, true, u"")) return false;
        for (;;) {
            PeerFrame header = p.ReadRequest();
            // Any frame other than "03" means the client stopped sending files.
            if (!header.ok || header.code != "03") return true;  // the client gave up
            std::string data;
            int blocks = 0;
            if (!p.ReceiveBlocks(data, blocks)) return false;
            // More than three uploads would be a resend loop; the test expects exactly one.
            if (++uploads > 3) return false;
        }
    });
    auto link = MakeLink();
    // The session fails with 17, and the error names the file that was confirmed but not deleted.
    EXPECT_EQ(link->Synchronise(1), 17);
    EXPECT_TRUE(peer.get());
    EXPECT_EQ(uploads, 1);
    EXPECT_TRUE(link->LastError().StartsWith(u"Error sending file LOCKED.TXT\r\n"));
}

}  // namespace
}  // namespace wc::link
