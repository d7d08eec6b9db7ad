// The registry file of the device root: values written and read back, and a
// file with damaged lines, whose good lines stay readable while each damaged
// one is left out and logged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/registry_store.h"
#include "support/temp_root.h"

namespace wc {
namespace {

// This is the root as a number; the file writes it in decimal, and 0x80000002 is 2147483648 + 2 =
// 2147483650, the value in kGoodLines.
constexpr std::uint32_t kLocalMachine = 0x80000002u;

// "Software" and the value "Name" of type 1 holding "ab".
constexpr char kGoodLines[] =
    "K 2147483650 536f667477617265\n"
    "V 2147483650 536f667477617265 4e616d65 1 6162\n";

// Only log lines of the "registry" area are captured, and the previous sink is restored in
// TearDown.
class RegistryStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousSink_ = SetLogSink([this](std::string_view area, const Text& line) {
            if (area == "registry") logged_.push_back(line.ToUtf8());
        });
    }
    void TearDown() override { SetLogSink(previousSink_); }

    test::TempRoot root_;
    FileRegistryStore store_;
    std::vector<std::string> logged_;
    LogSink previousSink_;
};

// A child key under a missing parent is not created, and no intermediate keys are made. Key paths
// and value names match in any case. The bytes include a newline and a space, so they must survive
// the line-based file.
TEST_F(RegistryStoreTest, ValuesRoundTripThroughTheFile) {
    ASSERT_EQ(store_.CreateKey(kLocalMachine, u"Software"), 0);
    ASSERT_EQ(store_.CreateKey(kLocalMachine, u"Software\\Vendor"), 0);
    EXPECT_EQ(store_.CreateKey(kLocalMachine, u"Missing\\Child"), kRegistryNotFound);
    const std::vector<std::uint8_t> bytes = {0, 1, 0x0A, 0x20, 0xFF};
    ASSERT_EQ(store_.SetValue(kLocalMachine, u"software\\VENDOR", u"Bytes", 3, bytes), 0);
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
    ASSERT_EQ(store_.QueryValue(kLocalMachine, u"Software\\Vendor", u"bytes", type, data), 0);
    EXPECT_EQ(type, 3u);
    EXPECT_EQ(data, bytes);
    EXPECT_EQ(store_.QueryValue(kLocalMachine, u"Software\\Vendor", u"Other", type, data), kRegistryNotFound);
    EXPECT_TRUE(logged_.empty());
}

TEST_F(RegistryStoreTest, DamagedLinesAreLeftOutAndLogged) {
    struct Case {
        const char* name;
        std::string line;
    } cases[] = {
        {"a type beyond 32 bits", "V 2147483650 536f667477617265 58 99999999999999999999 00"},
        {"a type that is no number", "V 2147483650 536f667477617265 58 one 00"},
        {"a root that is no number", "K HKLM 536f667477617265"},
        {"a digit that is not hexadecimal", "V 2147483650 536f667477617265 58 1 zz"},
        {"an odd count of digits", "V 2147483650 536f667477617265 58 1 abc"},
        {"a value line cut short", "V 2147483650 536f667477617265 58"},
        {"a kind the file has not", "X 1 2 3"},
        {"a lone word", "K"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logged_.clear();
        root_.WriteFile("wclient-registry.txt", kGoodLines + c.line + "\n");
        std::uint32_t type = 0;
        std::vector<std::uint8_t> data;
        ASSERT_EQ(store_.QueryValue(kLocalMachine, u"Software", u"Name", type, data), 0);
        EXPECT_EQ(type, 1u);
        EXPECT_EQ(std::string(data.begin(), data.end()), "ab");
        ASSERT_EQ(logged_.size(), 1u);
        EXPECT_NE(logged_[0].find(":3: a damaged line is left out"), std::string::npos) << logged_[0];
        // The next change writes the file without the damaged line.
        ASSERT_EQ(store_.SetValue(kLocalMachine, u"Software", u"Other", 4, {1, 0, 0, 0}), 0);
        // A newline is prefixed so that a damaged line at the very start of the file would also be
        // found as a whole line.
        EXPECT_EQ(("\n" + root_.ReadFile("wclient-registry.txt")).find("\n" + c.line + "\n"), std::string::npos);
        logged_.clear();
        // Once the damaged line has been rewritten away, reading the file again logs nothing.
        EXPECT_EQ(store_.OpenKey(kLocalMachine, u"Software"), 0);
        EXPECT_TRUE(logged_.empty());
    }
}

}  // namespace
}  // namespace wc
