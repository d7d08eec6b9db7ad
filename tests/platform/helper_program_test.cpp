#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "platform/helper_program.h"
#include "support/temp_root.h"

namespace wc {
namespace {

namespace fs = std::filesystem;

// The process ids the kernel still lists as children of this process, ended
// ones that nobody waited for (zombies) included.
std::set<int> ChildProcesses() {
    std::set<int> children;
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream in(task.path() / "children");
        int pid = 0;
        while (in >> pid) children.insert(pid);
    }
    return children;
}

void WriteScript(const fs::path& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0755);
}

TEST(HelperProgram, AStartedProgramIsWaitedForWhenItEnds) {
    test::TempRoot root;
    WriteScript(root.path() / "Helper", "exit 3");
    const std::set<int> before = ChildProcesses();
    ASSERT_TRUE(StartHelperProgram(u"\\", u"Helper.exe", u"START"));
    // The program ends at once; the client must collect it, or it stays
    // listed as an ended child until the client exits.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ChildProcesses() != before && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(ChildProcesses(), before);
}

TEST(HelperProgram, AMissingProgramIsNotStarted) {
    test::TempRoot root;
    EXPECT_FALSE(StartHelperProgram(u"\\", u"Missing.exe", u""));
    EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace wc
