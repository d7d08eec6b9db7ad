// Named events between processes of one user: one set wakes one wait, a set
// can be taken back, waits end by time-out or cancel, and an event that is
// not the user's own is refused.
#include "platform/named_event.h"

#include <fcntl.h>
#include <semaphore.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>

#include <gtest/gtest.h>

namespace wc {
namespace {

using Result = NamedEvent::WaitResult;

// Each test runs under the scope "eventtest" plus the process id, so its events cannot meet those
// of another run. TearDown removes "Ping" before it clears the scope, so the removal happens under
// the same scope the test created the event in.
class NamedEventTest : public ::testing::Test {
protected:
    void SetUp() override { SetNamedEventScope("eventtest" + std::to_string(getpid())); }
    void TearDown() override {
        NamedEvent::Remove(u"Ping");
        SetNamedEventScope("");
    }
};

// Two handles opened on one name share one event. Sets do not add up, so one pending set satisfies
// exactly one wait, and Reset through either handle takes the pending set back.
TEST_F(NamedEventTest, OneSetWakesOneWait) {
    auto a = NamedEvent::Create(u"Ping");
    auto b = NamedEvent::Create(u"Ping");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->Wait(0), Result::kTimedOut);
    EXPECT_TRUE(a->Set());
    EXPECT_TRUE(a->Set());  // still one pending set
    EXPECT_EQ(b->Wait(0), Result::kSignalled);
    // The only pending set was used by the wait above, so even a 1 ms wait now times out.
    EXPECT_EQ(b->Wait(1), Result::kTimedOut);

    a->Set();
    // The set made through a is cleared through b, which shows the state belongs to the named
    // event and not to either handle.
    EXPECT_TRUE(b->Reset());
    EXPECT_EQ(a->Wait(0), Result::kTimedOut);
}

TEST_F(NamedEventTest, ACancelFlagEndsAWait) {
    auto event = NamedEvent::Create(u"Ping");
    std::atomic<bool> cancel{true};
    // The flag is already raised, so the wait returns kCancelled at once instead of blocking for
    // 60 seconds.
    EXPECT_EQ(event->Wait(60000, &cancel), Result::kCancelled);
    cancel = false;
    EXPECT_EQ(event->Wait(1, &cancel), Result::kTimedOut);
}

TEST_F(NamedEventTest, AnotherProcessSetsTheEventByName) {
    auto event = NamedEvent::Create(u"Ping");
    ASSERT_TRUE(event);
    // The child opens the event by name and sets it. It ends with _exit, whose code is 0 only if
    // both steps succeeded, so the parent's test machinery is not run twice.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto other = NamedEvent::Create(u"Ping");
        _exit(other && other->Set() ? 0 : 1);
    }
    EXPECT_EQ(event->Wait(5000), Result::kSignalled);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A semaphore is made directly at the name Create would use, readable and writable by everyone
// (umask 0, mode 0666). Create must refuse to adopt it and report EACCES.
TEST_F(NamedEventTest, AnEventOpenToOthersIsRefused) {
    std::string name = NamedEvent::SystemName(u"Ping");
    // POSIX semaphore names take a single leading slash, so no slash may follow the first
    // character.
    EXPECT_EQ(name.find('/', 1), std::string::npos);
    mode_t previous = umask(0);
    sem_t* open = sem_open(name.c_str(), O_CREAT | O_EXCL, 0666, 0);
    umask(previous);
    ASSERT_NE(open, SEM_FAILED);
    sem_close(open);
    errno = 0;
    EXPECT_EQ(NamedEvent::Create(u"Ping"), nullptr);
    EXPECT_EQ(errno, EACCES);
}

// A name with "..", slashes and a space still comes out as one component after the effective
// user's prefix, with no space in it.
TEST_F(NamedEventTest, NamesStayUnderTheUsersPrefix) {
    std::string name = NamedEvent::SystemName(u"../x/y z");
    EXPECT_EQ(name.rfind("/wclient-" + std::to_string(geteuid()) + "-", 0), 0u);
    EXPECT_EQ(name.find('/', 1), std::string::npos);
    EXPECT_EQ(name.find(' '), std::string::npos);
}

}  // namespace
}  // namespace wc
