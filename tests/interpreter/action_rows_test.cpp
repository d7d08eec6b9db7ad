// The document check of the action rows: what makes a row unsound, and how a
// failures text is cut into its items.
#include "interpreter/action_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interpreter/actions.h"

namespace wc {
namespace {

// Each case pairs a row with the faults ActionRowFaults must report, in the order they are listed.
// A sound row expects an empty list, and one row can carry several faults: a LabelOnly row with an
// empty label gives "no label" and then "the row has its label only".
TEST(ActionRowCheck, FindsWhatARowLeftOutOrGotWrong) {
    struct Case {
        const char* name;
        // The four texts of a row, in the order the cases show them: label, pieces, what it
        // writes, failures.
        ActionRow row;
        std::vector<std::u16string_view> faults;  // the start of each fault
    };
    // Blank texts fail like empty ones: " \r\n\t" as the writes gives the "empty or blank" fault.
    // A failures list is unsound as soon as one of its items lacks a part, as "-1 \"A!\" 1.1;
    // \"B!\" 1.2" shows with its second item.
    const Case cases[] = {
        {"a whole row", {u"Read a barcode", u"reference", u"the data", u"-1 \"Read failed!\" 1.42 (time-out)"}, {}},
        {"a row that reports nothing", {u"Wait", u"time in ms (number)", u"nothing", u"none"}, {}},
        {"none with a note", {u"Open a page", u"FORM(page)", u"the page", u"none (\"Page not found!\" in a box)"}, {}},
        {"a label only", LabelOnly(u"Close the port"), {u"the row has its label only"}},
        {"a label only without its label", LabelOnly(u""), {u"no label", u"the row has its label only"}},
        {"a routine's name", LabelOnly(u"TableInsertRecordAction"),
         {u"the label names a routine", u"the row has its label only"}},
        {"a class's member", LabelOnly(u"CMyFormDlg::EndPage"),
         {u"the label names a routine", u"the row has its label only"}},
        {"a routine's name in a whole row", {u"TableInsertRecordAction", u"(none)", u"nothing", u"none"},
         {u"the label names a routine"}},
        {"pieces left empty", {u"Close", u"", u"nothing", u"none"}, {u"the row leaves its pieces empty"}},
        {"writes and failures left empty", {u"Close", u"(none)", u"", u""},
         {u"the row leaves what it writes empty", u"the row leaves its failures empty"}},
        {"a label of blanks", {u"  ", u"(none)", u"nothing", u"none"}, {u"no label"}},
        {"pieces of blanks", {u"Close", u" ", u"nothing", u"none"}, {u"the row leaves its pieces empty or blank"}},
        {"writes of blanks and a line break", {u"Close", u"(none)", u" \r\n\t", u"none"},
         {u"the row leaves what it writes empty or blank"}},
        {"failures of blanks", {u"Close", u"(none)", u"nothing", u"   "},
         {u"the row leaves its failures empty or blank"}},
        {"a failure without its message", {u"Close", u"(none)", u"nothing", u"-1 1.42"}, {u"a failure is not"}},
        {"a failure without its id", {u"Close", u"(none)", u"nothing", u"-1 \"Closed!\""}, {u"a failure is not"}},
        {"one good and one bad failure", {u"Close", u"(none)", u"nothing", u"-1 \"A!\" 1.1; \"B!\" 1.2"},
         {u"a failure is not"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Text> faults = ActionRowFaults(c.row);
        // ASSERT rather than EXPECT, so that a count mismatch stops the case before the index loop
        // reads past the shorter vector.
        ASSERT_EQ(faults.size(), c.faults.size());
        for (std::size_t i = 0; i < faults.size(); ++i) {
            // Only the start of each fault is compared, so the rest of its wording is free. The
            // full fault is printed when it does not match.
            EXPECT_TRUE(faults[i].StartsWith(Text(c.faults[i]))) << faults[i].ToUtf8();
        }
    }
}

TEST(ActionRowCheck, CutsFailuresAtSemicolonsOutsideMessages) {
    // The semicolon inside the quoted message and the one in "1.136;1.140" do not cut. The two
    // semicolons before "-505" and "-7" do, and the blanks around a cut are dropped from the
    // items.
    std::vector<std::u16string_view> items = ActionRowFailureItems(
        u"-1 \"Error; it failed\" 1.2; -505 \"Error reading!\" 1.136;1.140 (a temporary file);  -7 \"x\" 1.3");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], u"-1 \"Error; it failed\" 1.2");
    EXPECT_EQ(items[1], u"-505 \"Error reading!\" 1.136;1.140 (a temporary file)");
    EXPECT_EQ(items[2], u"-7 \"x\" 1.3");
    // An empty failures text gives no items at all, not one empty item.
    EXPECT_TRUE(ActionRowFailureItems(u"").empty());
}

// Every number whose class is not Routine must have its own full row in the interpreter, not a
// label-only one, and that row must pass the same check as any other row.
TEST(ActionRowCheck, TheInterpretersOwnRowsAreWhole) {
    for (int n = 1; n <= kActionNumberCount; ++n) {
        if (FindActionNumber(n)->actionClass == ActionClass::Routine) continue;
        SCOPED_TRACE(n);
        const ActionRow* row = FindActionRow(n);
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(row->labelOnly);
        // gtest evaluates the streamed message only when the check fails, so front() is read only
        // from a non-empty list.
        EXPECT_TRUE(ActionRowFaults(*row).empty()) << ActionRowFaults(*row).front().ToUtf8();
    }
    EXPECT_EQ(ActionLabel(70), u"FOR EACH");
    // Number 18 does no action, and its label says so.
    EXPECT_EQ(ActionLabel(18), u"(no action: passed over)");
}

}  // namespace
}  // namespace wc
