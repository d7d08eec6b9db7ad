// The global state: its defaults before any project, the default text tables
// and their accessors, and the identification text.
#include "shell/application_state.h"

#include <gtest/gtest.h>

#include "support/text_printer.h"

namespace wc {
namespace {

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

TEST(ApplicationStateTest, DefaultTextTables) {
    ApplicationState app;
    app.LoadDefaultConnectionTexts();
    app.LoadDefaultPrintTexts();
    EXPECT_EQ(app.GetSlotText(0), u"Establishing local connection...");
    EXPECT_EQ(app.GetSlotText(54), u"Yes");
    EXPECT_EQ(app.GetSlotText(55), u"");
    EXPECT_EQ(app.GetSlotText(60), u"");
    EXPECT_EQ(app.GetPrintText(25), u"Error creating file!");
    EXPECT_EQ(app.GetPrintText(26), u"");
    EXPECT_EQ(app.GetPrintText(-1), u"");
}

TEST(ApplicationStateTest, ReplacedSlotsLastUntilTheNextLoad) {
    ApplicationState app;
    app.LoadDefaultConnectionTexts();
    app.SetSlotText(3, u"Sem identificação!");
    app.SetSlotText(57, u"extra");
    app.SetSlotText(60, u"ignored");
    app.SetSlotText(-1, u"ignored");
    EXPECT_EQ(app.GetSlotText(3), u"Sem identificação!");
    EXPECT_EQ(app.GetSlotText(57), u"extra");
    app.LoadDefaultConnectionTexts();
    EXPECT_EQ(app.GetSlotText(3), u"Unable to send identification!");
    EXPECT_EQ(app.GetSlotText(57), u"extra");   // slots without a default stay
}

}  // namespace
}  // namespace wc
