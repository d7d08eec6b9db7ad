// The machine id behind the device identity: the system's files in their
// order, then an id made once and kept, so a machine without either system
// file (a container, a chroot) still has one stable identity.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/device_identity.h"
#include "support/temp_root.h"

namespace wc {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSystemd = "0123456789abcdef0123456789abcdef\n";
constexpr const char* kDbus = "FEDCBA9876543210FEDCBA9876543210\n";

std::vector<std::uint8_t> Bytes(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < 32; i += 2) bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class MachineIdTest : public ::testing::Test {
protected:
    // Sources under the temporary folder; a null text leaves the file out.
    MachineIdSources Sources(const char* systemd, const char* dbus) {
        if (systemd) std::ofstream(root_.path() / "machine-id") << systemd;
        if (dbus) std::ofstream(root_.path() / "dbus-machine-id") << dbus;
        MachineIdSources sources;
        sources.systemFiles = {root_.path() / "machine-id", root_.path() / "dbus-machine-id"};
        sources.keptFile = root_.path() / "kept" / "id";
        fs::create_directories(sources.keptFile.parent_path());
        return sources;
    }
    test::TempRoot root_;
};

TEST_F(MachineIdTest, TheFirstValidSystemFileWins) {
    struct Case {
        const char* name;
        const char* systemd;
        const char* dbus;
        const char* expected;
    } cases[] = {
        {"systemd's file first", kSystemd, kDbus, kSystemd},
        {"D-Bus's file without systemd's", nullptr, kDbus, kDbus},
        {"systemd's file not yet written", "uninitialized\n", kDbus, kDbus},
        {"a short id is no id", "0123456789abcdef\n", kDbus, kDbus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(root_.path() / "machine-id");
        fs::remove(root_.path() / "dbus-machine-id");
        MachineIdSources sources = Sources(c.systemd, c.dbus);
        EXPECT_EQ(ReadMachineId(sources), Bytes(c.expected));
        EXPECT_FALSE(fs::exists(sources.keptFile)) << "nothing is kept while the system has an id";
    }
}

TEST_F(MachineIdTest, WithoutSystemFilesAnIdIsMadeOnceAndKept) {
    MachineIdSources sources = Sources(nullptr, "uninitialized\n");
    std::optional<std::vector<std::uint8_t>> made = ReadMachineId(sources);
    ASSERT_TRUE(made.has_value());
    ASSERT_EQ(made->size(), 16u);
    const std::string kept = ReadAll(sources.keptFile);
    ASSERT_EQ(kept.size(), 33u);
    EXPECT_EQ(Bytes(kept), *made);
    // Later asks, by this service or another one, read the kept id.
    EXPECT_EQ(ReadMachineId(sources), made);
    HostDeviceIdentity first(sources), second(sources);
    EXPECT_EQ(first.UniqueId({1, 2, 3}), second.UniqueId({1, 2, 3}));
    ASSERT_TRUE(first.UniqueId({1, 2, 3}).has_value());
    EXPECT_EQ(ReadAll(sources.keptFile), kept);
    // A system id that appears later takes over again.
    std::ofstream(sources.systemFiles[0]) << kSystemd;
    EXPECT_EQ(ReadMachineId(sources), Bytes(kSystemd));
    // Only the kept file is left behind.
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(sources.keptFile.parent_path())) files.push_back(entry.path());
    EXPECT_EQ(files, std::vector<fs::path>{sources.keptFile});
}

TEST_F(MachineIdTest, ADamagedKeptIdIsReplacedAndAMissingFolderIsNotMade) {
    MachineIdSources sources = Sources(nullptr, nullptr);
    std::ofstream(sources.keptFile) << "not an id\n";
    std::optional<std::vector<std::uint8_t>> made = ReadMachineId(sources);
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(Bytes(ReadAll(sources.keptFile)), *made);
    EXPECT_EQ(ReadMachineId(sources), made);

    sources.keptFile = root_.path() / "missing" / "id";
    EXPECT_FALSE(ReadMachineId(sources).has_value());
    EXPECT_FALSE(fs::exists(sources.keptFile.parent_path()));
}

// By default the id is kept in the device root in force when asked.
TEST_F(MachineIdTest, TheDefaultKeptFileIsInTheDeviceRoot) {
    MachineIdSources sources;
    sources.systemFiles = {root_.path() / "none"};
    HostDeviceIdentity host(sources);
    std::optional<std::vector<std::uint8_t>> record = host.QueryDeviceId();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->size(), 44u);
    const std::string kept = ReadAll(root_.path() / kKeptMachineIdName);
    ASSERT_EQ(kept.size(), 33u);
    EXPECT_EQ(std::vector<std::uint8_t>(record->begin() + 28, record->end()), Bytes(kept));
}

// The unique id is the first 20 bytes of SHA-256 over the application's data
// and the machine id, as OpenSSL's general digest gives it: identifiers a
// server knows stay the same.
TEST_F(MachineIdTest, TheUniqueIdIsTheDigestOfTheApplicationDataAndTheMachineId) {
    HostDeviceIdentity host(Sources(kSystemd, nullptr));
    const std::vector<std::uint8_t> application = {'W', 'C', 0, 7};
    std::vector<std::uint8_t> input = application;
    const std::vector<std::uint8_t> machine = Bytes(kSystemd);
    input.insert(input.end(), machine.begin(), machine.end());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    ASSERT_EQ(EVP_Digest(input.data(), input.size(), digest, &length, EVP_sha256(), nullptr), 1);
    EXPECT_EQ(host.UniqueId(application), std::vector<std::uint8_t>(digest, digest + 20));
}

}  // namespace
}  // namespace wc
