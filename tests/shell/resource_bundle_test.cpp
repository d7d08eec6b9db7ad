// Lookup of resources by id in a bundle.
#include "shell/resource_bundle.h"

#include <gtest/gtest.h>

namespace wc {
namespace {

TEST(ResourceBundleTest, FindsBytesByIdAndTellsMissingFromEmpty) {
    static const unsigned char stamp[] = {'2', '0', '2', '4'};
    static const unsigned char binary[] = {0, 1, 0, 255};
    // The ids are not sorted, and the entry with id 10 has no bytes at all.
    static const ResourceEntry entries[] = {{12, stamp, sizeof stamp}, {1007, binary, sizeof binary}, {10, nullptr, 0}};
    ResourceBundle bundle(entries);
    EXPECT_EQ(bundle.Find(12), std::string_view("2024"));
    ASSERT_TRUE(bundle.Find(1007));
    EXPECT_EQ(bundle.Find(1007)->size(), 4u);
    // The bytes come back unchanged: the zero byte at the start does not end the data, and 255 is
    // read as '\xff'.
    EXPECT_EQ((*bundle.Find(1007))[3], '\xff');
    ASSERT_TRUE(bundle.Find(10));
    // An entry with no bytes is found as an empty view, which is not the same as the unknown id
    // 11.
    EXPECT_TRUE(bundle.Find(10)->empty());
    EXPECT_FALSE(bundle.Find(11));
    EXPECT_FALSE(ResourceBundle().Find(12));
}

}  // namespace
}  // namespace wc
