// The interpreter's part of the application state as a run finds it.
#include <gtest/gtest.h>

#include "fixtures.h"

namespace wc {
namespace {

TEST(InterpreterState, SharedRecordsStartCleared) {
    test::TestInterpreterState state;
    EXPECT_EQ(state.SharedActionError.code, 0);
    EXPECT_EQ(state.SharedActionError.actionId, 0);
    EXPECT_TRUE(state.SharedActionError.message.IsEmpty());
    EXPECT_EQ(state.SharedRecordCount, 0);
    EXPECT_EQ(state.SharedLastChoice, 0);
}

}  // namespace
}  // namespace wc
