// The demo's Synchronise button against the test peer playing the office's
// communication server on a loopback port: the wclient program runs a
// scripted session, the peer takes what it sends and answers with a new
// customer. The pictures of the session stay in screens/ of this test's
// build folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <string>

#include "foundation/file_compression.h"
#include "platform/text.h"
#include "platform/ui/bitmap.h"
#include "support/command_output.h"
#include "support/link_test_peer.h"
#include "support/temp_root.h"

namespace wc {
namespace {

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

using test::CommandOutput;

std::string Record(const std::string& operation, const std::string& table, const std::vector<std::string>& values) {
    std::string line = "\x02" + operation + "\x08" + table;
    for (const std::string& value : values) line += "\x08" + value;
    return line + "\x03\r\n";
}

// Pixels that differ between two pictures inside a box.
int ChangedPixels(const ui::Bitmap& a, const ui::Bitmap& b, int left, int top, int right, int bottom) {
    int changed = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) changed += a.GetPixel(x, y) != b.GetPixel(x, y);
    return changed;
}

class DemoSyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(demo());
        std::filesystem::copy(WC_DEMO_PROJECT, demo(), std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(device() / "ToPC");
        std::filesystem::create_directories(device() / "ToPDA");
    }

    std::filesystem::path dir() const { return root.path(); }
    std::filesystem::path device() const { return dir() / "device"; }
    std::filesystem::path demo() const { return device() / "demo"; }

    // The demo's definition rebuilt by the project tool with its profile
    // SYN(1) pointing at a loopback port.
    void PointTheProfileAt(int port) {
        std::ofstream(dir() / "port.sql") << "UPDATE MFSYN SET SYNPRT = '" << port << "' WHERE SYNNUM = 1;\n";
        const std::string sources = WC_DEMO_SOURCES;
        const std::string command = "cd '" + dir().string() + "' && '" + WCLIENT_PROJECT_PATH +
                                    "' device/demo demo.WPR package '" + sources + "/schema.sql' '" + sources +
                                    "/demo.sql' port.sql >tool.txt 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(dir() / "tool.txt");
    }

