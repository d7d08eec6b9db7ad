// Sending a 50 MB file through the server link over loopback TCP (LZMA
// compression, 1000-byte blocks, confirmation) beside `xz --format=lzma`
// compressing the same bytes at the same preset: the link should cost
// little beyond the compression.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <string>

#include "comms/sync_server_link.h"
#include "shell/application_state.h"
#include "tests/support/link_test_peer.h"
#include "tests/support/temp_root.h"

namespace {

constexpr std::size_t kFileSize = 50u * 1024u * 1024u;

// Lines of a data file: fields of digits and a few words, as the terminals
// send them.
void WriteSampleFile(const std::filesystem::path& path) {
    std::mt19937 engine(7);
    auto draw = [&engine] { return static_cast<unsigned>(engine()); };
    static const char* words[] = {"ORDER", "CLIENT", "ITEM", "DELIVERY", "Lisboa", "Porto", "N", "Y"};
    std::ofstream out(path, std::ios::binary);
    std::size_t written = 0;
    char line[160];
    while (written < kFileSize) {
        int n = std::snprintf(line, sizeof line, "\x02%u\x08%s\x08%06u\x08%s\x08%u.%02u\x03\r\n", draw() % 100000,
                              words[draw() % 8], draw() % 1000000, words[draw() % 8], draw() % 10000, draw() % 100);
        out.write(line, n);
        written += static_cast<std::size_t>(n);
    }
}

void BM_SendFileThroughLink(benchmark::State& state) {
    wc::test::TempRoot root;
    std::filesystem::create_directories(root.path() / "ToPC");
    std::filesystem::create_directories(root.path() / "ToPDA");
    wc::ApplicationState app;
    for (auto _ : state) {
        state.PauseTiming();
        WriteSampleFile(root.path() / "ToPC" / "BIG.DAT");
        wc::test::LinkTestPeer peer;
        wc::link::SyncLinkSettings settings;
        settings.linkType = wc::link::kLinkTcp;
        settings.server = u"127.0.0.1";
        settings.port = peer.Port();
        // The keep-alive frames during the compression come every 2.5 s,
        // within the peer's wait.
        settings.timeout = 10;
        settings.receiveFolder = u"\\ToPDA";
        settings.sendFolder = u"\\ToPC";
        settings.password = u"bench";
        state.ResumeTiming();
        auto server = std::async(std::launch::async, [&] {
            if (!peer.Accept() || !peer.AnswerIdentification(u"bench", true, u"")) return false;
            wc::test::PeerFrame header = peer.ReadRequest();
            std::string data;
            int blocks = 0;
            return header.code == "35" && peer.ReceiveBlocks(data, blocks) && peer.AnswerEnd();
        });
        wc::link::SyncServerLink link(&app, settings, nullptr, nullptr);
        int result = link.SendFile(u"BIG.DAT", wc::Text(), 1, false);
        if (result != 0 || !server.get()) state.SkipWithError("the send failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(BM_SendFileThroughLink)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_XzLzmaSameBytes(benchmark::State& state) {
    wc::test::TempRoot root;
    std::filesystem::path file = root.path() / "BIG.DAT";
    WriteSampleFile(file);
    std::string command = "xz --format=lzma -1 -k -c '" + file.string() + "' > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("xz failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(BM_XzLzmaSameBytes)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
