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

// The opener gets the link as one argument, whatever it holds, and its exit
// code says whether the link was taken.
TEST(HelperProgram, ALinkGoesToTheOpenerWhole) {
    test::TempRoot root;
    const fs::path opener = root.path() / "opener";
    const fs::path seen = root.path() / "seen";
    WriteScript(opener, "printf '%s|%s' \"$#\" \"$1\" > '" + seen.string() + "'\nexit \"$CODE\"");
    struct Case {
        const char* code;
        bool taken;
        int error;
    } cases[] = {{"0", true, 0}, {"3", false, EOPNOTSUPP}, {"4", false, EIO}, {"9", false, EIO}};
    const Text link = u"mailto:?subject=a b;$(id)`x`&body=\u00e9";
    for (const Case& c : cases) {
        SetLinkOpenerCommand({"/usr/bin/env", std::string("CODE=") + c.code, opener.string()});
        errno = 0;
        EXPECT_EQ(OpenLinkWithDesktop(link), c.taken) << c.code;
        if (!c.taken) {
            EXPECT_EQ(errno, c.error) << c.code;
        }
        std::ifstream in(seen);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), "1|" + link.ToUtf8()) << c.code;
    }
    SetLinkOpenerCommand({(root.path() / "none").string()});
    EXPECT_FALSE(OpenLinkWithDesktop(link));
    EXPECT_EQ(errno, ENOENT);
    SetLinkOpenerCommand({"xdg-open"});
}

}  // namespace
}  // namespace wc
