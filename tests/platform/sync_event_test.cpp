// Event objects between threads: a wait sees a set made before or during
// it, an automatic-reset event lets one wait through per set, and a waiter
// that has seen the event set may destroy it while the setter is still
// returning (a thread's "ended" event owned by the one that waits for it).
#include "platform/sync_event.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace wc {
namespace {

TEST(SyncEventTest, ManualStaysSetAutomaticLetsOneWaitThrough) {
    SyncEvent manual(true, false);
    EXPECT_FALSE(manual.Wait(0));
    manual.Set();
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_TRUE(manual.IsSet());
    manual.Reset();
    EXPECT_FALSE(manual.IsSet());

    SyncEvent automatic(false, true);
    EXPECT_TRUE(automatic.Wait(0));
    EXPECT_FALSE(automatic.Wait(0)) << "the wait that saw it reset it";
}

TEST(SyncEventTest, AWaiterMayDestroyTheEventOnceItSawItSet) {
    // Under ThreadSanitizer a wake-up that still touches the event after the
    // waiter went on shows as a race with its destruction; elsewhere as a
    // use after free under AddressSanitizer.
    for (int round = 0; round < 200; ++round) {
        auto event = std::make_unique<SyncEvent>();
        SyncEvent* shared = event.get();
        std::thread setter([shared] { shared->Set(); });
        ASSERT_TRUE(event->Wait(10000));
        event.reset();
        setter.join();
    }
}

}  // namespace
}  // namespace wc
