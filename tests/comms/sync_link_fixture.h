// A SyncServerLink on loopback TCP against the test peer, in a temporary
// device root with \ToPC and \ToPDA, on the fake clock.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "comms/sync_server_link.h"
#include "foundation/file_compression.h"
#include "platform/clock.h"
#include "platform/device_fs.h"
#include "shell/application_state.h"
#include "support/link_test_peer.h"
#include "support/packed_bytes.h"
#include "support/temp_root.h"
#include "support/text_printer.h"

namespace wc::link {

// Records what the link reports; MakeLink passes the same object as both the status view and the
// progress view.
class RecordingStatus : public SyncStatusView, public SyncProgressView {
public:
    void SetStatusLine(int controlId, const Text& text) override { lines[controlId] = text; }
    // Only the width of the range is kept, so SetRange(0, 100) gives 100.
    void SetRange(int low, int high) override { range = high - low; }
    // Only the highest position is kept, so a test can see progress reached its end even if it was
    // reset afterwards.
    void SetPosition(int position) override {
        if (position > highest) highest = position;
    }
    void Show(bool visible) override { shown = visible; }
    // Asks to cancel from the cancelAfter-th question on (never when < 0).
    bool CancelRequested() override { return cancelAfter >= 0 && ++questions >= cancelAfter; }
    std::map<int, Text> lines;
    // -1 never cancels; with 2 the first question returns false and the second and every later one
    // true.
    int cancelAfter = -1;
    int questions = 0;
    int range = 0;
    int highest = 0;
    bool shown = false;
};

// Each test gets a fresh root, fake clock, application state and test peer, and links are made
// against settings_.
class SyncLinkTest : public ::testing::Test {
protected:
    static constexpr int kLine1 = 1044;
    static constexpr int kLine2 = 1045;
    static constexpr const char16_t* kPassword = u"link-password";

    // The fake clock is installed before anything else, and the settings point a TCP link at the
    // peer's loopback port with a two-second timeout and no retries.
    void SetUp() override {
        SetClock(&clock_);
        app_.LoadDefaultConnectionTexts();
        MakeFolder("ToPC");
        MakeFolder("ToPDA");
        settings_.linkType = kLinkTcp;
        settings_.server = u"127.0.0.1";
        settings_.port = peer_.Port();
        settings_.timeout = 2;
        settings_.tries = 0;
        settings_.receiveFolder = u"\\ToPDA\\";
        settings_.sendFolder = u"\\ToPC";
        settings_.productCode = u"WC40";
        settings_.terminalNumber = 7;
        settings_.clientText = u"\x06" u"003abc_V4.0.0_2019-02-05";
        settings_.deviceIdentifier = u"00000000000001";
        settings_.statusLine1Id = kLine1;
        settings_.statusLine2Id = kLine2;
        settings_.password = kPassword;
    }
    // The global clock must not keep pointing at clock_, which is destroyed with the fixture.
    void TearDown() override { SetClock(nullptr); }

    // Each call makes a new link from settings_ as it is then, so tests change settings_ before
    // MakeLink for the change to count.
    std::unique_ptr<SyncServerLink> MakeLink() {
        return std::make_unique<SyncServerLink>(&app_, settings_, &status_, &status_);
    }
    // Runs the peer's part on its own thread once the client connects.
    template <typename Script>
    std::future<bool> Serve(Script script) {
        // The peer runs on its own thread; Accept waits for the client, and a failed accept skips
        // the script; the future from std::async blocks in its destructor until the thread ends.
        return std::async(std::launch::async, [this, script] { return peer_.Accept() && script(peer_); });
    }

    void MakeFolder(const std::string& relative) {
        std::filesystem::create_directories(root_.path() / relative);
    }
    void WriteFile(const std::string& relative, const std::string& bytes) { root_.WriteFile(relative, bytes); }
    std::string ReadFile(const std::string& relative) { return root_.ReadFile(relative); }
    bool Exists(const std::string& relative) { return root_.Exists(relative); }
    // The LZMA form of some bytes, made with the client's own compressor.
    std::string Compressed(const std::string& bytes) { return test::Compressed(root_, bytes); }
    // Unpacks data the client sent, with the client's own decompressor, for comparing with the
    // original.
    std::string Decompressed(const std::string& packed) { return test::Decompressed(root_, packed); }

    test::TempRoot root_;
    FakeClock clock_;
    ApplicationState app_;
    RecordingStatus status_;
    test::LinkTestPeer peer_;
    SyncLinkSettings settings_;
};

}  // namespace wc::link
