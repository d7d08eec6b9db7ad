// A driver's own thread: ending it waits only up to its limit; a body that
// is still inside its library then is let go (logged, still running) and
// no new body starts until it has returned.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/scanners/driver_thread.h"
#include "platform/log.h"
#include "platform/sync_event.h"

namespace wc {
namespace {

TEST(DriverThreadTest, ABodyThatDoesNotReturnIsLetGoAfterTheLimit) {
    std::vector<std::string> logged;
    LogSink previous = SetLogSink([&](std::string_view, const Text& line) { logged.push_back(line.ToUtf8()); });
    SyncEvent release;
    SyncEvent ran;
    {
        DriverThread thread;
        ASSERT_TRUE(thread.Start([&] { release.Wait(60000); }));
        EXPECT_TRUE(thread.Running());
        EXPECT_FALSE(thread.Join(10)) << "the body is still inside its library";
        EXPECT_TRUE(thread.Running());
        EXPECT_FALSE(thread.Started());
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("let go"), std::string::npos) << logged[0];
        EXPECT_FALSE(thread.Start([&] { ran.Set(); })) << "no second body while the first runs";
        EXPECT_FALSE(ran.IsSet());

        release.Set();
        EXPECT_TRUE(thread.WaitEnded(10000));
        EXPECT_FALSE(thread.Running());
        EXPECT_TRUE(thread.Join(0));
        ASSERT_TRUE(thread.Start([&] { ran.Set(); }));
        EXPECT_TRUE(thread.Join());
        EXPECT_TRUE(ran.IsSet());
    }
    // A thread let go may outlive its owner: it ends on its own later.
    SyncEvent second;
    SyncEvent ended;
    {
        DriverThread thread;
        ASSERT_TRUE(thread.Start([&] {
            second.Wait(60000);
            ended.Set();
        }));
        EXPECT_FALSE(thread.Join(0));
    }
    second.Set();
    EXPECT_TRUE(ended.Wait(10000));
    SetLogSink(previous);
}

}  // namespace
}  // namespace wc
