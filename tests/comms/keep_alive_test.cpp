// The keep-alive rhythm on the fake clock, its stop, and "96" frames of an
// online link reaching the peer over loopback TCP.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "comms/keep_alive.h"
#include "comms/online_server_link.h"
#include "platform/clock.h"
#include "support/link_test_peer.h"
#include "support/text_printer.h"

namespace wc::link {
namespace {

class KeepAliveTest : public ::testing::Test {
protected:
    void SetUp() override { SetClock(&clock_); }
    void TearDown() override { SetClock(nullptr); }

    // Runs the keep-alive until `frames` sends have happened and gives the
    // clock offsets of the sends.
    std::vector<std::int64_t> SendTimes(const KeepAliveSchedule& schedule, std::size_t frames) {
        std::vector<std::int64_t> times;
        std::mutex mutex;
        std::promise<void> enough;
        std::int64_t start = clock_.NowUnixMillis();
        KeepAlive keepAlive;
        keepAlive.Start(schedule, [&] {
            std::lock_guard<std::mutex> hold(mutex);
            times.push_back(clock_.NowUnixMillis() - start);
            if (times.size() == frames) enough.set_value();
            return true;
        });
        EXPECT_EQ(enough.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_TRUE(keepAlive.Stop(Clock::kForever));
        EXPECT_FALSE(keepAlive.Running());
        std::lock_guard<std::mutex> hold(mutex);
        times.resize(frames);
        return times;
    }

    // An online link with a 15 s time-out, connected to the peer over
    // loopback and marked as in session.
    static void ConnectOnlineLink(test::LinkTestPeer& peer, OnlineServerLink& link) {
        OnlineLinkSettings settings;
        settings.linkType = kLinkTcp;
        settings.server = u"127.0.0.1";
        settings.port = peer.Port();
        settings.timeout = 15;
        link.StoreParameters(settings);
        ASSERT_TRUE(link.Channel().ConnectLinkSocket(false));
        ASSERT_TRUE(peer.Accept());
        link.Channel().connected = true;
    }

    FakeClock clock_;
};

TEST_F(KeepAliveTest, OnlineRhythmForFifteenSeconds) {
    // 3000 ms before the first "96", then one every 3750 ms.
    EXPECT_EQ(SendTimes(KeepAliveSchedule::Online(15), 4), (std::vector<std::int64_t>{3000, 6750, 10500, 14250}));
}

TEST_F(KeepAliveTest, SyncSendsTheFirstFrameAtOnce) {
    EXPECT_EQ(SendTimes(KeepAliveSchedule::Sync(15), 3), (std::vector<std::int64_t>{0, 3750, 7500}));
}

TEST_F(KeepAliveTest, TimeOutZeroDoesNotSendBackToBack) {
    std::vector<std::int64_t> times = SendTimes(KeepAliveSchedule::Sync(0), 3);
    EXPECT_EQ(times[1] - times[0], 10 * KeepAlive::kMinimumSleepMs);
    EXPECT_EQ(times[2] - times[1], 10 * KeepAlive::kMinimumSleepMs);
}

TEST_F(KeepAliveTest, StopEndsAWaitingThread) {
    // On the system clock a 15 s time-out would wait minutes between frames;
    // the stop wakes the thread at once.
    SetClock(nullptr);
    KeepAlive keepAlive;
    int sends = 0;
    keepAlive.Start(KeepAliveSchedule::Online(15), [&] { return ++sends > 0; });
    EXPECT_TRUE(keepAlive.Running());
    EXPECT_TRUE(keepAlive.Stop(20000));
    EXPECT_FALSE(keepAlive.Running());
    EXPECT_EQ(sends, 0);
}

TEST_F(KeepAliveTest, FailedOnlineSendEndsTheThread) {
    KeepAlive keepAlive;
    std::promise<void> failed;
    keepAlive.Start(KeepAliveSchedule::Online(1), [] { return false; }, [&] { failed.set_value(); });
    EXPECT_EQ(failed.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(keepAlive.Stop(0 + 1000));
}

TEST_F(KeepAliveTest, OnlineLinkFramesReachThePeer) {
    test::LinkTestPeer peer;
    OnlineServerLink link;
    ConnectOnlineLink(peer, link);
    if (HasFatalFailure()) return;
    EXPECT_EQ(link.StartKeepAlive(), 1);
    for (int i = 0; i < 3; ++i) {
        test::PeerFrame frame = peer.Read();
        EXPECT_EQ(frame.code, "96");
        EXPECT_EQ(frame.payload, "");
    }
    EXPECT_TRUE(link.StopKeepAlive());
    EXPECT_FALSE(link.KeepAliveRunning());
    EXPECT_TRUE(link.IsConnected());
}

TEST_F(KeepAliveTest, FailedOnlineFrameHangsTheLinkUp) {
    test::LinkTestPeer peer;
    OnlineServerLink link;
    ConnectOnlineLink(peer, link);
    if (HasFatalFailure()) return;
    peer.CloseConnection();
    link.StartKeepAlive();
    // The frames go out on the fake clock's pace until the closed
    // connection refuses one; a bounded wait on the real clock for that.
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (link.IsConnected() && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    EXPECT_FALSE(link.IsConnected());
    EXPECT_TRUE(link.StopKeepAlive());
    EXPECT_FALSE(link.Channel().IsOpen());
}

}  // namespace
}  // namespace wc::link
