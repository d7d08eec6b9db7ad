// Printing on the server's printer: the session on an online link, the
// device-context requests "62" with their answers "63", the image upload
// and the end of the session, against the test peer over loopback.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <random>

#include "comms/online_server_link.h"
#include "foundation/file_compression.h"
#include "platform/clock.h"
#include "platform/device_fs.h"
#include "support/link_test_peer.h"
#include "support/temp_root.h"
#include "support/text_printer.h"

namespace wc::link {
namespace {

namespace fs = std::filesystem;
using test::LinkTestPeer;
using test::PeerFrame;

// Fixture for one printing session: SetUp installs a fake clock and points the settings at the
// loopback peer's port, and TearDown closes the peer's connection before it removes the clock
// again.
class RemoteDeviceContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock_);
        settings_.linkType = kLinkTcp;
        settings_.server = u"127.0.0.1";
        settings_.port = peer_.Port();
        // The refused-upload test counts on this single try: with it the link makes two upload
        // attempts before it gives up.
        settings_.timeout = 1;
        settings_.tries = 1;
        settings_.password = u"pw";
        settings_.productCode = u"WC40";
        settings_.deviceIdentifier = u"00000000DEV123";
        settings_.terminalNumber = 7;
    }
    void TearDown() override {
        peer_.CloseConnection();
        SetClock(nullptr);
    }

    // Starts the session with the peer identifying the link.
    void Open() {
        // The peer accepts and answers the identification on its own thread, because
        // PrintThroughServer blocks until the session is up and would otherwise wait on a peer
        // that never runs.
        auto accepted = std::async(std::launch::async, [this] {
            return peer_.Accept() && peer_.AnswerIdentification(u"pw", true, u"", &identification_);
        });
        Text error;
        // Zero means the session started; for any other code the link's error text is printed with
        // the failure.
        ASSERT_EQ(link_.PrintThroughServer(settings_, error), 0) << error.ToUtf8();
        ASSERT_TRUE(accepted.get());
    }

    // Runs one call while the peer reads its request and answers it.
    int Exchange(const std::function<int()>& call, const std::string& answerCode, const std::string& answer) {
        // The references stay valid because served.get() below waits for the thread before the
        // arguments go out of scope.
        auto served = std::async(std::launch::async, [&] {
            request_ = peer_.ReadRequest();
            if (!answerCode.empty()) peer_.Send(answerCode, answer);
        });
        const int result = call();
        served.get();
        return result;
    }

    FakeClock clock_;
    test::TempRoot root_;
    LinkTestPeer peer_;
    OnlineLinkSettings settings_;
    OnlineServerLink link_;
    LinkTestPeer::Identification identification_;
    PeerFrame request_;
    // Error text shared by the Hdc calls; the table loop empties it before each case, so each
    // check sees only the text of that case's call.
    Text error_;
};

