// Actions 416 and 430: the wireless signal through a fake source and the
// machine's own adapters.
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <map>

#include "actions/action_families.h"
#include "database_action_fixture.h"
#include "interpreter/actions.h"
#include "platform/network_adapters.h"

namespace wc {
namespace {

class FakeSignals final : public WirelessSignalSource {
public:
    std::vector<std::string> names;
    std::map<std::string, int> answers;
    std::vector<std::string> AdapterNames() override { return names; }
    std::optional<int> SignalDbm(const std::string& adapter) override {
        auto found = answers.find(adapter);
        return found == answers.end() ? std::nullopt : std::optional<int>(found->second);
    }
};

class NetworkAdapterActionsTest : public test::DatabaseActionTest {
protected:
    void SetUp() override {
        test::DatabaseActionTest::SetUp();
        RegisterNetworkAdapterActions();
        SetWirelessSignalSource(&signals_);
    }
    void TearDown() override {
        SetWirelessSignalSource(nullptr);
        test::DatabaseActionTest::TearDown();
    }

    void Do(int number, std::initializer_list<Text> pieces) {
        ActionCall call = Call(pieces, number);
        test::ProjectForm form(state_, formPrefix_);
        test::RecordingReader reader(form, call, record_);
        RoutineOf(number)(reader);
    }

    FakeSignals signals_;
};

TEST_F(NetworkAdapterActionsTest, TheSignalGivesItsQualityLevel) {
    struct Case {
        int dbm;
        const char16_t* level;
    } cases[] = {{-95, u"0"}, {-90, u"1"}, {-85, u"1"}, {-81, u"2"}, {-70, u"3"},
                 {-67, u"4"}, {-57, u"5"}, {-50, u"5"}, {0, u"0"},   {3, u"0"}};
    signals_.names = {"PPTP1", "wlan0"};
    signals_.answers["PPTP1"] = -40;   // on the skip list: never asked
    for (const Case& c : cases) {
        signals_.answers["wlan0"] = c.dbm;
        Do(416, {u"VAR(1)", u"VAR(2)"});
        ExpectSuccess();
        EXPECT_EQ(stored_[u"VAR(1)"].value, IntText(c.dbm));
        EXPECT_EQ(stored_[u"VAR(2)"].value, c.level) << c.dbm;
    }
    signals_.answers.clear();
    Do(416, {u"VAR(1)", u"VAR(2)"});
    ExpectSuccess();
    EXPECT_EQ(stored_[u"VAR(1)"].value, u"0");
    EXPECT_EQ(stored_[u"VAR(2)"].value, u"0");
}

TEST_F(NetworkAdapterActionsTest, ListsTheMachinesAdapters) {
    int expected = 0;
    bool loopback = false;
    std::optional<std::vector<NetworkAdapter>> adapters = ListNetworkAdapters();
    ASSERT_TRUE(adapters);
    for (const NetworkAdapter& adapter : *adapters) {
        if (adapter.hardwareAddress.empty()) continue;
        ++expected;
        loopback = loopback || adapter.ipv4 == "127.0.0.1";
    }
    ASSERT_TRUE(loopback);
    Do(430, {u"VAR(1)", u"VAR(2)", u"VAR(3)", u"<13><10>"});
    ExpectSuccess();
    EXPECT_EQ(stored_[u"VAR(3)"].value, IntText(expected));
    EXPECT_NE(stored_[u"VAR(1)"].value.Find(u"00:00:00:00:00:00"), -1);
    EXPECT_NE(stored_[u"VAR(2)"].value.Find(u"127.0.0.1"), -1);
    if (expected > 1) {
        EXPECT_NE(stored_[u"VAR(1)"].value.Find(u"\r\n"), -1);
    }
}

// The system's interface list needs a socket of its own: with every
// descriptor of the process taken, it cannot be read.
TEST_F(NetworkAdapterActionsTest, AnInterfaceListTheSystemCannotGiveIsAFailure) {
    // The action runs once while descriptors are free. The undefined-behaviour
    // checker checks an object's dynamic type on first sight through a pipe
    // of its own; with no descriptor left it would take every such check for
    // a call on a wrong type. After one run the types are in its cache.
    Do(430, {u"VAR(1)", u"VAR(2)", u"VAR(3)", u""});
    ExpectSuccess();
    stored_.clear();
    int highest = 0;
    if (DIR* open = ::opendir("/proc/self/fd")) {
        while (dirent* entry = ::readdir(open)) highest = std::max(highest, std::atoi(entry->d_name));
        ::closedir(open);
    }
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit lowered = saved;
    lowered.rlim_cur = static_cast<rlim_t>(highest + 1);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    std::vector<int> taken;
    for (int fd; (fd = ::dup(0)) >= 0;) taken.push_back(fd);
    Do(430, {u"VAR(1)", u"VAR(2)", u"VAR(3)", u""});
    for (int fd : taken) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    ExpectError(-5, "1.1492");
    EXPECT_EQ(error_.message, u"Error executing GetAdaptersAddresses!");
    EXPECT_TRUE(stored_.empty());
}

}  // namespace
}  // namespace wc
