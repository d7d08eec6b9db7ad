// Attaching a keyed database file to a connection: the key reaches the file
// as it opens, and a wrong or missing key is refused without leaving it attached.
#include "database_fixture.h"

namespace wc::test {
namespace {

class AttachKeyedTest : public DatabaseTest {};

TEST_F(AttachKeyedTest, KeyedFileAttachesWithItsKeyOnly) {
    {
        DatabaseConnection other;
        ASSERT_TRUE(other.Open(u"\\Sub.WPR", u"sub key", 1000, false));
        Run(other, u"Create Table T (A Text)");
        Run(other, u"Insert Into T Values ('it''s attached')");
        other.Close();
    }
    DatabaseConnection main;
    ASSERT_TRUE(main.Open(u"\\Main.WPR", u"main key", 1000, false));
    Text attach = u"Attach '" + Text::FromUtf8(Host(u"\\Sub.WPR").string()) + u"' As Sub";
    Text error;
    EXPECT_FALSE(main.AttachKeyed(attach, u"", &error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_FALSE(main.AttachKeyed(attach, u"wrong key", &error));
    ASSERT_TRUE(main.AttachKeyed(attach, u"sub key", &error)) << error.ToUtf8();
    EXPECT_EQ(Value(main, u"Select A From Sub.T"), "it's attached");
    // Files opened later on this thread go back to needing their own key.
    DatabaseConnection plain;
    ASSERT_TRUE(plain.Open(u"\\Sub.WPR", u"", 1000, false));
    EXPECT_TRUE(Contains(Value(plain, u"Select A From T"), "<error>"));
}

}  // namespace
}  // namespace wc::test
