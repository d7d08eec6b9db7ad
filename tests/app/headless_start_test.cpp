// What a start of the client loads: the libraries of rarely used features
// (TIFF pictures, project packages, PDF output, QR and Data Matrix symbols,
// the SDL window) are bound when first used, so a headless start that shows
// the demo's first page never loads them, as the loader's own trace shows.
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

// Everything the dynamic loader traced into files named `prefix`.<pid>.
std::string LoaderTrace(const fs::path& folder, const std::string& prefix) {
    std::string all;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(prefix + ".", 0) != 0) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        all += text.str();
    }
    return all;
}

TEST(HeadlessStart, LoadsNoLibraryOfARarelyUsedFeature) {
    test::TempRoot root;
    const fs::path device = root.path() / "device";
    fs::create_directories(device / "demo");
    fs::copy(WC_DEMO_PROJECT, device / "demo", fs::copy_options::recursive);
    const std::string command = "cd '" + root.path().string() + "' && WCLIENT_ROOT='" + device.string() +
                                "' LD_DEBUG=files LD_DEBUG_OUTPUT='" + (root.path() / "loader").string() +
                                "' timeout 60 '" + WCLIENT_PATH + "' --display=headless demo >out.txt 2>err.txt";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    ASSERT_TRUE(fs::exists(device / "screens" / "start.png")) << "the first page was shown";

    const std::string trace = LoaderTrace(root.path(), "loader");
    ASSERT_NE(trace.find("file=libsqlite3.so.0"), std::string::npos) << "the loader's trace is there to read";
    for (const char* library : {"libtiff.so", "libzip.so", "libhpdf", "libqrencode.so", "libiec16022.so",
                                "libSDL2", "libwebp.so", "libbz2.so"}) {
        EXPECT_EQ(trace.find(std::string("file=") + library), std::string::npos) << library << " was loaded";
    }
}

}  // namespace
}  // namespace wc
