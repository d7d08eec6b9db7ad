// The global state: its defaults before any project, and the print and
// connection text tables with their accessors.
#include "shell/application_state.h"

#include <gtest/gtest.h>

#include "support/text_printer.h"

namespace wc {
namespace {

// A fresh ApplicationState has the product defaults. Names is sized to NameValueCapacity, and the
// COM-port and socket handle tables start at -1.
TEST(ApplicationStateTest, DefaultsBeforeAnyProject) {
    ApplicationState app;
    EXPECT_EQ(app.ProductCode, u"WC40");
    EXPECT_EQ(app.DecimalSeparator, u".");
    EXPECT_EQ(app.CurrencyDecimalPlaces, -1);
    EXPECT_EQ(app.NameValueCapacity, 10);
    EXPECT_EQ(app.Names.size(), 10u);
    EXPECT_EQ(app.ComPortHandles[39], -1);
    EXPECT_EQ(app.Sockets[0], -1);
    // Both tables are empty until a project opens.
    EXPECT_EQ(app.GetSlotText(54), u"");
    EXPECT_EQ(app.GetPrintText(25), u"");
}

// Print text 25 is filled. Index 11 is inside the table but has no default, and 26 and -1 fall
// outside it; all three read as empty.
TEST(ApplicationStateTest, PrintTextsByIndexAndJoined) {
    ApplicationState app;
    app.LoadDefaultPrintTexts();
    EXPECT_EQ(app.GetPrintText(25), u"Error creating file!");
    EXPECT_EQ(app.GetPrintText(11), u"");   // inside the table, no default
    EXPECT_EQ(app.GetPrintText(26), u"");
    EXPECT_EQ(app.GetPrintText(-1), u"");

    struct Case { int first; const char16_t* middle; int second; const char16_t* end; const char16_t* joined; };
    // JoinPrintTexts gives print text first, then middle, then print text second, then end. An
    // index of -1 adds nothing, but -1 on both sides gives "". An index of 26 or more on either
    // side also empties the result. Text 0 is "Can't open file" and text 1 is a double quote, so
    // `a.txt` becomes `Can't open file"a.txt"!`.
    const Case cases[] = {
        {5, u"LEFT(", -1, u")", u"Wrong Number of arguments for the function:LEFT()"},
        {0, u"a.txt", 1, u"!", u"Can't open file\"a.txt\"!"},
        {-1, u"x", 1, u"y", u"x\"y"},
        {-1, u"x", -1, u"y", u""},
        {26, u"x", 1, u"y", u""},
        {0, u"x", 26, u"y", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app.JoinPrintTexts(c.first, c.middle, c.second, c.end), Text(c.joined)) << c.first << "," << c.second;
    }
}

TEST(ApplicationStateTest, ConnectionTextsStartInEnglishAndReplacedOnesLastUntilTheNextLoad) {
    // Slots 0 to 59 are valid, and only 0 to 54 have English defaults.
    static_assert(ApplicationState::kSlotTextCount == 60);
    ApplicationState app;
    app.LoadDefaultConnectionTexts();
    EXPECT_EQ(app.GetSlotText(0), u"Establishing local connection...");
    EXPECT_EQ(app.GetSlotText(54), u"Yes");
    EXPECT_EQ(app.GetSlotText(55), u"");
    EXPECT_EQ(app.GetSlotText(60), u"");

    app.SetSlotText(3, u"Sem identificação!");
    app.SetSlotText(57, u"extra");
    app.SetSlotText(59, u"last");
    // Writes to 60 and to -1 are ignored; the reads below show that slots 0 and 59 are unchanged.
    app.SetSlotText(60, u"ignored");
    app.SetSlotText(-1, u"ignored");
    EXPECT_EQ(app.GetSlotText(3), u"Sem identificação!");
    EXPECT_EQ(app.GetSlotText(57), u"extra");
    EXPECT_EQ(app.GetSlotText(59), u"last");
    EXPECT_EQ(app.GetSlotText(0), u"Establishing local connection...");
    // Reloading restores every slot that has a default and leaves slots 55 to 59 as they were set.
    app.LoadDefaultConnectionTexts();
    EXPECT_EQ(app.GetSlotText(3), u"Unable to send identification!");
    EXPECT_EQ(app.GetSlotText(57), u"extra");   // slots without a default stay
}

}  // namespace
}  // namespace wc