    int Wclient(const std::string& script) {
        std::ofstream(dir() / "s.txt") << script;
        const std::string command = "cd '" + dir().string() + "' && WCLIENT_ROOT='" + device().string() +
                                    "' timeout 60 '" + WCLIENT_PATH +
                                    "' --display=headless --script s.txt demo >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The LZMA form of some bytes, with the client's own compressor (the
    // test's device root is the temporary folder).
    std::string Compressed(const std::string& bytes) {
        std::ofstream(dir() / "plain.tmp", std::ios::binary) << bytes;
        EXPECT_EQ(CompressFile(u"\\plain.tmp", u"\\packed.tmp"), Text());
        return ReadFile(dir() / "packed.tmp");
    }
    std::string Decompressed(const std::string& packed) {
        std::ofstream(dir() / "packed.in", std::ios::binary) << packed;
        EXPECT_EQ(DecompressFile(u"\\packed.in", u"\\plain.out"), Text());
        return ReadFile(dir() / "plain.out");
    }

    // One synchronisation session on the peer's thread: every file the
    // client sends is kept in `received` (decompressed), then the answer
    // goes back as the project's data file.
    std::future<bool> Serve(const std::string& answer) {
        const std::string packed = Compressed(answer);
        return std::async(std::launch::async, [this, packed] {
            // The client connects once its page is open and the button was
            // pressed; each wait is bounded.
            bool accepted = false;
            for (int attempt = 0; attempt < 6 && !accepted; ++attempt) accepted = peer.Accept();
            if (!accepted || !peer.AnswerIdentification(u"", true, u"")) return false;
            test::PeerFrame request = peer.ReadRequest();
            while (request.ok && request.code == "03") {
                std::string data;
                int blocks = 0;
                if (!peer.ReceiveBlocks(data, blocks)) return false;
                received[request.payload.substr(11)] = data;
                request = peer.ReadRequest();
            }
            if (!request.ok || request.code != "07") return false;
            if (peer.SendFile('R', "demo.WDF.LZM", packed).payload != "OK") return false;
            return peer.Send("07", "") && peer.AnswerEnd();
        });
    }

    std::string Customers(const std::string& where) {
        return CommandOutput("sqlite3 -batch -readonly '" + (demo() / "demo.WDB").string() +
                      "' \"Select CUSIDN, CUSNAM, CUSCTY, CUSCAT, M_SYN From CUSTOMERS Where " + where +
                      " Order By CUSIDN\" 2>&1");
    }

    // Keeps a picture of the session in screens/ of the build folder.
    static void Keep(const std::filesystem::path& picture) {
        const std::filesystem::path screens = std::filesystem::path(WC_BINARY_DIR) / "tests" / "app" / "screens";
        std::error_code error;
        std::filesystem::create_directories(screens, error);
        std::filesystem::copy_file(picture, screens / ("demo-sync-" + picture.filename().string()),
                                   std::filesystem::copy_options::overwrite_existing, error);
    }

    test::TempRoot root;
    test::LinkTestPeer peer;
    std::map<std::string, std::string> received;
};

// Customer 2 gets a new city and is saved (unsent); Synchronise sends it with
// the parameter file, the peer answers with a new customer, which is
// imported and shown first in the list; the marker of a received transfer
// is gone and nothing is left unsent.
TEST_F(DemoSyncTest, SynchroniseExchangesTheChangedCustomersAndShowsTheReceivedOnes) {
    PointTheProfileAt(peer.Port());
    std::ofstream(device() / "ToPDA" / "TRD_A_B.txt") << "marker";
    const std::string newCustomer =
        Record("A", "CUSTOMERS", {"31", "Aardvark Traders", "Braga", "+351 253 000 111", "1500", "20261201", "1", "RET"});
    std::future<bool> served = Serve(newCustomer);
    // The run starts one second after its dialog opens, and the command
    // dialog waits a quarter of a second before it exchanges: the third
    // picture is meant to fall in that quarter, but on a loaded machine it
    // may not, so only the second and the last are checked. The last wait
    // leaves the run room to finish on a slow machine.
    const int exitCode = Wclient(
        "wait 100\ntap 120 166\nwait 100\ntap 120 55\nwait 100\n"
        "tap 170 183\nkey END\ntext \" (centre)\"\ntap 119 117\nwait 100\nscreenshot before.png\n"
        "tap 193 274\nwait 400\nscreenshot opened.png\nwait 780\nscreenshot exchanging.png\n"
        "wait 6000\nscreenshot after.png\nquit\n");
    ASSERT_TRUE(served.get()) << ReadFile(dir() / "err.txt");
    ASSERT_EQ(exitCode, 0) << ReadFile(dir() / "err.txt");

    // What went out: the parameter file and the changed customer only.
    ASSERT_TRUE(received.count("demo.WDF.LZM")) << "the data file was sent";
    EXPECT_TRUE(received.count("demo.WDD.LZM")) << "the parameter file was sent";
    const std::string sent = Decompressed(received["demo.WDF.LZM"]);
    EXPECT_NE(sent.find("Blue Harbour Fisheries\x08" "Aveiro (centre)"), std::string::npos) << sent;
    EXPECT_EQ(sent.find("Alder & Finch"), std::string::npos) << "an unchanged customer stays home";
    // What came back, and what is left.
    EXPECT_EQ(Customers("CUSIDN In (2, 31)"), "2|Blue Harbour Fisheries|Aveiro (centre)|WHO|Y\n"
                                              "31|Aardvark Traders|Braga|RET|Y\n");
    EXPECT_EQ(Customers("M_SYN <> 'Y'"), "") << "nothing is left unsent";
    EXPECT_FALSE(std::filesystem::exists(device() / "ToPDA" / "TRD_A_B.txt")) << "the marker is deleted";
    EXPECT_FALSE(std::filesystem::exists(device() / "ToPC" / "demo.WDF")) << "the server took the data file";

    // The pictures: the progress dialog over the page while it runs, then
    // the page again with the received customer on the list's first line.
    ui::Bitmap before = ui::Bitmap::FromPngFile((dir() / "before.png").string());
    ui::Bitmap opened = ui::Bitmap::FromPngFile((dir() / "opened.png").string());
    ui::Bitmap exchanging = ui::Bitmap::FromPngFile((dir() / "exchanging.png").string());
    ui::Bitmap after = ui::Bitmap::FromPngFile((dir() / "after.png").string());
    ASSERT_TRUE(before.IsValid() && opened.IsValid() && exchanging.IsValid() && after.IsValid());
    for (const char* picture : {"before.png", "opened.png", "exchanging.png", "after.png"}) Keep(dir() / picture);
    EXPECT_GT(ChangedPixels(before, opened, 40, 120, 200, 200), 1000) << "the dialog covers the page's middle";
    EXPECT_EQ(ChangedPixels(before, after, 0, 0, 240, 28), 0) << "the page is back, its title bar as before";
    EXPECT_GT(ChangedPixels(before, after, 6, 30, 226, 44), 20) << "the list's first line is the new customer";
}

// Nobody listens on the profile's port (as in the tour, which runs without a
// server): a message box says so, the changed customer stays unsent and the
// marker stays for the next run.
TEST_F(DemoSyncTest, WithoutAServerSynchroniseSaysSoAndKeepsTheChangedRows) {
    int port = 0;
    {
        test::LinkTestPeer gone;
        port = gone.Port();
    }
    PointTheProfileAt(port);
    std::ofstream(device() / "ToPDA" / "TRD_A_B.txt") << "marker";
    const int exitCode = Wclient(
        "wait 100\ntap 120 166\nwait 100\ntap 120 55\nwait 100\n"
        "tap 170 183\nkey END\ntext \" (centre)\"\ntap 119 117\nwait 100\n"
        "tap 193 274\nwait 5000\nscreenshot failed.png\nanswer ok\nwait 100\nquit\n");
    const std::string err = ReadFile(dir() / "err.txt");
    ASSERT_EQ(exitCode, 0) << err;
    EXPECT_NE(err.find("message box \"Synchronise\": The server did not answer."), std::string::npos) << err;
    EXPECT_EQ(Customers("M_SYN <> 'Y'"), "2|Blue Harbour Fisheries|Aveiro (centre)|WHO|N\n");
    EXPECT_TRUE(std::filesystem::exists(device() / "ToPDA" / "TRD_A_B.txt"));
    EXPECT_FALSE(std::filesystem::exists(device() / "ToPC" / "demo.WDF")) << "the data file is cut back";
    Keep(dir() / "failed.png");
}

}  // namespace
}  // namespace wc
