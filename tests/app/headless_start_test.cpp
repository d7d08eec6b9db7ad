// What a headless start to the demo's first page does beside showing it:
// the libraries of rarely used features (TIFF pictures, project packages,
// PDF output, QR and Data Matrix symbols, LZMA files, the SDL window) are
// bound when first used, so the start never loads them, as the loader's own
// trace shows; and fontconfig, set up early on a thread of its own, reads its
// configuration once and no file that is not in force, as its own trace
// shows.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_root.h"

namespace wc {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class HeadlessStart : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(device() / "demo");
        fs::copy(WC_DEMO_PROJECT, device() / "demo", fs::copy_options::recursive);
    }
    // Starts the client on the demo with `environment` (NAME=value ...)
    // added; its output is in out.txt and err.txt.
    void Start(const std::string& environment) {
        const std::string command = "cd '" + root_.path().string() + "' && WCLIENT_ROOT='" + device().string() +
                                    "' " + environment + " timeout 60 '" + WCLIENT_PATH +
                                    "' --display=headless demo >out.txt 2>err.txt";
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << ReadAll(folder() / "err.txt");
        ASSERT_TRUE(fs::exists(device() / "screens" / "start.png")) << "the first page was shown";
    }
    fs::path folder() const { return root_.path(); }
    fs::path device() const { return root_.path() / "device"; }

private:
    test::TempRoot root_;
};

TEST_F(HeadlessStart, LoadsNoLibraryOfARarelyUsedFeature) {
    ASSERT_NO_FATAL_FAILURE(Start("LD_DEBUG=files LD_DEBUG_OUTPUT='" + (folder() / "loader").string() + "'"));
    // The loader writes one file per process: loader.<pid>.
    std::string trace;
    for (const auto& entry : fs::directory_iterator(folder())) {
        if (entry.path().filename().string().rfind("loader.", 0) == 0) trace += ReadAll(entry.path());
    }
    ASSERT_NE(trace.find("file=libsqlite3.so.0"), std::string::npos) << "the loader's trace is there to read";
    for (const char* library : {"libtiff.so", "libzip.so", "libhpdf", "libqrencode.so", "libiec16022.so",
                                "libSDL2", "libwebp.so", "libbz2.so", "liblzma.so"}) {
        EXPECT_EQ(trace.find(std::string("file=") + library), std::string::npos) << library << " was loaded";
    }
}

TEST_F(HeadlessStart, FontconfigReadsItsConfigurationOnce) {
    // fontconfig names each configuration file it reads on stdout: "Loading"
    // for a file put in force, "Scanning" for one only read to be described.
    ASSERT_NO_FATAL_FAILURE(Start("FC_DEBUG=1024"));
    std::istringstream lines(ReadAll(folder() / "out.txt"));
    int reads = 0;
    int loaded = 0;
    std::string scanned;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("Loading config file") != std::string::npos && line.ends_with("/fonts.conf")) ++reads;
        if (line.find("Loading config file") != std::string::npos && line.ends_with(".conf")) ++loaded;
        if (line.find("Scanning config file") != std::string::npos) scanned += line + "\n";
    }
    EXPECT_EQ(reads, 1);
    EXPECT_GT(loaded, 1) << "the files fonts.conf includes are in force";
    EXPECT_EQ(scanned, "") << "configuration files not in force are not read";
}

}  // namespace
}  // namespace wc
