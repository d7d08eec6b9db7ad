// The action call, error record and event context, and the read-back of the
// error record as the expression language shows it.
#include "foundation/action_records.h"

#include <gtest/gtest.h>

namespace wc {
namespace {

// Set and Clear take a null record without effect. A call with no context yields a null Error(),
// so setting into it also does nothing.
TEST(ActionError, SetAndClearOnANullRecordDoNothing) {
    ActionError::Set(nullptr, -5, u"lost", u"1.10", 7);
    ActionError::Clear(nullptr);
    ActionCall call;  // no context: the routine reports into nothing
    EXPECT_EQ(call.Error(), nullptr);
    ActionError::Set(call.Error(), -1, u"x", u"1.1", 1);
}

// The read-back writes the code and the action id as decimal text and returns the message and id
// texts unchanged. After Clear the numbers read "0" and the texts are empty.
TEST(ActionError, ReadBackFollowsSetAndClear) {
    ActionError error;
    EventContext context;
    context.error = &error;

    ActionError::Set(&error, -402, u"Profile not found!\r\ndetail", u"1.2121", 55);
    EXPECT_EQ(ErrorCodeText(&context), u"-402");
    EXPECT_EQ(ErrorMessageText(&context), u"Profile not found!\r\ndetail");
    EXPECT_EQ(ErrorIdText(&context), u"1.2121");
    EXPECT_EQ(ErrorActionIdText(&context), u"55");

    ActionError::Clear(&error);
    EXPECT_EQ(ErrorCodeText(&context), u"0");
    EXPECT_EQ(ErrorMessageText(&context), u"");
    EXPECT_EQ(ErrorIdText(&context), u"");
    EXPECT_EQ(ErrorActionIdText(&context), u"0");
}

TEST(ActionError, ReadBackWithoutContextOrRecord) {
    EventContext noRecord;
    // A null context and a context with no record read exactly like a cleared record. The record
    // count also reads "0" until recordCount points at an int.
    for (const EventContext* context : {static_cast<const EventContext*>(nullptr),
                                        static_cast<const EventContext*>(&noRecord)}) {
        EXPECT_EQ(ErrorCodeText(context), u"0");
        EXPECT_EQ(ErrorMessageText(context), u"");
        EXPECT_EQ(ErrorIdText(context), u"");
        EXPECT_EQ(ErrorActionIdText(context), u"0");
        EXPECT_EQ(RecordCountText(context), u"0");
    }
    int count = 12;
    noRecord.recordCount = &count;
    EXPECT_EQ(RecordCountText(&noRecord), u"12");
}

// Copy keeps the action id and the context, so Error() on the copy reaches the same record through
// that context.
TEST(ActionCall, RoutineCopyLeavesTheSourceIntact) {
    EventContext context;
    ActionError error;
    context.error = &error;
    ActionCall source;
    source.actionId = 9;
    source.parameters = u"a\u0002b";
    source.context = &context;
    {
        ActionCall copy = ActionCall::Copy(source);
        EXPECT_EQ(copy.actionId, 9);
        EXPECT_EQ(copy.context, &context);
        EXPECT_EQ(copy.Error(), &error);
        // These edits are made only to the copy; source.parameters is checked after the copy is
        // gone.
        copy.parameters.Replace(u"a", u"zz");
        copy.parameters += u"\u0002c";
    }
    EXPECT_EQ(source.parameters, u"a\u0002b");
}

TEST(EventContext, StartsWithEmptyVariablesAndPrefix) {
    EventContext context;
    for (const Text& value : context.localVariables) EXPECT_TRUE(value.IsEmpty());
    // Each fresh context has 100 empty local variable slots.
    EXPECT_EQ(context.localVariables.size(), 100u);
    EXPECT_TRUE(context.tablePrefix.IsEmpty());
    EXPECT_EQ(context.error, nullptr);
    EXPECT_EQ(context.recordCount, nullptr);
    EXPECT_EQ(context.lastChoice, nullptr);
}

}  // namespace
}  // namespace wc
