// The pointer list used as the interpreter's block stack, the speech word
// records and their entry array, and the integer membership test.
#include "foundation/small_containers.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace wc {
namespace {

// The items of a list front to back, as single characters for easy reading.
std::string Items(const PointerList& list) {
    // GetAt returns false past the end, which stops the loop; every item must point to a char.
    std::string out;
    void* item = nullptr;
    for (int i = 0; list.GetAt(i, item); ++i) out += *static_cast<char*>(item);
    return out;
}

// The list holds only the addresses of the four chars, so the tests can compare pointers and see
// that the chars are left untouched.
class PointerListTest : public ::testing::Test {
protected:
    char a = 'a', b = 'b', c = 'c', d = 'd';
    PointerList list;
};

// PushFront followed by RemoveAt(0) makes the list a last-in, first-out stack.
TEST_F(PointerListTest, WorksAsAStack) {
    EXPECT_TRUE(list.IsEmpty());
    list.PushFront(&a);
    list.PushFront(&b);
    list.PushFront(&c);
    EXPECT_EQ(Items(list), "cba");
    void* item = nullptr;
    ASSERT_TRUE(list.RemoveAt(0, item));
    EXPECT_EQ(item, &c);
    EXPECT_EQ(Items(list), "ba");
    EXPECT_EQ(list.Count(), 2);
}

// A push after the only node is removed must become the sole item, which fails if either end still
// points at the removed node.
TEST_F(PointerListTest, RemovingTheOnlyNodeEmptiesTheEnds) {
    void* item = nullptr;
    list.PushFront(&a);
    ASSERT_TRUE(list.RemoveAt(0, item));
    EXPECT_TRUE(list.IsEmpty());
    list.PushFront(&b);
    EXPECT_EQ(Items(list), "b");
    ASSERT_TRUE(list.RemoveAt(0, item));
    EXPECT_EQ(item, &b);
    EXPECT_TRUE(list.IsEmpty());
}

// After the tail is removed, the node before it becomes the new end, and a later PushFront still
// links in front of it.
TEST_F(PointerListTest, RemovingTheTailKeepsTheLinksRight) {
    list.PushFront(&a);
    list.PushFront(&b);
    list.PushFront(&c);  // c b a
    void* item = nullptr;
    ASSERT_TRUE(list.RemoveAt(2, item));
    EXPECT_EQ(item, &a);
    ASSERT_TRUE(list.RemoveAt(1, item));
    EXPECT_EQ(item, &b);
    EXPECT_EQ(Items(list), "c");
    list.PushFront(&d);
    EXPECT_EQ(Items(list), "dc");
}

TEST_F(PointerListTest, RemovingFromTheMiddle) {
    for (char* p : {&a, &b, &c, &d}) list.PushFront(p);  // d c b a
    void* item = nullptr;
    ASSERT_TRUE(list.RemoveAt(2, item));
    EXPECT_EQ(item, &b);
    EXPECT_EQ(Items(list), "dca");
    ASSERT_TRUE(list.RemoveAt(2, item));
    EXPECT_EQ(Items(list), "dc");
}

// Index 2 equals the count, and -1 is negative. These indexes, like index 0 on an empty list,
// return false and leave item pointing at d.
TEST_F(PointerListTest, IndexesOutsideTheListChangeNothing) {
    void* item = &d;
    EXPECT_FALSE(list.GetAt(0, item));
    EXPECT_FALSE(list.RemoveAt(0, item));
    list.PushFront(&a);
    list.PushFront(&b);
    for (int index : {2, 3, -1}) {
        EXPECT_FALSE(list.GetAt(index, item)) << index;
        EXPECT_FALSE(list.RemoveAt(index, item)) << index;
    }
    EXPECT_EQ(item, &d);
    EXPECT_EQ(Items(list), "ba");
}

// Clear works on an empty list and drops the nodes without touching the chars they point to; the
// list stays usable afterwards.
TEST_F(PointerListTest, ClearLeavesTheItemsAlone) {
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    list.PushFront(&a);
    list.PushFront(&b);
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(a, 'a');
    list.PushFront(&c);
    EXPECT_EQ(Items(list), "c");
}

// Offsets are given in pointer sizes, so the test holds for any pointer width. The last 16 bytes
// start at firstFlag.
TEST(SpeechWordEntry, FixedLayoutOnBothEnds) {
    static_assert(std::is_standard_layout_v<SpeechWordEntry>);
    EXPECT_EQ(offsetof(SpeechWordEntry, word), 0u);
    EXPECT_EQ(offsetof(SpeechWordEntry, kind), sizeof(void*));
    EXPECT_EQ(offsetof(SpeechWordEntry, firstText), 2 * sizeof(void*));
    EXPECT_EQ(offsetof(SpeechWordEntry, secondText), 3 * sizeof(void*));
    EXPECT_EQ(offsetof(SpeechWordEntry, firstFlag), 4 * sizeof(void*));
    EXPECT_EQ(sizeof(SpeechWordEntry), 4 * sizeof(void*) + 16);
}

TEST(ThreeStringRecordArray, FillsEntriesFromAWordList) {
    ThreeStringRecordArray words = ThreeStringRecordArray::FromWordList(
        u"yes\u00041\u0002call\u00043\u00047\u0004first\u0004second\u00041\u0004-4\u00040"
        u"\u0002short\u00042\u00045");
    ASSERT_EQ(words.Count(), 3);
    // The pointers in each entry must still point into valid storage after the move.
    ThreeStringRecordArray moved = std::move(words);  // entries survive a move
    const SpeechWordEntry* e = moved.Entries();

    EXPECT_EQ(std::u16string(e[0].word), u"yes");
    EXPECT_EQ(e[0].kind, 1);
    EXPECT_EQ(e[0].parameter, 0);
    // A plain word's texts are "0", as a library building its rule reads them.
    EXPECT_EQ(std::u16string(e[0].firstText), u"0");
    EXPECT_EQ(std::u16string(e[0].secondText), u"0");

    EXPECT_EQ(std::u16string(e[1].word), u"call");
    EXPECT_EQ(e[1].kind, 3);
    EXPECT_EQ(e[1].parameter, 7);
    EXPECT_EQ(std::u16string(e[1].firstText), u"first");
    EXPECT_EQ(std::u16string(e[1].secondText), u"second");
    EXPECT_EQ(e[1].firstFlag, 1);
    EXPECT_EQ(e[1].number, -4);
    EXPECT_EQ(e[1].secondFlag, 0);

    // Missing trailing fields read as "" and 0.
    EXPECT_EQ(e[2].kind, 2);
    EXPECT_EQ(e[2].parameter, 5);
    EXPECT_EQ(std::u16string(e[2].secondText), u"");
    EXPECT_EQ(e[2].number, 0);

    // A library stepping through the array by the entry size sees every word.
    const auto* bytes = reinterpret_cast<const unsigned char*>(e);
    const auto* third = reinterpret_cast<const SpeechWordEntry*>(bytes + 2 * sizeof(SpeechWordEntry));
    EXPECT_EQ(std::u16string(third->word), u"short");

    // An empty word list gives no entries.
    EXPECT_EQ(ThreeStringRecordArray::FromWordList(u"").Count(), 0);
}

// Only the first count values are searched, so 9 in the third slot is missed with count 2. A count
// of zero or below answers 0.
TEST(ArrayContainsInt, LooksAtTheFirstCountValues) {
    const int values[] = {4, -2, 9};
    EXPECT_EQ(ArrayContainsInt(values, 3, 9), 1);
    EXPECT_EQ(ArrayContainsInt(values, 2, 9), 0);
    EXPECT_EQ(ArrayContainsInt(values, 0, 4), 0);
    EXPECT_EQ(ArrayContainsInt(values, -1, 4), 0);
}

}  // namespace
}  // namespace wc
