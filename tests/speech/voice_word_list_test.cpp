// The voice training word list: marks, the end of the vocabulary, the
// confirmation and decimal words, number spans, pair selections and the
// speaker-adaptation tail.
#include <gtest/gtest.h>

#include "speech/voice_word_list.h"

namespace wc {
namespace {

std::vector<std::string> Utf8(const std::vector<Text>& entries) {
    std::vector<std::string> out;
    for (const Text& e : entries) out.push_back(e.ToUtf8());
    return out;
}

VoiceWordSources Sources(bool userWords) {
    VoiceWordSources s;
    s.userWords = userWords;
    s.randomNumbersEntry = Text(u"random");
    // The draw gives its first bound plus one, so the samples are known.
    s.draw = [](int first, int) { return first + 1; };
    return s;
}

// Membership is by whole entry and is case-sensitive: entries are split at U+0004, so "TWONE" and
// "ON", which only overlap entries, and the lowercase "one" all miss.
TEST(VoiceWordList, MembershipIsExact) {
    const Text list(u"ONE\x04TWO");
    struct Case {
        const char16_t* word;
        bool in;
    };
    for (Case c : {Case{u"ONE", true}, Case{u"TWO", true}, Case{u"TWONE", false}, Case{u"ON", false},
                   Case{u"one", false}}) {
        EXPECT_EQ(IsInWordList(Text(c.word), list), c.in) << Text(c.word).ToUtf8();
    }
    EXPECT_TRUE(IsInWordList(u"A", u"A"));
    EXPECT_TRUE(IsInWordList(u"B", u"A\x04" u"B\x04" u"C"));
    // An empty list holds no entry, so it matches nothing.
    EXPECT_FALSE(IsInWordList(u"A", u""));
}

// Each case fills the sources and compares the whole list: with userWords set, an entry found in
// trainedWords gets the prefix "x " and any other entry two blanks, while speaker adaptation lists
// entries bare and adds its two tail entries.
TEST(VoiceWordList, TheTableOfLists) {
    struct Case {
        const char* name;
        bool userWords;
        int span;
        int pairs;
        std::vector<Text> vocabulary;
        const char16_t* confirmation;
        const char16_t* decimal;
        const char16_t* trained;
        std::vector<std::string> expected;
    };
    // The blank middle text ends the vocabulary, so "NO" never reaches the list in the first case.
    const std::vector<Text> vocabulary = {u"YES", u"   ", u"NO"};
    const Case cases[] = {
        {"an empty text ends the vocabulary", true, 0, 0, vocabulary, u"", u"", u"YES",
         {"x YES"}},
        {"confirmation word at the vocabulary's place", true, 0, 0, {u"YES", u"OK"}, u"OK", u"point", u"",
         {"  YES", "  OK", "  point"}},
        {"confirmation word after the vocabulary", true, 0, 0, {u"YES"}, u"OK", u"point", u"OK",
         {"  YES", "x OK", "  point"}},
        {"digits", true, 2, 0, {}, u"", u"", u"3",
         {"  0", "  1", "  2", "x 3", "  4", "  5", "  6", "  7", "  8", "  9"}},
        {"speaker adaptation tail", false, 0, 0, {u"YES"}, u"", u"", u"",
         {"YES", "1 2 3 4 5 6 7 8 9 0", "random"}},
        {"speaker adaptation samples", false, 4, 0, {}, u"", u"", u"",
         {"0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13", "14",
          "15", "16", "17", "18", "19", "20", "22", "30", "32", "40", "42", "50", "52", "60", "62",
          "70", "72", "80", "82", "90", "92", "1 2 3 4 5 6 7 8 9 0", "random"}},
    };
    // Fresh sources for each case keep a field set for one case out of the next.
    for (const Case& c : cases) {
        VoiceWordSources s = Sources(c.userWords);
        s.numberSpan = c.span;
        s.pairSelection = c.pairs;
        s.vocabulary = c.vocabulary;
        s.confirmationWord = Text(c.confirmation);
        s.decimalWord = Text(c.decimal);
        s.trainedWords = Text(c.trained);
        EXPECT_EQ(Utf8(BuildVoiceWordList(s)), c.expected) << c.name;
    }
}

// Only counts are checked for the large spans: span 4 yields 100 entries and span 5 yields 1000,
// against the ten digits of span 2 in the table above.
TEST(VoiceWordList, SpansAndPairSelections) {
    VoiceWordSources s = Sources(true);
    s.numberSpan = 4;
    EXPECT_EQ(BuildVoiceWordList(s).size(), 100u) << "span 4 lists 0 to 99";
    s.numberSpan = 5;
    EXPECT_EQ(BuildVoiceWordList(s).size(), 1000u);

    s.numberSpan = 0;
    // Each pair is a written form, U+0002, then a spoken form: "B" has equal forms, "\x02charlie"
    // has no written form and "D" has no separator. Selection 2 lists the written forms and skips
    // the empty one. Selection 3 lists the spoken forms, with " alpha" losing its blank and D
    // absent. Selection 4 lists both, with "B" once. Selections 1 and 5 list nothing.
    s.pairs = {u"A\x02 alpha", u"B\x02" u"B", u"\x02" u"charlie", u"D"};
    struct Case {
        int selection;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {1, {}},
        {2, {"  A", "  B", "  D"}},
        {3, {"  alpha", "  B", "  charlie"}},
        {4, {"  A", "  alpha", "  B", "  charlie", "  D"}},
        {5, {}},
    };
    for (const Case& c : cases) {
        s.pairSelection = c.selection;
        EXPECT_EQ(Utf8(BuildVoiceWordList(s)), c.expected) << c.selection;
    }
    // Whatever the span and selection, speaker adaptation ends with the two entries.
    VoiceWordSources speaker = Sources(false);
    // The largest span with both forms selected still ends in the same two entries, so only the
    // last two entries are checked.
    speaker.numberSpan = 5;
    speaker.pairSelection = 4;
    speaker.pairs = s.pairs;
    std::vector<Text> entries = BuildVoiceWordList(speaker);
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[entries.size() - 2].ToUtf8(), "1 2 3 4 5 6 7 8 9 0");
    EXPECT_EQ(entries.back().ToUtf8(), "random");
}

}  // namespace
}  // namespace wc