TEST_F(RemoteDeviceContextTest, EachRequestCarriesItsFieldsAndReadsItsAnswer) {
    Open();
    // Field 1 carries the product code from the settings and field 3 carries the device
    // identifier.
    EXPECT_EQ(identification_.fields[1], "WC40");
    EXPECT_EQ(identification_.fields[3], "00000000DEV123");

    // The capabilities case and the text-height case fill these; they are checked only after the
    // loop, so they hold the last values written.
    std::array<int, 4> caps{};
    int measured = 0;
    // Each payload begins with the sub-request number, with the byte 0x08 between fields; the font
    // size goes as "12.000", flags go as 1 or 0, text goes as UTF-8 (é as C3 A9) and a refusal
    // carries its reason after NOTOK.
    struct Case {
        const char* name;
        std::function<int()> call;
        std::string payload;
        std::string answer;
        // The return code the call should give: 0 for a plain OK, otherwise the number the link
        // gives for that request and failure, for example 54 when the connection answer has
        // anything after OK.
        int result;
        // The error text the call should leave: the refusal reason, or the extra field for the
        // connection; the colour case shows that SetFontSpec takes an OK followed by more fields
        // as success.
        std::string error;
    } cases[] = {
        {"connection", [&] { return link_.HdcConnect(u"Doc", error_); }, "1\x08" "Doc", "OK", 0, ""},
        {"connection wants OK alone", [&] { return link_.HdcConnect(u"Doc", error_); }, "1\x08" "Doc",
         "OK\x08" "extra", 54, "extra"},
        {"capabilities", [&] { return link_.HdcGetDeviceCaps(caps, error_); }, "3",
         "OK\x08" "1\x08" "600\x08" "12\x08" "-8", 0, ""},
        {"font", [&] { return link_.HdcSetFont(12, true, false, true, u"Arial", error_); },
         "5\x08" "12.000\x08" "1\x08" "0\x08" "1\x08" "Arial", "OK", 0, ""},
        {"colour as given", [&] { return link_.HdcSetFontSpec(u"255000128", error_); }, "6\x08" "255000128",
         "OK\x08" "more", 0, ""},
        {"frame", [&] { return link_.HdcFrameRect(1, 2, 30, 40, error_); }, "7\x08" "1\x08" "2\x08" "30\x08" "40",
         "OK", 0, ""},
        {"ellipse refused", [&] { return link_.HdcEllipse(1, 2, 30, 40, error_); },
         "8\x08" "1\x08" "2\x08" "30\x08" "40", "NOTOK\x08" "no pen", 104, "no pen"},
        {"line", [&] { return link_.HdcDrawLine(-5, 2, 30, 2, 3, error_); },
         "9\x08" "-5\x08" "2\x08" "30\x08" "2\x08" "3", "OK", 0, ""},
        {"text height", [&] { return link_.HdcGetTextHeight(u"H\u00e9", 1056, measured, error_); },
         "10\x08" "H\xc3\xa9\x08" "1056", "OK\x08" "42", 0, ""},
        {"text", [&] { return link_.HdcDrawText(u"Hi", 1, 2, 3, 4, 37, error_); },
         "11\x08" "Hi\x08" "1\x08" "2\x08" "3\x08" "4\x08" "37", "OK", 0, ""},
        {"new page refused", [&] { return link_.HdcNewPage(error_); }, "4", "NOTOK\x08" "out of paper", 84,
         "out of paper"},
        {"finish", [&] { return link_.HdcFinishDocument(error_); }, "2", "OK", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        error_.Empty();
        // Every request goes out under code "62" and every answer here comes back under "63"; only
        // the payload and the answer text change from case to case.
        EXPECT_EQ(Exchange(c.call, "63", c.answer), c.result);
        EXPECT_EQ(request_.code, "62");
        EXPECT_EQ(request_.payload, c.payload);
        EXPECT_EQ(error_.ToUtf8(), c.error);
    }
    // The four fields after OK land in order, and the negative one is kept as it is.
    EXPECT_EQ(caps, (std::array<int, 4>{1, 600, 12, -8}));
    EXPECT_EQ(measured, 42);

    // The width measure answers like the height.
    EXPECT_EQ(Exchange([&] { return link_.HdcGetTextHeightEx(u"Hi", 1056, measured, error_); }, "63", "OK\x08" "77"), 0);
    // The sub-request number is 13, not the 10 of the height request.
    EXPECT_EQ(request_.payload, "13\x08" "Hi\x08" "1056");
    EXPECT_EQ(measured, 77);

    // A wrong answer code fails the request but leaves the link up.
    EXPECT_EQ(Exchange([&] { return link_.HdcNewPage(error_); }, "64", "OK"), 83);
    EXPECT_EQ(error_, u"Invalid answer received to HDC NewPage request!");
    EXPECT_EQ(Exchange([&] { return link_.HdcNewPage(error_); }, "63", "OK"), 0);

    // The peer records each remaining frame as code plus payload until a read fails.
    auto ended = std::async(std::launch::async, [this] {
        std::vector<std::string> seen;
        for (PeerFrame frame = peer_.Read(); frame.ok; frame = peer_.Read()) seen.push_back(frame.code + frame.payload);
        return seen;
    });
    EXPECT_EQ(link_.EndRemotePrinting(), 0);
    // "620" is code 62 with payload "0", and a frame coded 90 follows it.
    EXPECT_EQ(ended.get(), (std::vector<std::string>{"620", "90"}));
}

// After a lost answer, each later request fails at sending, with its own return code and text, and
// EndRemotePrinting reports -1.
TEST_F(RemoteDeviceContextTest, ALostAnswerHangsUpAndLaterRequestsFailAtOnce) {
    Open();
    auto lost = std::async(std::launch::async, [this] {
        request_ = peer_.ReadRequest();
        // The peer reads the frame rectangle request and shuts down without answering it.
        peer_.Shutdown();
    });
    EXPECT_EQ(link_.HdcFrameRect(0, 0, 1, 1, error_), 102);
    lost.get();
    EXPECT_EQ(error_, u"Error receiving HDC FramRect request answer or timeout occurred!");
    // Each request has its own send-failure code (51, 71, 91, 101) and text; HdcGetTextHeightEx
    // reports under the GetTextHeight name.
    struct Case {
        const char* name;
        std::function<int()> call;
        int result;
        const char16_t* error;
    } cases[] = {
        {"connection", [&] { return link_.HdcConnect(u"Doc", error_); }, 51, u"Error sending HDC connection request!"},
        {"capabilities", [&] { std::array<int, 4> caps{}; return link_.HdcGetDeviceCaps(caps, error_); }, 71,
         u"Error sending HDC GetDeviceCaps request!"},
        {"font", [&] { return link_.HdcSetFont(8, false, false, false, u"A", error_); }, 91,
         u"Error sending HDC SetFont request!"},
        {"text height", [&] { int h = 0; return link_.HdcGetTextHeightEx(u"x", 1056, h, error_); }, 101,
         u"Error sending HDC GetTextHeight request!"},
        {"image", [&] { return link_.HdcDrawImage(u"\\none.bmp", 0, 0, 1, 1, error_); }, 101,
         u"Error sending HDC DrawImage request!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.result);
        EXPECT_EQ(error_, Text(c.error));
    }
    EXPECT_EQ(link_.EndRemotePrinting(), -1);
}

// Adds image uploads to the fixture: WriteImage puts a file at the device path \img.bmp,
// ServeImage plays the peer's side of the upload, and Unpacked decompresses what arrived so it can
// be compared with the original.
class RemoteImageTest : public RemoteDeviceContextTest {
protected:
    // An image file of bytes that do not compress: its .LZM is a little
    // longer than the file itself.
    std::string WriteImage(std::size_t size) {
        // A fixed seed gives the same bytes on every run, so the compressed size and the block
        // count stay the same.
        std::mt19937 random(7);
        std::string bytes(size, '\0');
        for (char& byte : bytes) byte = static_cast<char>(random());
        std::ofstream(ToHostPath(u"\\img.bmp"), std::ios::binary) << bytes;
        return bytes;
    }
    // Reads the request and the upload; answers the upload with each reply
    // in turn (one attempt per reply) and, when given, the drawing with its
    // answer "63".
    std::future<bool> ServeImage(std::vector<std::string> replies, std::string answer) {
        // replies and answer are captured by value because the thread keeps running after
        // ServeImage has returned and its parameters are gone.
        return std::async(std::launch::async, [this, replies, answer] {
            for (const std::string& reply : replies) {
                PeerFrame request = peer_.ReadRequest();
                // A refused upload leaves its notice "97" before the next try.
                while (request.ok && request.code == "97") {
                    notices_.push_back(request.payload);
                    request = peer_.ReadRequest();
                }
                // A failed read, or any frame other than a "62" request, ends the script with
                // false, which the tests see through the future.
                if (!request.ok || request.code != "62") return false;
                request_ = request;
                int blocks = 0;
                // ReceiveBlocks takes the upload into uploaded_, reports how many blocks it came
                // in, and ends the attempt with reply.
                if (!peer_.ReceiveBlocks(uploaded_, blocks, reply)) return false;
                blockCounts_.push_back(blocks);
            }
            // An empty answer is for the cases where the link gives up on the upload and never
            // waits for the drawing answer.
            if (!answer.empty()) peer_.Send("63", answer);
            return true;
        });
    }
    std::string Unpacked() {
        std::ofstream(ToHostPath(u"\\got.LZM"), std::ios::binary) << uploaded_;
        // DecompressFile returns an empty text on success; any other text yields a marker that no
        // image written here can equal.
        if (!DecompressFile(u"\\got.LZM", u"\\got.bmp").IsEmpty()) return "<not an LZMA file>";
        std::ifstream in(ToHostPath(u"\\got.bmp"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string uploaded_;
    std::vector<int> blockCounts_;
    std::vector<std::string> notices_;
};

TEST_F(RemoteImageTest, AnImageGoesUpCompressedInBlocksAfterItsRequest) {
    Open();
    const std::string image = WriteImage(2500);
    auto peer = ServeImage({"OK"}, "OK");
    EXPECT_EQ(link_.HdcDrawImage(u"\\img.bmp", 10, 20, 300, 400, error_), 0) << error_.ToUtf8();
    ASSERT_TRUE(peer.get());
    // The size field is the original file's 2500 bytes, not the compressed size; the four numbers
    // given to the call follow it.
    EXPECT_EQ(request_.payload, "12\x08\\img.bmp\x08" "2500\x08" "10\x08" "20\x08" "300\x08" "400");
    // Blocks hold 1000 bytes, with the count rounded up: a compressed file of 2510 bytes would
    // give (2510 + 999) / 1000 = 3 blocks.
    EXPECT_EQ(blockCounts_, std::vector<int>{static_cast<int>((uploaded_.size() + 999) / 1000)});
    EXPECT_EQ(Unpacked(), image);
    // The compressed copy the link makes beside the image is gone after the upload.
    EXPECT_FALSE(fs::exists(ToHostPath(u"\\img.bmp.LZM")));
}

// A 300-byte image fits in one block per attempt, which is what blockCounts_ of {1, 1} records.
TEST_F(RemoteImageTest, ARefusedUploadIsRepeatedThenGivenUp) {
    Open();
    WriteImage(300);
    // The link's one try: two attempts in all.
    auto peer = ServeImage({"NO", "NO"}, "");
    EXPECT_EQ(link_.HdcDrawImage(u"\\img.bmp", 0, 0, 1, 1, error_), 103);
    ASSERT_TRUE(peer.get());
    EXPECT_EQ(blockCounts_, (std::vector<int>{1, 1}));
    // Only one notice is recorded, because the peer reads notices only before its next upload, and
    // that is the notice left between the two attempts.
    EXPECT_EQ(notices_, std::vector<std::string>{"Server replied with error!"});
    // The send failure and the upload failure are joined by CRLF in one text.
    EXPECT_EQ(error_, u"Error sending HDC DrawImage request!\r\nError sending image file to server!");
    EXPECT_FALSE(fs::exists(ToHostPath(u"\\img.bmp.LZM")));

    // A refusal and then an acceptance draws the image.
    Open();
    // The second attempt is accepted, so the drawing request gets its answer; the NOTOK reason
    // becomes the error text and the call returns 106.
    auto again = ServeImage({"NO", "OK"}, "NOTOK\x08" "bad bitmap");
    EXPECT_EQ(link_.HdcDrawImage(u"\\img.bmp", 0, 0, 1, 1, error_), 106);
    ASSERT_TRUE(again.get());
    EXPECT_EQ(error_, u"bad bitmap");
}

// When the file cannot be read, the drawing request is still sent, with size 0, and the call
// returns 102 without an upload.
TEST_F(RemoteImageTest, AnImageThatCannotBeReadIsNotSent) {
    Open();
    auto peer = std::async(std::launch::async, [this] {
        request_ = peer_.ReadRequest();
        // The second read only keeps the peer waiting while the link fails; its frame is not
        // checked.
        return peer_.ReadRequest();
    });
    EXPECT_EQ(link_.HdcDrawImage(u"\\missing.bmp", 0, 0, 1, 1, error_), 102);
    peer.get();
    EXPECT_EQ(request_.payload, "12\x08\\missing.bmp\x08" "0\x08" "0\x08" "0\x08" "1\x08" "1");
    // The error text starts with the send text and CRLF, which makes 36 + 2 = 38 characters to
    // compare.
    EXPECT_EQ(error_.Left(38), u"Error sending HDC DrawImage request!\r\n");
    // No compressed copy is left behind for the missing file either.
    EXPECT_FALSE(fs::exists(ToHostPath(u"\\missing.bmp.LZM")));
}

// A refused identification makes PrintThroughServer return 8 with the peer's reason in the error
// text; link type 9 gives 1.
TEST_F(RemoteDeviceContextTest, TheSessionStartReportsItsIdentification) {
    auto refused = std::async(std::launch::async, [this] {
        // AnswerIdentification sends the refusal reply and then reports false, so the negation
        // turns that expected outcome into true for the future.
        return peer_.Accept() && !peer_.AnswerIdentification(u"pw", false, u"", nullptr, "NOTOKunknown terminal");
    });
    Text error;
    EXPECT_EQ(link_.PrintThroughServer(settings_, error), 8);
    EXPECT_TRUE(refused.get());
    EXPECT_NE(error.ToUtf8().find("unknown terminal"), std::string::npos) << error.ToUtf8();

    settings_.linkType = 9;
    EXPECT_EQ(link_.PrintThroughServer(settings_, error), 1);
}

}  // namespace
}  // namespace wc::link
