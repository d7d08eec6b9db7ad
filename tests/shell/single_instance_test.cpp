// The one-instance rule between two processes: the first start holds the
// lock, a second start asks it to come to the front and ends, or starts all
// the same when the first shows no window after every try.
#include "shell/single_instance.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "support/temp_root.h"

namespace wc {
namespace {

// A first instance in a child process. It answers each request with the
// given "has a window" value, counts the requests and reports the count to
// the parent when told to stop.
class FirstInstanceProcess {
public:
    FirstInstanceProcess(const std::filesystem::path& folder, bool hasWindow) {
        int ready[2], stop[2], report[2];
        if (pipe(ready) != 0 || pipe(stop) != 0 || pipe(report) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(stop[1]);
            close(report[0]);
            int requests = 0;
            {
                SingleInstance instance(folder);
                char state = instance.Start([&] {
                    ++requests;
                    return hasWindow;
                }) == InstanceStart::First ? 'F' : 'X';
                [[maybe_unused]] ssize_t w = write(ready[1], &state, 1);
                char c;
                [[maybe_unused]] ssize_t r = read(stop[0], &c, 1);
            }
            [[maybe_unused]] ssize_t w = write(report[1], &requests, sizeof requests);
            _exit(0);
        }
        close(ready[1]);
        close(stop[0]);
        close(report[1]);
        char state = 0;
        if (read(ready[0], &state, 1) == 1) started_ = state == 'F';
        close(ready[0]);
        stopFd_ = stop[1];
        reportFd_ = report[0];
    }

    bool started() const { return started_; }

    // Stops the child and gives the number of requests it answered.
    int StopAndCountRequests() {
        char c = 'q';
        [[maybe_unused]] ssize_t w = write(stopFd_, &c, 1);
        int requests = -1;
        [[maybe_unused]] ssize_t r = read(reportFd_, &requests, sizeof requests);
        close(stopFd_);
        close(reportFd_);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return requests;
    }

    ~FirstInstanceProcess() {
        if (pid_ > 0) StopAndCountRequests();
    }

private:
    pid_t pid_ = -1;
    bool started_ = false;
    int stopFd_ = -1;
    int reportFd_ = -1;
};

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { SetClock(&clock_); }
    void TearDown() override { SetClock(nullptr); }

    test::TempRoot root_;
    FakeClock clock_;
};

TEST_F(SingleInstanceTest, SecondStartBringsTheFirstToTheFrontAndEnds) {
    FirstInstanceProcess first(root_.path(), /*hasWindow=*/true);
    ASSERT_TRUE(first.started());
    std::int64_t before = clock_.NowUnixMillis();
    SingleInstance second(root_.path());
    EXPECT_EQ(second.Start(nullptr), InstanceStart::ActivatedOther);
    EXPECT_EQ(clock_.NowUnixMillis(), before);   // found at the first try
    EXPECT_EQ(first.StopAndCountRequests(), 1);
}

TEST_F(SingleInstanceTest, SecondStartRunsAnywayWhenTheFirstNeverShowsAWindow) {
    FirstInstanceProcess first(root_.path(), /*hasWindow=*/false);
    ASSERT_TRUE(first.started());
    std::int64_t before = clock_.NowUnixMillis();
    SingleInstance second(root_.path());
    EXPECT_EQ(second.Start(nullptr), InstanceStart::StartedAnyway);
    EXPECT_EQ(first.StopAndCountRequests(), SingleInstance::kSearchTries);
    EXPECT_EQ(clock_.NowUnixMillis() - before,
              std::int64_t{SingleInstance::kSearchTries - 1} * SingleInstance::kSearchPauseMs);
}

TEST_F(SingleInstanceTest, LockAndSocketLeftByAnEndedInstanceAreTakenOver) {
    {
        FirstInstanceProcess first(root_.path(), true);
        ASSERT_TRUE(first.started());
        first.StopAndCountRequests();
    }
    SingleInstance again(root_.path());
    EXPECT_EQ(again.Start(nullptr), InstanceStart::First);
    // And it answers the next start in its turn.
    SingleInstance third(root_.path());
    EXPECT_EQ(third.Start(nullptr), InstanceStart::StartedAnyway);
}

}  // namespace
}  // namespace wc
