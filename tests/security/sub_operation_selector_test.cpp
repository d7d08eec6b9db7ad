// The selection of action 306's sub-operations by the guard text.
#include <gtest/gtest.h>

#include "support/text_printer.h"

#include "security/sub_operation_selector.h"

namespace wc {
namespace {

TEST(SubOperationSelectorTest, OnlyTheGuardTextAndOneDigitSelect) {
    const Text guard = u"Guard0123";
    // Only the exact guard text, then ".", then a single digit from 1 to 9 gives that digit; ".0",
    // two digits, a trailing space, another letter case, a comma, no digit or a leading character
    // all give 0.
    struct Case {
        Text pass;
        int expected;
    } cases[] = {
        {u"Guard0123.1", 1}, {u"Guard0123.5", 5}, {u"Guard0123.9", 9},
        {u"Guard0123.0", 0}, {u"Guard0123.10", 0}, {u"Guard0123.1 ", 0},
        {u"guard0123.1", 0}, {u"Guard0123,1", 0}, {u"Guard0123.", 0},
        {u"Guard0123", 0},   {u"xGuard0123.1", 0}, {u"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(SecuritySubOperationOf(c.pass, guard), c.expected) << c.pass.ToUtf8();
    // An empty guard selects nothing, even for ".1".
    EXPECT_EQ(SecuritySubOperationOf(u".1", u""), 0);
}

}  // namespace
}  // namespace wc
